/*
 * Checks remote shared objects from the wire format up to several clients following one server
 * object. In the network tests a Server or RawServer listens on loopback, a RemoteSharedObject
 * subscribes through its Connection, and each update comes back as a sync event whose change list
 * is compared as text. The sync lists are the shared record: tests wait for their length, then
 * read the newest entry, so each wait must finish before the next change is made. Other tests use
 * the connection checks, Slots and the message reader directly, without turning the loop.
 */
#include <gtest/gtest.h>

#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Harness.h"
#include "platform/rtmp/Log.h"
#include "platform/rtmp/RemoteSharedObject.h"
#include "platform/rtmp/SharedObjectMessage.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/Slots.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/rtmp/SyncEvent.h"
#include "support/Loop.h"

using namespace platform;
using namespace platform::rtmp;
using kel::test::runUntil;

namespace {

// One subscriber: its connection, its object and the syncs it saw, as "code:name" texts.
struct Subscriber {
    // Declared before `so`, so the object is destroyed while its connection still exists.
    Connection connection;
    std::unique_ptr<RemoteSharedObject> so;
    std::vector<std::vector<std::string>> syncs;
    // The encoding is set before connect(), and the listener is added before the subscription so
    // that the first sync is not missed. The listener captures `this`, so a Subscriber must not
    // move. The constructor uses EXPECT_TRUE because the ASSERT macros return from the function,
    // which a constructor does not allow.
    Subscriber(const std::string& uri, unsigned encoding) {
        connection.setObjectEncoding(encoding);
        connection.connect(uri);
        so = std::make_unique<RemoteSharedObject>("chatSO", uri);
        so->addEventListener(SyncEvent::kType, events::Listener::of(this, this, [this](events::Event& e) {
                                 std::vector<std::string> list;
                                 // The cast holds because the listener is registered for
                                 // SyncEvent::kType. An entry without a name, such as "clear", is
                                 // recorded without a colon.
                                 for (const auto& c : static_cast<SyncEvent&>(e).changeList())
                                     list.push_back(c.code + (c.name.empty() ? "" : ":" + c.name));
                                 syncs.push_back(list);
                             }));
        // Asked before the connection is up: it subscribes once it is.
        EXPECT_TRUE(so->connect(&connection));
    }
};

using Sync = std::vector<std::string>;

}  // namespace

