#include <gtest/gtest.h>

#include <functional>

#include "InputFixture.h"
#include "platform/display/TextField.h"
#include "platform/input/Clipboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/Restriction.h"

using namespace platform::display;
using namespace platform::input;
using platform::events::Event;
using platform::events::Listener;
namespace keys = platform::runtime::keys;
namespace modifiers = platform::runtime::modifiers;

namespace {
class TextEntry : public kel::test::InputFixture {
protected:
    TextField& field;
    int changes = 0;

    TextEntry() : field(stage.addChild(std::make_unique<TextField>())) {
        field.setType(TextFieldType::Input);
        field.move(10, 10);
        field.setWidth(150);
        field.setHeight(24);
        field.addEventListener(TextField::CHANGE, Listener::of(this, &changes, [this](Event&) { ++changes; }));
        stage.setFocus(&field);
    }
};
}  // namespace

TEST_F(TextEntry, typingAndEditingKeys) {
    struct Case {
        const char* name;
        std::function<void(InputInjector&)> keys;
        const char* text;
        int begin, end;
    } cases[] = {
        {"typed", [](InputInjector& i) { i.type("hello"); }, "hello", 5, 5},
        {"backspace after moving left",
         [](InputInjector& i) {
             i.type("hello");
             i.key(keys::Left);
             i.key(keys::Left);
             i.key(keys::Backspace);
         },
         "helo", 2, 2},
        {"delete at the start", [](InputInjector& i) {
             i.type("abc");
             i.key(keys::Home);
             i.key(keys::Delete);
         }, "bc", 0, 0},
        {"shift selects and typing replaces", [](InputInjector& i) {
             i.type("abcd");
             i.key(keys::Left, modifiers::Shift);
             i.key(keys::Left, modifiers::Shift);
             i.type("X");
         }, "abX", 3, 3},
        {"select all and delete", [](InputInjector& i) {
             i.type("abcd");
             i.key('a', modifiers::Ctrl);
             i.key(keys::Backspace);
         }, "", 0, 0},
        {"left collapses a selection to its start", [](InputInjector& i) {
             i.type("abcd");
             i.key('a', modifiers::Ctrl);
             i.key(keys::Left);
         }, "abcd", 0, 0},
        {"enter adds nothing to a single line", [](InputInjector& i) {
             i.type("ab");
             i.key(keys::Enter);
             i.type("c\nd");
         }, "abcd", 4, 4},
        {"characters beyond the ascii range", [](InputInjector& i) {
             i.type("été");
             i.key(keys::Backspace);
         }, "ét", 2, 2},
    };
    for (const auto& c : cases) {
        field.setText("");
        field.setSelection(0, 0);
        c.keys(inject);
        EXPECT_EQ(field.text(), c.text) << c.name;
        EXPECT_EQ(field.selectionBeginIndex(), c.begin) << c.name;
        EXPECT_EQ(field.selectionEndIndex(), c.end) << c.name;
    }
}

TEST_F(TextEntry, onlyTheUserChangesTheTextWithAChangeEvent) {
    field.setText("code");
    EXPECT_EQ(changes, 0);
    inject.type("x");
    inject.key(keys::Left);  // a move is no change
    EXPECT_EQ(changes, 1);
}

TEST_F(TextEntry, theReturnKeyReachesTheFieldAndAMultiLineFieldBreaksTheLine) {
    int returns = 0;
    stage.addEventListener(KeyboardEvent::KEY_DOWN, Listener::of(this, &returns, [&](Event& e) {
        if (e.target() == &field && static_cast<KeyboardEvent&>(e).keyCode() == 13) ++returns;
    }));
    inject.type("one");
    inject.key(keys::Enter);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(field.text(), "one");
    field.setMultiline(true);
    inject.key(keys::Enter);
    inject.type("two");
    EXPECT_EQ(field.text(), "one\ntwo");
    EXPECT_EQ(field.numLines(), 2);
    inject.key(keys::Up);
    EXPECT_EQ(field.getLineIndexOfChar(field.caretIndex()), 0);
}

TEST_F(TextEntry, compositionShowsAtTheCaretUntilItIsCommitted) {
    inject.type("ab");
    inject.key(keys::Left);
    const double before = field.caretBounds().x;
    inject.compose("ni", 2);
    EXPECT_EQ(field.text(), "ab");
    EXPECT_EQ(field.composition(), "ni");
    EXPECT_GT(field.caretBounds().x, before);  // the caret sits after the composed text
    inject.key(keys::Backspace);               // the input method's own key
    inject.compose("nih");
    EXPECT_EQ(changes, 1);                     // composing changes nothing
    inject.type("你");
    EXPECT_EQ(field.text(), "a你b");
    EXPECT_EQ(field.composition(), "");
    EXPECT_EQ(field.caretIndex(), 2);
    EXPECT_EQ(changes, 2);
    // A composition replaces the selection, and the focus leaving drops it.
    inject.key('a', modifiers::Ctrl);
    inject.compose("x");
    EXPECT_EQ(field.text(), "");
    stage.setFocus(nullptr);
    EXPECT_EQ(field.composition(), "");
}

