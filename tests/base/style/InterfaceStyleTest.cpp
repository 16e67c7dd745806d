#include <gtest/gtest.h>

#include <memory>

#include "base/style/InterfaceStyle.h"
#include "support/LogCapture.h"

using base::style::InterfaceStyle;

namespace {

std::unique_ptr<pugi::xml_document> definition(const char* text) {
    auto doc = std::make_unique<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(text));
    return doc;
}

constexpr const char* kTheme = R"(<style>
  <main>
    <color id="white" value="ffffff"/>
    <color id="black" value="000000" intensity="50"/>
    <color id="grey" type="composed" base="main.white" ol="main.black" olOpacity="80"/>
    <buttons><color id="text" value="ab12Cd" type="precise"/></buttons>
  </main>
  <font id="title" face="NoSuchFamily,DejaVu Sans" size="14" bold="1"/>
  <font id="missing" face="NoSuchFamily,NorThisOne"/>
</style>)";

}  // namespace

TEST(InterfaceStyle, hexTextOfColours) {
    EXPECT_EQ(InterfaceStyle::convertToHex(0), "000000");
    EXPECT_EQ(InterfaceStyle::convertToHex(255), "FF");
    EXPECT_EQ(InterfaceStyle::convertToHex(16777215), "FFFFFF");
}

TEST(InterfaceStyle, composedColoursBlendTheOverlayAtItsOpacity) {
    InterfaceStyle style(definition(kTheme));
    EXPECT_EQ(style.composeColor(0xFFFFFFu, 0x000000u, 20), 0xCCCCCCu);
    EXPECT_EQ(style.composeColor(0xFFFFFFu, 0x000000u, 100), 0x000000u);
    EXPECT_EQ(style.composeColor(0x123456u, std::string("main.nothing"), 80), 0x123456u);
    // The overlay's intensity of 50 turns 80 % into 40 %.
    EXPECT_EQ(style.composeColor(std::string("main.white"), std::string("main.black"), 80), 0x999999u);
    EXPECT_EQ(style.getColor("main.grey"), "999999");
    EXPECT_EQ(style.getColor("main.buttons.text"), "AB12CD");
    EXPECT_EQ(style.getColorNumber("main.buttons.text"), 0xAB12CDu);
    EXPECT_DOUBLE_EQ(style.getColorIntensity("main.black"), 0.5);
    EXPECT_DOUBLE_EQ(style.getColorIntensity("main.white"), -1);
    EXPECT_FALSE(style.getColor("main.nothing"));

    style.updateColor("main.grey", {{"olOpacity", "0.35"}});
    EXPECT_EQ(style.getColorObject("main.grey")->at("olOpacity"), "35");
    style.updateColor("main.buttons.text", {{"value", "000001"}});
    EXPECT_EQ(style.getColor("main.buttons.text"), "000001");
}

TEST(InterfaceStyle, fontsTakeTheFirstInstalledFace) {
    InterfaceStyle style(definition(kTheme));
    const bool dejaVu = InterfaceStyle::isAvailableFont("DejaVu Sans");
    if (dejaVu) {
        EXPECT_EQ(style.getFont("title"), "DejaVu Sans");
        EXPECT_TRUE(InterfaceStyle::isAvailableFont("dejavu SANS"));
    }
    EXPECT_FALSE(style.getFont("missing"));
    EXPECT_FALSE(InterfaceStyle::isAvailableFont("NoSuchFamily"));
    EXPECT_EQ(style.getFontObject("title")->at("size"), "14");
    const auto fonts = InterfaceStyle::getAvailableFonts();
    for (const auto& f : fonts) EXPECT_TRUE(InterfaceStyle::isAvailableFont(f)) << f;
}

TEST(InterfaceStyle, withoutADefinitionEveryLookupAnswersNone) {
    InterfaceStyle style;
    EXPECT_FALSE(style.isReady());
    EXPECT_FALSE(style.getColor("main.white"));
    EXPECT_FALSE(style.getFont("title"));
}

TEST(InterfaceStyle, anUnknownColourOrFontIsReportedOnTheLog) {
    kel::test::LogCapture log;
    InterfaceStyle style(definition(kTheme));
    EXPECT_FALSE(style.getColor("main.nothing"));
    EXPECT_FALSE(style.getFont("nothing"));
    EXPECT_TRUE(log.has("InterfaceStyle|Erreur dans InterfaceStyle.getColor: la couleur 'main.nothing' n'est pas définie."));
    EXPECT_TRUE(log.has("InterfaceStyle|Erreur dans InterfaceStyle.getFont: la fonte 'nothing' n'est pas définie."));
}
