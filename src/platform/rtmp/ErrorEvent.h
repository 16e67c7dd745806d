#pragma once

#include <string>

#include "platform/events/Event.h"

namespace platform::rtmp {

// An error of a connection outside its statuses: "asyncError" when a method that the server
// called failed, "ioError" and "securityError" for faults of the transport.
class ErrorEvent final : public events::Event {
public:
    static constexpr const char* kAsyncError = "asyncError";
    static constexpr const char* kIoError = "ioError";
    static constexpr const char* kSecurityError = "securityError";
    ErrorEvent(std::string type, std::string text) : Event(std::move(type)), _text(std::move(text)) {}
    [[nodiscard]] const std::string& text() const { return _text; }

private:
    std::string _text;
};

}  // namespace platform::rtmp
