#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "support/LogCapture.h"

using base::events::Events;
using platform::events::Capture;
using platform::events::Event;
using platform::events::EventDispatcher;
using platform::events::Listener;
using platform::events::Trackable;

namespace {
struct Probe : Trackable {
    std::vector<std::string>* log;
    std::string name;
    Probe(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void onEvent(Event& e) { log->push_back(name + ":" + e.type()); }
    void onOther(Event& e) { log->push_back(name + "/other:" + e.type()); }
};

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override { Events::SHOW_WARNING = false; }
    void TearDown() override {
        Events::removeAllListeners();
        Events::SHOW_WARNING = true;
        Events::setRaiseErrors(true);
    }
    std::vector<std::string> log;
    Probe a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
};

void fire(EventDispatcher& d, const std::string& type) {
    Event e(type);
    d.dispatchEvent(e);
}
}  // namespace

TEST_F(EventsTest, sameListenerTwiceIsOneRegistrationAndTwoEntries) {
    EventDispatcher d;
    Listener la = Listener::bind(&a, &Probe::onEvent);
    Events::addListener(&d, "x", la);
    Events::addListener(&d, "x", la);
    EXPECT_EQ(d.listenerCount("x"), 1u);
    ASSERT_EQ(Events::getMap().count(&d), 1u);
    EXPECT_EQ(Events::getMap().at(&d).types.at(0).listeners.size(), 2u);
    EXPECT_TRUE(Events::hasListener(&d, "x", &la));

    Events::removeListener(&d, "x", la);
    EXPECT_FALSE(Events::hasListener(&d, "x"));
    EXPECT_EQ(Events::getMap().count(&d), 0u);
    EXPECT_EQ(d.listenerCount("x"), 0u);
    fire(d, "x");
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, countsTypesAndTracesThemInOrder) {
    EventDispatcher d;
    Events::addListeners(&d, {{"first", Listener::bind(&a, &Probe::onEvent)},
                              {"first", Listener::bind(&b, &Probe::onEvent)},
                              {"first", Listener::bind(&c, &Probe::onEvent)},
                              {"second", Listener::bind(&a, &Probe::onEvent)}});
    EXPECT_EQ(Events::getMap().at(&d).numListeners, 2u);
    EXPECT_EQ(Events::objectTrace(&d),
              "[object platform::events::EventDispatcher] has 2 listeners \n\t3 listeners of first, 1 listeners of second");
    EXPECT_NE(Events::deepTrace().find("Total Listeners: 2"), std::string::npos);
    EventDispatcher never;
    EXPECT_EQ(Events::objectTrace(&never),
              "[object platform::events::EventDispatcher] has no listeners in EventManager (or gc got it)\n");
}

TEST_F(EventsTest, unfilteredRemovalWarnsAndEmptiesEverything) {
    kel::test::LogCapture capture;
    EventDispatcher d1, d2;
    Events::addListener(&d1, "x", Listener::bind(&a, &Probe::onEvent));
    Events::addListener(&d2, "y", Listener::bind(&b, &Probe::onEvent), Capture::Yes);
    Events::SHOW_WARNING = true;
    Events::removeAllListeners();
    ASSERT_EQ(capture.of("Events").size(), 1u);
    EXPECT_EQ(capture.of("Events")[0].priority, static_cast<int>(base::console::Console::Level::Warn));
    EXPECT_EQ(capture.of("Events")[0].text().rfind("Events warning! A call to removeAllListeners had all null", 0), 0u);
    EXPECT_TRUE(Events::getMap().empty());
    // Capture registrations leave the dispatcher as well.
    EXPECT_FALSE(d1.hasEventListener("x"));
    EXPECT_FALSE(d2.hasEventListener("y"));

    Events::SHOW_WARNING = false;
    Events::removeAllListeners();
    EXPECT_EQ(capture.of("Events").size(), 1u);
}

TEST_F(EventsTest, filteredRemovals) {
    kel::test::LogCapture capture;
    EventDispatcher d1, d2, untouched;
    Listener la = Listener::bind(&a, &Probe::onEvent);
    Events::addListeners(&d1, {{"x", la}, {"y", la}, {"y", Listener::bind(&b, &Probe::onEvent)}});
    Events::addListeners(&d2, {{"x", Listener::bind(&c, &Probe::onEvent)}, {"z", la}});

    Events::removeAllListeners(&untouched);  // never recorded: nothing, silently
    EXPECT_TRUE(capture.lines.empty());

    // One handler off every type of one dispatcher; the types it empties go.
    Events::removeAllListeners(&d1, std::nullopt, &la);
    EXPECT_FALSE(Events::hasListener(&d1, "x"));
    EXPECT_TRUE(Events::hasListener(&d1, "y"));
    EXPECT_FALSE(Events::hasListener(&d1, "y", &la));
    EXPECT_EQ(Events::getMap().at(&d1).numListeners, 1u);
    EXPECT_TRUE(Events::hasListener(&d2, "z", &la));

    // One type off every dispatcher.
    Events::addListener(&d1, "x", la);
    Events::removeAllListeners(nullptr, "x");
    EXPECT_FALSE(Events::hasListener(&d1, "x"));
    EXPECT_FALSE(Events::hasListener(&d2, "x"));
    EXPECT_TRUE(Events::hasListener(&d1, "y"));
    EXPECT_TRUE(Events::hasListener(&d2, "z"));
    fire(d1, "y");
    fire(d2, "z");
    fire(d2, "x");
    EXPECT_EQ(log, (std::vector<std::string>{"b:y", "a:z"}));
}

