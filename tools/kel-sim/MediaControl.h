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
//   chat       user= text=
//   publish    user=          unpublish user=
//   call       name= [user= | activity=] [arg=S:text|N:number|B:0|1|Z:]...
//   drop       user=
//   recording  activity= active=0|1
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
