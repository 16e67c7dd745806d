#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Stage.h"
#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"
#include "platform/input/GesturePhase.h"
#include "platform/input/TouchMode.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/InputEvent.h"

namespace platform::input {

// Turns what the window reports (or what a test injects) into events on one stage's display list.
//
// The pointer: "mouseMove" to the node under it, "mouseOver"/"mouseOut" and "rollOver"/"rollOut"
// as it passes from node to node, "mouseDown" and "mouseUp" where it is pressed and released,
// and "click" when both happened on the same node. A press that leaves its node goes on giving
// moves and the release to whatever is under the pointer, the stage at least, also outside it.
// A press on an input text field gives it the focus and puts the caret there; a press anywhere
// else takes the focus away.
//
// Keys go to the focused node (or the stage); unless a listener prevents it, a focused input
// field then edits itself (TextEditor), as it does with committed and composed text.
//
// Touches: the first finger drives the pointer; the touch mode decides whether every finger
// gives touch events or two fingers give zoom steps.
class InputManager : public events::Trackable {
public:
    // Ctrl with the wheel: each notch zooms by this factor; the gesture ends after a pause.
    static constexpr double kWheelZoomStep = 1.1;
    static constexpr std::int64_t kWheelZoomPauseMs = 300;

    explicit InputManager(display::Stage& stage);
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    void handle(const runtime::InputEvent& event);

    [[nodiscard]] display::Stage& stage() const { return _stage; }
    [[nodiscard]] static TouchMode touchMode();
    static void setTouchMode(TouchMode mode);

    // Whether the pointer is pressed, and on which node the press began.
    [[nodiscard]] bool buttonDown() const { return _down; }
    [[nodiscard]] display::DisplayObject* pressTarget() const;
    // The node under the pointer after its last move.
    [[nodiscard]] display::DisplayObject* overTarget() const;

    // Told when text entry starts (with the field's box on the stage) and stops, so that the
    // window can start its input method there.
    void setTextEntryObserver(std::function<void(bool on, display::Rectangle box)> observer) {
        _textEntry = std::move(observer);
    }
    // Told when the pointer enters or leaves a sprite in button mode (the window shows the hand).
    void setCursorObserver(std::function<void(bool hand)> observer) { _cursor = std::move(observer); }
    // Whether an on-screen keyboard rises for fields that need one.
    void setSoftKeyboard(bool present) { _softKeyboard = present; }

private:
    struct Finger {
        int id;  // touchPointID
        display::Point point;
        bool primary;
    };

    void pointerMove(display::Point p, unsigned mods);
    void pointerDown(display::Point p, unsigned mods);
    void pointerUp(display::Point p, unsigned mods);
    void moveFocusFor(display::DisplayObject& target, display::Point p, unsigned mods);
    void updateOver(display::DisplayObject& target, display::Point p, unsigned mods);
    void mouse(std::string_view type, display::DisplayObject& target, display::Point p, unsigned mods,
               display::DisplayObject* related = nullptr);

    void touchDown(std::int64_t id, display::Point p, unsigned mods);
    void touchMove(std::int64_t id, display::Point p, unsigned mods);
    void touchUp(std::int64_t id, display::Point p, unsigned mods);
    void touchEvent(std::string_view type, const Finger& f, unsigned mods);
    void pinchStep();
    void zoom(GesturePhase phase, double scale, display::Point centre, unsigned mods);
    void wheel(const runtime::InputEvent& e);

    void key(const runtime::InputEvent& e);
    void text(const runtime::InputEvent& e);
    void focusChanged(display::DisplayObject* from, display::DisplayObject* to);

    display::Stage& _stage;
    events::Weak<display::Stage> _liveStage;
    bool _down = false;
    events::Weak<display::DisplayObject> _press;
    events::Weak<display::DisplayObject> _over;
    std::map<std::int64_t, Finger> _fingers;  // by the window's finger id
    std::vector<std::int64_t> _fingerOrder;   // first down first
    double _pinchDistance = 0;
    bool _pinching = false;
    bool _wheelZooming = false;
    runtime::Handle _wheelEnd;
    std::function<void(bool, display::Rectangle)> _textEntry;
    std::function<void(bool)> _cursor;
    bool _hand = false;
    bool _softKeyboard = false;
    bool _keyboardUp = false;
};

}  // namespace platform::input
