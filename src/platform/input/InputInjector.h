#pragma once

#include <cstdint>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/Point.h"
#include "platform/input/InputManager.h"

namespace platform::input {

// Drives an InputManager as a window would, by stage coordinates or by node (the centre of its
// bounds on the stage), for tests and headless runs. Every call delivers its events at once;
// time passes only as the caller advances the clock.
class InputInjector {
public:
    explicit InputInjector(InputManager& input) : _input(input) {}

    [[nodiscard]] static display::Point centreOf(const display::DisplayObject& node);

    void move(double x, double y, unsigned mods = 0);
    void press(double x, double y, unsigned mods = 0);
    void release(double x, double y, unsigned mods = 0);
    void click(double x, double y, unsigned mods = 0);
    void click(const display::DisplayObject& node, unsigned mods = 0);
    // Press, `steps` moves along the line, release.
    void drag(display::Point from, display::Point to, int steps = 4);

    void touchDown(std::int64_t finger, double x, double y);
    void touchMove(std::int64_t finger, double x, double y);
    void touchUp(std::int64_t finger, double x, double y);
    // Two fingers on a horizontal line through `centre`, from `fromDistance` apart to
    // `toDistance` apart in `steps` moves of the second finger, then lifted.
    void pinch(display::Point centre, double fromDistance, double toDistance, int steps = 4);

    void wheel(double x, double y, double deltaY, unsigned mods = 0);
    // A window key (runtime::keys, or a character's code point) pressed and released.
    void key(int key, unsigned mods = 0);
    void keyDown(int key, unsigned mods = 0);
    void keyUp(int key, unsigned mods = 0);
    // Text committed by the keyboard or the input method.
    void type(const std::string& text);
    // The input method's text in progress, its cursor a character index in it.
    void compose(const std::string& text, int cursor = -1);

    void resize(int width, int height);
    void activate();
    void deactivate();

private:
    void send(runtime::InputEvent e) { _input.handle(e); }
    void sendKey(runtime::InputEvent::Kind kind, int key, unsigned mods);
    InputManager& _input;
};

}  // namespace platform::input
