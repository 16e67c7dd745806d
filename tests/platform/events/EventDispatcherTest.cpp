/*
 * Pins down the order in which listeners are called, what counts as the same listener, and what
 * happens when listeners, owners or the dispatcher itself change or die during a dispatch. A
 * listener carries an owner and an identity, made either from an object and its method or from an
 * owner and the address of a tag. The tests register listeners that write to a log or a counter,
 * dispatch an event and compare the trace. The error hook is shared by all dispatchers, so the
 * test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"

using namespace platform::events;

namespace {
// Writes its name to a log it does not own, so the log has to outlive each call. A null log is
// fine as long as the handler never runs, which one test below makes use of.
struct Recorder : Trackable {
    std::vector<std::string>* log;
    std::string name;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void handle(Event&) { log->push_back(name); }
};
}  // namespace

TEST(EventDispatcher, priorityThenOrderOfRegistration) {
    EventDispatcher d;
    std::vector<std::string> log;
    Recorder a(&log, "a"), b(&log, "b"), c(&log, "c");
    d.addEventListener("x", Listener::bind(&a, &Recorder::handle));
    // Registered second, but priority 5 puts it ahead of the default. The other two share a
    // priority and keep their order of registration.
    d.addEventListener("x", Listener::bind(&b, &Recorder::handle), Capture::No, 5);
    d.addEventListener("x", Listener::bind(&c, &Recorder::handle));
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
}

TEST(EventDispatcher, sameMethodOfSameObjectIsOneListener) {
    EventDispatcher d;
    std::vector<std::string> log;
    Recorder a(&log, "a");
    d.addEventListener("x", Listener::bind(&a, &Recorder::handle));
    d.addEventListener("x", Listener::bind(&a, &Recorder::handle));
    d.addEventListener("x", Listener::bind(&a, &Recorder::handle), Capture::Yes);  // another registration
    // The repeated registration is dropped and the capture flag is part of the identity, so three
    // calls leave two entries.
    EXPECT_EQ(d.listenerCount("x"), 2u);
    // Names no capture, so it takes away only the plain entry and the capture one stays.
    d.removeEventListener("x", Listener::bind(&a, &Recorder::handle));
    d.removeEventListener("x", Listener::bind(&a, &Recorder::handle));  // not registered: nothing
    EXPECT_EQ(d.listenerCount("x"), 1u);
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_TRUE(log.empty());  // capture listeners are not called at the target
}

TEST(EventDispatcher, listenerAddedDuringDispatchWaitsRemovedOneIsSkipped) {
    EventDispatcher d;
    std::vector<std::string> log;
    Recorder late(&log, "late"), victim(&log, "victim");
    // Only the address of the tag is used, as the listener's identity, so it needs no value.
    int tag;
    d.addEventListener("x", Listener::of(&d, &tag, [&](Event&) {
                           log.push_back("first");
                           d.addEventListener("x", Listener::bind(&late, &Recorder::handle));
                           d.removeEventListener("x", Listener::bind(&victim, &Recorder::handle));
                       }));
    d.addEventListener("x", Listener::bind(&victim, &Recorder::handle));
    Event e("x");
    d.dispatchEvent(e);
    // The dispatch works from the listeners present at its start, minus those removed before their
    // turn.
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    // The first listener adds "late" again here. That is a repeat of a registered listener, so it
    // is called once and not twice.
    d.dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(EventDispatcher, dispatcherDestroyedByItsListenerStopsTheDispatch) {
    auto d = std::make_unique<EventDispatcher>();
    int after = 0, tag1, tag2;
    d->addEventListener("x", Listener::of(d.get(), &tag1, [&](Event&) { d.reset(); }));
    // Its owner outlives the dispatcher, so only the dispatcher's own end can keep this listener
    // from running.
    d->addEventListener("x", Listener::of(&after, &tag2, [&](Event&) { ++after; }));
    Event e("x");
    // The dispatcher is destroyed inside this call, so after the first listener returns the
    // dispatch may not touch its members.
    d->dispatchEvent(e);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(EventDispatcher, cancelableEventIsAVeto) {
    EventDispatcher d;
    Event plain("x");
    // The result is true unless a listener prevented the default.
    EXPECT_TRUE(d.dispatchEvent(plain));  // no listeners: not prevented
    int tag;
    d.addEventListener("x", Listener::of(&d, &tag, [](Event& e) { e.preventDefault(); }));
    Event veto("x", Bubbles::No, Cancelable::Yes);
    EXPECT_FALSE(d.dispatchEvent(veto));
    // The same listener runs and calls preventDefault, but an event is not cancelable unless it
    // says so, and the call has no effect.
    Event notCancelable("x");
    EXPECT_TRUE(d.dispatchEvent(notCancelable));
}

TEST(EventDispatcher, removeListenersOfAnOwnerOnEveryType) {
    EventDispatcher d;
    std::vector<std::string> log;
    Recorder a(&log, "a"), b(&log, "b");
    for (const char* t : {"x", "y", "z"}) {
        d.addEventListener(t, Listener::bind(&a, &Recorder::handle));
        d.addEventListener(t, Listener::bind(&b, &Recorder::handle));
    }
    // One call clears the owner from all three types, and the other object's listeners stay.
    d.removeListenersOf(&a);
    for (const char* t : {"x", "y", "z"}) {
        Event e(t);
        d.dispatchEvent(e);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b", "b"}));
}

TEST(EventDispatcher, throwingListenerIsLoggedAndTheNextStillRuns) {
    EventDispatcher d;
    std::string logged;
    // The hook refers to a local string, so it has to be cleared before the test ends.
    EventDispatcher::setErrorHook([&](const std::string& type, const std::string& what) { logged = type + ":" + what; });
    int n = 0, t1, t2;
    d.addEventListener("x", Listener::of(&d, &t1, [](Event&) { throw std::runtime_error("bad"); }));
    d.addEventListener("x", Listener::of(&d, &t2, [&](Event&) { ++n; }));
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(n, 1);
    // The hook gets the event type and the text of the exception, joined here as "x:bad".
    EXPECT_EQ(logged, "x:bad");
    EventDispatcher::setErrorHook(nullptr);
}

TEST(EventDispatcher, typedHandlerReceivesItsSubclass) {
    struct Payload : Event {
        int value;
        explicit Payload(int v) : Event("p"), value(v) {}
    };
    struct Sink : Trackable {
        int got = 0;
        void on(Payload& p) { got = p.value; }
    } sink;
    EventDispatcher d;
    // The handler takes the subclass although the dispatch passes on an Event, so the binding has
    // to do the conversion.
    d.addEventListener("p", Listener::bind(&sink, &Sink::on));
    Payload p(42);
    d.dispatchEvent(p);
    EXPECT_EQ(sink.got, 42);
}

TEST(EventDispatcher, listenerOfADeadOwnerIsErasedSoANewOwnerAtItsAddressIsHeard) {
    EventDispatcher d;
    std::vector<std::string> log;
    // An optional builds its value in its own storage, so the second object is certain to get the
    // address of the first.
    std::optional<Recorder> slot;
    slot.emplace(&log, "old");
    d.addEventListener("x", Listener::bind(&*slot, &Recorder::handle));
    slot.reset();  // dies without unregistering
    slot.emplace(&log, "new");  // same address, same method: once taken for a repeat
    d.addEventListener("x", Listener::bind(&*slot, &Recorder::handle));
    // The dead owner's entry is gone and the new one has been accepted. Matching by address alone
    // would also leave one entry, but a dead one, which the log below rules out.
    EXPECT_EQ(d.listenerCount("x"), 1u);
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"new"}));
}

TEST(EventDispatcher, dispatchErasesTheListenersOfDeadOwners) {
    EventDispatcher d;
    // The reference count shows whether the callable still exists: one for this pointer and one
    // for the copy captured by the listener.
    auto captured = std::make_shared<int>(0);
    auto owner = std::make_unique<Recorder>(nullptr, "gone");
    int tag;
    d.addEventListener("x", Listener::of(owner.get(), &tag, [captured](Event&) {}));
    owner.reset();
    // The owner's death alone frees nothing. The entry stays until the dispatch comes across it.
    EXPECT_EQ(captured.use_count(), 2);
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(captured.use_count(), 1);  // the entry and its callable are gone, not just skipped
    EXPECT_FALSE(d.hasEventListener("x"));
}

namespace {
// Kept outside the object, because the relay is already destroyed when the result is stored. It
// starts as true, so only a real false from fire can satisfy the test.
bool lastFireSurvived = true;
// A model that answers a producer's event with one of its own.
struct Relay : EventDispatcher {
    void onInput(Event&) {
        Event out("out");
        // The object may be gone once fire returns, so nothing after it may use a member.
        lastFireSurvived = fire(out);
    }
};
}  // namespace

// The producer's call of a bound handler must not keep the handler's owner looking alive.
TEST(EventDispatcher, fireInsideABoundHandlerTellsThatItsOwnerDied) {
    EventDispatcher producer;
    auto relay = std::make_unique<Relay>();
    producer.addEventListener("in", Listener::bind(relay.get(), &Relay::onInput));
    int tag;
    relay->addEventListener("out", Listener::of(&producer, &tag, [&](Event&) { relay.reset(); }));
    Event in("in");
    // The chain runs inside this one call: "in" reaches onInput, which fires "out", whose listener
    // destroys the relay, and fire then returns false into a method whose object no longer exists.
    producer.dispatchEvent(in);
    EXPECT_EQ(relay, nullptr);
    EXPECT_FALSE(lastFireSurvived);
}
