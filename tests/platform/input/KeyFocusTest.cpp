#include <gtest/gtest.h>

#include "InputFixture.h"
#include "platform/display/TextField.h"
#include "platform/input/FocusEvent.h"
#include "platform/input/Keyboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/SoftKeyboardEvent.h"

using namespace platform::display;
using namespace platform::input;
using platform::events::Event;
using platform::events::Listener;
namespace keys = platform::runtime::keys;
namespace modifiers = platform::runtime::modifiers;

using KeyFocus = kel::test::InputFixture;

TEST_F(KeyFocus, keysGoToTheFocusedNodeAndBubbleToTheStage) {
    auto& panel = box(stage, "panel", 0, 0, 50, 50);
    auto& item = box(panel, "item", 0, 0, 10, 10);
    std::vector<std::string> seen;
    auto record = [&](const char* where) {
        return Listener::of(this, where, [&seen, where](Event& e) {
            auto& k = static_cast<KeyboardEvent&>(e);
            seen.push_back(std::string(where) + " " + e.type() + " " + std::to_string(k.keyCode()) + " " +
                           static_cast<DisplayObject*>(e.target())->name());
        });
    };
    stage.addEventListener(KeyboardEvent::KEY_DOWN, record("stage"));
    panel.addEventListener(KeyboardEvent::KEY_UP, record("panel"));
    inject.key('a');
    stage.setFocus(&item);
    inject.key(keys::Enter);
    const std::vector<std::string> expected{"stage keyDown 65 stage", "stage keyDown 13 item", "panel keyUp 13 item"};
    EXPECT_EQ(seen, expected);
    // A node that leaves the stage loses the focus.
    auto taken = panel.removeChild(item);
    EXPECT_EQ(stage.focus(), nullptr);
}

TEST_F(KeyFocus, keyAndCharacterCodes) {
    struct Case {
        int key;
        unsigned mods;
        std::uint32_t keyCode, charCode;
    } cases[] = {
        {'a', 0, 65, 'a'},
        {'a', modifiers::Shift, 65, 'A'},
        {'7', 0, '7', '7'},
        {keys::Enter, 0, Keyboard::ENTER, 13},
        {keys::Backspace, 0, Keyboard::BACKSPACE, 8},
        {keys::Delete, 0, Keyboard::DELETE, 127},
        {keys::Left, 0, Keyboard::LEFT, 0},
        {keys::Back, 0, Keyboard::BACK, 0},
        {keys::F1, 0, Keyboard::F1, 0},
        {keys::F12, 0, Keyboard::F12, 0},
        {keys::Unknown, 0, 0, 0},
    };
    std::uint32_t keyCode = 0, charCode = 0;
    stage.addEventListener(KeyboardEvent::KEY_DOWN, Listener::of(this, &keyCode, [&](Event& e) {
        keyCode = static_cast<KeyboardEvent&>(e).keyCode();
        charCode = static_cast<KeyboardEvent&>(e).charCode();
    }));
    for (const auto& c : cases) {
        inject.keyDown(c.key, c.mods);
        EXPECT_EQ(keyCode, c.keyCode) << c.key;
        EXPECT_EQ(charCode, c.charCode) << c.key;
    }
}

TEST_F(KeyFocus, focusMovesWithEventsAndPressesOnInputFields) {
    auto& field = stage.addChild(std::make_unique<TextField>());
    field.setName("field");
    field.setType(TextFieldType::Input);
    field.move(100, 0);
    field.setWidth(80);
    field.setHeight(20);
    auto& other = box(stage, "other", 0, 0, 50, 50);
    std::vector<std::string> seen;
    for (DisplayObject* n : {static_cast<DisplayObject*>(&field), static_cast<DisplayObject*>(&other)})
        for (auto type : {FocusEvent::FOCUS_IN, FocusEvent::FOCUS_OUT})
            n->addEventListener(type, Listener::of(this, type.data(), [&seen, n](Event& e) {
                if (e.target() != n) return;
                auto* related = static_cast<FocusEvent&>(e).relatedObject();
                seen.push_back(n->name() + " " + e.type() + " " + (related ? related->name() : "-"));
            }));
    stage.setFocus(&other);
    inject.click(field);  // a press on an input field takes the focus
    EXPECT_EQ(stage.focus(), &field);
    inject.click(150, 80);  // elsewhere: the focus goes
    EXPECT_EQ(stage.focus(), nullptr);
    const std::vector<std::string> expected{"other focusIn -", "other focusOut field", "field focusIn other",
                                            "field focusOut -"};
    EXPECT_EQ(seen, expected);
}

TEST_F(KeyFocus, aPreventedKeyLeavesTheFieldAlone) {
    auto& field = stage.addChild(std::make_unique<TextField>());
    field.setType(TextFieldType::Input);
    field.setText("abc");
    field.setSelection(3, 3);
    stage.setFocus(&field);
    // The back key is taken by one listener and reaches no other; Backspace is refused.
    int others = 0;
    stage.addEventListener(KeyboardEvent::KEY_DOWN, Listener::of(this, &field, [&](Event& e) {
        if (static_cast<KeyboardEvent&>(e).keyCode() == Keyboard::BACKSPACE) e.preventDefault();
    }), platform::events::Capture::Yes);
    stage.addEventListener(KeyboardEvent::KEY_DOWN, Listener::of(this, &others, [&](Event& e) {
        if (static_cast<KeyboardEvent&>(e).keyCode() != Keyboard::BACK) return;
        e.preventDefault();
        e.stopImmediatePropagation();
    }), platform::events::Capture::No, 10);
    stage.addEventListener(KeyboardEvent::KEY_DOWN, Listener::of(this, &log, [&](Event&) { ++others; }));
    inject.key(keys::Backspace);
    EXPECT_EQ(field.text(), "abc");
    inject.key(keys::Back);
    EXPECT_EQ(others, 1);  // the Backspace only
}

TEST_F(KeyFocus, fieldsThatNeedTheOnScreenKeyboardRaiseItWhileFocused) {
    auto& field = stage.addChild(std::make_unique<TextField>());
    field.setType(TextFieldType::Input);
    field.setNeedsSoftKeyboard(true);
    field.move(10, 20);
    field.setWidth(80);
    field.setHeight(20);
    input.setSoftKeyboard(true);
    std::vector<std::string> entry;
    input.setTextEntryObserver([&](bool on, Rectangle box) {
        entry.push_back(on ? "on " + std::to_string(int(box.x)) + "," + std::to_string(int(box.y)) : "off");
    });
    watch(field, {SoftKeyboardEvent::SOFT_KEYBOARD_ACTIVATING, SoftKeyboardEvent::SOFT_KEYBOARD_ACTIVATE,
                  SoftKeyboardEvent::SOFT_KEYBOARD_DEACTIVATE});
    field.setName("field");
    stage.setFocus(&field);
    stage.setFocus(nullptr);
    const std::vector<std::string> expected{"field:softKeyboardActivating", "field:softKeyboardActivate",
                                            "field:softKeyboardDeactivate"};
    EXPECT_EQ(takeLog(), expected);
    EXPECT_EQ(entry, (std::vector<std::string>{"on 10,20", "off"}));
}
