#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kelsim {

class MediaServer;

// The loopback controls of the media server, "POST /_sim/NAME?...", read on the HTTP thread into
// work for the loop:
//   waiting    decision=auto|grant|deny|pending [message=]
//   reject     code=waitingForService|... [count=N | ms=N]; code=none clears
//   handshake  answer=0|1
//   join       activity= account=
//   leave      user=
//   state      user= state=hand|agree|...
//   hand       user= [up=0|1]
//   role       user= type=participant|presentateur|animateur
//   right      user=ID|all [activity=, with all] right=annotations|micro|camera [flag=0|1]
//   phone      user= [using=0|1] [muted=0|1]
//   mute       user= [muted=0|1]
//   talk       user= [talking=0|1]
//   stats      user= in= out= ping=     stats every=MS (0: no more)
//   chat       user= text= [group=1|2|3|4] [to=, with group 4]
//   chatmode   collide=0|1
//   poll       activity= id= question= [type=YesNo|TrueFalse|Confirmation|MultipleChoices]
//              [answer=]... [by=author] [voter=]...
//   closepoll  id=
//   publish    user= [track=camera|microphone] [width= height=] [intercom=1]
//   unpublish  user= [track=camera|microphone]
//   call       name= [user= | activity=] [arg=S:text|N:number|B:0|1|Z:]...
//   drop       user=
//   recording  activity= active=0|1
//   share      user= [source=screen] [controller=] [mode=1|2] [applet=0|1] [width= height=] [path=]
//   unshare
//   control    user= [mode=1|2]      (the sharer takes control back when user is the sharer)
//   cursor     action= x= y= [id=arrow] [activity=]
//   laser      x= y= [activity=]
//   laser      board=1 [user=] x= y= [object=] | board=1 hide=1 [object=]   the presenter's pointer
class MediaControl {
public:
    using Work = std::function<void(MediaServer&)>;

    // Whether NAME is one of the controls above.
    [[nodiscard]] static bool handles(const std::string& name);
    // The work of one control; none, with `error` set, for parameters that do not fit.
    [[nodiscard]] static std::optional<Work> parse(const std::string& name,
                                                   const std::multimap<std::string, std::string>& params,
                                                   std::string* error);
};

}  // namespace kelsim