TEST(SharedObject, subscribersFollowEveryChangeFromTheirFirstFullSync) {
    kel::test::RealClock real;
    Server server;
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(server.listen().value()) + "/app";
    server.sharedObject("chatSO").set("topic", Value("hello"));
    server.sharedObject("chatSO").set("count", Value(2));
    // The server refuses any change of "locked".
    server.setOnChange([](ServerClient&, const std::string&, const std::string& slot, const Value&) {
        return slot != "locked";
    });
    // The server's own write goes through although the hook refuses this slot: the hook judges
    // changes made by clients. It is the third write, hence version 3 below.
    server.sharedObject("chatSO").set("locked", Value(1));

    Subscriber a(uri, 0), b(uri, 3), c(uri, 0);
    ASSERT_TRUE(runUntil([&] { return !a.syncs.empty() && !b.syncs.empty() && !c.syncs.empty(); }));
    for (auto* s : {&a, &b, &c}) {
        // The first sync starts with "clear" and then lists the slots in the order they were set,
        // whichever encoding the subscriber uses.
        EXPECT_EQ(s->syncs[0], (Sync{"clear", "change:topic", "change:count", "change:locked"}));
        EXPECT_EQ(s->so->get("topic"), Value("hello"));
        EXPECT_EQ(s->so->version(), 3u);
        EXPECT_TRUE(s->so->connected());
    }

    a.so->setProperty("topic", Value("news"));
    ASSERT_TRUE(runUntil([&] { return a.syncs.size() == 2 && b.syncs.size() == 2 && c.syncs.size() == 2; }));
    // The subscriber that made the change gets "success" while the others get "change". The write
    // raises the version from 3 to 4 for all of them.
    EXPECT_EQ(a.syncs[1], Sync{"success:topic"});
    EXPECT_EQ(b.syncs[1], Sync{"change:topic"});
    EXPECT_EQ(b.so->get("topic"), Value("news"));
    EXPECT_EQ(server.sharedObject("chatSO").get("topic"), Value("news"));
    EXPECT_EQ(c.so->version(), 4u);

    b.so->setProperty("locked", Value(2));
    // The local copy shows the new value at once, before the server has answered. The rejection
    // then brings the server's value 1 back.
    EXPECT_EQ(b.so->get("locked"), Value(2));
    ASSERT_TRUE(runUntil([&] { return b.syncs.size() == 3; }));
    EXPECT_EQ(b.syncs[2], Sync{"reject:locked"});
    EXPECT_EQ(b.so->get("locked"), Value(1));

    c.so->deleteProperty("count");
    // The counts now differ: only `b` received the rejection, so it is one sync ahead of the other
    // two from here on.
    ASSERT_TRUE(runUntil([&] { return c.syncs.size() == 3 && a.syncs.size() == 3 && b.syncs.size() == 4; }));
    EXPECT_EQ(c.syncs[2], Sync{"success:count"});
    EXPECT_EQ(a.syncs[2], Sync{"delete:count"});
    EXPECT_TRUE(a.so->get("count").isUndefined());

    server.sharedObject("chatSO").set("topic", Value("from the server"));
    ASSERT_TRUE(runUntil([&] { return a.syncs.size() == 4 && b.syncs.size() == 5 && c.syncs.size() == 4; }));
    EXPECT_EQ(c.syncs[3], Sync{"change:topic"});

    // Messages the server sends on the object are logged and ignored.
    std::vector<std::string> lines;
    platform::runtime::setLogHook([&](LogLevel, std::string_view, const std::string& l) { lines.push_back(l); });
    server.sharedObject("chatSO").send("onMessage", {Value("hi")});
    // Three lines are expected, one from each subscriber. The result is kept in a variable so that
    // the hook, which refers to the local `lines`, is removed before anything can leave the test.
    const bool logged = runUntil([&] { return lines.size() >= 3; });
    platform::runtime::setLogHook({});
    EXPECT_TRUE(logged);
    EXPECT_EQ(a.syncs.size(), 4u);

    // Clearing purges the local copy; connecting again brings every slot back.
    a.so->clear();
    EXPECT_TRUE(a.so->get("topic").isUndefined());
    EXPECT_FALSE(a.so->connected());
    ASSERT_TRUE(a.so->connect(&a.connection));
    ASSERT_TRUE(runUntil([&] { return a.syncs.size() == 5; }));
    // "count" is absent because it was deleted earlier; the other two slots come in their old
    // order.
    EXPECT_EQ(a.syncs[4], (Sync{"clear", "change:topic", "change:locked"}));
    EXPECT_EQ(a.so->get("topic"), Value("from the server"));
}

TEST(SharedObject, theServersChangesInOneUpdateArriveAsOneSync) {
    kel::test::RealClock real;
    Server server;
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(server.listen().value()) + "/app";
    server.sharedObject("chatSO").set("old", Value(1));
    Subscriber a(uri, 3);
    ASSERT_TRUE(runUntil([&] { return a.syncs.size() == 1; }));
    // A slot paired with an empty value is a removal. "never" does not exist, so it adds no entry,
    // and the other three changes share one sync and one version step, from 1 to 2.
    server.sharedObject("chatSO").update({{"page", Value(2)}, {"file", Value("p2")}, {"old", {}}, {"never", {}}});
    ASSERT_TRUE(runUntil([&] { return a.syncs.size() == 2; }));
    EXPECT_EQ(a.syncs[1], (Sync{"change:page", "change:file", "delete:old"}));
    EXPECT_EQ(a.so->get("file"), Value("p2"));
    EXPECT_EQ(server.sharedObject("chatSO").version(), 2u);
    // Nothing to change sends nothing.
    server.sharedObject("chatSO").update({{"never", {}}});
    EXPECT_EQ(server.sharedObject("chatSO").version(), 2u);
}

TEST(SharedObject, connectChecksTheConnection) {
    // The refusals come straight from connect(), with no turn of the loop: a null connection, one
    // connected to "null", which has no server behind it, and one whose address differs from the
    // object's.
    Connection none;
    RemoteSharedObject so("x", "rtmp://127.0.0.1/app");
    EXPECT_FALSE(so.connect(nullptr));
    none.connect("null");
    EXPECT_FALSE(so.connect(&none));
    Connection other;
    other.connect("rtmp://127.0.0.1:1/elsewhere");
    EXPECT_FALSE(so.connect(&other));
    EXPECT_TRUE(so.get("anything").isUndefined());
}

// The subscription holds the runtime's busy token: on the virtual clock the loop waits for the
// server instead of jumping to the deadline.
TEST(SharedObject, theFirstSyncArrivesOnTheVirtualClock) {
    // No RealClock is declared here, which is the point of the test. With time jumping ahead
    // whenever the loop is idle, the wait would run out before the loopback traffic arrived.
    Server server;
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(server.listen().value()) + "/app";
    server.sharedObject("chatSO").set("topic", Value("hello"));
    Subscriber a(uri, 3);
    ASSERT_TRUE(runUntil([&] { return !a.syncs.empty(); }));
    EXPECT_EQ(a.syncs[0], (Sync{"clear", "change:topic"}));
    a.so->setProperty("topic", Value("news"));
    ASSERT_TRUE(runUntil([&] { return a.syncs.size() == 2; }));
    EXPECT_EQ(a.syncs[1], Sync{"success:topic"});
}

