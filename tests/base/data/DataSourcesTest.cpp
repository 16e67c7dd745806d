#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/data/DataSources.h"

using base::data::DataSources;
using base::events::Events;
using platform::events::Event;
using platform::events::EventDispatcher;
using platform::events::Listener;
using platform::events::Trackable;

namespace {
struct Model : Trackable {
    std::vector<std::string> seen;
    void onA(Event& e) { seen.push_back("A:" + e.type()); }
    void onB(Event& e) { seen.push_back("B:" + e.type()); }
};
void fire(EventDispatcher& d, const std::string& type) {
    Event e(type);
    d.dispatchEvent(e);
}
}  // namespace

TEST(DataSources, producerAddedTwiceKeepsBothListsAndCountsOnce) {
    EventDispatcher producer;
    Model m;
    DataSources sources;
    sources.add(&producer, {{"one", Listener::bind(&m, &Model::onA)}});
    sources.add(&producer, {{"two", Listener::bind(&m, &Model::onB)}});
    EXPECT_EQ(sources.length(), 1u);
    fire(producer, "one");
    fire(producer, "two");
    EXPECT_EQ(m.seen, (std::vector<std::string>{"A:one", "B:two"}));

    sources.remove(&producer);
    EXPECT_EQ(sources.length(), 0u);
    EXPECT_FALSE(producer.hasEventListener("one"));
    EXPECT_FALSE(producer.hasEventListener("two"));
    EXPECT_FALSE(Events::hasListener(&producer, "one"));

    EventDispatcher stranger;
    sources.add(&producer, {});  // an empty list still counts
    sources.remove(&stranger);
    EXPECT_EQ(sources.length(), 1u);
}

TEST(DataSources, detachesOnDestructionAndSkipsDeadProducers) {
    Model m;
    EventDispatcher kept;
    auto gone = std::make_unique<EventDispatcher>();
    {
        DataSources sources;
        sources.add(&kept, {{"x", Listener::bind(&m, &Model::onA)}});
        sources.add(gone.get(), {{"x", Listener::bind(&m, &Model::onA)}});
        gone.reset();
        EXPECT_EQ(sources.length(), 2u);
    }
    EXPECT_FALSE(kept.hasEventListener("x"));
    EXPECT_TRUE(Events::getMap().empty());
}
