#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/Point.h"
#include "platform/display/TextField.h"

namespace platform::input {

// What the user's keys, texts and presses do to a focused input field: typing in place of the
// selection within the field's restriction and maximum length, deleting, moving the caret and
// the selection, the clipboard (never from a password field), and the input method's
// composition. Every change of the text by the user sends "change" on the field.
class TextEditor {
public:
    // Committed text (typed, pasted or from the input method).
    static void type(display::TextField& field, std::string_view text);
    static void compose(display::TextField& field, std::string text, int cursor);
    // A key's default action; the key event was sent first and not prevented.
    static void key(display::TextField& field, std::uint32_t keyCode, unsigned mods);
    // A press at a point of the field's space puts the caret there (extends the selection with
    // shift); dragging moves the selection's end.
    static void press(display::TextField& field, display::Point local, bool extend);
    static void drag(display::TextField& field, display::Point local);

private:
    static void insert(display::TextField& field, std::string text, bool restricted);
    static void erase(display::TextField& field, int from, int to);
    static void changed(display::TextField& field);
    static void moveCaret(display::TextField& field, int to, bool extend);
};

}  // namespace platform::input
