/*
 * Checks a shared object wrapper against a live server on loopback, from its first synchronisation
 * to its unloading. A fixture prepares two server objects and a connection; a recording subclass
 * turns each synchronisation into a list of short texts that the tests wait for and compare. The
 * usual order is to connect the connection, build the manager with the connection's uri, call
 * connect() and run the loop until a list arrives. Changes are made from both ends, and the
 * server's subscriber list shows whether the wrapper has really let go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "base/net/RTMPConnection.h"
#include "base/net/RTMPConnectionEvent.h"
#include "base/net/SharedObjectManager.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/SyncEvent.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"

using base::net::RTMPConnection;
using base::net::RTMPPort;
using base::net::SharedObjectManager;
using kel::test::runUntil;
using platform::Value;
using platform::rtmp::Server;
using platform::rtmp::SyncEvent;
using Sync = std::vector<std::string>;

namespace {

class Connection : public RTMPConnection {
public:
    explicit Connection(std::uint16_t port) { _sequence = {{"rtmp", port}}; }
};

// A wrapper that writes down every synchronisation of its object as "code:name" texts.
class Recorder : public SharedObjectManager {
public:
    using SharedObjectManager::SharedObjectManager;
    // One inner list per synchronisation, so the size counts how often the wrapper was told and
    // not how many slots changed.
    std::vector<Sync> syncs;

protected:
    void _syncHandler(SyncEvent& e) override {
        Sync list;
        // A change without a slot name is written as its bare code, so a first synchronisation
        // reads "clear", "change:page".
        for (const auto& c : e.changeList()) list.push_back(c.code + (c.name.empty() ? "" : ":" + c.name));
        syncs.push_back(list);
    }
};

// The order of the members matters: the server must be listening before its port is passed to the
// connection. They are destroyed in reverse, so the connection goes before the server it talks to.
struct Fixture {
    Server server;
    std::uint16_t port = server.listen().value();
    Connection c{port};
    Fixture() {
        // The slots are filled before any client exists, so they are part of the first
        // synchronisation and do not arrive as later changes.
        server.sharedObject("slideSO").set("page", Value(3));
        server.sharedObject("chatSO").set("messageCount", Value(1));
    }
    // Returns false if the connection is not up when the wait ends, so callers assert on it before
    // building a manager.
    bool connect() {
        c.doConnect("127.0.0.1", "app", "room");
        return runUntil([&] { return c.connected(); });
    }
};

}  // namespace

TEST(SharedObjectManager, aNamedManagerFollowsItsObjectFromConstruction) {
    Fixture f;
    ASSERT_TRUE(f.connect());
    Recorder m(&f.c, "slideSO", f.c.uri());
    // A name given to the constructor creates the object at once, but it stays unconnected and its
    // slots read as null until connect() and the first synchronisation.
    ASSERT_NE(m.so(), nullptr);
    EXPECT_FALSE(m.connected());
    EXPECT_TRUE(m.persistent());
    EXPECT_FALSE(m.secured());
    EXPECT_TRUE(m.get("page").isNull());
    m.connect();
    EXPECT_TRUE(m.connected());
    ASSERT_TRUE(runUntil([&] { return !m.syncs.empty(); }));
    EXPECT_EQ(m.syncs[0], (Sync{"clear", "change:page"}));
    EXPECT_EQ(m.get("page"), Value(3));
    EXPECT_TRUE(m.get("never").isNull());

    // Written slots reach the server.
    m.set("page", Value(4));
    ASSERT_TRUE(runUntil([&] { return m.syncs.size() == 2; }));
    // The writer's own change comes back as "success"; "change" is the code for values that come
    // from the server's side.
    EXPECT_EQ(m.syncs[1], Sync{"success:page"});
    EXPECT_EQ(f.server.sharedObject("slideSO").get("page"), Value(4));
}

TEST(SharedObjectManager, closedWithoutRemovalTheSameObjectReconnectsAndSyncsAgain) {
    Fixture f;
    ASSERT_TRUE(f.connect());
    Recorder m(&f.c, "slideSO", f.c.uri());
    m.connect();
    ASSERT_TRUE(runUntil([&] { return !m.syncs.empty(); }));
    // Kept to show that close() only disconnects: the same object is there afterwards and can be
    // connected again.
    auto* object = m.so();
    m.close();
    EXPECT_FALSE(m.connected());
    EXPECT_EQ(m.so(), object);
    EXPECT_TRUE(m.get("page").isNull());  // the local copy is purged
    // The change below must happen with nobody subscribed. Otherwise it could arrive as an
    // ordinary change instead of in a full new synchronisation.
    ASSERT_TRUE(runUntil([&] { return f.server.sharedObject("slideSO").subscribers().empty(); }));
    f.server.sharedObject("slideSO").set("page", Value(9));
    m.connect();
    ASSERT_TRUE(runUntil([&] { return m.syncs.size() == 2; }));
    EXPECT_EQ(m.syncs[1], (Sync{"clear", "change:page"}));
    EXPECT_EQ(m.get("page"), Value(9));
}

TEST(SharedObjectManager, connectToReplacesTheObject) {
    Fixture f;
    ASSERT_TRUE(f.connect());
    // Without a name there is no object until the first connectTo.
    Recorder m(&f.c);
    EXPECT_EQ(m.so(), nullptr);
    EXPECT_TRUE(m.get("page").isNull());
    m.connectTo("slideSO", f.c.uri());
    ASSERT_TRUE(runUntil([&] { return m.syncs.size() == 1; }));
    // After the next connectTo this pointer is only compared by address, because the object behind
    // it has been dropped.
    auto* first = m.so();
    EXPECT_TRUE(base::events::Events::hasListener(first, SyncEvent::kType));

    m.connectTo("chatSO", f.c.uri());
    EXPECT_NE(m.so(), first);
    EXPECT_EQ(m.name(), "chatSO");
    ASSERT_TRUE(runUntil([&] { return m.syncs.size() == 2; }));
    EXPECT_EQ(m.syncs[1], (Sync{"clear", "change:messageCount"}));
    EXPECT_TRUE(m.get("page").isNull());
    // The first object was dropped and unsubscribed: its changes reach nobody.
    f.server.sharedObject("slideSO").set("page", Value(5));
    f.server.sharedObject("chatSO").set("messageCount", Value(2));
    ASSERT_TRUE(runUntil([&] { return m.syncs.size() == 3; }));
    kel::test::advance(100);
    // One first synchronisation for each of the two objects and one change of "messageCount" make
    // three; the 100 ms before this give a stray one time to show.
    EXPECT_EQ(m.syncs.size(), 3u);
    EXPECT_EQ(m.syncs[2], Sync{"change:messageCount"});
    EXPECT_EQ(f.server.sharedObject("slideSO").subscribers().size(), 0u);
}

// Asked while the connection is still connecting, the object synchronises once it is up.
TEST(SharedObjectManager, connectingBeforeTheConnectionIsUp) {
    Fixture f;
    f.c.doConnect("127.0.0.1", "app", "room");
    Recorder m(&f.c, "chatSO", f.c.uri());
    m.connect();
    // True as soon as connect() has been called, before any data has come, so it does not say that
    // the slots can be read.
    EXPECT_TRUE(m.connected());
    ASSERT_TRUE(runUntil([&] { return !m.syncs.empty(); }));
    EXPECT_EQ(m.get("messageCount"), Value(1));
}

TEST(SharedObjectManager, unloadLeavesNothing) {
    Fixture f;
    ASSERT_TRUE(f.connect());
    Recorder m(&f.c, "slideSO", f.c.uri());
    m.connect();
    ASSERT_TRUE(runUntil([&] { return !m.syncs.empty(); }));
    m.unload();
    EXPECT_EQ(m.so(), nullptr);
    EXPECT_EQ(m.connection(), nullptr);
    EXPECT_FALSE(m.connected());
    // Both calls come after unload and must do nothing: there is neither an object nor a
    // connection left to use.
    m.connect();
    m.set("page", Value(1));
    EXPECT_FALSE(m.connected());
    ASSERT_TRUE(runUntil([&] { return f.server.sharedObject("slideSO").subscribers().empty(); }));
}

// A synchronisation that the connection applies in parts reaches the wrapper once, whole, at its
// last part: its first history keeps every slot, wherever the counter lies.
TEST(SharedObjectManager, aSynchronisationInPartsReachesTheWrapperWhole) {
    Fixture f;
    for (int i = 1; i <= 6; ++i) f.server.sharedObject("chatSO").set("c_" + std::to_string(i), Value(i));
    ASSERT_TRUE(f.connect());
    // Has to be set before the manager connects, because it decides how the first synchronisation
    // is cut up. Seven slots do not fit into a slice of 2, so several parts are needed.
    f.c.netConnection()->settings().sharedObjectSlice = 2;
    Recorder m(&f.c, "chatSO", f.c.uri());
    m.connect();
    ASSERT_TRUE(runUntil([&] { return !m.syncs.empty(); }));
    // Runs on after the first list has arrived: if parts were passed on one by one, the later ones
    // would now raise the count above 1.
    platform::runtime::Runtime::get().runFor(50);
    ASSERT_EQ(m.syncs.size(), 1u);
    // The slots appear in the order they were set on the server: "messageCount" from the fixture,
    // then "c_1" to "c_6" from the loop.
    EXPECT_EQ(m.syncs[0], (Sync{"clear", "change:messageCount", "change:c_1", "change:c_2", "change:c_3", "change:c_4",
                                "change:c_5", "change:c_6"}));
}
