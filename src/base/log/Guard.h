#pragma once

#include <string_view>
#include <utility>

#include "base/log/ConsoleChannelORU.h"

namespace base::log {

// The boundary of a handler: runs the body and logs whatever it throws on the class's channel,
// as catchError writes it, so that nothing escapes to the dispatcher or the loop. Answers whether
// the body ran to its end.
//
//     _lifetime += button.subscribe(CLICK, [this](Event&) {
//         guard(_log, "click", [&] { ... });
//     });
template <class Body>
bool guard(const ConsoleChannelORU& channel, std::string_view operation, Body&& body) {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        channel.catchError(operation);
        return false;
    }
}

}  // namespace base::log
