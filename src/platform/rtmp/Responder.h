#pragma once

#include <functional>

#include "platform/value/Value.h"

namespace platform::rtmp {

// The answer side of a call: `result` with the server's result, `status` with the info
// object when the call failed (or got no answer before the request deadline).
struct Responder {
    std::function<void(const Value&)> result;
    std::function<void(const Value&)> status;
};

}  // namespace platform::rtmp