TEST(SharedObject, aSubscriptionTheServerNeverAnswersEndsInAFailedStatus) {
    kel::test::rtmp::RawServer server(kel::test::rtmp::acceptingThenSilent(), false);
    Settings settings;
    settings.requestTimeoutMs = 5000;
    Connection connection(settings);
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app";
    connection.connect(uri);
    ASSERT_TRUE(runUntil([&] { return connection.connected(); }));
    RemoteSharedObject so("chatSO", uri);
    std::vector<std::string> codes;
    auto sub = so.subscribe(StatusEvent::kType, [&](StatusEvent& e) { codes.push_back(e.code()); });
    // Taken after the connection is up, so that only the wait for the subscription is measured
    // against the 5000 ms.
    const auto start = platform::runtime::Runtime::get().now();
    ASSERT_TRUE(so.connect(&connection));
    ASSERT_TRUE(runUntil([&] { return !codes.empty(); }, 60000));
    EXPECT_EQ(codes, std::vector<std::string>{"NetConnection.Call.Failed"});
    EXPECT_GE(platform::runtime::Runtime::get().now() - start, 5000);
    EXPECT_FALSE(so.connected());
    // The failure must give the busy token back as well; one left behind would keep the virtual
    // clock waiting for an answer that does not come.
    EXPECT_EQ(platform::runtime::Runtime::get().busyCount(), 0);
}

// A second object of a name would take the first one's messages: it is refused until the
// first lets go of the name.
TEST(SharedObject, oneObjectOfANamePerConnection) {
    Connection connection;
    // Nothing has to answer on this port. The loop is not turned, and connect() on an object
    // accepts a connection that is still being set up, so only the claim on the name is tested.
    connection.connect("rtmp://127.0.0.1:1/app");
    auto first = std::make_unique<RemoteSharedObject>("chatSO", "rtmp://127.0.0.1:1/app");
    RemoteSharedObject second("chatSO", "rtmp://127.0.0.1:1/app");
    RemoteSharedObject other("slideSO", "rtmp://127.0.0.1:1/app");
    ASSERT_TRUE(first->connect(&connection));
    EXPECT_TRUE(first->connect(&connection));  // the same object again
    EXPECT_FALSE(second.connect(&connection));
    EXPECT_TRUE(other.connect(&connection));
    first->close();
    EXPECT_TRUE(second.connect(&connection));
    // The rule works in both directions: after close() the first object has no prior right and
    // waits for the second to let go.
    EXPECT_FALSE(first->connect(&connection));
    second.close();
    ASSERT_TRUE(first->connect(&connection));
    // Destroying an object frees its name just as close() does.
    first.reset();
    EXPECT_TRUE(second.connect(&connection));
}

// Every event of a message is read with reference tables of its own: records of one shape in
// several slots, as a first sync brings them, read back in AMF3.
TEST(SharedObject, recordsOfOneShapeInOneMessageReadBack) {
    using EventType = SharedObjectMessage::EventType;
    // Both records share the class name, the member names and the string "a". AMF3 writes repeats
    // of these as references into tables, so a reader whose tables start or end elsewhere than the
    // writer's would resolve them to the wrong entry.
    const Value first = Value::object({{"senderID", 1}, {"message", "a"}}, "Entry");
    const Value second = Value::object({{"senderID", 2}, {"message", "a"}}, "Entry");
    for (const auto encoding : {amf::Encoding::Amf0, amf::Encoding::Amf3}) {
        SharedObjectMessage m{"chatSO", 4, true, {}};
        m.events.push_back({EventType::Change, "c_0", first, {}});
        m.events.push_back({EventType::Change, "c_1", second, {}});
        // A sent message uses the list `values` in place of a name and a single value. Its two
        // records again repeat one shape, this time inside one event.
        m.events.push_back({EventType::SendMessage, {}, {}, {Value("onNote"), first, second}});
        std::string error;
        const auto back = SharedObjectMessage::from(m.toMessage(encoding, 3), &error);
        ASSERT_TRUE(back) << error;
        ASSERT_EQ(back->events.size(), 3u);
        EXPECT_EQ(back->events[0].value, first);
        EXPECT_EQ(back->events[1].value, second);
        EXPECT_EQ(back->events[2].values, (std::vector<Value>{Value("onNote"), first, second}));
    }
}

