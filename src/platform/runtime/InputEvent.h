#pragma once

#include <cstdint>
#include <string>

namespace platform::runtime {

// Keys that are not characters; characters arrive as their Unicode code point.
namespace keys {
constexpr int Backspace = 0x08;
constexpr int Tab = 0x09;
constexpr int Enter = 0x0D;
constexpr int Escape = 0x1B;
constexpr int Delete = 0x7F;
constexpr int Left = 0x110000;
constexpr int Right = 0x110001;
constexpr int Up = 0x110002;
constexpr int Down = 0x110003;
constexpr int Home = 0x110004;
constexpr int End = 0x110005;
constexpr int PageUp = 0x110006;
constexpr int PageDown = 0x110007;
constexpr int Back = 0x110008;  // the system's back key
// F1 to F12 are F1 + 0 to F1 + 11.
constexpr int F1 = 0x110010;
constexpr int F12 = F1 + 11;
constexpr int Unknown = 0x11FFFF;
}  // namespace keys

namespace modifiers {
constexpr unsigned Shift = 1;
constexpr unsigned Ctrl = 2;
constexpr unsigned Alt = 4;
constexpr unsigned Meta = 8;
}  // namespace modifiers

// What the window reports, in logical (stage) pixels, before the display list turns it into
// events on its nodes.
struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerUp,
        PointerMove,
        Wheel,
        KeyDown,
        KeyUp,
        TextInput,    // committed text
        TextEditing,  // input method composition in progress
        TouchDown,
        TouchUp,
        TouchMove,
        Pinch,        // a touchpad pinch: `scale` is the factor since the previous step
        Resize,
        Activate,
        Deactivate,
        Background,  // the window was minimised or hidden
        Foreground,  // ... and is back
        Quit,
    };

    Kind kind = Kind::PointerMove;
    double x = 0, y = 0;
    int button = 0;  // 1 left, 2 middle, 3 right
    double wheelX = 0, wheelY = 0;
    int key = 0;
    unsigned mods = 0;
    std::string text;
    int editStart = 0, editLength = 0;
    std::int64_t touchId = 0;
    double scale = 1;
    enum class Phase { Begin, Update, End } phase = Phase::Update;  // Pinch
    int width = 0, height = 0;  // Resize
};

}  // namespace platform::runtime
