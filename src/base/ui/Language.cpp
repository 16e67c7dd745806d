#include "base/ui/Language.h"

#include <cctype>

#include "base/ui/LanguageEvent.h"

namespace base::ui {

namespace {
std::string cased(std::string_view s, int (*fn)(int)) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(fn(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

Language::Language(std::string language, std::string localization)
    : _language(std::move(language)), _localization(std::move(localization)) {}

void Language::changed() {
    LanguageEvent e(LanguageEvent::LANGUAGE_CHANGED, this);
    dispatchEvent(e);
}

void Language::setLanguage(std::string_view language) {
    std::string v = cased(language, ::tolower);
    if (v == _language) return;
    _language = std::move(v);
    changed();
}

void Language::setLocalization(std::string_view localization) {
    std::string v = cased(localization, ::toupper);
    if (v == _localization) return;
    _localization = std::move(v);
    changed();
}

void Language::setLocalizedLanguage(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) {
        _language.clear();
        _localization = cased(text, ::toupper);
    } else {
        _language = cased(text.substr(0, dash), ::tolower);
        _localization = cased(text.substr(dash + 1), ::toupper);
    }
    changed();
}

}  // namespace base::ui
