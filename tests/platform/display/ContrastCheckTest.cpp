#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/Contrast.h"

using namespace platform::display;

namespace {
constexpr std::uint32_t kWindowBody = 0x22313F;

void fill(DisplayObjectContainer& parent, std::uint32_t rgb, double alpha = 1) {
    auto& s = parent.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(rgb, alpha);
    s.graphics().drawRect(0, 0, 300, 100);
}

TextField& text(DisplayObjectContainer& parent, std::uint32_t rgb, double size, bool bold = false) {
    auto& t = parent.addChild(std::make_unique<TextField>());
    TextFormat f;
    f.font = "Arial";
    f.size = size;
    f.color = rgb;
    f.bold = bold;
    t.setDefaultTextFormat(f);
    t.setAutoSize(TextFieldAutoSize::Left);
    t.setText("View the list");
    t.move(10, 10);
    return t;
}
}  // namespace

TEST(ContrastCheck, measuresEachTextOnWhatIsDrawnBehindIt) {
    struct Case {
        const char* what;
        std::uint32_t back;
        std::uint32_t color;
        double size;
        bool bold;
        bool reads;
    } cases[] = {
        {"white on near white", 0xF2F4F7, 0xFFFFFF, 14, false, false},
        {"white on the dark window body", kWindowBody, 0xFFFFFF, 14, false, true},
        {"a large title at 3.5:1", 0xFFFFFF, 0x8A8A8A, 24, false, true},
        {"the same grey at body size", 0xFFFFFF, 0x8A8A8A, 14, false, false},
        {"the same grey, bold at 18.66 px", 0xFFFFFF, 0x8A8A8A, 18.7, true, true},
        {"the same grey, plain at 18.66 px", 0xFFFFFF, 0x8A8A8A, 18.7, false, false},
    };
    ASSERT_NEAR(kel::test::contrast_detail::ratio(0x8A8A8A, 0xFFFFFF), 3.5, 0.05);
    for (const Case& c : cases) {
        Stage stage(300, 100, 0x000000);
        fill(stage, c.back);
        text(stage, c.color, c.size, c.bold);
        const auto result = kel::test::textsReadable(stage, c.what);
        EXPECT_EQ(bool(result), c.reads) << c.what << ": " << result.message();
        if (!c.reads) {
            const std::string m = result.message();
            EXPECT_NE(m.find("\"View the list\" (TextField)"), std::string::npos) << m;
            EXPECT_NE(m.find(":1, needs "), std::string::npos) << m;
            EXPECT_NE(m.find(c.what), std::string::npos) << m;
        }
    }
}

TEST(ContrastCheck, aListedFaintTextPassesAndAnUnlistedOneFails) {
    for (const char* name : {"ViewHome.quit", "Other.button"}) {
        Stage stage(300, 100, 0x000000);
        fill(stage, kWindowBody);
        auto& button = stage.addChild(std::make_unique<Sprite>());
        button.setName(name);
        button.setAlpha(0.4);
        text(button, 0xFFFFFF, 14, true);
        EXPECT_EQ(bool(kel::test::textsReadable(stage, "faint")), kel::test::faintTexts().count(name) == 1) << name;
    }
}

TEST(ContrastCheck, aTextUnderAHalfTransparentVeilIsMeasuredOnWhatIsDrawn) {
    Stage stage(300, 100, 0x000000);
    fill(stage, kWindowBody);
    text(stage, 0xFFFFFF, 14);
    EXPECT_TRUE(kel::test::textsReadable(stage, "bare"));
    fill(stage, 0xFFFFFF, 0.5);  // white over both: the text is still white, its background light grey
    stage.render();
    const auto before = stage.frame().clone();
    EXPECT_FALSE(kel::test::textsReadable(stage, "veiled"));
    // The stage is left as it was.
    stage.render();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) ASSERT_EQ(stage.frame().getPixel(x, y), before->getPixel(x, y)) << x << "," << y;
    // A locked screen's veil dims on purpose: what it covers is not to be read.
    auto& lock = stage.addChild(std::make_unique<Sprite>());
    lock.setName("ViewLock");
    fill(lock, 0x000000, 0.75);
    EXPECT_TRUE(kel::test::textsReadable(stage, "locked"));
}

TEST(ContrastCheck, eachTextIsMeasuredOnTheGlyphsItDrawsItself) {
    // A green title whose box reaches over a white line under it, both readable on the row.
    Stage stage(300, 100, 0x000000);
    fill(stage, 0x33485B);
    auto& line = text(stage, 0xFFFFFF, 14);
    line.move(10, 40);
    auto& title = text(stage, 0x80C334, 20, true);
    title.setAutoSize(TextFieldAutoSize::None);
    title.setHeight(50);
    EXPECT_TRUE(kel::test::textsReadable(stage, "overlapping boxes"));
    // A text wholly under an opaque panel draws nothing of its own.
    auto& panel = stage.addChild(std::make_unique<Sprite>());
    fill(panel, 0xF2F4F7);
    text(stage, 0x22313F, 14).move(10, 70);
    EXPECT_TRUE(kel::test::textsReadable(stage, "covered"));
}

TEST(ContrastCheck, aTextPartlyUnderAListedVeilIsMeasuredOnWhatShowsOfIt) {
    for (auto [color, reads] : {std::pair{0xFFFFFFu, true}, std::pair{0x6A7480u, false}}) {
        Stage stage(300, 100, 0x000000);
        fill(stage, kWindowBody);
        const auto box = text(stage, color, 14).getBounds(stage);
        auto& lock = stage.addChild(std::make_unique<Sprite>());
        lock.setName("ViewLock");
        auto& veil = lock.addChild(std::make_unique<Shape>());
        veil.graphics().beginFill(0x000000, 0.75);
        veil.graphics().drawRect(0, 0, 300, box.y + box.height * 0.4);  // over the top of the line, not its middle
        const auto result = kel::test::textsReadable(stage, "partly veiled");
        EXPECT_EQ(bool(result), reads) << std::hex << color << ": " << result.message();
    }
}
