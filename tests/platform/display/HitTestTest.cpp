#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/display/Picker.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

using namespace platform::display;

namespace {
template <class T>
T& add(DisplayObjectContainer& parent, const char* name, double x = 0, double y = 0) {
    T& n = parent.addChild(std::make_unique<T>());
    n.setName(name);
    n.move(x, y);
    return n;
}

void box(Graphics& g, double w, double h, double alpha = 1) {
    g.beginFill(0x336699, alpha);
    g.drawRect(0, 0, w, h);
    g.endFill();
}

std::string targetName(Stage& stage, double x, double y) { return Picker::target(stage, {x, y}).name(); }
}  // namespace

TEST(HitTest, targetsFollowInteractivityVisibilityMasksAndHitAreas) {
    struct Case {
        const char* name;
        std::function<void(Stage&)> build;
        Point at;
        const char* expected;
    } cases[] = {
        {"own drawing", [](Stage& s) { box(add<Sprite>(s, "a", 10, 10).graphics(), 20, 20); }, {15, 15}, "a"},
        {"nothing there", [](Stage& s) { box(add<Sprite>(s, "a", 10, 10).graphics(), 20, 20); }, {5, 5}, "stage"},
        {"a shape takes the point for its parent",
         [](Stage& s) { box(add<Shape>(add<Sprite>(s, "a", 10, 10), "shape").graphics(), 20, 20); }, {15, 15}, "a"},
        {"a fill of no opacity is hit", [](Stage& s) { box(add<Sprite>(s, "a").graphics(), 20, 20, 0); }, {5, 5}, "a"},
        {"hidden", [](Stage& s) {
             box(add<Sprite>(s, "below").graphics(), 20, 20);
             auto& a = add<Sprite>(s, "a");
             box(a.graphics(), 20, 20);
             a.setVisible(false);
         }, {5, 5}, "below"},
        {"mouseEnabled off lets the point through", [](Stage& s) {
             box(add<Sprite>(s, "below").graphics(), 20, 20);
             auto& a = add<Sprite>(s, "a");
             box(a.graphics(), 20, 20);
             a.setMouseEnabled(false);
         }, {5, 5}, "below"},
        {"mouseEnabled off keeps its children targets", [](Stage& s) {
             auto& a = add<Sprite>(s, "a");
             a.setMouseEnabled(false);
             box(add<Sprite>(a, "child", 5, 5).graphics(), 10, 10);
         }, {8, 8}, "child"},
        {"mouseChildren off takes the children's points", [](Stage& s) {
             auto& a = add<Sprite>(s, "a");
             a.setMouseChildren(false);
             box(add<Sprite>(a, "child", 5, 5).graphics(), 10, 10);
         }, {8, 8}, "a"},
        {"a plain drawing on top hides the sprite below", [](Stage& s) {
             box(add<Sprite>(s, "a").graphics(), 20, 20);
             box(add<Shape>(s, "cover").graphics(), 20, 20);
         }, {5, 5}, "stage"},
        {"topmost sibling first", [](Stage& s) {
             box(add<Sprite>(s, "a").graphics(), 20, 20);
             box(add<Sprite>(s, "b", 10, 10).graphics(), 20, 20);
         }, {15, 15}, "b"},
        {"by shape, not by bounds", [](Stage& s) {
             auto& a = add<Sprite>(s, "a");
             a.graphics().beginFill(0);
             a.graphics().drawCircle(20, 20, 20);
         }, {2, 2}, "stage"},
        {"a hidden hit area is the sprite's pointer area", [](Stage& s) {
             auto& a = add<Sprite>(s, "a", 10, 10);
             auto& area = add<Sprite>(a, "area");
             box(area.graphics(), 40, 40);
             area.setVisible(false);
             a.setHitArea(&area);
         }, {45, 45}, "a"},
        {"outside the hit area, the sprite's own drawing is not hit", [](Stage& s) {
             auto& a = add<Sprite>(s, "a");
             box(a.graphics(), 60, 60);
             auto& area = add<Sprite>(a, "area");
             box(area.graphics(), 10, 10);
             area.setVisible(false);
             a.setHitArea(&area);
         }, {30, 30}, "stage"},
        {"outside the mask", [](Stage& s) {
             auto& a = add<Sprite>(s, "a");
             box(a.graphics(), 40, 40);
             auto& m = add<Shape>(s, "mask");
             box(m.graphics(), 10, 10);
             a.setMask(&m);
         }, {20, 20}, "stage"},
        {"inside the mask", [](Stage& s) {
             auto& a = add<Sprite>(s, "a");
             box(a.graphics(), 40, 40);
             auto& m = add<Shape>(s, "mask");
             box(m.graphics(), 10, 10);
             a.setMask(&m);
         }, {5, 5}, "a"},
        {"scaled and turned", [](Stage& s) {
             auto& a = add<Sprite>(s, "a", 50, 50);
             box(a.graphics(), 10, 10);
             a.setScale(2);
             a.setRotation(90);  // covers x 30..50, y 50..70
         }, {40, 60}, "a"},
        {"a text field is hit on its box", [](Stage& s) {
             auto& t = add<TextField>(s, "field", 10, 10);
             t.setWidth(50);
             t.setHeight(20);
         }, {55, 25}, "field"},
        {"outside the stage", [](Stage& s) { box(add<Sprite>(s, "a").graphics(), 400, 400); }, {150, 50}, "stage"},
    };
    for (const auto& c : cases) {
        Stage stage(100, 100);
        stage.setName("stage");
        c.build(stage);
        EXPECT_EQ(targetName(stage, c.at.x, c.at.y), c.expected) << c.name;
    }
}

TEST(HitTest, hitTestPointByBoundsOrByShape) {
    Stage stage(100, 100);
    auto& ring = add<Sprite>(stage, "ring", 10, 10);
    ring.graphics().beginFill(0);
    ring.graphics().drawCircle(20, 20, 20);
    ring.graphics().drawCircle(20, 20, 10);  // even-odd: a hole
    EXPECT_TRUE(ring.hitTestPoint(11, 11));
    EXPECT_FALSE(ring.hitTestPoint(11, 11, HitTestMode::Shape));
    EXPECT_FALSE(ring.hitTestPoint(30, 30, HitTestMode::Shape));  // the hole
    EXPECT_TRUE(ring.hitTestPoint(30, 14, HitTestMode::Shape));
    // Geometry alone: a hidden node still answers.
    ring.setVisible(false);
    EXPECT_TRUE(ring.hitTestPoint(30, 14, HitTestMode::Shape));
}
