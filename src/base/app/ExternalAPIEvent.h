#pragma once

#include <string>

#include "platform/events/Event.h"

namespace base::app {

class ExternalAPIEvent : public platform::events::Event {
public:
    static constexpr const char* ERROR = "ExternalAPI.Error";
    static constexpr const char* CALL_ERROR = "ExternalAPI.CallError";
    static constexpr const char* AVAILABLE = "ExternalAPI.Available";
    static constexpr const char* NOT_AVAILABLE = "ExternalAPI.NotAvailable";

    ExternalAPIEvent(std::string type, std::string message) : Event(std::move(type)), _message(std::move(message)) {}
    [[nodiscard]] const std::string& message() const { return _message; }

private:
    std::string _message;
};

}  // namespace base::app
