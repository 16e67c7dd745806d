#pragma once

#include <string>

#include "platform/events/Event.h"

namespace base::xml {

// An outcome of XMLLoader: loaded, failed to fetch (with the transport's text and number) or
// failed to parse (with "Error parsing loaded XML data.").
class XMLLoaderEvent : public platform::events::Event {
public:
    explicit XMLLoaderEvent(std::string type, std::string text = {}, int errorID = 0)
        : Event(std::move(type)), _text(std::move(text)), _errorID(errorID) {}

    [[nodiscard]] const std::string& text() const { return _text; }
    [[nodiscard]] int errorID() const { return _errorID; }

private:
    std::string _text;
    int _errorID;
};

}  // namespace base::xml
