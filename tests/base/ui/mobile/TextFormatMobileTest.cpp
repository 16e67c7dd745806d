/*
 * Checks how a TextFormatMobile turns a font list and a design size into the values its base text
 * format holds: one font name and a size multiplied by the device scale. The getters size() and
 * fontFamily() must keep answering with what the caller gave.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/style/InterfaceStyle.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/UiFixture.h"

using base::ui::mobile::TextFormatMobile;

namespace {
class TextFormatMobileTest : public ::testing::Test {
protected:
    // Empties the host configuration after each test, so that a pretended DPI does not carry over
    // into the next one.
    ~TextFormatMobileTest() override { platform::host::Host::get().configure({}); }
};
}  // namespace

TEST_F(TextFormatMobileTest, sizesAreDesignPointsStoredAtTheDeviceScale) {
    kel::test::pretendDpi(kel::test::kDpiScale15);
    TextFormatMobile f(std::nullopt, 14);
    EXPECT_DOUBLE_EQ(f.appliedScale(), 1.5);
    EXPECT_DOUBLE_EQ(f.scaledSize(), 21);
    EXPECT_DOUBLE_EQ(f.size(), 14);
    // The cast reaches the base's own size field, which the size() method hides; it holds the
    // scaled 14 × 1.5 = 21.
    EXPECT_DOUBLE_EQ(*static_cast<const platform::display::TextFormat&>(f).size, 21);
    f.setAutoScale(false);
    EXPECT_DOUBLE_EQ(f.scaledSize(), 14);
    EXPECT_DOUBLE_EQ(f.size(), 14);
    f.setSize(10);
    EXPECT_DOUBLE_EQ(f.scaledSize(), 10);
    EXPECT_FALSE(f.italic);
    EXPECT_FALSE(f.color);
    EXPECT_EQ(f.bold, false);
}

TEST_F(TextFormatMobileTest, theFontIsTheFirstInstalledNameOfTheListAsWritten) {
    ASSERT_TRUE(base::style::InterfaceStyle::isAvailableFont("Liberation Sans"));
    struct Case {
        std::string list;
        std::string font;
    };
    // In the first list the missing face is skipped and the blanks around the second name are
    // trimmed; it matches regardless of case but keeps its lower-case spelling.
    const Case cases[] = {
        {"No Such Face, liberation sans ,DejaVu Sans", "liberation sans"},
        {"No Such Face,Nor This", "No Such Face,Nor This"},  // none installed: the list itself
        {"Helvetica", "Helvetica"},                          // one name is not looked up
    };
    for (const Case& c : cases) {
        TextFormatMobile f(c.list);
        EXPECT_EQ(f.font, c.font) << c.list;
        EXPECT_EQ(f.fontFamily(), c.list);
    }
    EXPECT_EQ(TextFormatMobile().fontFamily(), TextFormatMobile::FONTS_GENERAL);
    // The title list finds Roboto (fonts-roboto-unhinted).
    EXPECT_EQ(TextFormatMobile(TextFormatMobile::FONTS_TITLES).font, "Roboto");
}
