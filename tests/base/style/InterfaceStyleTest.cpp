#include <gtest/gtest.h>

#include <memory>

#include "base/style/InterfaceStyle.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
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
    <font id="caps" face="DejaVu Sans" size="20" bold="1" capitalize="1"/>
    <font id="quiet" italic="1" capitalize="0"/>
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

TEST(InterfaceStyle, aStyleMapSetsTheFormatByFontDefinitionFontColourAndPropertyName) {
    InterfaceStyle style(definition(kTheme));
    using S = InterfaceStyle::ElementStyle;
    const auto f = style.getTextFormat(S{{"fontDefinition", std::string("main.caps")},
                                         {"color", std::string("main.buttons.text")},
                                         {"leading", 3.0},
                                         {"align", std::string("center")},
                                         {"nothingOfAFormat", 1.0}});
    EXPECT_EQ(f.format.size, 20);
    EXPECT_EQ(f.format.bold, true);
    EXPECT_EQ(f.format.font, "DejaVu Sans");
    EXPECT_EQ(f.format.color, 0xAB12CDu);
    EXPECT_EQ(f.format.leading, 3);
    EXPECT_EQ(f.format.align, platform::display::TextAlign::Center);
    EXPECT_EQ(f.capitalize, true);

    // A definition without a dot, or of no font, is skipped; a later one unmarks capitals.
    const auto g = style.getTextFormat(S{{"fontDefinition", std::string("title")}, {"color", double(0x102030)}});
    EXPECT_FALSE(g.format.size);
    EXPECT_FALSE(g.capitalize);
    EXPECT_EQ(g.format.color, 0x102030u);
    EXPECT_EQ(style.getTextFormat(S{{"fontDefinition", std::string("main.quiet")}}, f).capitalize, false);

    platform::display::TextFormat plain;
    style.stylizeElement(plain, S{{"bold", true}, {"font", std::string("title")}});
    EXPECT_EQ(plain.bold, true);
    EXPECT_EQ(plain.font, style.getFont("title"));
    EXPECT_EQ(style.styledElementCount(), 0u);
}

TEST(InterfaceStyle, aCapitalisingStyleUpperCasesTheTextOfAFieldButNotItsMarkUp) {
    InterfaceStyle style(definition(kTheme));
    platform::display::TextField field;
    field.setHtmlText("<b>\u00e9t\u00e9</b> &amp; co");
    style.stylizeElement(field, {{"fontDefinition", std::string("main.caps")}});
    EXPECT_EQ(field.text(), "\u00c9T\u00c9 & CO");
    EXPECT_NE(field.htmlText().find("<B>\u00c9T\u00c9</B>"), std::string::npos) << field.htmlText();
    EXPECT_EQ(field.getTextFormat().size, 20);
    EXPECT_EQ(field.defaultTextFormat().size, 20);
    EXPECT_EQ(style.styledElementCount(), 1u);
}

TEST(InterfaceStyle, styledObjectsTakeTheirColourAndFollowItsChangesWhileTheyLive) {
    InterfaceStyle style(definition(kTheme));
    platform::display::Shape plain;
    style.stylizeElement(plain, {{"color", 0.0}});
    style.stylizeElement(plain, {{"color", std::string()}});
    EXPECT_TRUE(plain.colorTransform().isIdentity());
    EXPECT_EQ(style.styledElementCount(), 0u);

    auto tinted = std::make_unique<platform::display::Shape>();
    auto ct = tinted->colorTransform();
    ct.alphaMultiplier = 0.5;
    tinted->setColorTransform(ct);
    style.stylizeElement(*tinted, {{"color", std::string("main.grey")}});
    EXPECT_EQ(tinted->colorTransform().redOffset, 0x99);
    EXPECT_EQ(tinted->colorTransform().redMultiplier, 0);
    EXPECT_EQ(tinted->colorTransform().alphaMultiplier, 0.5);
    style.stylizeElement(*tinted, {{"color", std::string("main.grey")}});
    EXPECT_EQ(style.styledElementCount(), 1u);

    // A change of the colour, or of a base it is composed from, restyles the element.
    style.updateColor("main.grey", {{"olOpacity", "0"}});
    EXPECT_EQ(tinted->colorTransform().redOffset, 0xFF);
    style.updateColor("main.white", {{"value", "000000"}}, true);
    EXPECT_EQ(tinted->colorTransform().redOffset, 0);

    tinted.reset();
    EXPECT_EQ(style.styledElementCount(), 0u);
    style.updateStyleElements();

    platform::display::Shape other;
    style.stylizeElement(other, {{"color", std::string("main.black")}});
    style.setMemorizeStyledElements(false);
    EXPECT_EQ(style.styledElementCount(), 0u);
    EXPECT_EQ(style.getColorTransform("main.nothing"), platform::display::ColorTransform::tint(0));
}

