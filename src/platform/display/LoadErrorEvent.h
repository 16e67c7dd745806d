#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace platform::display {

// A load that failed: "ioError" for a transfer or content that went wrong, "securityError" for
// an address or certificate that was refused. The text says why, never with a secret in it.
class LoadErrorEvent final : public events::Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";

    LoadErrorEvent(std::string type, std::string text) : Event(std::move(type)), _text(std::move(text)) {}
    [[nodiscard]] const std::string& text() const { return _text; }

private:
    std::string _text;
};

}  // namespace platform::display
