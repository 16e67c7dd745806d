#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/app/App.h"
#include "base/ui/UiFixture.h"
#include "base/ui/mobile/TextInputMobile.h"
#include "platform/events/Weak.h"
#include "platform/input/Keyboard.h"
#include "platform/runtime/InputEvent.h"

using base::ui::mobile::TextInputMobile;

namespace {

// The application's root container, as the main class registers it.
struct Top : base::app::App {};

// A box inside the application's root on a stage of 1024 × 600, and what the box and the root
// report.
class TextInputMobileTest : public kel::test::UiFixture {
protected:
    TextInputMobileTest() {
        stage.setSize(1024, 600);
        top = &stage.addChild(std::make_unique<Top>());
        watch(*top, {TextInputMobile::SCROLL}, "top.");
    }
    ~TextInputMobileTest() override {
        for (auto* box : boxes) box->unload();
        stage.removeChildren();
    }
    TextInputMobile& box(std::string text = "", std::string prompt = "Name", bool multiline = false,
                         bool password = false) {
        auto& b = top->addChild(std::make_unique<TextInputMobile>(text, prompt, multiline, password));
        boxes.push_back(&b);
        watch(b, {TextInputMobile::CHANGE, TextInputMobile::COMPLETE});
        return b;
    }
    void tap(TextInputMobile& b) { inject.click(b); }

    Top* top = nullptr;
    std::vector<TextInputMobile*> boxes;
};

}  // namespace

TEST_F(TextInputMobileTest, aNewBoxIs150WideAndAsHighAsItsPromptWithThePadding) {
    TextInputMobile& b = box();
    EXPECT_EQ(b.boxWidth(), 150);
    EXPECT_DOUBLE_EQ(b.boxHeight(), std::round(b.promptField().textHeight() * 1.1 + 24));
    EXPECT_TRUE(b.promptShown());
    EXPECT_EQ(b.returnKeyLabel(), "default");
    EXPECT_FALSE(b.stageMode());
}

// The prompt shows exactly while the text is empty, whoever changed it, and it lies above the
// input field without taking the presses.
TEST_F(TextInputMobileTest, thePromptShowsWhileTheTextIsEmpty) {
    EXPECT_FALSE(box("Ann").promptShown());
    TextInputMobile& b = box();
    b.setSize(300, 40);
    EXPECT_GT(b.getChildIndex(b.promptField()), b.getChildIndex(b.inputField()));
    tap(b);
    EXPECT_EQ(stage.focus(), &b.inputField());
    EXPECT_TRUE(b.editing());
    inject.type("B");
    EXPECT_FALSE(b.promptShown());
    inject.key(platform::runtime::keys::Backspace);
    EXPECT_EQ(b.text(), "");
    EXPECT_TRUE(b.promptShown());
    b.setText("Code");
    EXPECT_FALSE(b.promptShown());
    EXPECT_FALSE(b.editing());
    b.setText("");
    EXPECT_TRUE(b.promptShown());
}

// Typed and composed text: "change" for each edit the user commits, none for what code writes or
// for a composition still in progress.
TEST_F(TextInputMobileTest, changeFollowsTheUsersEditsOnly) {
    TextInputMobile& b = box();
    b.setSize(300, 40);
    tap(b);
    inject.type("Zo");
    inject.compose("e\xCC\x81");
    EXPECT_EQ(b.text(), "Zo");
    EXPECT_EQ(b.inputField().composition(), "e\xCC\x81");
    inject.type("\xC3\xA9");
    EXPECT_EQ(b.text(), "Zo\xC3\xA9");
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"change", "change"}));
    b.setText("Written");
    b.setText("Written");
    EXPECT_TRUE(takeLog().empty());
}

