#include "platform/input/InputManager.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Picker.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/input/Keyboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/SoftKeyboardEvent.h"
#include "platform/input/TextEditor.h"
#include "platform/input/TouchEvent.h"
#include "platform/input/TransformGestureEvent.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/runtime/Runtime.h"

namespace platform::input {

using display::DisplayObject;
using display::Point;
using display::TextField;
using runtime::InputEvent;

namespace {
std::string_view stageEventOf(runtime::InputEvent::Kind kind) {
    using Kind = runtime::InputEvent::Kind;
    switch (kind) {
        case Kind::Activate: return display::Stage::ACTIVATE;
        case Kind::Deactivate: return display::Stage::DEACTIVATE;
        case Kind::Background: return display::Stage::BACKGROUND;
        default: return display::Stage::FOREGROUND;
    }
}

TouchMode& mode() {
    static TouchMode m = TouchMode::TouchPoint;
    return m;
}

std::uint32_t keyCodeOf(int key) {
    namespace k = runtime::keys;
    switch (key) {
        case k::Backspace: return Keyboard::BACKSPACE;
        case k::Tab: return Keyboard::TAB;
        case k::Enter: return Keyboard::ENTER;
        case k::Escape: return Keyboard::ESCAPE;
        case k::Delete: return Keyboard::DELETE;
        case k::Left: return Keyboard::LEFT;
        case k::Right: return Keyboard::RIGHT;
        case k::Up: return Keyboard::UP;
        case k::Down: return Keyboard::DOWN;
        case k::Home: return Keyboard::HOME;
        case k::End: return Keyboard::END;
        case k::PageUp: return Keyboard::PAGE_UP;
        case k::PageDown: return Keyboard::PAGE_DOWN;
        case k::Back: return Keyboard::BACK;
        case k::Unknown: return 0;
        default: break;
    }
    if (key >= k::F1 && key <= k::F12) return Keyboard::F1 + std::uint32_t(key - k::F1);
    if (key >= 'a' && key <= 'z') return std::uint32_t(key - 'a' + 'A');
    return key > 0 ? std::uint32_t(key) : 0;
}

std::uint32_t charCodeOf(int key, unsigned mods) {
    namespace k = runtime::keys;
    switch (key) {
        case k::Backspace:
        case k::Tab:
        case k::Enter:
        case k::Escape:
        case k::Delete: return std::uint32_t(key);
        default: break;
    }
    if (key <= 0 || key >= 0x110000) return 0;
    if ((mods & runtime::modifiers::Shift) && key >= 'a' && key <= 'z') return std::uint32_t(key - 'a' + 'A');
    return std::uint32_t(key);
}

TextField* inputField(DisplayObject* node) {
    auto* f = dynamic_cast<TextField*>(node);
    return f && f->type() == display::TextFieldType::Input ? f : nullptr;
}

// The nearest sprite in button mode at or above the node decides.
bool wantsHand(DisplayObject* n) {
    for (; n; n = n->parent())
        if (auto* s = dynamic_cast<display::Sprite*>(n); s && s->buttonMode()) return s->useHandCursor();
    return false;
}

std::vector<events::Weak<DisplayObject>> chainOf(DisplayObject* n) {
    std::vector<events::Weak<DisplayObject>> out;
    for (; n; n = n->parent()) out.emplace_back(n);
    return out;
}
}  // namespace

InputManager::InputManager(display::Stage& stage) : _stage(stage), _liveStage(&stage) {
    _stage.setFocusObserver([this](DisplayObject* from, DisplayObject* to) { focusChanged(from, to); });
}

InputManager::~InputManager() {
    if (_liveStage) _stage.setFocusObserver(nullptr);
}

TouchMode InputManager::touchMode() { return mode(); }
void InputManager::setTouchMode(TouchMode m) { mode() = m; }

DisplayObject* InputManager::pressTarget() const { return _press.get(); }
DisplayObject* InputManager::overTarget() const { return _over.get(); }

void InputManager::handle(const InputEvent& e) {
    if (!_liveStage) return;
    const Point p{e.x, e.y};
    switch (e.kind) {
        case InputEvent::Kind::PointerMove: pointerMove(p, e.mods); break;
        case InputEvent::Kind::PointerDown:
            if (e.button == 1) pointerDown(p, e.mods);
            break;
        case InputEvent::Kind::PointerUp:
            if (e.button == 1) pointerUp(p, e.mods);
            break;
        case InputEvent::Kind::Wheel: wheel(e); break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: key(e); break;
        case InputEvent::Kind::TextInput:
        case InputEvent::Kind::TextEditing: text(e); break;
        case InputEvent::Kind::TouchDown: touchDown(e.touchId, p, e.mods); break;
        case InputEvent::Kind::TouchMove: touchMove(e.touchId, p, e.mods); break;
        case InputEvent::Kind::TouchUp: touchUp(e.touchId, p, e.mods); break;
        case InputEvent::Kind::Pinch:
            if (mode() == TouchMode::Gesture) {
                const GesturePhase phase = e.phase == InputEvent::Phase::Begin ? GesturePhase::Begin
                                           : e.phase == InputEvent::Phase::End ? GesturePhase::End
                                                                               : GesturePhase::Update;
                zoom(phase, e.scale, p, e.mods);
            }
            break;
        case InputEvent::Kind::Resize: _stage.setSize(e.width, e.height); break;
        case InputEvent::Kind::Activate:
        case InputEvent::Kind::Deactivate:
        case InputEvent::Kind::Background:
        case InputEvent::Kind::Foreground: {
            events::Event ev{std::string(stageEventOf(e.kind))};
            _stage.dispatchEvent(ev);
            break;
        }
        case InputEvent::Kind::Quit: runtime::NativeApplication::get().exit(0); break;
    }
}

// --- pointer ---

void InputManager::mouse(std::string_view type, DisplayObject& target, Point p, unsigned mods, DisplayObject* related) {
    MouseEvent e(type, p, _down, related);
    e.setModifiers(mods);
    target.dispatchEvent(e);
}

void InputManager::updateOver(DisplayObject& target, Point p, unsigned mods) {
    DisplayObject* old = overTarget();
    if (old == &target) return;
    _over = &target;
    if (const bool hand = wantsHand(&target); hand != _hand) {
        _hand = hand;
        if (_cursor) _cursor(hand);
    }
    // Both chains are fixed before anyone hears a thing; every node is checked before its turn.
    const auto oldChain = chainOf(old), newChain = chainOf(&target);
    const events::Weak<DisplayObject> was(old), now(&target);
    auto inNew = [&](const void* n) {
        return std::any_of(newChain.begin(), newChain.end(), [n](const auto& g) { return g.address() == n; });
    };
    const void* common = nullptr;
    for (const auto& g : oldChain)
        if (inNew(g.address())) {
            common = g.address();
            break;
        }
    if (was) mouse(MouseEvent::MOUSE_OUT, *was, p, mods, now.get());
    for (const auto& g : oldChain) {
        if (g.address() == common) break;
        if (g) mouse(MouseEvent::ROLL_OUT, *g, p, mods, now.get());
    }
    auto below = std::find_if(newChain.begin(), newChain.end(), [common](const auto& g) { return g.address() == common; });
    for (auto it = std::make_reverse_iterator(below); it != newChain.rend(); ++it)
        if (*it) mouse(MouseEvent::ROLL_OVER, **it, p, mods, was.get());
    if (now) mouse(MouseEvent::MOUSE_OVER, target, p, mods, was.get());
}

void InputManager::pointerMove(Point p, unsigned mods) {
    _stage.setPointer(p);
    DisplayObject& target = display::Picker::target(_stage, p);
    const events::Weak<DisplayObject> life(&target);
    updateOver(target, p, mods);
    if (!_liveStage) return;
    if (!!life) mouse(MouseEvent::MOUSE_MOVE, target, p, mods);
    if (!_liveStage) return;
    // Dragging across a focused input field selects.
    if (TextField* f = inputField(pressTarget()); f && _down && _stage.focus() == f)
        TextEditor::drag(*f, f->globalToLocal(p));
}

void InputManager::pointerDown(Point p, unsigned mods) {
    if (p != _stage.pointer() || !overTarget()) pointerMove(p, mods);
    if (!_liveStage) return;
    DisplayObject& target = display::Picker::target(_stage, p);
    const events::Weak<DisplayObject> life(&target);
    _down = true;
    _press = &target;
    DisplayObject* focusBefore = _stage.focus();
    mouse(MouseEvent::MOUSE_DOWN, target, p, mods);
    if (!_liveStage || !life) return;
    // A listener that moved the focus itself has the last word.
    if (_stage.focus() == focusBefore) moveFocusFor(target, p, mods);
}

void InputManager::moveFocusFor(DisplayObject& target, Point p, unsigned mods) {
    if (TextField* f = inputField(&target)) {
        const bool had = _stage.focus() == f;
        if (!had) _stage.setFocus(f);
        if (_stage.focus() == f) TextEditor::press(*f, f->globalToLocal(p), had && (mods & runtime::modifiers::Shift));
        return;
    }
    DisplayObject* focus = _stage.focus();
    if (!focus) return;
    for (DisplayObject* n = &target; n; n = n->parent())
        if (n == focus) return;  // a press inside the focused node keeps it
    _stage.setFocus(nullptr);
}

void InputManager::pointerUp(Point p, unsigned mods) {
    _stage.setPointer(p);
    DisplayObject& target = display::Picker::target(_stage, p);
    const events::Weak<DisplayObject> life(&target);
    updateOver(target, p, mods);
    if (!_liveStage) return;
    DisplayObject* pressed = pressTarget();
    const bool wasDown = _down;
    _down = false;
    _press.reset();
    if (!life) return;
    mouse(MouseEvent::MOUSE_UP, target, p, mods);
    if (!_liveStage || !life) return;
    if (wasDown && pressed == &target) mouse(MouseEvent::CLICK, target, p, mods);
}

// --- touch and gestures ---

void InputManager::touchEvent(std::string_view type, const Finger& f, unsigned mods) {
    DisplayObject& target = display::Picker::target(_stage, f.point);
    TouchEvent e(type, f.point, f.id, f.primary);
    e.setModifiers(mods);
    target.dispatchEvent(e);
}

void InputManager::touchDown(std::int64_t id, Point p, unsigned mods) {
    if (_fingers.count(id)) return;
    int tid = 0;
    while (std::any_of(_fingers.begin(), _fingers.end(), [tid](const auto& f) { return f.second.id == tid; })) ++tid;
    const Finger f{tid, p, _fingers.empty()};
    _fingers[id] = f;
    _fingerOrder.push_back(id);
    if (mode() == TouchMode::TouchPoint) touchEvent(TouchEvent::TOUCH_BEGIN, f, mods);
    if (!_liveStage) return;
    if (f.primary) pointerDown(p, mods);
    if (!_liveStage) return;
    if (_fingerOrder.size() == 2) {
        _pinchDistance = (_fingers[_fingerOrder[0]].point - _fingers[_fingerOrder[1]].point).length();
        _pinching = false;
    }
}

void InputManager::touchMove(std::int64_t id, Point p, unsigned mods) {
    auto it = _fingers.find(id);
    if (it == _fingers.end()) return;
    it->second.point = p;
    const Finger f = it->second;
    if (mode() == TouchMode::TouchPoint) touchEvent(TouchEvent::TOUCH_MOVE, f, mods);
    if (!_liveStage) return;
    if (f.primary) pointerMove(p, mods);
    if (!_liveStage) return;
    const bool pair = _fingerOrder.size() >= 2 && (_fingerOrder[0] == id || _fingerOrder[1] == id);
    if (pair && mode() == TouchMode::Gesture) {
        const Point a = _fingers[_fingerOrder[0]].point, b = _fingers[_fingerOrder[1]].point;
        const double d = (a - b).length();
        if (_pinchDistance > 0 && d > 0 && d != _pinchDistance) {
            const GesturePhase phase = _pinching ? GesturePhase::Update : GesturePhase::Begin;
            _pinching = true;
            zoom(phase, d / _pinchDistance, {(a.x + b.x) / 2, (a.y + b.y) / 2}, mods);
        }
        if (d > 0) _pinchDistance = d;
    }
}

void InputManager::touchUp(std::int64_t id, Point p, unsigned mods) {
    auto it = _fingers.find(id);
    if (it == _fingers.end()) return;
    it->second.point = p;
    const Finger f = it->second;
    const bool pair = _fingerOrder.size() >= 2 && (_fingerOrder[0] == id || _fingerOrder[1] == id);
    const Point a = pair ? _fingers[_fingerOrder[0]].point : p, b = pair ? _fingers[_fingerOrder[1]].point : p;
    _fingers.erase(it);
    std::erase(_fingerOrder, id);
    if (mode() == TouchMode::TouchPoint) touchEvent(TouchEvent::TOUCH_END, f, mods);
    if (!_liveStage) return;
    if (f.primary) pointerUp(p, mods);
    if (!_liveStage) return;
    if (pair) {
        if (_pinching) {
            _pinching = false;
            zoom(GesturePhase::End, 1, {(a.x + b.x) / 2, (a.y + b.y) / 2}, mods);
        }
        _pinchDistance = _fingerOrder.size() >= 2
                             ? (_fingers[_fingerOrder[0]].point - _fingers[_fingerOrder[1]].point).length()
                             : 0;
    }
}

void InputManager::zoom(GesturePhase phase, double scale, Point centre, unsigned mods) {
    if (!std::isfinite(scale) || scale <= 0) return;
    DisplayObject& target = display::Picker::target(_stage, centre);
    TransformGestureEvent e(TransformGestureEvent::GESTURE_ZOOM, centre, phase, scale, scale);
    e.setModifiers(mods);
    target.dispatchEvent(e);
}

void InputManager::wheel(const InputEvent& e) {
    if (!(e.mods & runtime::modifiers::Ctrl) || mode() != TouchMode::Gesture || e.wheelY == 0) return;
    const Point p{e.x, e.y};
    const GesturePhase phase = _wheelZooming ? GesturePhase::Update : GesturePhase::Begin;
    _wheelZooming = true;
    // The gesture ends after a pause of the wheel.
    const unsigned mods = e.mods;
    _wheelEnd = runtime::Runtime::get().setTimeout(kWheelZoomPauseMs, [this, mods] {
        if (!_liveStage) return;
        _wheelZooming = false;
        zoom(GesturePhase::End, 1, _stage.pointer(), mods);
    });
    zoom(phase, std::pow(kWheelZoomStep, e.wheelY), p, e.mods);
}

// --- keys and text ---

void InputManager::key(const InputEvent& e) {
    const bool down = e.kind == InputEvent::Kind::KeyDown;
    const std::uint32_t code = keyCodeOf(e.key);
    DisplayObject* focus = _stage.focus();
    DisplayObject& target = focus ? *focus : _stage;
    const events::Weak<DisplayObject> life(&target);
    KeyboardEvent ev(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, code, charCodeOf(e.key, e.mods), e.mods);
    const bool allowed = target.dispatchEvent(ev);
    if (!down || !allowed || !life || !_liveStage) return;
    if (TextField* f = inputField(&target); f && _stage.focus() == f) TextEditor::key(*f, code, e.mods);
}

void InputManager::text(const InputEvent& e) {
    TextField* f = inputField(_stage.focus());
    if (!f) return;
    if (e.kind == InputEvent::Kind::TextInput)
        TextEditor::type(*f, e.text);
    else
        TextEditor::compose(*f, e.text, e.editStart);
}

void InputManager::focusChanged(DisplayObject* from, DisplayObject* to) {
    TextField* fromField = inputField(from);
    TextField* toField = inputField(to);
    if (fromField) {
        fromField->setComposition("");  // an unfinished composition is dropped with the focus
        if (_keyboardUp) {
            _keyboardUp = false;
            SoftKeyboardEvent ev(SoftKeyboardEvent::SOFT_KEYBOARD_DEACTIVATE);
            fromField->dispatchEvent(ev);
        }
        if (!_liveStage) return;
        if (!toField && _textEntry) _textEntry(false, {});
    }
    if (toField && _stage.focus() == toField) {
        if (_textEntry) _textEntry(true, toField->getBounds(_stage));
        if (_softKeyboard && toField->needsSoftKeyboard() && !_keyboardUp) {
            const events::Weak<DisplayObject> life(toField);
            SoftKeyboardEvent activating(SoftKeyboardEvent::SOFT_KEYBOARD_ACTIVATING);
            toField->dispatchEvent(activating);
            if (!life || !_liveStage) return;
            _keyboardUp = true;
            SoftKeyboardEvent activate(SoftKeyboardEvent::SOFT_KEYBOARD_ACTIVATE);
            toField->dispatchEvent(activate);
        }
    }
}

}  // namespace platform::input
