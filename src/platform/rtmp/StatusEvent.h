#pragma once

#include <string>

#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

// A status of a connection, stream or shared object: `info` holds `code`, `level`,
// `description` and whatever else the server sent (`application` for a rejection).
class StatusEvent final : public events::Event {
public:
    static constexpr const char* kType = "netStatus";
    explicit StatusEvent(Value info) : Event(kType), _info(std::move(info)) {}
    [[nodiscard]] const Value& info() const { return _info; }
    [[nodiscard]] std::string code() const { return _info.getString("code"); }

    // An info object with the three fields every status has.
    static Value makeInfo(std::string code, std::string level, std::string description = {});

private:
    Value _info;
};

}  // namespace platform::rtmp