// Slots keep the order of their first insertion: a change stays in place, a removed slot leaves
// the object and comes back last.
TEST(SharedObject, slotsKeepTheirOrderThroughChangesAndRemovals) {
    Slots slots;
    // set() returns the value it replaces, which is undefined for a new slot; changing "b" below
    // returns the old 2.
    EXPECT_TRUE(slots.set("a", Value(1)).isUndefined());
    slots.set("b", Value(2));
    slots.set("c", Value(3));
    slots.set("d", Value(4));
    EXPECT_EQ(slots.set("b", Value(20)), Value(2));
    EXPECT_EQ(slots.take("a"), Value(1));
    EXPECT_EQ(slots.take("c"), Value(3));
    // Taking a slot that is gone yields a false result and leaves the rest as it is.
    EXPECT_FALSE(slots.take("c"));
    EXPECT_TRUE(slots.get("c").isUndefined());
    slots.set("a", Value(10));
    // Two slots ahead of "d" have been removed by now, so this checks that lookup by name still
    // finds it. From a, b, c, d the order has become b, d, and then b, d, a once "a" returns.
    EXPECT_EQ(slots.get("d"), Value(4));
    EXPECT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots.data(), Value::object({{"b", Value(20)}, {"d", Value(4)}, {"a", Value(10)}}));
    EXPECT_TRUE(slots.data().has("a"));
    // Added after data() has been read, so the object handed out next must show the new slot as
    // well, in last place.
    EXPECT_TRUE(slots.set("e", Value(5)).isUndefined());
    EXPECT_EQ(slots.get("a"), Value(10));
    EXPECT_EQ(slots.data().asObject().properties.back().first, "e");
    slots.clear();
    EXPECT_EQ(slots.size(), 0u);
    EXPECT_EQ(slots.data(), Value::object());
}

// A message longer than the connection's slice arrives as several syncs over several turns of
// the loop, in order: a timer set in the first one runs before the last, and a later message
// follows the last part.
TEST(SharedObject, aLargeSynchronisationArrivesInPartsThatLetTheLoopRun) {
    kel::test::RealClock real;
    Server server;
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(server.listen().value()) + "/app";
    for (int i = 1; i <= 9; ++i) server.sharedObject("chatSO").set("s" + std::to_string(i), Value(i));
    Subscriber a(uri, 3);
    // Set after connect() was called but before the loop has turned, so it already holds for the
    // first message.
    a.connection.settings().sharedObjectSlice = 4;
    bool ticked = false;
    std::size_t tickedAt = 0;
    platform::runtime::Handle tick;
    // Runs after the Subscriber's own listener, which was added first, so a.syncs already counts
    // the sync being handled. At size 1 it makes a later change and sets the timer; at size 5,
    // reached only after the second connect, it closes the object in the middle of a message.
    a.so->addEventListener(SyncEvent::kType, events::Listener::of(&a, &ticked, [&](events::Event&) {
                               if (a.syncs.size() == 5) a.so->close();
                               if (a.syncs.size() != 1) return;
                               server.sharedObject("chatSO").set("late", Value(0));
                               tick = platform::runtime::Runtime::get().setTimeout(0, [&] {
                                   ticked = true;
                                   tickedAt = a.syncs.size();
                               });
                           }));
    ASSERT_TRUE(runUntil([&] { return a.syncs.size() == 4; }));
    // The ten entries arrive as 3, 4 and 3 with a slice of 4: the first part also spends a place
    // on an event that adds no entry to the change list.
    EXPECT_EQ(a.syncs[0], (Sync{"clear", "change:s1", "change:s2"}));
    EXPECT_EQ(a.syncs[1], (Sync{"change:s3", "change:s4", "change:s5", "change:s6"}));
    EXPECT_EQ(a.syncs[2], (Sync{"change:s7", "change:s8", "change:s9"}));
    EXPECT_EQ(a.syncs[3], (Sync{"change:late"}));
    EXPECT_TRUE(ticked);
    // The timer saw fewer than 3 syncs, so it ran between two parts. A message handled in one turn
    // would have left it waiting until all the parts were in.
    EXPECT_LT(tickedAt, 3u);
    // Nine writes before the subscription and "late" after it make version 10, and as many slots.
    EXPECT_EQ(a.so->version(), 10u);
    EXPECT_EQ(a.so->data().size(), 10u);

    // Closed between two parts, the rest of a message is dropped.
    a.so->clear();
    ASSERT_TRUE(a.so->connect(&a.connection));
    ASSERT_TRUE(runUntil([&] { return a.syncs.size() == 5; }));
    // Gives the remaining parts time to arrive if they had not been dropped. Only the first part
    // was applied, which held "s1" and "s2", hence two slots.
    platform::runtime::Runtime::get().runFor(50);
    EXPECT_EQ(a.syncs.size(), 5u);
    EXPECT_EQ(a.so->data().size(), 2u);
}

