#pragma once

#include <string>

#include "platform/events/Event.h"

namespace core::api {

// A failure reported by the web API client: a sign-in that failed, or a call that met a
// network failure. Its only content is a text.
class APIErrorEvent : public platform::events::Event {
public:
    APIErrorEvent(std::string type, std::string text) : Event(std::move(type)), _text(std::move(text)) {}

    [[nodiscard]] const std::string& text() const { return _text; }

private:
    std::string _text;
};

}  // namespace core::api
