#include "platform/input/TextEditor.h"

#include <glib.h>

#include <algorithm>

#include "platform/input/Clipboard.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Restriction.h"
#include "platform/runtime/InputEvent.h"

namespace platform::input {

using display::TextField;

namespace {
std::string firstChars(std::string_view s, int n) {
    const char* p = s.data();
    const char* end = s.data() + s.size();
    for (int i = 0; i < n && p < end; ++i) p = g_utf8_next_char(p);
    return std::string(s.data(), std::size_t(std::min(p, end) - s.data()));
}

// Line breaks become "\n" in a multi-line field and vanish from a single-line one.
std::string lineBreaks(std::string_view text, bool multiline) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (multiline) out += '\n';
            continue;
        }
        out += c;
    }
    return out;
}

std::string selectedText(const TextField& f) {
    const std::string t = f.text();
    const std::string head = firstChars(t, f.selectionBeginIndex());
    return firstChars(std::string_view(t).substr(head.size()), f.selectionEndIndex() - f.selectionBeginIndex());
}
}  // namespace

void TextEditor::changed(TextField& field) {
    events::Event e{std::string(TextField::CHANGE), events::Bubbles::Yes};
    field.dispatchEvent(e);
}

void TextEditor::insert(TextField& field, std::string text, bool restricted) {
    text = lineBreaks(text, field.multiline());
    if (restricted && field.restrict()) text = Restriction(*field.restrict()).filter(text);
    if (field.maxChars() > 0) {
        const int kept = field.length() - (field.selectionEndIndex() - field.selectionBeginIndex());
        text = firstChars(text, std::max(0, field.maxChars() - kept));
    }
    if (text.empty()) return;
    field.replaceSelectedText(text);
    changed(field);
}

void TextEditor::type(TextField& field, std::string_view text) {
    field.setComposition("");
    insert(field, std::string(text), true);
}

void TextEditor::compose(TextField& field, std::string text, int cursor) {
    // A composition replaces the selection as soon as it begins.
    if (!text.empty() && field.composition().empty() && field.selectionBeginIndex() != field.selectionEndIndex())
        erase(field, field.selectionBeginIndex(), field.selectionEndIndex());
    field.setComposition(std::move(text), cursor);
}

void TextEditor::erase(TextField& field, int from, int to) {
    from = std::clamp(from, 0, field.length());
    to = std::clamp(to, 0, field.length());
    if (from == to) return;
    field.replaceText(std::min(from, to), std::max(from, to), "");
    changed(field);
}

void TextEditor::moveCaret(TextField& field, int to, bool extend) {
    field.setSelection(extend ? (field.caretIndex() == field.selectionEndIndex() ? field.selectionBeginIndex()
                                                                                 : field.selectionEndIndex())
                              : to,
                       to);
}

void TextEditor::key(TextField& field, std::uint32_t keyCode, unsigned mods) {
    // While the input method composes, its keys are its own.
    if (!field.composition().empty()) return;
    const bool shift = mods & runtime::modifiers::Shift;
    const bool command = mods & (runtime::modifiers::Ctrl | runtime::modifiers::Meta);
    const int begin = field.selectionBeginIndex(), end = field.selectionEndIndex(), caret = field.caretIndex();
    const bool selection = begin != end;
    if (command) {
        switch (keyCode) {
            case 'A': field.setSelection(0, field.length()); return;
            case 'C':
                if (selection && !field.displayAsPassword()) Clipboard::setText(selectedText(field));
                return;
            case 'X':
                if (selection && !field.displayAsPassword()) {
                    Clipboard::setText(selectedText(field));
                    erase(field, begin, end);
                }
                return;
            case 'V': type(field, Clipboard::text()); return;
            default: break;
        }
    }
    switch (keyCode) {
        case Keyboard::BACKSPACE: erase(field, selection ? begin : caret - 1, selection ? end : caret); return;
        case Keyboard::DELETE: erase(field, selection ? begin : caret, selection ? end : caret + 1); return;
        case Keyboard::LEFT: moveCaret(field, selection && !shift ? begin : caret - 1, shift); return;
        case Keyboard::RIGHT: moveCaret(field, selection && !shift ? end : caret + 1, shift); return;
        case Keyboard::HOME: {
            const int line = field.getLineIndexOfChar(caret);
            moveCaret(field, command || line < 0 ? 0 : field.getLineOffset(line), shift);
            return;
        }
        case Keyboard::END: {
            const int line = field.getLineIndexOfChar(caret);
            int to = field.length();
            if (!command && line >= 0 && line + 1 < field.numLines()) to = field.getLineOffset(line + 1) - 1;
            moveCaret(field, std::max(to, 0), shift);
            return;
        }
        case Keyboard::UP:
        case Keyboard::DOWN: {
            if (!field.multiline()) return;
            const bool up = keyCode == Keyboard::UP;
            const int line = field.getLineIndexOfChar(caret);
            if (up ? line <= 0 : line + 1 >= field.numLines()) {
                moveCaret(field, up ? 0 : field.length(), shift);
                return;
            }
            const auto c = field.caretBounds();
            moveCaret(field, field.caretIndexAtPoint(c.x, up ? c.y - 1 : c.bottom() + 1), shift);
            return;
        }
        case Keyboard::ENTER:
            // In a single-line field the key itself is the signal (keyDown with ENTER).
            if (field.multiline()) insert(field, "\n", false);
            return;
        default: return;
    }
}

void TextEditor::press(TextField& field, display::Point local, bool extend) {
    moveCaret(field, field.caretIndexAtPoint(local.x, local.y), extend);
}

void TextEditor::drag(TextField& field, display::Point local) {
    moveCaret(field, field.caretIndexAtPoint(local.x, local.y), true);
}

}  // namespace platform::input