TEST(InterfaceStyle, appendMergesAttributesIntoTheCounterpartsOfAPartialDefinition) {
    // Below the root, 19 nested groups are walked elements 2 to 20; the group inside them would
    // be the 21st, so its colour is not merged.
    std::string open, close, path;
    for (int i = 0; i < 19; ++i) open += "<g>", close += "</g>", path += "g.";
    const std::string inner = "<color id=\"x\" value=\"%\"/><g><color id=\"y\" value=\"%\"/></g>";
    auto nested = [&](const char* root, const char* value) {
        std::string body = inner;
        for (auto at = body.find('%'); at != std::string::npos; at = body.find('%')) body.replace(at, 1, value);
        return std::string("<") + root + ">" + open + body + close + "</" + root + ">";
    };
    struct Case {
        const char* name;
        std::string theme, partial, colorID;
        std::optional<std::string> value;
    } cases[] = {
        {"a colour found by its id takes new and changed attributes", kTheme,
         R"(<x><main><color id="black" value="0000FF" intensity="100"/></main></x>)", "main.black", "0000FF"},
        {"a colour composed from a changed one is recomposed", kTheme,
         R"(<x><main><color id="white" value="000000"/></main></x>)", "main.grey", "000000"},
        {"a nested group is found by its name", kTheme,
         R"(<x><main><buttons><color id="text" value="123456"/></buttons></main></x>)", "main.buttons.text", "123456"},
        {"a child without an id among attributed siblings matches nothing", kTheme,
         R"(<x><main><color value="123456"/><color id="nothing" value="1"/></main></x>)", "main.white", "FFFFFF"},
        {"an unknown id adds no element", kTheme,
         R"(<x><main><color id="new" value="123456"/></main></x>)", "main.new", std::nullopt},
        {"an unknown group adds no element", kTheme,
         R"(<x><other><color id="white" value="123456"/></other></x>)", "other.white", std::nullopt},
        {"the twentieth walked element still merges its children", nested("style", "111111"),
         nested("x", "222222"), path + "x", "222222"},
        {"the twenty-first does not", nested("style", "111111"), nested("x", "222222"), path + "g.y", "111111"},
    };
    for (const auto& c : cases) {
        InterfaceStyle style(definition(c.theme.c_str()));
        style.append(*definition(c.partial.c_str()));
        EXPECT_EQ(style.getColor(c.colorID), c.value) << c.name;
    }
}

TEST(InterfaceStyle, appendRestylesTheRememberedElementsAndRejectsText) {
    InterfaceStyle style(definition(kTheme));
    platform::display::Shape tinted;
    style.stylizeElement(tinted, {{"color", std::string("main.grey")}});
    style.append(definition(R"(<x><main><color id="black" intensity="100"/></main></x>)")->document_element());
    EXPECT_EQ(style.getColor("main.grey"), "333333");
    EXPECT_EQ(tinted.colorTransform().redOffset, 0x33);

    EXPECT_THROW(style.append(*definition(R"(<x><main><color id="black" value="FFFFFF"/>words</main></x>)")),
                 std::invalid_argument);
    EXPECT_EQ(style.getColor("main.black"), "000000");

    InterfaceStyle none;
    none.append(*definition(R"(<x><main><color id="black" value="FFFFFF"/></main></x>)"));
    EXPECT_FALSE(none.isReady());
}
