#pragma once

#include "platform/events/Event.h"

namespace base::ui {

class Language;

class LanguageEvent : public platform::events::Event {
public:
    static constexpr const char* LANGUAGE_CHANGED = "Language.Changed";

    LanguageEvent(std::string type, Language* language) : Event(std::move(type)), _language(language) {}

    [[nodiscard]] Language* language() const { return _language; }

private:
    Language* _language;
};

}  // namespace base::ui