TEST_F(EventsTest, pairWithoutListenerFailsByBuildKind) {
    EventDispatcher d;
    const Events::ListenerPairs odd{{"x", Listener::bind(&a, &Probe::onEvent)}, {"y", Listener()}};

    Events::setRaiseErrors(true);
    EXPECT_THROW(Events::addListeners(&d, odd), std::runtime_error);
    EXPECT_TRUE(Events::hasListener(&d, "x"));

    Events::removeAllListeners(&d);
    Events::setRaiseErrors(false);
    kel::test::LogCapture capture;
    Events::addListeners(&d, odd);
    EXPECT_TRUE(Events::hasListener(&d, "x"));
    EXPECT_FALSE(Events::hasListener(&d, "y"));
    ASSERT_EQ(capture.of("Events").size(), 1u);
    EXPECT_EQ(capture.of("Events")[0].text().rfind("addListener: std::invalid_argument: no listener", 0), 0u);
    EXPECT_EQ(capture.of("Events")[0].priority, static_cast<int>(base::console::Console::Level::Fatal));

    capture.lines.clear();
    Events::addListener(nullptr, "x", Listener::bind(&a, &Probe::onEvent));
    ASSERT_EQ(capture.of("Events").size(), 1u);
    EXPECT_NE(capture.of("Events")[0].text().find("no dispatcher"), std::string::npos);
}

TEST_F(EventsTest, booksOnlyAndDispatcherOnlyChanges) {
    EventDispatcher d;
    Listener la = Listener::bind(&a, &Probe::onEvent);
    Events::addListener(&d, "x", la, Capture::No, 0, true, /*actuallyAddListener=*/false);
    EXPECT_TRUE(Events::hasListener(&d, "x"));
    EXPECT_FALSE(d.hasEventListener("x"));
    // The dispatcher has no listener for the type: a clean-up drops the books of it.
    Events::cleanUpObject(&d);
    EXPECT_FALSE(Events::hasListener(&d, "x"));

    // A type removed behind the registry's back is cleaned up whole, not one listener at a time.
    Events::addListeners(&d, {{"y", la}, {"y", Listener::bind(&b, &Probe::onEvent)}});
    d.removeAllEventListeners();
    Events::cleanUp();
    EXPECT_EQ(Events::getMap().count(&d), 0u);
}

TEST_F(EventsTest, removingDuringDispatchStopsTheRest) {
    EventDispatcher d;
    int tag = 0;
    Events::addListener(&d, "x", Listener::of(&tag, &tag, [&](Event&) {
                            log.push_back("remover");
                            Events::removeAllListeners(&d);
                        }));
    Events::addListener(&d, "x", Listener::bind(&a, &Probe::onEvent));
    fire(d, "x");
    EXPECT_EQ(log, (std::vector<std::string>{"remover"}));
    EXPECT_EQ(Events::getMap().count(&d), 0u);
}

TEST_F(EventsTest, dispatcherDestroyedByItsListenerLeavesNoRecord) {
    auto d = std::make_unique<EventDispatcher>();
    EventDispatcher* raw = d.get();
    int tag = 0;
    Events::addListener(raw, "x", Listener::of(&tag, &tag, [&](Event&) {
                            log.push_back("destroyer");
                            d.reset();
                        }));
    Events::addListener(raw, "x", Listener::bind(&a, &Probe::onEvent));
    fire(*raw, "x");
    EXPECT_EQ(log, (std::vector<std::string>{"destroyer"}));
    // The dead dispatcher is never reached again, whatever is asked about it.
    EXPECT_FALSE(Events::hasListener(raw, "x"));
    Events::removeAllListeners(raw);
    Events::removeListener(raw, "x", Listener::bind(&a, &Probe::onEvent));
    EXPECT_EQ(Events::getMap().count(raw), 0u);
    EXPECT_EQ(Events::objectTrace(raw), "[object] has no listeners in EventManager (or gc got it)\n");
}

TEST_F(EventsTest, aDeadOwnersListenerGivesWayToANewOwnerAtItsAddress) {
    EventDispatcher d;
    std::optional<Probe> slot;
    slot.emplace(&log, "old");
    Events::addListener(&d, "x", Listener::bind(&*slot, &Probe::onEvent));
    slot.reset();
    slot.emplace(&log, "new");
    Events::addListener(&d, "x", Listener::bind(&*slot, &Probe::onEvent));
    EXPECT_EQ(d.listenerCount("x"), 1u);
    EXPECT_EQ(Events::getMap().at(&d).types.at(0).listeners.size(), 1u);
    fire(d, "x");
    EXPECT_EQ(log, (std::vector<std::string>{"new:x"}));
}

TEST_F(EventsTest, subscriptionKeepsTheBooksUntilReleased) {
    auto d = std::make_unique<EventDispatcher>();
    int n = 0;
    auto s = Events::subscribe(d.get(), "x", [&] { ++n; });
    auto t = Events::subscribe(d.get(), "y", Listener::bind(&a, &Probe::onEvent));
    EXPECT_TRUE(Events::hasListener(d.get(), "x"));
    EXPECT_EQ(Events::getMap().at(d.get()).numListeners, 2u);
    fire(*d, "x");
    s.reset();
    fire(*d, "x");
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(Events::hasListener(d.get(), "x"));
    EXPECT_FALSE(d->hasEventListener("x"));
    EXPECT_TRUE(Events::hasListener(d.get(), "y"));
    d.reset();
    t.reset();  // after its dispatcher: nothing to undo
    EXPECT_TRUE(Events::getMap().empty());
}
