/*
 * Checks the order and the reach of unloading in a display tree. A Node writes its name to the
 * shared trail when its unload starts, and the table compares the whole string, so a wrong order,
 * a repeat and an omission all show up in one comparison. Most rows build a small tree, some with
 * a callback that frees or unloads a neighbour midway. The last row goes through the views: a
 * Screen holds a panel with a Busy leaf, whose timers and subscription would add words to the
 * trail if they outlived the unload.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "base/ui/ScreenFixture.h"
#include "base/ui/UISprite.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Deadline.h"
#include "platform/tween/NodeTween.h"

using base::events::Events;
using base::ui::UISprite;
using base::ui::views::View;
using base::ui::views::Views;
using base::ui::views::ViewSettingsPtr;
using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::events::EventDispatcher;
using platform::events::Weak;
using kel::test::advance;

namespace {

// What the nodes did, in order.
std::string trail;

// Words are parted by single spaces with none in front, so the trail can be compared with a plain
// literal.
void note(const std::string& what) {
    if (!trail.empty()) trail += ' ';
    trail += what;
}

// A sprite that notes its own part of the unload, then runs the base; `then` runs last, when the
// node may be freed.
class Node : public UISprite {
public:
    explicit Node(std::string name, std::function<void(Node&)> then = {}) : _name(std::move(name)), _then(std::move(then)) {}
    void unload() override {
        if (unloaded()) return;
        // The name is noted before the base class runs, which puts a parent ahead of its children
        // in the trail.
        note(_name);
        // The callback may free this node, so it is moved to a local first: called from the
        // member, it would be destroyed while running. Nothing may touch the node after it
        // returns.
        auto then = std::move(_then);
        UISprite::unload();
        if (then) then(*this);
    }
    // The cast is unchecked, so the child must be a Node; other objects go in through addChild().
    Node& add(std::unique_ptr<DisplayObject> child) { return static_cast<Node&>(addChild(std::move(child))); }

    const std::string _name;

private:
    std::function<void(Node&)> _then;
};

std::unique_ptr<Node> node(std::string name, std::function<void(Node&)> then = {}) {
    return std::make_unique<Node>(std::move(name), std::move(then));
}

// A grandchild of a screen that is busy when the screen goes: a tween of its own, a deadline,
// a subscription to an outside dispatcher, and a listener that someone else registered on it.
EventDispatcher outside;

class Busy : public Node {
public:
    Busy() : Node("leaf") {
        // The callbacks here capture this, so the tween, the deadline and the subscription are
        // tied to _lifetime and must not outlast the leaf.
        _lifetime.add(platform::tween::NodeTween::to(*this, 1.0, {{"x", 100}}, {.onComplete = [this] { heard("tween"); }}));
        platform::runtime::Deadline wait;
        wait.start(500, [this] { heard("deadline"); });
        _lifetime.add(std::move(wait));
        _lifetime += Events::subscribe(&outside, "ping", [this] { heard("ping"); });
        // This one goes through the registry and not into _lifetime, so only the unload's own
        // clearing can remove it.
        Events::addListener(this, "custom", platform::events::Listener::of(&outside, "custom", [](auto&) {}));
    }
    // A late callback would show in the trail as, for example, "leaf.deadline".
    void heard(const char* what) { note(_name + "." + what); }
};

class Screen : public View {
public:
    Screen(Views& manager, const std::string& id, ViewSettingsPtr settings) : View(manager, id, std::move(settings)) {
        leaf = &addChild(node("panel")).add(std::make_unique<Busy>());
        Events::addListener(this, "custom", platform::events::Listener::of(&outside, "custom", [](auto&) {}));
    }
    // Not owned, and dangling once the screen is freed; the test watches the leaf through a Weak
    // instead.
    Node* leaf;
};

class Other : public View {
public:
    using View::View;
};

class UnloadTest : public kel::test::ScreenFixture {};

}  // namespace

// Unloading a node unloads what is below it, its last child first, once, after its own part.
TEST_F(UnloadTest, aNodeUnloadsItsChildrenLastFirstOnceAfterItsOwnPart) {
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* trail;
    };
    const std::vector<Case> cases{
        {"last first, through a plain container, a second call doing nothing",
         [] {
             auto p = node("P");
             p->add(node("A"));
             p->add(node("B"));
             // The plain Sprite notes nothing itself, but the walk must pass through it to reach
             // D, between C and B.
             p->addChild(std::make_unique<Sprite>()).addChild(node("D"));
             p->add(node("C"));
             p->unload();
             p->unload();
         },
         "P C D B A"},
        {"a child its owner unloaded first is not unloaded again",
         [] {
             auto p = node("P");
             p->add(node("A"));
             Node& b = p->add(node("B"));
             // B writes its name here, ahead of P, and must stay silent when P's walk comes by.
             b.unload();
             p->unload();
         },
         "B P A"},
        {"a child removed before is not unloaded by its old parent",
         [] {
             auto p = node("P");
             p->add(node("A"));
             Node& b = p->add(node("B"));
             p->add(node("C"));
             // Removal hands over ownership, and holding it keeps B alive for the check after the
             // unload.
             std::unique_ptr<DisplayObject> kept = p->removeChild(b);
             p->unload();
             if (!static_cast<Node&>(*kept).unloaded()) note("B kept");
         },
         "P C A B kept"},
        {"a sibling freed by an earlier child's unload is passed over",
         [] {
             auto p = node("P");
             Node& a = p->add(node("A"));
             p->add(node("B"));
             // C goes first and drops the returned pointer, which frees A. The walk over P's
             // children must then not reach A through a stale pointer.
             p->add(node("C", [&a](Node& c) { (void)c.parent()->removeChild(a); }));
             p->unload();
         },
         "P C B"},
        {"a child that unloads its parent from its own unload",
         [] {
             auto p = node("P");
             p->add(node("A"));
             // P must already count as unloaded while its children go, or this nested call would
             // write P a second time.
             p->add(node("B", [](Node& b) { static_cast<Node*>(b.parent())->unload(); }));
             p->add(node("C"));
             p->unload();
         },
         "P C B A"},
        {"a child whose unload frees its parent",
         [] {
             std::unique_ptr<Node> p = node("P");
             p->add(node("A"));
             // P is destroyed in the middle of its own unload, so the walk has to end there. A is
             // freed without being unloaded and leaves no name.
             p->add(node("B", [&p](Node&) { p.reset(); }));
             p->add(node("C"));
             p->unload();
         },
         "P C B"},
        {"a screen dropped while a grandchild's tween, deadline and subscription run",
         [this] {
             Views& views = area();
             auto& screen = static_cast<Screen&>(*views.show(kel::test::classOf<Screen>()));
             const Weak<DisplayObject> leaf(screen.leaf);
             // The addresses are taken while the nodes live and are only compared later, never
             // followed.
             const std::vector<const void*> nodes{&screen, screen.leaf->parent(), screen.leaf};
             advance(100);
             views.show(kel::test::classOf<Other>());  // unloads the screen, frees it later
             for (const auto& [dispatcher, record] : Events::getMap())
                 for (const void* n : nodes)
                     if (dispatcher == n) note("still in the registry");
             platform::events::Event ping("ping");
             (void)outside.fire(ping);
             // Long enough for the 500 ms deadline to fire if it were still running, and for the
             // delayed freeing of the screen.
             advance(1500);
             // The Weak turns false when its target is destroyed, so a leaf still held by
             // something shows here.
             if (leaf) note("not freed");
             (void)outside.fire(ping);
             advance(1500);
         },
         "panel leaf"},
    };
    for (const Case& c : cases) {
        trail.clear();
        c.run();
        EXPECT_EQ(trail, c.trail) << c.what;
    }
}
