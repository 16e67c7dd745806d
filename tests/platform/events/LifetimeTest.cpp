/*
 * Checks that subscriptions, deadlines, posted calls and weak pointers stay well behaved when what
 * they refer to dies first, often from inside its own callback. The first part is a table of named
 * rules, each run as a test of its own, and the rest are separate tests of the same classes. Time
 * moves only as the tests drive the loop, through advance or runUntil. Several tests expect the
 * runtime's shared busy count to be 0, so no test may leave a deadline running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Deadline.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"

using namespace platform::events;
using platform::runtime::Deadline;
using platform::runtime::Handle;
using platform::runtime::Runtime;

namespace {

// Counts the calls of a bound listener. Being Trackable is what lets Weak and Guard notice its
// death.
struct Owner : Trackable {
    int calls = 0;
    void on(Event&) { ++calls; }
};

struct Payload : Event {
    int value;
    explicit Payload(int v) : Event("p"), value(v) {}
};

// An object that deletes itself from its own handler, through the loop.
struct SelfDeleting : EventDispatcher {
    explicit SelfDeleting(bool* deleted) : deleted(deleted) {
        // The handler hands the object's ownership to the loop, so the object outlives the rest of
        // the handler and the dispatch around it.
        life += subscribe("close", [this] {
            closingHandlerDone = false;
            Runtime::get().deleteLater(std::move(self));
            closingHandlerDone = true;  // still here: the deletion waits for the loop
        });
    }
    ~SelfDeleting() override { *deleted = true; }
    bool* deleted;
    bool closingHandlerDone = false;
    // The object owns itself, so it lives until the handler moves this pointer out.
    std::unique_ptr<SelfDeleting> self;
    // Declared last and so destroyed first, while the dispatcher base it is subscribed to still
    // exists.
    Lifetime life;
};

void fireX(EventDispatcher& d) {
    Event e("x");
    d.dispatchEvent(e);
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct Rule {
    const char* name;
    std::function<void()> check;
};

const Rule kRules[] = {
    {"aSubscriptionOutlivingItsDispatcherDoesNothingWhenReleased",
     [] {
         auto d = std::make_unique<EventDispatcher>();
         int n = 0;
         Subscription s = d->subscribe("x", [&] { ++n; });
         fireX(*d);
         d.reset();
         s.reset();  // would reach the freed dispatcher
         EXPECT_EQ(n, 1);
     }},
    {"aLifetimeReleasedMidDispatchStopsItsListenersAtOnce",
     [] {
         EventDispatcher d;
         std::vector<std::string> log;
         Lifetime life;
         Lifetime other;
         // Held by a separate lifetime, so this listener survives the release it performs and is
         // the one still counted at the end.
         other += d.subscribe("x", [&] {
             log.push_back("first");
             life.release();
         });
         life += d.subscribe("x", [&] { log.push_back("second"); });
         life += d.subscribe("x", [&] { log.push_back("third"); });
         fireX(d);
         EXPECT_EQ(log, (std::vector<std::string>{"first"}));
         EXPECT_EQ(d.listenerCount("x"), 1u);
     }},
    {"aDeadlineStoppedOrRestartedFromItsOwnCallback",
     [] {
         Deadline deadline;
         int expired = 0;
         bool runningInside = true;
         deadline.start(100, [&] {
             ++expired;
             // The deadline already reads as stopped inside its own callback, so the stop that
             // follows has nothing left to do.
             runningInside = deadline.running();
             deadline.stop();
         });
         kel::test::advance(150);
         EXPECT_EQ(expired, 1);
         EXPECT_FALSE(runningInside);
         EXPECT_EQ(Runtime::get().busyCount(), 0);
         deadline.start(100, [&] {
             // Starts the deadline again while its callback is still running. The first expiry
             // makes the count 2 and restarts, the second makes it 3 with a callback that does not
             // restart. Advancing by 500 covers both waits of 100.
             if (++expired < 3) deadline.start(100, [&] { ++expired; });
         });
         kel::test::advance(500);
         EXPECT_EQ(expired, 3);
         EXPECT_FALSE(deadline.running());
     }},
    {"aDeadlineDestroyedFromItsOwnCallback",
     [] {
         auto deadline = std::make_unique<Deadline>();
         bool expired = false;
         deadline->start(50, [&] {
             // Destroys the deadline whose callback is running. The write after it goes through
             // the callback's captures, so the callable has to outlive the deadline until it
             // returns.
             deadline.reset();
             expired = true;
         });
         kel::test::advance(100);
         EXPECT_TRUE(expired);
         EXPECT_EQ(Runtime::get().busyCount(), 0);
     }},
    {"deleteLaterFromInsideAHandlerDeletesOnALaterTurn",
     [] {
         bool deleted = false;
         auto object = std::make_unique<SelfDeleting>(&deleted);
         // Kept because the owning pointer moves into the object itself on the next line.
         SelfDeleting* raw = object.get();
         raw->self = std::move(object);
         Event close("close");
         // True because the deletion is only queued: the object is still there when its dispatch
         // ends.
         EXPECT_TRUE(raw->fire(close));
         EXPECT_TRUE(raw->closingHandlerDone);
         EXPECT_FALSE(deleted);
         kel::test::runUntil([&] { return deleted; }, 1000);
         EXPECT_TRUE(deleted);
     }},
    {"aThreadPostAfterItsOwnerDiedIsDroppedAndOneWhileItLivesRuns",
     [] {
         auto owner = std::make_unique<Owner>();
         Owner stays;
         // The guards are made here and copied into the thread, so the worker never touches the
         // owners themselves.
         Guard guard(*owner), staying(stays);
         bool ran = false, marker = false;
         std::thread worker([&, guard, staying] {
             Runtime::get().postFromThread(guard, [&] { ran = true; });
             Runtime::get().postFromThread(staying, [&] { marker = true; });
         });
         // Joined before the owner dies, so both posts are already queued while it lives. The
         // decision to drop one therefore has to be made when the loop reaches it.
         worker.join();
         owner.reset();
         // The marker was posted second, so once it has run the earlier post has had its turn too.
         kel::test::runUntil([&] { return marker; }, 1000);
         EXPECT_TRUE(marker);
         EXPECT_FALSE(ran);
     }},
};

class LifetimeRules : public ::testing::TestWithParam<Rule> {};

TEST_P(LifetimeRules, hold) { GetParam().check(); }

// Uses the rule's name in place of an index, so a failure shows as Kit/LifetimeRules.hold/
// followed by the rule.
INSTANTIATE_TEST_SUITE_P(Kit, LifetimeRules, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<Rule>& info) { return std::string(info.param.name); });

}  // namespace

TEST(Lifetime, releasesInReverseOrderAndIsReusable) {
    std::vector<int> order;
    {
        Lifetime life;
        // The first round ends with an explicit release and the second with the destructor. The
        // list is cleared in between, so the final check covers the second round and with it the
        // reuse.
        for (int round = 0; round < 2; ++round) {
            order.clear();
            life.onRelease([&] { order.push_back(1); });
            // Would add -1 to the list if the timeout were still pending when time advances at the
            // end.
            life.add(Runtime::get().setTimeout(10, [&] { order.push_back(-1); }));
            life.onRelease([&] { order.push_back(2); });
            life.onRelease([&] { order.push_back(3); });
            if (round == 0) life.release();
        }
    }  // the destructor releases the second round
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    kel::test::advance(50);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));  // the timeout went with the lifetime
}

TEST(Lifetime, holdsDeadlinesAndWhatItsCallbacksAddOnRelease) {
    Lifetime life;
    bool expired = false, lateReleased = false;
    Deadline d;
    d.start(100, [&] { expired = true; });
    life.add(std::move(d));  // a running deadline may be moved
    // The move carried the one busy token along: it was neither doubled nor given back.
    EXPECT_EQ(Runtime::get().busyCount(), 1);
    // Adds an entry while the release is under way, so the release has to go on until nothing is
    // left.
    life.onRelease([&] { life.onRelease([&] { lateReleased = true; }); });
    life.release();
    EXPECT_TRUE(lateReleased);
    EXPECT_TRUE(life.empty());
    EXPECT_EQ(Runtime::get().busyCount(), 0);
    // Goes past the original wait of 100, which would have fired by now.
    kel::test::advance(200);
    EXPECT_FALSE(expired);
}

TEST(Subscription, typedOrPlainHandlersAndListenersAlike) {
    EventDispatcher d;
    Owner owner;
    int typed = 0, plain = 0, bare = 0;
    Lifetime life;
    // A handler that takes a subclass is called only for events of that class. The second event
    // has the type "p" but is a plain Event, so the value stays 7 while the other counters reach
    // 2.
    life += d.subscribe("p", [&](Payload& p) { typed = p.value; });
    life += d.subscribe("p", [&](Event&) { ++plain; });
    life += d.subscribe("p", [&] { ++bare; });
    life += d.subscribe("p", Listener::bind(&owner, &Owner::on), Capture::No, 5);
    // The same listener again is not a second registration: its subscription is empty.
    Subscription again = d.subscribe("p", Listener::bind(&owner, &Owner::on));
    EXPECT_FALSE(again);
    Payload p(7);
    d.dispatchEvent(p);
    Event notPayload("p");
    d.dispatchEvent(notPayload);
    EXPECT_EQ(typed, 7);
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(bare, 2);
    EXPECT_EQ(owner.calls, 2);
    Subscription moved = d.subscribe("p", [&] { ++bare; });
    Subscription target = std::move(moved);
    // Four listeners belong to the lifetime and one to the moved subscription. Moving the handle
    // does not register anything again.
    EXPECT_EQ(d.listenerCount("p"), 5u);
    // Assigning an empty subscription releases the one held before, which leaves the lifetime's
    // four.
    target = Subscription();
    life.release();
    EXPECT_FALSE(d.hasEventListener("p"));
}

TEST(Weak, readsNullOnceItsTargetDied) {
    auto owner = std::make_unique<Owner>();
    Weak<Owner> weak(owner.get());
    // A weak pointer converts to one of a base class and follows the same target, so both read
    // null after its death.
    Weak<const Trackable> untyped = weak;
    ASSERT_TRUE(weak);
    weak->calls = 3;
    EXPECT_EQ(weak.get(), owner.get());
    owner.reset();
    EXPECT_FALSE(weak);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(untyped);
    EXPECT_FALSE(Weak<Owner>());
}

TEST(EventDispatcher, fireTellsWhetherTheDispatcherSurvived) {
    auto d = std::make_unique<EventDispatcher>();
    Lifetime life;
    Event e("x");
    EXPECT_TRUE(d->fire(e));
    life += d->subscribe("x", [&] { d.reset(); });
    // The dispatcher is destroyed inside the call, so the answer has to come as a return value.
    // The lifetime still holds the subscription and releases it later without a dispatcher.
    EXPECT_FALSE(d->fire(e));
    EXPECT_EQ(d, nullptr);
}

TEST(Deadline, holdsTheBusyTokenOnlyWhileItRuns) {
    Deadline deadline;
    EXPECT_EQ(Runtime::get().busyCount(), 0);
    deadline.start(100, [] {});
    EXPECT_TRUE(deadline.running());
    EXPECT_EQ(Runtime::get().busyCount(), 1);
    deadline.start(100, [] {});  // a restart replaces the wait
    EXPECT_EQ(Runtime::get().busyCount(), 1);
    // Enough for the one wait of the restart. Expiry gives the token back, as does the explicit
    // stop further down.
    kel::test::advance(150);
    EXPECT_FALSE(deadline.running());
    EXPECT_EQ(Runtime::get().busyCount(), 0);
    deadline.start(100, [] {});
    deadline.stop();
    EXPECT_EQ(Runtime::get().busyCount(), 0);
}