// The server role holds at most `maxSharedObjectSlots` slots in one object: a client's new slot
// past it is refused, a change of a held slot is not.
TEST(SharedObject, theServerRefusesANewSlotPastItsCap) {
    kel::test::RealClock real;
    Settings settings;
    settings.maxSharedObjectSlots = 2;
    Server server(settings);
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(server.listen().value()) + "/app";
    server.sharedObject("chatSO").set("a", Value(1));
    Subscriber s(uri, 3);
    ASSERT_TRUE(runUntil([&] { return s.syncs.size() == 1; }));
    // Brings the object to its cap: "a" from the server and "b" from the client make two.
    s.so->setProperty("b", Value(2));
    ASSERT_TRUE(runUntil([&] { return s.syncs.size() == 2; }));
    std::vector<std::string> lines;
    // Installed only now, so that the lines counted below come from the request for "c". It is
    // removed before the ASSERT, which could otherwise return with the hook still pointing at
    // `lines`.
    platform::runtime::setLogHook([&](LogLevel, std::string_view, const std::string& l) { lines.push_back(l); });
    s.so->setProperty("c", Value(3));
    const bool refused = runUntil([&] { return s.syncs.size() == 3; });
    platform::runtime::setLogHook({});
    ASSERT_TRUE(refused);
    EXPECT_EQ(s.syncs[2], Sync{"reject:c"});
    // The refused slot disappears from the client's copy too, as there is no server value to go
    // back to.
    EXPECT_TRUE(s.so->get("c").isUndefined());
    EXPECT_FALSE(server.sharedObject("chatSO").has("c"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("slot over the cap") != std::string::npos; }),
              1);
    s.so->setProperty("a", Value(10));
    ASSERT_TRUE(runUntil([&] { return s.syncs.size() == 4; }));
    EXPECT_EQ(s.syncs[3], Sync{"success:a"});
}

// A message read a few events at a time reads as it does at once, and an event that does not
// decode fails the message wherever it lies.
TEST(SharedObject, aMessageReadInPartsReadsAsAWhole) {
    using EventType = SharedObjectMessage::EventType;
    SharedObjectMessage m{"chatSO", 7, true, {}};
    m.events.push_back({EventType::Clear, {}, {}, {}});
    for (int i = 0; i < 5; ++i)
        m.events.push_back({EventType::Change, "s" + std::to_string(i), Value::object({{"n", i}}), {}});
    const Message wire = m.toMessage(amf::Encoding::Amf3, 3);
    // The reader gets a copy, since `wire` is read as a whole and cut further down.
    SharedObjectReader reader(Message{wire});
    std::size_t steps = 0;
    while (!reader.done()) {
        ASSERT_TRUE(reader.read(2)) << reader.error();
        ++steps;
    }
    // Six events, one clear and five changes, read two at a time take three steps. done() is true
    // right after the last event, with no empty fourth read.
    EXPECT_EQ(steps, 3u);
    const auto whole = SharedObjectMessage::from(wire);
    ASSERT_TRUE(whole);
    EXPECT_EQ(reader.message().name, "chatSO");
    EXPECT_EQ(reader.message().version, 7u);
    ASSERT_EQ(reader.message().events.size(), whole->events.size());
    for (std::size_t i = 0; i < whole->events.size(); ++i) {
        EXPECT_EQ(reader.message().events[i].name, whole->events[i].name);
        EXPECT_EQ(reader.message().events[i].value, whole->events[i].value);
    }

    Message cut = wire;
    // Only the end is lost, so the damage lies in the sixth event: the first two reads cover
    // events one to four and succeed, and the third fails.
    cut.payload.resize(cut.payload.size() - 3);
    SharedObjectReader broken(Message{cut});
    EXPECT_TRUE(broken.read(2));
    EXPECT_TRUE(broken.read(2));
    EXPECT_FALSE(broken.read(2));
    // A failed read does not make the reader done. A loop on done() must therefore also stop when
    // read() returns false, as the loop above does through its ASSERT.
    EXPECT_FALSE(broken.done());
    EXPECT_FALSE(broken.error().empty());
    // Reading at once gives no message at all, although five of the six events were intact.
    EXPECT_FALSE(SharedObjectMessage::from(cut));
}