TEST_F(TextEntry, passwordFieldsMaskTheTextAndKeepItFromTheClipboard) {
    field.setDisplayAsPassword(true);
    inject.type("iii");
    const double narrow = field.textWidth();
    field.setText("WWW");
    EXPECT_DOUBLE_EQ(field.textWidth(), narrow);  // the same three marks
    EXPECT_EQ(field.text(), "WWW");
    Clipboard::setText("before");
    inject.key('a', modifiers::Ctrl);
    inject.key('c', modifiers::Ctrl);
    inject.key('x', modifiers::Ctrl);
    EXPECT_EQ(Clipboard::text(), "before");
    EXPECT_EQ(field.text(), "WWW");
    field.setDisplayAsPassword(false);
    EXPECT_GT(field.textWidth(), narrow);
}

TEST_F(TextEntry, clipboardCopiesCutsAndPastesWithinTheLimits) {
    inject.type("hello world");
    field.setSelection(0, 5);
    inject.key('c', modifiers::Ctrl);
    EXPECT_EQ(Clipboard::text(), "hello");
    inject.key('x', modifiers::Ctrl);
    EXPECT_EQ(field.text(), " world");
    inject.key(keys::End);
    inject.key('v', modifiers::Ctrl);
    EXPECT_EQ(field.text(), " worldhello");
    field.setText("");
    field.setMaxChars(3);
    Clipboard::setText("12\n3456");
    inject.key('v', modifiers::Ctrl);
    EXPECT_EQ(field.text(), "123");
}

TEST_F(TextEntry, restrictionAndMaximumLengthApplyToTheUserOnly) {
    field.setRestrict("0-9");
    inject.type("a1b2");
    EXPECT_EQ(field.text(), "12");
    field.setText("x9");  // code is not restricted
    EXPECT_EQ(field.text(), "x9");

    field.setRestrict(std::nullopt);
    field.setText("abcde");
    field.setMaxChars(5);
    inject.type("f");
    EXPECT_EQ(field.text(), "abcde");
    field.setSelection(1, 3);  // "bc" makes room for two
    inject.type("xyz");
    EXPECT_EQ(field.text(), "axyde");
    EXPECT_EQ(changes, 2);  // the refused "f" changed nothing
}

TEST(Restriction, patterns) {
    struct Case {
        const char* pattern;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"0-9", "a1b2", "12"},
        {"^<>&", "a<b>&c", "abc"},
        {"A-Z\\-", "AB-c", "AB-"},
        {"a-", "a-b", "a-"},
        {"\\^", "a^", "^"},
        {"a-z^aeiou", "banana", "bnn"},
        {"", "abc", ""},
        {"é-ë", "cafè éë", "éë"},
    };
    for (const auto& c : cases) EXPECT_EQ(Restriction(c.pattern).filter(c.typed), c.kept) << c.pattern;
}

TEST_F(TextEntry, aPressPutsTheCaretAndADragSelects) {
    field.setText("abcdef");
    const Point left = field.localToGlobal({3, 12});
    const Point right = field.localToGlobal({140, 12});
    inject.click(right.x, right.y);
    EXPECT_EQ(field.caretIndex(), 6);
    inject.drag(right, left);
    EXPECT_EQ(field.selectionBeginIndex(), 0);
    EXPECT_EQ(field.selectionEndIndex(), 6);
    EXPECT_EQ(field.caretIndex(), 0);
}

TEST_F(TextEntry, aLongLineScrollsToKeepTheCaretInTheBox) {
    inject.type(std::string(80, 'm'));
    EXPECT_GT(field.scrollX(), 0);
    const Rectangle caret = field.caretBounds();
    EXPECT_LE(caret.right(), field.width());
    inject.key(keys::Home);
    EXPECT_EQ(field.scrollX(), 0);
}

TEST_F(TextEntry, thePromptShowsWhileTheFieldIsEmpty) {
    field.setPrompt("Name");
    field.setPromptColor(0xFF0000);
    auto redPixels = [&] {
        stage.render();
        int n = 0;
        for (int y = 10; y < 34; ++y)
            for (int x = 10; x < 160; ++x) {
                const std::uint32_t c = stage.frame().getPixel(x, y);
                if (((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 100) ++n;
            }
        return n;
    };
    EXPECT_GT(redPixels(), 5);
    inject.type("x");
    EXPECT_EQ(redPixels(), 0);
}
