#include <gtest/gtest.h>

#include "InputFixture.h"
#include "platform/display/Point.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/TouchEvent.h"

using namespace platform::display;
using namespace platform::input;
using platform::events::Event;
using platform::events::Listener;

using Pointer = kel::test::InputFixture;

TEST_F(Pointer, clickOnlyWhenPressAndReleaseHitTheSameNode) {
    auto& a = box(stage, "a", 0, 0, 50, 50);
    auto& b = box(stage, "b", 100, 0, 50, 50);
    watch(a, {MouseEvent::CLICK, MouseEvent::MOUSE_UP});
    watch(b, {MouseEvent::CLICK, MouseEvent::MOUSE_UP});
    watch(stage, {MouseEvent::CLICK, MouseEvent::MOUSE_UP});
    struct Case {
        const char* name;
        Point press, via, release;
        std::vector<std::string> expected;
    } cases[] = {
        {"same node", {10, 10}, {20, 20}, {30, 30}, {"a:mouseUp", "a:click"}},
        {"released on another node", {10, 10}, {60, 10}, {110, 10}, {"b:mouseUp"}},
        {"released outside the stage", {10, 10}, {-20, 10}, {-30, 10}, {"stage:mouseUp"}},
        {"out and back in", {10, 10}, {120, 10}, {20, 20}, {"a:mouseUp", "a:click"}},
        {"pressed on the stage", {80, 80}, {70, 80}, {80, 80}, {"stage:mouseUp", "stage:click"}},
    };
    for (const auto& c : cases) {
        inject.move(c.press.x, c.press.y);
        inject.press(c.press.x, c.press.y);
        inject.move(c.via.x, c.via.y);
        inject.release(c.release.x, c.release.y);
        EXPECT_EQ(takeLog(), c.expected) << c.name;
    }
}

TEST_F(Pointer, aPressDraggedOutsideKeepsGivingMovesAndTheReleaseToTheStage) {
    auto& a = box(stage, "a", 0, 0, 50, 50);
    std::vector<std::string> seen;
    stage.addEventListener(MouseEvent::MOUSE_MOVE, Listener::of(this, &seen, [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        seen.push_back("move " + std::to_string(int(m.stageX())) + (m.buttonDown() ? " down" : " up"));
    }));
    stage.addEventListener(MouseEvent::MOUSE_UP, Listener::of(this, &log, [&](Event& e) {
        seen.push_back(std::string("up on ") + static_cast<DisplayObject*>(e.target())->name());
    }));
    inject.press(10, 10);
    inject.move(120, 60);
    inject.move(-40, 60);  // outside the stage
    inject.release(-40, 60);
    inject.move(30, 30);
    const std::vector<std::string> expected{"move 10 up", "move 120 down", "move -40 down", "up on stage",
                                            "move 30 up"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(input.pressTarget(), nullptr);
    EXPECT_EQ(a.mouseX(), 30);
}

TEST_F(Pointer, overOutAndRollFollowThePointerFromNodeToNode) {
    auto& parent = box(stage, "parent", 0, 0, 100, 100);
    auto& child = box(parent, "child", 0, 0, 40, 40);
    auto& sibling = box(stage, "sibling", 150, 0, 40, 40);
    for (DisplayObject* n : {static_cast<DisplayObject*>(&stage), static_cast<DisplayObject*>(&parent),
                             static_cast<DisplayObject*>(&child), static_cast<DisplayObject*>(&sibling)})
        watch(*n, {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT});
    struct Step {
        Point to;
        std::vector<std::string> expected;
    } steps[] = {
        {{10, 10}, {"stage:mouseOut", "parent:rollOver", "child:rollOver", "child:mouseOver"}},
        {{20, 20}, {}},
        {{160, 10}, {"child:mouseOut", "child:rollOut", "parent:rollOut", "sibling:rollOver", "sibling:mouseOver"}},
        {{60, 60}, {"sibling:mouseOut", "sibling:rollOut", "parent:rollOver", "parent:mouseOver"}},
        {{10, 10}, {"parent:mouseOut", "child:rollOver", "child:mouseOver"}},
        {{120, 80}, {"child:mouseOut", "child:rollOut", "parent:rollOut", "stage:mouseOver"}},
    };
    inject.move(120, 80);  // start over the bare stage
    takeLog();
    for (const auto& s : steps) {
        inject.move(s.to.x, s.to.y);
        EXPECT_EQ(takeLog(), s.expected) << "to " << s.to.x << "," << s.to.y;
    }
    // Over and out bubble; roll events stay on their node.
    int overs = 0, rolls = 0;
    parent.addEventListener(MouseEvent::MOUSE_OVER, Listener::of(this, &overs, [&](Event&) { ++overs; }));
    parent.addEventListener(MouseEvent::ROLL_OVER, Listener::of(this, &rolls, [&](Event&) { ++rolls; }));
    inject.move(10, 10);
    EXPECT_EQ(overs, 1);  // the child's, bubbling
    EXPECT_EQ(rolls, 1);  // its own
}

TEST_F(Pointer, eventsCarryStageAndLocalPositionsAndModifiers) {
    auto& a = box(stage, "a", 20, 10, 20, 20);
    a.setScale(2);
    double lx = 0, ly = 0, sx = 0;
    bool shift = false;
    a.addEventListener(MouseEvent::MOUSE_DOWN, Listener::of(this, &lx, [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        lx = m.localX();
        ly = m.localY();
        sx = m.stageX();
        shift = m.shiftKey();
    }));
    inject.press(40, 30, platform::runtime::modifiers::Shift);
    EXPECT_DOUBLE_EQ(lx, 10);
    EXPECT_DOUBLE_EQ(ly, 10);
    EXPECT_DOUBLE_EQ(sx, 40);
    EXPECT_TRUE(shift);
}

TEST_F(Pointer, theFirstFingerIsThePointerAndEveryFingerATouchPoint) {
    auto& a = box(stage, "a", 0, 0, 100, 100);
    watch(a, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK, TouchEvent::TOUCH_BEGIN,
              TouchEvent::TOUCH_END});
    std::vector<std::string> points;
    a.addEventListener(TouchEvent::TOUCH_BEGIN, Listener::of(this, &points, [&](Event& e) {
        auto& t = static_cast<TouchEvent&>(e);
        points.push_back(std::to_string(t.touchPointID()) + (t.isPrimaryTouchPoint() ? " primary" : ""));
    }));
    inject.touchDown(501, 10, 10);
    inject.touchDown(502, 50, 50);
    inject.touchUp(502, 50, 50);
    inject.touchUp(501, 10, 10);
    const std::vector<std::string> expected{"a:touchBegin", "a:mouseDown", "a:touchBegin", "a:touchEnd",
                                            "a:touchEnd",   "a:mouseUp",   "a:click"};
    EXPECT_EQ(takeLog(), expected);
    EXPECT_EQ(points, (std::vector<std::string>{"0 primary", "1"}));
}

TEST_F(Pointer, buttonsAskForTheHandCursor) {
    auto& button = box(stage, "button", 0, 0, 50, 50);
    box(stage, "plain", 100, 0, 50, 50);
    box(button, "icon", 0, 0, 10, 10);
    button.setButtonMode(true);
    std::vector<bool> hands;
    input.setCursorObserver([&](bool hand) { hands.push_back(hand); });
    inject.move(5, 5);      // over the button's child: hand
    inject.move(20, 20);    // still the button: nothing new
    inject.move(120, 20);   // plain: arrow
    button.setUseHandCursor(false);
    inject.move(5, 5);
    EXPECT_EQ(hands, (std::vector<bool>{true, false}));
}
