#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

using namespace platform::display;
using platform::events::Bubbles;
using platform::events::Capture;
using platform::events::Event;
using platform::events::EventPhase;
using platform::events::Listener;

namespace {
const char* phaseName(EventPhase p) {
    switch (p) {
        case EventPhase::Capturing: return "capture";
        case EventPhase::AtTarget: return "target";
        case EventPhase::Bubbling: return "bubble";
        case EventPhase::None: break;
    }
    return "none";
}

// stage > outer > inner > leaf, each logging "name:phase" from a capture and a plain listener.
struct Tree {
    Stage stage{10, 10};
    Sprite* outer;
    Sprite* inner;
    Sprite* leaf;
    std::vector<std::string> log;
    std::string stopAt;  // "name:phase" where a listener stops the propagation
    bool immediate = false;

    Tree() {
        outer = &stage.addChild(std::make_unique<Sprite>());
        inner = &outer->addChild(std::make_unique<Sprite>());
        leaf = &inner->addChild(std::make_unique<Sprite>());
        stage.setName("stage");
        outer->setName("outer");
        inner->setName("inner");
        leaf->setName("leaf");
        for (DisplayObject* n : {static_cast<DisplayObject*>(&stage), static_cast<DisplayObject*>(outer),
                                 static_cast<DisplayObject*>(inner), static_cast<DisplayObject*>(leaf)}) {
            for (Capture c : {Capture::Yes, Capture::No}) {
                n->addEventListener("ping", Listener::of(this, n, [this, n](Event& e) {
                    const std::string at = n->name() + ":" + phaseName(e.eventPhase());
                    log.push_back(at);
                    if (at == stopAt) immediate ? e.stopImmediatePropagation() : e.stopPropagation();
                }), c);
                // A second listener at the same place shows what an immediate stop holds back.
                n->addEventListener("ping", Listener::of(this, &log, [this, n](Event& e) {
                    if (n->name() + ":" + phaseName(e.eventPhase()) == stopAt) log.push_back("second");
                }), c);
            }
        }
    }
};
}  // namespace

TEST(EventFlow, phasesFollowThePathDownAndBackUp) {
    struct Case {
        const char* name;
        Bubbles bubbles;
        std::string stopAt;
        bool immediate;
        std::vector<std::string> expected;
    } cases[] = {
        {"bubbling", Bubbles::Yes, "", false,
         {"stage:capture", "outer:capture", "inner:capture", "leaf:target", "inner:bubble", "outer:bubble",
          "stage:bubble"}},
        {"not bubbling", Bubbles::No, "", false, {"stage:capture", "outer:capture", "inner:capture", "leaf:target"}},
        {"stopped while capturing", Bubbles::Yes, "outer:capture", false,
         {"stage:capture", "outer:capture", "second"}},
        {"stopped at the target", Bubbles::Yes, "leaf:target", false,
         {"stage:capture", "outer:capture", "inner:capture", "leaf:target", "second"}},
        {"stopped at once while bubbling", Bubbles::Yes, "inner:bubble", true,
         {"stage:capture", "outer:capture", "inner:capture", "leaf:target", "inner:bubble"}},
    };
    for (const auto& c : cases) {
        Tree t;
        t.stopAt = c.stopAt;
        t.immediate = c.immediate;
        Event e("ping", c.bubbles);
        t.leaf->dispatchEvent(e);
        EXPECT_EQ(t.log, c.expected) << c.name;
        EXPECT_EQ(e.target(), t.leaf) << c.name;
    }
}

TEST(EventFlow, thePathIsFixedWhenTheDispatchBeginsAndSurvivesDestroyedNodes) {
    Tree t;
    // At the target, the leaf moves to the stage and the inner node is destroyed: bubbling goes
    // on along the old path, skipping the dead node.
    t.leaf->addEventListener("ping", Listener::of(&t, &t.stage, [&t](Event&) {
        t.stage.addChild(*t.leaf);
        t.outer->removeChild(*t.inner);  // destroys inner
    }));
    Event e("ping", Bubbles::Yes);
    t.leaf->dispatchEvent(e);
    const std::vector<std::string> expected{"stage:capture", "outer:capture", "inner:capture", "leaf:target",
                                            "outer:bubble",  "stage:bubble"};
    EXPECT_EQ(t.log, expected);
    EXPECT_EQ(t.leaf->parent(), &t.stage);
}

TEST(EventFlow, aNodeDestroyedByItsOwnListenerEndsItsPartQuietly) {
    Tree t;
    t.leaf->addEventListener("ping", Listener::of(&t, &t.stopAt, [&t](Event&) { t.inner->removeChild(*t.leaf); }), Capture::No,
                             10);
    Event e("ping", Bubbles::Yes);
    EXPECT_TRUE(t.leaf->dispatchEvent(e));
    EXPECT_EQ(t.log.back(), "stage:bubble");
    EXPECT_EQ(t.inner->numChildren(), 0u);
}
