#pragma once

#include <cstdint>
#include <string>

#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

// A status of a connection, stream or shared object: `info` holds `code`, `level`,
// `description` and whatever else the server sent (`application` for a rejection). A
// connection's statuses also tell which of its connects they report on (Connection::attempt()).
class StatusEvent final : public events::Event {
public:
    static constexpr const char* kType = "netStatus";
    explicit StatusEvent(Value info, std::uint64_t attempt = 0) : Event(kType), _info(std::move(info)), _attempt(attempt) {}
    [[nodiscard]] const Value& info() const { return _info; }
    [[nodiscard]] std::string code() const { return _info.getString("code"); }
    [[nodiscard]] std::uint64_t attempt() const { return _attempt; }

    // An info object with the three fields every status has.
    static Value makeInfo(std::string code, std::string level, std::string description = {});

private:
    Value _info;
    std::uint64_t _attempt;
};

}  // namespace platform::rtmp
