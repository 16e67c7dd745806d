#include "platform/input/InputInjector.h"

#include <glib.h>

#include <algorithm>

#include "platform/display/Stage.h"

namespace platform::input {

using runtime::InputEvent;
using Kind = runtime::InputEvent::Kind;

namespace {
InputEvent at(Kind kind, double x, double y, unsigned mods = 0) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.mods = mods;
    e.button = 1;
    return e;
}
}  // namespace

display::Point InputInjector::centreOf(const display::DisplayObject& node) {
    const display::Rectangle b = node.getBounds(node.top());
    return {b.x + b.width / 2, b.y + b.height / 2};
}

void InputInjector::move(double x, double y, unsigned mods) { send(at(Kind::PointerMove, x, y, mods)); }
void InputInjector::press(double x, double y, unsigned mods) { send(at(Kind::PointerDown, x, y, mods)); }
void InputInjector::release(double x, double y, unsigned mods) { send(at(Kind::PointerUp, x, y, mods)); }

void InputInjector::click(double x, double y, unsigned mods) {
    move(x, y, mods);
    press(x, y, mods);
    release(x, y, mods);
}

void InputInjector::click(const display::DisplayObject& node, unsigned mods) {
    const display::Point c = centreOf(node);
    click(c.x, c.y, mods);
}

void InputInjector::drag(display::Point from, display::Point to, int steps) {
    steps = std::max(1, steps);
    move(from.x, from.y);
    press(from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    release(to.x, to.y);
}

void InputInjector::touchDown(std::int64_t finger, double x, double y) {
    InputEvent e = at(Kind::TouchDown, x, y);
    e.touchId = finger;
    send(e);
}

void InputInjector::touchMove(std::int64_t finger, double x, double y) {
    InputEvent e = at(Kind::TouchMove, x, y);
    e.touchId = finger;
    send(e);
}

void InputInjector::touchUp(std::int64_t finger, double x, double y) {
    InputEvent e = at(Kind::TouchUp, x, y);
    e.touchId = finger;
    send(e);
}

void InputInjector::pinch(display::Point centre, double fromDistance, double toDistance, int steps) {
    steps = std::max(1, steps);
    const double left = centre.x - fromDistance / 2;
    touchDown(1, left, centre.y);
    touchDown(2, left + fromDistance, centre.y);
    double d = fromDistance;
    for (int i = 1; i <= steps; ++i) {
        d = fromDistance + (toDistance - fromDistance) * double(i) / steps;
        touchMove(2, left + d, centre.y);
    }
    touchUp(2, left + d, centre.y);
    touchUp(1, left, centre.y);
}

void InputInjector::wheel(double x, double y, double deltaY, unsigned mods) {
    InputEvent e = at(Kind::Wheel, x, y, mods);
    e.wheelY = deltaY;
    send(e);
}

void InputInjector::keyDown(int key, unsigned mods) { sendKey(Kind::KeyDown, key, mods); }

void InputInjector::keyUp(int key, unsigned mods) { sendKey(Kind::KeyUp, key, mods); }

void InputInjector::sendKey(Kind kind, int key, unsigned mods) {
    InputEvent e;
    e.kind = kind;
    e.key = key;
    e.mods = mods;
    send(e);
}

void InputInjector::key(int key, unsigned mods) {
    keyDown(key, mods);
    keyUp(key, mods);
}

void InputInjector::type(const std::string& text) {
    InputEvent e;
    e.kind = Kind::TextInput;
    e.text = text;
    send(e);
}

void InputInjector::compose(const std::string& text, int cursor) {
    InputEvent e;
    e.kind = Kind::TextEditing;
    e.text = text;
    e.editStart = cursor < 0 ? int(g_utf8_strlen(text.c_str(), -1)) : cursor;
    send(e);
}

void InputInjector::resize(int width, int height) {
    InputEvent e;
    e.kind = Kind::Resize;
    e.width = width;
    e.height = height;
    send(e);
}

void InputInjector::activate() {
    InputEvent e;
    e.kind = Kind::Activate;
    send(e);
}

void InputInjector::deactivate() {
    InputEvent e;
    e.kind = Kind::Deactivate;
    send(e);
}

}  // namespace platform::input
