#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Listener.h"

using namespace platform::display;
using platform::events::Event;
using platform::events::Listener;

namespace {
std::unique_ptr<Shape> box(double w, double h, const std::string& name = "") {
    auto s = std::make_unique<Shape>();
    s->graphics().beginFill(0);
    s->graphics().drawRect(0, 0, w, h);
    s->setName(name);
    return s;
}

void expectPoint(Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}
}  // namespace

TEST(DisplayObject, writingTheSizeSetsTheScaleAndReadingGivesTransformedBounds) {
    auto s = box(100, 50);
    s->setWidth(200);
    EXPECT_DOUBLE_EQ(s->scaleX(), 2);
    EXPECT_DOUBLE_EQ(s->width(), 200);
    s->setRotation(90);
    EXPECT_NEAR(s->width(), 50, 1e-9);
    EXPECT_NEAR(s->height(), 200, 1e-9);
    s->setHeight(100);  // under rotation the height comes from the x scale
    EXPECT_NEAR(s->height(), 100, 1e-9);
    EXPECT_NEAR(s->scaleX(), 1, 1e-9);
    // A scale of zero is undone from the content's own size.
    s->setRotation(0);
    s->setScaleX(0);
    s->setWidth(50);
    EXPECT_DOUBLE_EQ(s->scaleX(), 0.5);
    // An empty node has no size to scale.
    Sprite empty;
    empty.setWidth(10);
    EXPECT_DOUBLE_EQ(empty.scaleX(), 1);
}

TEST(DisplayObject, rotationIsKeptWithinAHalfTurn) {
    Shape s;
    for (auto [in, out] : std::vector<std::pair<double, double>>{{270, -90}, {-190, 170}, {180, 180}, {540, 180}}) {
        s.setRotation(in);
        EXPECT_DOUBLE_EQ(s.rotation(), out) << in;
    }
}

TEST(DisplayObject, boundsInAnyNodesSpaceAndPointsBetweenSpaces) {
    Stage stage(400, 400);
    auto& outer = stage.addChild(std::make_unique<Sprite>());
    outer.move(100, 50);
    outer.setScale(2);
    auto& inner = outer.addChild(box(10, 20));
    inner.move(5, 5);
    EXPECT_EQ(inner.getBounds(stage), (Rectangle{110, 60, 20, 40}));
    EXPECT_EQ(inner.getBounds(outer), (Rectangle{5, 5, 10, 20}));
    EXPECT_EQ(outer.getBounds(inner), (Rectangle{0, 0, 10, 20}));
    expectPoint(inner.localToGlobal({10, 20}), 130, 100);
    expectPoint(inner.globalToLocal({130, 100}), 10, 20);
    // Hidden children still count; an empty node sits at its origin.
    inner.setVisible(false);
    EXPECT_DOUBLE_EQ(outer.width(), 20);
    auto& empty = outer.addChild(std::make_unique<Sprite>());
    empty.move(50, 0);
    EXPECT_EQ(empty.getBounds(stage), (Rectangle{200, 50, 0, 0}));
}

TEST(DisplayObjectContainer, ordersChildrenAndFindsThemByName) {
    Sprite parent;
    auto& a = parent.addChild(box(1, 1, "a"));
    auto& c = parent.addChild(box(1, 1, "c"));
    auto& b = parent.addChildAt(box(1, 1, "b"), 1);
    auto names = [&] {
        std::string s;
        for (std::size_t i = 0; i < parent.numChildren(); ++i) s += parent.getChildAt(i).name();
        return s;
    };
    EXPECT_EQ(names(), "abc");
    parent.swapChildren(a, c);
    EXPECT_EQ(names(), "cba");
    parent.setChildIndex(c, 2);
    EXPECT_EQ(names(), "bac");
    parent.addChild(b);  // an own child goes on top
    EXPECT_EQ(names(), "acb");
    EXPECT_EQ(parent.getChildByName("b"), &b);
    EXPECT_EQ(parent.getChildByName("z"), nullptr);
    EXPECT_EQ(parent.getChildIndex(c), 1u);
    EXPECT_TRUE(parent.contains(parent));
    EXPECT_TRUE(parent.contains(a));

    auto taken = parent.removeChild(a);
    ASSERT_EQ(taken.get(), &a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_FALSE(parent.contains(a));
    EXPECT_EQ(names(), "cb");
}

TEST(DisplayObjectContainer, misuseThrows) {
    Sprite parent, other;
    auto& child = parent.addChild(std::make_unique<Sprite>());
    Shape orphan;
    EXPECT_THROW(parent.addChildAt(std::make_unique<Shape>(), 5), std::out_of_range);
    EXPECT_THROW((void)parent.getChildAt(1), std::out_of_range);
    EXPECT_THROW(other.removeChild(child), std::invalid_argument);
    EXPECT_THROW(other.addChild(orphan), std::invalid_argument);
    EXPECT_THROW(child.addChild(parent), std::invalid_argument);  // parent has no owner to take it from
    EXPECT_THROW(parent.addChild(std::make_unique<Stage>(10, 10)), std::invalid_argument);
    EXPECT_EQ(parent.numChildren(), 1u);
}

TEST(DisplayObjectContainer, movingANodeToAnotherParentKeepsItAlive) {
    Sprite a, b;
    auto& child = a.addChild(box(1, 1, "x"));
    auto& moved = b.addChild(child);
    EXPECT_EQ(&moved, &child);
    EXPECT_EQ(child.parent(), &b);
    EXPECT_EQ(a.numChildren(), 0u);
    // A node cannot be moved below itself, and stays where it was.
    auto& p = b.addChild(std::make_unique<Sprite>());
    auto& q = p.addChild(std::make_unique<Sprite>());
    EXPECT_THROW(q.addChild(p), std::invalid_argument);
    EXPECT_EQ(p.parent(), &b);
}

TEST(DisplayObjectContainer, addedAndStageEventsReachTheSubtree) {
    Stage stage(10, 10);
    std::vector<std::string> log;
    auto holder = std::make_unique<Sprite>();
    auto& leaf = holder->addChild(box(1, 1));
    auto note = [&log](DisplayObject& n, const char* who) {
        for (auto type : {DisplayObject::ADDED, DisplayObject::REMOVED, DisplayObject::ADDED_TO_STAGE,
                          DisplayObject::REMOVED_FROM_STAGE})
            n.addEventListener(type, Listener::of(&log, who, [&log, who](Event& e) {
                log.push_back(std::string(who) + ":" + e.type());
            }));
    };
    note(*holder, "holder");
    note(leaf, "leaf");
    auto& h = stage.addChild(std::move(holder));
    EXPECT_EQ(log, (std::vector<std::string>{"holder:added", "holder:addedToStage", "leaf:addedToStage"}));
    log.clear();
    auto back = stage.removeChild(h);
    EXPECT_EQ(log, (std::vector<std::string>{"holder:removed", "holder:removedFromStage", "leaf:removedFromStage"}));
    EXPECT_EQ(leaf.stage(), nullptr);
}

TEST(DisplayObjectContainer, listenerThatTakesTheChildAwayDuringRemoval) {
    Sprite parent, elsewhere;
    auto& child = parent.addChild(box(1, 1));
    child.addEventListener(DisplayObject::REMOVED, Listener::of(&child, nullptr, [&](Event&) {
        elsewhere.addChild(child);  // its removal from `parent` finishes first, inside this listener
    }));
    std::unique_ptr<DisplayObject> out;
    EXPECT_NO_THROW(out = parent.removeChild(child));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(child.parent(), &elsewhere);
    EXPECT_EQ(parent.numChildren(), 0u);
}
