#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/text/ITextMeasurer.h"
#include "base/text/TextDefinition.h"
#include "base/text/TextFieldHelper.h"

using base::text::ITextMeasurer;
using base::text::TextDefinition;
using base::text::TextFieldHelper;
using platform::display::TextFormat;

namespace {
// Ten pixels a character.
struct FixedMeasurer : ITextMeasurer {
    mutable int calls = 0;
    double textWidth(std::string_view text, const platform::display::TextFormat&) const override {
        ++calls;
        std::size_t n = 0;
        for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return 10.0 * n;
    }
};
}  // namespace

TEST(TextFieldHelper, cropsToTheWidthOneCharacterShort) {
    FixedMeasurer m;
    ITextMeasurer::setCurrent(&m);
    const TextFormat f;
    EXPECT_EQ(TextFieldHelper::cropText("Réunion", f, 71), "Réunion");
    // 100 px: "Réunion ..." would need 80 for "Réuni..."; the longest prefix that fits is 6
    // characters ("Réunio..." = 90), one fewer is kept.
    EXPECT_EQ(TextFieldHelper::cropText("Réunion hebdomadaire", f, 100), "Réuni...");
    EXPECT_EQ(TextFieldHelper::cropText("Élève", f, 10), "Élève");  // nothing fits
    EXPECT_LE(m.calls, 3 + 21 + 7);
    ITextMeasurer::setCurrent(nullptr);
    EXPECT_GT(ITextMeasurer::current().textWidth("abc", f), 0);
}

TEST(TextFieldHelper, measuresWithTheDisplaysTextLayoutByDefault) {
    TextFormat f;
    f.size = 20;
    const auto& m = ITextMeasurer::current();
    // Proportional faces: the laid-out width depends on the letters, not only on their count.
    EXPECT_GT(m.textWidth("WWWW", f), m.textWidth("iiii", f) * 2);
    const std::string cropped = TextFieldHelper::cropText("WWWWWWWWWWWWWWWWWWWW iiiii", f, 120);
    EXPECT_LT(cropped.size(), 26u);
    EXPECT_LE(m.textWidth(cropped, f), 120);
}

TEST(TextDefinition, tableOfTexts) {
    TextDefinition t;
    EXPECT_EQ(t.length(), 1u);
    EXPECT_EQ(t.getFormattedNumber(3.5, "fr"), "3,5");
    EXPECT_EQ(t.getFormattedNumber(3.5), "3.5");
    EXPECT_EQ(t.getFormattedNumber(1e21, "fr"), "1e+21");
    t.set("x", {"a", "b", "c", "d"});
    EXPECT_EQ(t.get("x", "fr"), "a");
    EXPECT_EQ(t.get("x"), "b");
    EXPECT_EQ(t.get("x", "es"), "c");
    t.set("x", {"z"});
    EXPECT_EQ(t.get("x", "en"), std::nullopt);
    EXPECT_EQ(t.length(), 2u);
    EXPECT_THROW((void)t.get("missing"), std::logic_error);
    EXPECT_THROW(t.setSupportedLanguages({"de"}), std::logic_error);
    EXPECT_THROW(t.setDefaultLanguage("de"), std::logic_error);
    EXPECT_EQ(t.defaultLanguage(), "en");
    EXPECT_THROW(TextDefinition("de"), std::logic_error);
}
