#include <gtest/gtest.h>

#include <string>

#include "base/ui/Language.h"
#include "base/ui/LanguageEvent.h"

using base::ui::Language;
using platform::events::Event;
using platform::events::Listener;

TEST(Language, codesAndChanges) {
    Language lang("FR", "ca");  // the constructor keeps the texts as given
    EXPECT_EQ(lang.localizedLanguage(), "FR-ca");
    int fired = 0, tag = 0;
    lang.addEventListener(base::ui::LanguageEvent::LANGUAGE_CHANGED, Listener::of(&tag, &tag, [&](Event& e) {
                              ++fired;
                              EXPECT_EQ(dynamic_cast<base::ui::LanguageEvent&>(e).language(), &lang);
                          }));
    lang.setLanguage("fr");
    lang.setLanguage("FR");  // same code: nothing
    EXPECT_EQ(fired, 1);
    lang.setLocalization("CA");
    EXPECT_EQ(fired, 2);

    struct Case {
        const char* text;
        const char* language;
        const char* localization;
        const char* readBack;
    };
    const Case cases[] = {{"fr-ca", "fr", "CA", "fr-CA"}, {"en", "", "EN", "-EN"}, {"zh-Hans-CN", "zh", "HANS-CN", "zh-HANS-CN"}};
    for (const auto& c : cases) {
        lang.setLocalizedLanguage(c.text);
        EXPECT_EQ(lang.language(), c.language);
        EXPECT_EQ(lang.localization(), c.localization);
        EXPECT_EQ(lang.localizedLanguage(), c.readBack);
    }
    lang.setLocalizedLanguage("zh-HANS-CN");  // fires also when nothing changed
    EXPECT_EQ(fired, 6);
}
