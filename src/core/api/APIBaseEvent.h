#pragma once

#include <string>

#include "platform/events/Event.h"

namespace core::api {

// The success of a sign-in, as the web API client reports it to the facade.
class APIBaseEvent : public platform::events::Event {
public:
    APIBaseEvent(std::string type, std::string token, const std::string& status, std::string message)
        : Event(std::move(type)), _token(std::move(token)), _status(status == "SUCCESS"), _message(std::move(message)) {}

    [[nodiscard]] const std::string& token() const { return _token; }
    // True exactly when the status text given was "SUCCESS".
    [[nodiscard]] bool status() const { return _status; }
    [[nodiscard]] const std::string& message() const { return _message; }

private:
    std::string _token;
    bool _status;
    std::string _message;
};

}  // namespace core::api
