#pragma once

#include <string>
#include <string_view>

#include "platform/events/EventDispatcher.h"

namespace base::ui {

// A language code ("fr") with its localisation ("CA"). Changes fire "Language.Changed".
class Language : public platform::events::EventDispatcher {
public:
    static constexpr const char* FRENCH = "fr";
    static constexpr const char* ENGLISH = "en";
    static constexpr const char* SPANISH = "es";
    static constexpr const char* LOCAL_CANADA = "CA";
    static constexpr const char* LOCAL_FRANCE = "FR";
    static constexpr const char* LOCAL_MEXICO = "MX";

    // The texts are kept as given, case included; nothing fires.
    explicit Language(std::string language = FRENCH, std::string localization = LOCAL_CANADA);

    [[nodiscard]] const std::string& language() const { return _language; }
    // Lower-cased; fires when the code changes.
    void setLanguage(std::string_view language);
    [[nodiscard]] const std::string& localization() const { return _localization; }
    // Upper-cased; fires when the code changes.
    void setLocalization(std::string_view localization);

    // "fr-CA".
    [[nodiscard]] std::string localizedLanguage() const { return _language + "-" + _localization; }
    // Split at the first "-": the language before it (empty without one), the localisation after
    // it (the whole text without one). Always fires.
    void setLocalizedLanguage(std::string_view text);

private:
    void changed();

    std::string _language;
    std::string _localization;
};

}  // namespace base::ui
