#include <gtest/gtest.h>

#include <cmath>

#include "InputFixture.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/TouchEvent.h"
#include "platform/input/TransformGestureEvent.h"
#include "support/Loop.h"

using namespace platform::display;
using namespace platform::input;
using platform::events::Event;
using platform::events::Listener;
using platform::runtime::InputEvent;

namespace {
class Gestures : public kel::test::InputFixture {
protected:
    std::vector<std::string> phases;
    double product = 1;

    void watchZoom(DisplayObject& node) {
        node.addEventListener(TransformGestureEvent::GESTURE_ZOOM, Listener::of(this, &phases, [this](Event& e) {
            auto& g = static_cast<TransformGestureEvent&>(e);
            phases.emplace_back(toString(g.phase()));
            product *= (g.scaleX() + g.scaleY()) / 2;
        }));
    }
};
}  // namespace

TEST_F(Gestures, aPinchGivesZoomStepsWhileTheFirstFingerStaysThePointer) {
    InputManager::setTouchMode(TouchMode::Gesture);
    auto& surface = box(stage, "surface", 0, 0, 200, 100);
    watchZoom(surface);
    watch(surface, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, TouchEvent::TOUCH_BEGIN});
    inject.pinch({100, 50}, 50, 100, 4);
    EXPECT_EQ(phases, (std::vector<std::string>{"begin", "update", "update", "update", "end"}));
    EXPECT_NEAR(product, 2.0, 1e-9);
    // No touch points in this mode, and the first finger pressed and released the pointer.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"surface:mouseDown", "surface:mouseUp"}));
}

TEST_F(Gestures, touchPointModeGivesNoZoomSteps) {
    auto& surface = box(stage, "surface", 0, 0, 200, 100);
    watchZoom(surface);
    inject.pinch({100, 50}, 50, 100, 4);
    EXPECT_TRUE(phases.empty());
}

TEST_F(Gestures, ctrlAndTheWheelZoomUntilTheWheelRests) {
    InputManager::setTouchMode(TouchMode::Gesture);
    auto& surface = box(stage, "surface", 0, 0, 200, 100);
    watchZoom(surface);
    inject.wheel(50, 50, 1);  // without ctrl: no zoom
    inject.wheel(50, 50, 1, platform::runtime::modifiers::Ctrl);
    kel::test::advance(100);
    inject.wheel(50, 50, 2, platform::runtime::modifiers::Ctrl);
    EXPECT_EQ(phases, (std::vector<std::string>{"begin", "update"}));
    kel::test::advance(InputManager::kWheelZoomPauseMs - 1);
    EXPECT_EQ(phases.size(), 2u);
    kel::test::advance(2);
    EXPECT_EQ(phases, (std::vector<std::string>{"begin", "update", "end"}));
    EXPECT_NEAR(product, std::pow(InputManager::kWheelZoomStep, 3), 1e-9);
}

TEST_F(Gestures, aTouchpadPinchFromTheWindowKeepsItsPhases) {
    InputManager::setTouchMode(TouchMode::Gesture);
    auto& surface = box(stage, "surface", 0, 0, 200, 100);
    watchZoom(surface);
    for (auto [phase, scale] : {std::pair{InputEvent::Phase::Begin, 1.5}, std::pair{InputEvent::Phase::Update, 2.0},
                                std::pair{InputEvent::Phase::End, 1.0}}) {
        InputEvent e;
        e.kind = InputEvent::Kind::Pinch;
        e.x = 20;
        e.y = 20;
        e.phase = phase;
        e.scale = scale;
        input.handle(e);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"begin", "update", "end"}));
    EXPECT_DOUBLE_EQ(product, 3.0);
}
