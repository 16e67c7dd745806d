#pragma once

#include <string>

#include "platform/events/Event.h"

namespace core::api {

// A failure reported by the web API client: a sign-in that failed, or a call that met a
// network failure. It carries a text and whether the server was never reached (a network
// failure) rather than refusing.
class APIErrorEvent : public platform::events::Event {
public:
    APIErrorEvent(std::string type, std::string text, bool networkFailure = false)
        : Event(std::move(type)), _text(std::move(text)), _networkFailure(networkFailure) {}

    [[nodiscard]] const std::string& text() const { return _text; }
    [[nodiscard]] bool networkFailure() const { return _networkFailure; }

private:
    std::string _text;
    bool _networkFailure;
};

}  // namespace core::api
