/*
 * Drives a real RTMPConnection over loopback sockets and checks the order of the state events it
 * reports. A fixture owns the server, the connection and a record of the events; each test shapes
 * the server's behaviour, starts a connect, then runs the loop until the wanted event is the last
 * one recorded. Server and client share one loop, so nothing moves between steps unless a test
 * runs or advances it. Later tests leave the state machine and check calls in both directions and
 * the staged teardown after unload.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "base/net/NetCallEvent.h"
#include "base/net/NetCallbackEvent.h"
#include "base/net/RTMPConnection.h"
#include "base/net/RTMPConnectionEvent.h"
#include "platform/rtmp/Harness.h"
#include "platform/rtmp/Server.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "support/LogCapture.h"
#include "support/Loop.h"

using base::net::NetCallbackEvent;
using base::net::NetCallEvent;
using base::net::RTMPConnection;
using base::net::RTMPConnectionEvent;
using base::net::RTMPPort;
using kel::test::runUntil;
using platform::Value;
using platform::events::Event;
using platform::events::Listener;
using platform::rtmp::Server;
using platform::rtmp::ServerClient;

namespace {

class Connection : public RTMPConnection {
public:
    // Fills the inherited entry list directly, so it must be complete before doConnect, which
    // starts on the first entry.
    explicit Connection(std::vector<RTMPPort> sequence) { _sequence = std::move(sequence); }
};

// The machine against the transport's server role on loopback, with its state events as
// "Type<entry>" in order.
struct Fixture {
    Server server;
    // Members are initialised in declaration order: the server has to be declared first, because
    // listening on it yields the port that the constructor body puts into the sequence.
    std::uint16_t port = server.listen().value();
    std::unique_ptr<Connection> c;
    std::vector<std::string> events;
    std::vector<RTMPConnectionEvent> received;
    std::function<void(RTMPConnectionEvent&)> onEvent;

    // One entry on the fixture's server, or a first entry on another port before it.
    explicit Fixture(std::uint16_t firstPort = 0) {
        std::vector<RTMPPort> sequence{{"rtmp", port}};
        // The extra port goes in front, so it becomes entry 0 and the fixture's own server moves
        // to entry 1. With 0 the sequence keeps its single entry.
        if (firstPort) sequence.insert(sequence.begin(), RTMPPort("rtmp", firstPort));
        c = std::make_unique<Connection>(std::move(sequence));
        for (const char* type :
             {RTMPConnectionEvent::CONNECTION_TRY, RTMPConnectionEvent::CONNECTION_TIMEOUT,
              RTMPConnectionEvent::CONNECTION_CONNECTED, RTMPConnectionEvent::CONNECTION_REJECTED,
              RTMPConnectionEvent::CONNECTION_FAILED, RTMPConnectionEvent::CONNECTION_LOST,
              RTMPConnectionEvent::ENCODING_CHANGED}) {
            base::events::Events::addListener(c.get(), type, Listener::of(this, type, [this](Event& e) {
                                                  auto& ev = static_cast<RTMPConnectionEvent&>(e);
                                                  // Cuts the 11 characters of "Connection.", so
                                                  // "Connection.Try" is recorded as "Try".
                                                  std::string name = ev.type().substr(11);
                                                  // The entry is read while the event is being
                                                  // dispatched; read later, it could already belong to
                                                  // a following attempt.
                                                  if (name == "Try") name += std::to_string(c->currentTry());
                                                  events.push_back(name);
                                                  // The copy is stored at the same index as its name
                                                  // in events, so received[1] belongs to the second
                                                  // word of the log. It is taken before onEvent runs
                                                  // and so does not show a preventDefault made there.
                                                  received.push_back(ev);
                                                  if (onEvent) onEvent(ev);
                                              }));
        }
    }
    [[nodiscard]] std::string log() const {
        std::string out;
        for (const auto& e : events) out += (out.empty() ? "" : " ") + e;
        return out;
    }
    // Looks at the last event only. A second wait for "Connected" would succeed at once if nothing
    // had been recorded since the first, so tests wait for "Lost" or start a new attempt in
    // between.
    bool saw(const std::string& name, std::int64_t ms = 20000) {
        return runUntil([&] { return !events.empty() && events.back() == name; }, ms);
    }
    void start() { c->doConnect("127.0.0.1", "app", "room"); }
};

}  // namespace

TEST(RTMPConnectionServer, aSilentFirstEntryTimesOutAndTheNextAnswers) {
    kel::test::rtmp::RawServer silent({}, false, false);
    Fixture g(silent.port());
    // Sets how long entry 0 may stay silent: the attempt starts at 0, times out at 3000 and entry
    // 1 is tried straight after, which is why the elapsed time below must be at least 3000.
    g.c->setConnectionTimeoutDelay(3000);
    const auto t0 = platform::runtime::Runtime::get().now();
    g.c->doConnect("127.0.0.1", "app", "room");
    ASSERT_TRUE(g.saw("Connected"));
    EXPECT_EQ(g.log(), "Try0 Timeout Try1 Connected");
    EXPECT_GE(platform::runtime::Runtime::get().now() - t0, 3000);
    // The index counts from 0 in the whole sequence, so 1 is the fixture's server, and the uri
    // carries that entry's port.
    EXPECT_EQ(g.c->successfulTry(), 1);
    EXPECT_EQ(g.c->uri(), "rtmp://127.0.0.1:" + std::to_string(g.port) + "/app/room");
    // The close of the abandoned attempt stopped nothing: the connection stays up.
    kel::test::advance(20000);
    EXPECT_TRUE(g.c->connected());
    EXPECT_EQ(g.log(), "Try0 Timeout Try1 Connected");
}

TEST(RTMPConnectionServer, aRejectionCarriesTheServersAnswer) {
    Fixture f;
    int connects = 0;
    f.server.setOnConnect([&](ServerClient&, const Value&, const std::vector<Value>&) {
        // The counter makes the answer depend on the attempt: the first connect is refused with an
        // object for the client to read, the second is accepted.
        return ++connects == 1 ? Server::Decision::reject(Value::object({{"id", Value("waitingForService")}}))
                               : Server::Decision::accept();
    });
    // Without this preventDefault an unanswered rejection would end in "Failed" and the second
    // connect would never be made.
    f.onEvent = [](RTMPConnectionEvent& e) {
        if (e.type() == RTMPConnectionEvent::CONNECTION_REJECTED) e.preventDefault();
    };
    f.start();
    ASSERT_TRUE(f.saw("Connected"));
    EXPECT_EQ(f.log(), "Try0 Rejected Try0 Connected");
    // Index 0 is "Try0", so index 1 is the rejection; the server's object is found under
    // "application" in its info.
    EXPECT_EQ(f.received[1].info().get("application").getString("id"), "waitingForService");
    EXPECT_EQ(f.received[1].connection(), f.c.get());
    // The rejected attempt counts as one try, and the success that follows does not add to it.
    EXPECT_EQ(f.c->tries(), 1u);
}

TEST(RTMPConnectionServer, aServerWithoutAmf3IsAskedAgainInAmf0) {
    Fixture f;
    f.server.setAcceptAmf3(false);
    f.start();
    ASSERT_TRUE(f.saw("Connected"));
    EXPECT_EQ(f.log(), "Try0 EncodingChanged Try0 Connected");
    EXPECT_EQ(f.received[1].info(), Value("Using AMF0"));
    EXPECT_EQ(f.c->objectEncoding(), 0u);
    // The switch of encoding is no failed attempt: the same entry is asked again and the count
    // stays at 0.
    EXPECT_EQ(f.c->tries(), 0u);
    // AMF0 stays for every later connect of the same connection.
    f.c->doConnect();
    // Waits for a count, since "Connected" alone would not tell the second connect from the first:
    // four events so far, plus "Try0 Connected", makes six. Closing the live connection for the
    // new connect reports no "Lost".
    ASSERT_TRUE(runUntil([&] { return f.events.size() == 6; }));
    EXPECT_EQ(f.log(), "Try0 EncodingChanged Try0 Connected Try0 Connected");
}

TEST(RTMPConnectionServer, aLossAndOneReconnection) {
    Fixture f;
    // The limit applies to each reconnect() that follows a success: the first one below uses its
    // single attempt and connects, and the second still gets one of its own.
    f.c->setReconnectionTries(1);
    f.start();
    ASSERT_TRUE(f.saw("Connected"));
    f.server.clients().at(0)->close();
    ASSERT_TRUE(f.saw("Lost"));
    f.c->reconnect();
    ASSERT_TRUE(f.saw("Connected"));
    EXPECT_EQ(f.log(), "Try0 Connected Lost Try0 Connected");
    // Lost again while the server is gone: the one attempt fails, then the machine gives up.
    f.server.stop();
    // The server stops before the client is closed, so the next attempt cannot be accepted.
    f.server.clients().at(0)->close();
    ASSERT_TRUE(f.saw("Lost"));
    f.c->reconnect();
    ASSERT_TRUE(f.saw("Failed"));
    EXPECT_EQ(f.log(), "Try0 Connected Lost Try0 Connected Lost Try0 Failed");
    EXPECT_TRUE(f.c->hasFailed());
    EXPECT_EQ(f.c->reconnectionTry(), 1u);
}

TEST(RTMPConnectionServer, callsBothWays) {
    Fixture f;
    f.server.addMethod("sum", [](ServerClient&, const std::vector<Value>& a) {
        return Value(a.at(0).asNumber() + a.at(1).asNumber());
    });
    kel::test::LogCapture logs;
    f.start();
    ASSERT_TRUE(f.saw("Connected"));
    std::vector<NetCallbackEvent> answers;
    // The answer to a call comes back as an event named "cb_" plus the method name. The listener
    // has to be in place before the loop runs again.
    f.c->addEventListener("cb_sum", Listener::of(&f, &answers, [&](Event& e) {
                              answers.push_back(static_cast<NetCallbackEvent&>(e));
                          }));
    f.c->callWithCallback("sum", {Value(1), Value(2)});
    ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
    EXPECT_TRUE(answers[0].success());
    EXPECT_EQ(answers[0].data(), Value(3));
    // The answer event still carries the parameters of the call it belongs to, so a listener can
    // match answers to requests.
    EXPECT_EQ(answers[0].callInfo().params(), (std::vector<Value>{Value(1), Value(2)}));

    // The server's calls: through "onCall" to the listeners of the name, and the bandwidth checks.
    f.c->addEventListener("userAdd", Listener::of(&f, &f, [](Event& e) {
                              auto& call = static_cast<NetCallEvent&>(e);
                              call.setReturnValue(Value("added " + call.params().at(0).toString()));
                          }));
    ServerClient& client = *f.server.clients().at(0);
    std::vector<Value> results;
    auto responder = std::make_shared<platform::rtmp::Responder>();
    // The responder writes to results by reference, so it may only be answered while this test's
    // scope is alive.
    responder->result = [&](const Value& v) { results.push_back(v); };
    client.call("onCall", responder, {Value("userAdd"), Value(7)});
    ASSERT_TRUE(runUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results[0], Value("added 7"));
    // Hooked log lines go into the same list as the answers, so a size that stays at 1 below shows
    // that neither was added.
    platform::runtime::setLogHook([&](platform::runtime::LogLevel, std::string_view, const std::string& line) {
        results.push_back(Value(line));
    });
    client.call("onBWDone", nullptr, {Value(0), Value::null(), Value(8192)});
    client.call("onBWCheck", nullptr);
    f.server.clients().at(0)->call("onCall", responder, {Value("sum"), Value(1)});
    kel::test::advance(300);
    // The hook refers to the local results and must be removed before that vector goes out of
    // scope.
    platform::runtime::setLogHook({});
    // Neither check is dropped as unknown; "sum" has no listener here and is logged.
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(logs.has("RTMPConnection|Appel du serveur sans écouteur, ignoré: sum"));
}

TEST(RTMPConnectionServer, unloadWithItsDestroyTimer) {
    Fixture f;
    f.start();
    ASSERT_TRUE(f.saw("Connected"));
    kel::test::LogCapture logs;
    f.c->unload();
    // unload takes effect in steps: connected() is false and the listeners are gone at once, while
    // the server sees the client leave only after the loop has run.
    EXPECT_FALSE(f.c->connected());
    EXPECT_FALSE(f.c->hasEventListener(RTMPConnectionEvent::CONNECTION_LOST));
    ASSERT_TRUE(runUntil([&] { return f.server.clients().empty(); }));
    kel::test::advance(100);
    // The close that still arrives is only written down.
    EXPECT_TRUE(logs.has("RTMPConnection unloading, onNetStatus: NetConnection.Connect.Closed, connected: false"));
    EXPECT_EQ(f.log(), "Try0 Connected");
    EXPECT_TRUE(f.c->destroyPending());
    // The object stays pending after the short waits above; only when the full delay has passed
    // does the timer run and log its last line.
    kel::test::advance(RTMPConnection::kDestroyDelay);
    EXPECT_FALSE(f.c->destroyPending());
    EXPECT_TRUE(logs.has("RTMPConnection.onDestroy."));
}
