#include "platform/rtmp/StatusEvent.h"

namespace platform::rtmp {

Value StatusEvent::makeInfo(std::string code, std::string level, std::string description) {
    return Value::object({{"code", Value(std::move(code))},
                          {"level", Value(std::move(level))},
                          {"description", Value(std::move(description))}});
}

}  // namespace platform::rtmp