// The guest name fields' refused set, and limits, as the user types them.
TEST_F(TextInputMobileTest, restrictAndMaxCharsFilterWhatIsTyped) {
    const std::string guestRefused =
        "^\"@\xC2\xB1#/\xC2\xA3\xC2\xA2\xC2\xA4\xC2\xAC\xC2\xA6+=|!$%?&*()[]\xC2\xAB\xC2\xBB<>{}";
    struct Case {
        std::optional<std::string> restrict;
        int maxChars;
        std::string typed;
        std::string kept;
    };
    const Case cases[] = {
        {guestRefused, 50, "Jean-Fran\xC3\xA7ois O'Neil", "Jean-Fran\xC3\xA7ois O'Neil"},
        {guestRefused, 50, "<b>Ann</b> & {x} [y] (z) #1!", "bAnnb  x y z 1"},
        {guestRefused, 50, "\xC2\xAB" "Bob" "\xC2\xBB" " \xC2\xA3" "5 = 5%?", "Bob 5  5"},
        {guestRefused, 30, std::string(40, 'a'), std::string(30, 'a')},
        {std::string("0-9"), 0, "a1b2c3", "123"},
        {std::nullopt, 3, "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TextInputMobile& b = box();
        b.setSize(600, 40);
        b.setRestrict(c.restrict);
        b.setMaxChars(c.maxChars);
        tap(b);
        for (std::size_t i = 0; i < c.typed.size();) {
            // One character at a time, as a keyboard sends them.
            std::size_t n = 1;
            while (i + n < c.typed.size() && (static_cast<unsigned char>(c.typed[i + n]) & 0xC0) == 0x80) ++n;
            inject.type(c.typed.substr(i, n));
            i += n;
        }
        EXPECT_EQ(b.text(), c.kept);
        b.unload();
        top->removeChild(b);
        boxes.pop_back();
    }
}

// Enter completes a single-line box and puts the application back; in a multi-line box it is a
// line break.
TEST_F(TextInputMobileTest, enterCompletesASingleLineBoxOnly) {
    TextInputMobile& single = box();
    single.setSize(300, 40);
    tap(single);
    inject.type("x");
    takeLog();
    inject.key(platform::runtime::keys::Enter);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"top.scroll", "complete"}));
    EXPECT_FALSE(single.editing());
    EXPECT_EQ(single.text(), "x");

    TextInputMobile& multi = box("", "", true);
    multi.setSize(300, 80);
    multi.setY(100);
    tap(multi);
    inject.type("a");
    takeLog();
    inject.key(platform::runtime::keys::Enter);
    inject.type("b");
    EXPECT_EQ(multi.text(), "a\nb");
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"change", "change"}));
    EXPECT_TRUE(multi.editing());
}

TEST_F(TextInputMobileTest, theKeyboardTakesHalfTheShorterSideOr055OnAndroid) {
    EXPECT_EQ(600 - TextInputMobile::softKeyboardHeight(1024, 600, false), 300);
    EXPECT_EQ(600 - TextInputMobile::softKeyboardHeight(1024, 600, true), 270);
    EXPECT_EQ(TextInputMobile::softKeyboardHeight(600, 1024, false), 300);
    EXPECT_EQ(TextInputMobile::softKeyboardHeight(333, 500, true), 183);
}

// With a soft keyboard, a box it would cover lifts the application so that the box's bottom (and
// the offset below it) meets the keyboard's top at 300; the keyboard going puts it back.
TEST_F(TextInputMobileTest, aCoveredBoxLiftsTheApplicationAboveTheKeyboard) {
    input.setSoftKeyboard(true);
    struct Case {
        double y;
        int offset;
        double lifted;  // 0: no move
    };
    const Case cases[] = {{100, 0, 0}, {260, 0, 0}, {261, 0, -1}, {400, 0, -140}, {400, 30, -170}, {200, 70, -10},
                          {540, 20, -300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box at " << c.y << " offset " << c.offset);
        TextInputMobile& b = box();
        b.setSize(300, 40);
        b.setY(c.y);
        b.setSoftKeyboardOffset(c.offset);
        takeLog();
        tap(b);
        EXPECT_EQ(top->y(), c.lifted);
        EXPECT_EQ(b.stageMoved(), c.lifted != 0);
        EXPECT_EQ(takeLog(), c.lifted != 0 ? std::vector<std::string>{"top.scroll"} : std::vector<std::string>{});
        stage.setFocus(nullptr);
        EXPECT_EQ(top->y(), 0);
        EXPECT_FALSE(b.stageMoved());
        EXPECT_EQ(takeLog(), std::vector<std::string>{"top.scroll"});
    }
}

TEST_F(TextInputMobileTest, aDesktopWithoutSoftKeyboardNeverLifts) {
    TextInputMobile& b = box();
    b.setSize(300, 40);
    b.setY(500);
    tap(b);
    inject.type("x");
    stage.setFocus(nullptr);
    EXPECT_EQ(top->y(), 0);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"change"});
}

TEST_F(TextInputMobileTest, unloadingALiftingBoxPutsTheApplicationBack) {
    input.setSoftKeyboard(true);
    TextInputMobile& b = box();
    b.setSize(300, 40);
    b.setY(500);
    tap(b);
    ASSERT_EQ(top->y(), -240);
    takeLog();
    b.unload();
    EXPECT_EQ(top->y(), 0);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"top.scroll"});
}

// A listener of "scroll" that drops the box on Enter leaves no step after it.
TEST_F(TextInputMobileTest, aBoxUnloadedByAScrollListenerStopsThere) {
    TextInputMobile& b = box();
    b.setSize(300, 40);
    tap(b);
    auto dropped = top->subscribe(TextInputMobile::SCROLL, [&] {
        b.unload();
        boxes.clear();
    });
    inject.key(platform::runtime::keys::Enter);
    EXPECT_TRUE(b.unloaded());
    EXPECT_EQ(takeLog(), std::vector<std::string>{"top.scroll"});
}
