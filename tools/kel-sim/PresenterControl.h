#pragma once

#include <map>
#include <optional>
#include <string>

#include "kel-sim/MediaControl.h"

namespace kelsim {

// The loopback controls of the presenters and the break-out rooms, "POST /_sim/NAME?...", read
// like MediaControl's into work for the loop. `object` names the activity object the presenter
// writes in ("slideSO" unless given; "breakSO_2" for break-out room 2):
//   present     document=ID [page=N] [object=]     a document of DocumentPages' catalogue
//   page        page=N [object=]
//   whiteboard  [index=N] [object=]
//   document    [object=]                          the document again, after the whiteboard
//   view        mode= x= y= width= height= [scale=] [object=]
//   draw        [surface=document|whiteboard] [object=]   the board presenter's script
//   draw        kind=pencil|marker|rect|ellipse|line|stamp|text points=x,y,... [color=RRGGBB]
//               [fill=RRGGBB] [weight=] [style=1|2|3] [text=] [surface=] [object=]   one annotation
//   breakout    activity= room=N users=ID,ID...    room=0 brings everyone back
//   animator    user=ID [object=]                  the active animator; user=0 for none
//   mode        [videoMeeting=0|1] [videoSurveillance=0|1] [object=]   the activity's mode slots
class PresenterControl {
public:
    [[nodiscard]] static bool handles(const std::string& name);
    [[nodiscard]] static std::optional<MediaControl::Work> parse(const std::string& name,
                                                                 const std::multimap<std::string, std::string>& params,
                                                                 std::string* error);
};

// The work of any control of the media server or of its presenters (MediaControl's and
// PresenterControl's): the HTTP controls, the live scripts' steps and the tests run them alike.
// None, with `error` set, for an unknown name or parameters that do not fit.
[[nodiscard]] std::optional<MediaControl::Work> parseLoopbackControl(
    const std::string& name, const std::multimap<std::string, std::string>& params, std::string* error);

}  // namespace kelsim
