/*
 * Combines an editable field with a prompt that shows while the field is empty, and draws the box
 * behind them. Editing starts by a press or focus() and ends on focus loss, Enter, removal from
 * the stage or a text set by code; _activateEdition() handles each of these. _dirtyText marks a
 * text change not yet followed by _redrawText(), which waits for the stage or for the end of
 * editing. When the soft keyboard would cover the box, the whole application is moved up, and
 * _stageMoved remembers that it must come back.
 */
#include "base/ui/mobile/TextInputMobile.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/app/App.h"
#include "base/devices/EDeviceOSType.h"
#include "base/devices/HostDevice.h"
#include "base/events/Events.h"
#include "platform/display/Stage.h"
#include "platform/events/Weak.h"
#include "platform/input/FocusEvent.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/SoftKeyboardEvent.h"

namespace base::ui::mobile {

using platform::display::DisplayObject;
using platform::display::TextField;
using platform::input::SoftKeyboardEvent;

TextInputMobile::TextInputMobile(std::string_view initialText, std::string_view promptText, bool multiline,
                                 bool password)
    : _promptFormat(TextFormatMobile::FONTS_GENERAL, 17, 0x929292, false),
      _textFormat(TextFormatMobile::FONTS_GENERAL, 17, 0x000000, false) {
    setMouseEnabled(true);
    setMouseChildren(true);
    setCacheAsBitmap(false);

    auto input = std::make_unique<TextField>();
    input->setType(platform::display::TextFieldType::Input);
    input->setAutoSize(platform::display::TextFieldAutoSize::None);
    input->setWordWrap(multiline);
    input->setMultiline(multiline);
    input->setDefaultTextFormat(_textFormat);
    input->setDisplayAsPassword(password);
    input->setNeedsSoftKeyboard(true);
    _inputField = &addChild(std::move(input));
    // The handlers capture this, so their subscriptions are kept in _lifetime, which belongs to
    // the box.
    _lifetime += _inputField->subscribe(TextField::CHANGE, [this](platform::events::Event& e) { userChanged(e); });
    _lifetime += _inputField->subscribe(platform::input::FocusEvent::FOCUS_OUT, [this] { _activateEdition(false); });
    _lifetime += _inputField->subscribe(SoftKeyboardEvent::SOFT_KEYBOARD_ACTIVATING, [this] { keyboardActivating(); });
    _lifetime += _inputField->subscribe(SoftKeyboardEvent::SOFT_KEYBOARD_DEACTIVATE, [this] { keyboardDeactivated(); });
    _lifetime += _inputField->subscribe(platform::input::KeyboardEvent::KEY_DOWN,
                                        [this](platform::events::Event& e) { keyDown(e); });

    // A text set while the box was off the stage is caught up with here.
    _lifetime += subscribe(DisplayObject::ADDED_TO_STAGE, [this] {
        if (_dirtyText) _redrawText();
    });
    _lifetime += subscribe(DisplayObject::REMOVED_FROM_STAGE, [this] { _activateEdition(false); });
    _lifetime += subscribe(platform::input::MouseEvent::MOUSE_UP, [this] { _activateEdition(true); });

    auto prompt = std::make_unique<TextField>();
    prompt->setType(platform::display::TextFieldType::Dynamic);
    prompt->setSelectable(false);
    prompt->setMouseEnabled(false);
    prompt->setAutoSize(platform::display::TextFieldAutoSize::None);
    // The plain pointer stays usable whether or not the prompt shows: ownership moves between
    // _sparePrompt and the display list, and the field itself is never replaced.
    _promptField = prompt.get();
    _sparePrompt = std::move(prompt);
    setPromptFormat(_promptFormat);
    setPrompt(promptText);
    setTextFormat(_textFormat);
    setText(initialText);
    // setText() returns early for an empty text, as the new field is empty already, so the prompt
    // has to be shown explicitly.
    if (initialText.empty()) _displayPrompt();
    // Comes after the prompt has its format and text, since the height is measured from it: a text
    // height of 20 gives 22 plus the vertical padding.
    setSize(150, _promptField->textHeight() * 1.1 + _padding.vertical());
}

TextInputMobile::~TextInputMobile() = default;

int TextInputMobile::softKeyboardHeight(int stageWidth, int stageHeight, bool android) {
    // An estimate from the shorter side, so turning the device does not change it: a 1080 × 1920
    // stage gives 594 on Android and 540 elsewhere.
    return static_cast<int>(std::min(stageHeight, stageWidth) * (android ? 0.55 : 0.5));
}

void TextInputMobile::setBorderColor(std::uint32_t value) {
    if (value == _borderColor) return;
    _borderColor = value;
    _redraw();
}

void TextInputMobile::setBorder(bool value) {
    if (value == _border) return;
    _border = value;
    _redraw();
}

void TextInputMobile::setBorderSize(std::uint32_t value) {
    if (value == _borderSize) return;
    _borderSize = value;
    _redraw();
}

void TextInputMobile::setBackgroundColor(std::uint32_t value) {
    if (value == _backgroundColor) return;
    _backgroundColor = value;
    _redraw();
}

void TextInputMobile::setCornerRoundness(std::uint32_t value) {
    if (value == _cornerRoundness) return;
    _cornerRoundness = value;
    _redraw();
}

void TextInputMobile::setPadding(const geom::Padding& value) {
    if (value.top == _padding.top && value.left == _padding.left && value.bottom == _padding.bottom &&
        value.right == _padding.right)
        return;
    _padding = value;
    _redraw();
}

void TextInputMobile::setPromptFormat(const TextFormatMobile& format) {
    _promptFormat = format;
    // The first call restyles the text already there, the second covers text set later.
    _promptField->setTextFormat(_promptFormat);
    _promptField->setDefaultTextFormat(_promptFormat);
}

void TextInputMobile::setTextFormat(const TextFormatMobile& format) {
    _textFormat = format;
    _inputField->setDefaultTextFormat(_textFormat);
    _inputField->setTextFormat(_textFormat);
}

void TextInputMobile::setPrompt(std::string_view value) {
    // The field is compared as well as the stored value, so the two cannot stay out of step.
    if (value == _prompt && _promptField->text() == value) return;
    _prompt = std::string(value);
    _promptField->setText(_prompt);
}

std::string TextInputMobile::text() const { return _inputField->text(); }

void TextInputMobile::setText(std::string_view value) {
    if (value == _inputField->text()) return;
    _inputField->setText(value);
    // Forced, so that the prompt follows the new text even when no editing was going on. It also
    // clears _editing, which lets the redraw below run if the box is on the stage.
    _activateEdition(false, true);
    _dirtyText = true;
    if (stage() && !_editing) _redrawText();
}

bool TextInputMobile::password() const { return _inputField->displayAsPassword(); }
void TextInputMobile::setPassword(bool value) { _inputField->setDisplayAsPassword(value); }
bool TextInputMobile::multiline() const { return _inputField->multiline(); }
int TextInputMobile::maxChars() const { return _inputField->maxChars(); }
void TextInputMobile::setMaxChars(int value) { _inputField->setMaxChars(value); }
const std::optional<std::string>& TextInputMobile::restrict() const { return _inputField->restrict(); }
void TextInputMobile::setRestrict(std::optional<std::string> value) { _inputField->setRestrict(std::move(value)); }

// Being a child of the box is the prompt's only shown state; there is no separate flag to keep in
// step.
bool TextInputMobile::promptShown() const { return _promptField->parent() == this; }

void TextInputMobile::setSize(double width, double height) {
    _width = std::round(width);
    _height = std::round(height);
    _redraw();
}

void TextInputMobile::setWidth(double width) {
    // The request is compared with the rounded width: 150.4 on a width of 150 redraws, and the
    // width is still 150.
    if (width != _width) setSize(width, _height);
}

void TextInputMobile::setHeight(double height) {
    if (height != _height) setSize(_width, height);
}

void TextInputMobile::_redraw() {
    const geom::Padding& p = _padding;
    _promptField->move(p.left, p.top);
    // Clamped because paddings larger than the box would give a negative size.
    _promptField->setWidth(std::max(0.0, _width - p.horizontal()));
    _promptField->setHeight(std::max(0.0, _height - p.vertical()));
    _inputField->move(p.left, p.top);
    _inputField->setWidth(std::max(0.0, _width - p.horizontal()));
    // Only the top padding is taken off, so the input field reaches the bottom edge: with a height
    // of 40 and paddings of 5, the prompt is 30 high and the input field 35.
    _inputField->setHeight(std::max(0.0, _height - p.top));
    auto& g = graphics();
    g.clear();
    if (_border) g.lineStyle(_borderSize, _borderColor, 1);
    g.beginFill(_backgroundColor, 1);
    g.drawRoundRect(0, 0, _width, _height, _cornerRoundness, _cornerRoundness);
    g.endFill();
}

// Brings the prompt in line with the field's text by moving its ownership to or from the display
// list. Repeated calls change nothing, so callers need not check the state first.
void TextInputMobile::_displayPrompt() {
    const bool empty = _inputField->text().empty();
    if (!empty && promptShown()) {
        _sparePrompt = removeChild(*_promptField);
    } else if (empty && !promptShown() && _sparePrompt) {
        // Above the input field, which it lets the presses through to.
        addChild(std::move(_sparePrompt));
    }
}

// Starts or ends editing. A call for the current state is ignored unless forced; forcing the end
// refreshes the prompt even if editing was already over.
void TextInputMobile::_activateEdition(bool activate, bool force) {
    if (activate == _editing && !force) return;
    if (activate) {
        platform::display::Stage* s = stage();
        // Without a stage there is no focus to give, and _editing stays false.
        if (!s) return;
        // Set before the focus moves, so that a focus() call made by a listener meanwhile does
        // nothing.
        _editing = true;
        // An empty field keeps its prompt while it has the focus; the prompt goes with the first
        // character typed.
        if (!_inputField->text().empty()) _displayPrompt();
        if (s->focus() != _inputField) s->setFocus(_inputField);
        return;
    }
    _editing = false;
    // Both branches refresh the prompt; the first also clears the mark. The stage's focus is left
    // where it is.
    if (_dirtyText)
        _redrawText();
    else
        _displayPrompt();
}

void TextInputMobile::_redrawText() {
    _dirtyText = false;
    _displayPrompt();
}

void TextInputMobile::focus() {
    if (!_editing) _activateEdition(true);
}

void TextInputMobile::userChanged(platform::events::Event& event) {
    // The field's own notice stops here: the box sends its own.
    event.stopPropagation();
    // Updated before the box's own event fires, so listeners find the prompt already matching the
    // text.
    _displayPrompt();
    _dirtyText = true;
    platform::events::Event changed{std::string(CHANGE)};
    (void)fire(changed);
}

void TextInputMobile::keyboardActivating() {
    platform::display::Stage* s = stage();
    if (!s) return;
    // The lower edge in stage coordinates, to be compared with the top of the keyboard.
    const int bottom = static_cast<int>(localToGlobal({0, 0}).y + _height);
    const int H = s->stageHeight();
    const bool android = app::App::host().os().type() == devices::EDeviceOSType::OS_ANDROID;
    const int K = softKeyboardHeight(s->stageWidth(), H, android);
    // Nothing moves if the box and its offset end above the keyboard. On a 600 × 1000 stage that
    // is not Android, K is 300 and the limit 700: a bottom of 800 with an offset of 10 exceeds it,
    // and the lift is 700 - 800 - 10 = -110.
    if (bottom + _softKeyboardOffset <= H - K) return;
    _stageMoved = true;
    liftApplication((H - K) - bottom - _softKeyboardOffset);
}

void TextInputMobile::keyboardDeactivated() {
    _stageMoved = false;
    liftApplication(0);
}

void TextInputMobile::keyDown(platform::events::Event& event) {
    auto* key = dynamic_cast<platform::input::KeyboardEvent*>(&event);
    // In a multiline box Enter is left to the field and completes nothing.
    if (!key || multiline() || key->keyCode() != kEnterKey) return;
    // Cleared before the lift is undone, so that an unload() run by a SCROLL listener does not
    // undo it again.
    _stageMoved = false;
    // Undoing the lift fires SCROLL on the application, whose listeners may destroy or unload this
    // box; it must not be touched afterwards without this check.
    const platform::events::Weak<TextInputMobile> alive(this);
    liftApplication(0);
    if (!alive || unloaded()) return;
    // Editing is over before COMPLETE fires, so a listener can start it again, in this box or
    // another.
    _activateEdition(false, true);
    platform::events::Event completed{std::string(COMPLETE)};
    (void)fire(completed);
}

// Moves the whole application to y, with 0 as its resting place, and tells SCROLL listeners each
// time, even if y is unchanged. Without a top application it does nothing.
void TextInputMobile::liftApplication(double y) {
    app::App* top = app::App::top();
    if (!top) return;
    top->setY(y);
    platform::events::Event scrolled{std::string(SCROLL)};
    (void)top->fire(scrolled);
}

void TextInputMobile::unload() {
    // A second call returns here, before the child fields are used again.
    if (unloaded()) return;
    if (_editing) _activateEdition(false, true);
    // Puts the application back if the box goes while the keyboard still holds it up; otherwise it
    // would stay shifted.
    if (_stageMoved) {
        _stageMoved = false;
        liftApplication(0);
    }
    // Takes the prompt back into the box's own keeping before the base class unloads, so
    // _promptField remains valid for the next line.
    if (promptShown()) _sparePrompt = removeChild(*_promptField);
    events::Events::removeAllListeners(_promptField);
    events::Events::removeAllListeners(_inputField);
    UISprite::unload();
}

}  // namespace base::ui::mobile
