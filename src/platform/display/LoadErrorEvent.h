#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace platform::display {

// A load that failed: "ioError" for a transfer or content that went wrong, "securityError" for
// an address or certificate that was refused. The text says why, never with a secret in it.
// An answer outside 2xx also tells its HTTP status (0 for every other failure).
class LoadErrorEvent final : public events::Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";

    LoadErrorEvent(std::string type, std::string text, int httpStatus = 0)
        : Event(std::move(type)), _text(std::move(text)), _httpStatus(httpStatus) {}
    [[nodiscard]] const std::string& text() const { return _text; }
    [[nodiscard]] int httpStatus() const { return _httpStatus; }

private:
    std::string _text;
    int _httpStatus;
};

}  // namespace platform::display
