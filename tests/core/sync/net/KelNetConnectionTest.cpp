/*
 * Checks the main connection to the session server: what it sends on connecting, how calls and
 * answers are wrapped, and how it behaves when the link fails or goes quiet. A Rig builds the
 * connection with the objects it needs and normally a fake transport, which records connects and
 * calls. Tests play the server by setting a status on that transport or making server calls, and
 * move time forward through the loop. The order matters: makeNetConnection() comes first, then
 * connected(), and only then are calls expected on the wire. The last test uses real sockets
 * through a proxy instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/net/FakeTransport.h"
#include "base/net/NetCallEvent.h"
#include "base/net/NetCallbackEvent.h"
#include "base/net/RTMPConnectionEvent.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/config/Config.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/net/KelNetConnection.h"
#include "core/sync/SyncFixture.h"
#include "platform/rtmp/Server.h"
#include "support/LogCapture.h"
#include "support/Loop.h"
#include "support/TcpProxy.h"

using base::net::NetCallbackEvent;
using base::net::NetCallEvent;
using base::net::RTMPConnection;
using base::net::RTMPConnectionEvent;
using core::sync::net::KelNetConnection;
using kel::test::net::FakeTransport;
using platform::Value;

namespace {

// A main connection with its collaborators, over a fake transport or the runtime's.
struct Rig {
    // Must outlive the configuration, which is built from a pointer to the server record inside
    // it.
    kel::test::sync::SessionRecords records;
    // Has to stay declared before the model. Members are initialised in this order, so declared
    // later it would be reset to null after users() had filled it in.
    core::sync::module::users::UserCurrent* me;
    std::unique_ptr<core::sync::module::users::IUsers> model;
    core::sync::activity::Activity activity;
    core::sync::config::Config config;
    core::sync::config::MediaProfileConfig profile;
    // Not owned, and null when the rig runs on real sockets; sent() and connected() may be used
    // only with the fake.
    FakeTransport* t = nullptr;
    std::unique_ptr<KelNetConnection> c;
    // The connection states heard so far, oldest first, as "Connected", "Lost" or "Failed".
    std::vector<std::string> states;
    platform::events::Lifetime life;

    explicit Rig(int port = 1935, bool fake = true, std::vector<base::net::RTMPPort> sequence = {})
        : records(port),
          me(nullptr),
          model(users(me)),
          activity(*model),
          config(&records.server, records.access) {
        me->setId(101);
        me->setFirstName("Alice");
        me->setLastName("Tremblay");
        me->setJobTitle("Formatrice");
        me->setPhonePin("1234");
        std::unique_ptr<FakeTransport> transport;
        if (fake) {
            transport = std::make_unique<FakeTransport>();
            // Taken before the ownership moves into the connection below; afterwards this pointer
            // is the tests' only way to the transport.
            t = transport.get();
        }
        // Without a sequence from the test, the ports come from the configuration, whose records
        // were built with the port given to the rig.
        if (sequence.empty()) sequence = config.fms()->getConnectionSequence(false);
        c = std::make_unique<KelNetConnection>(base::app::AppDescriptor(), *me, config, profile, activity,
                                               std::move(sequence), std::move(transport));
        // Cuts the first 11 characters of the event type, which leaves the short word that tests
        // compare. The handler captures the rig itself, so a rig must stay where it was built.
        for (const char* type : {RTMPConnectionEvent::CONNECTION_CONNECTED, RTMPConnectionEvent::CONNECTION_LOST,
                                 RTMPConnectionEvent::CONNECTION_FAILED})
            life += c->subscribe(type, [this](RTMPConnectionEvent& e) { states.push_back(e.type().substr(11)); });
    }
    ~Rig() {
        // The connection is closed and destroyed before the loop runs, while the objects it refers
        // to still exist.
        c->unload();
        c.reset();
        // What the closed sockets still hand back to the loop.
        platform::runtime::Runtime::get().runFor(10);
    }

    // Hands the local user back through the reference while the model owns it, so the pointer is
    // good only as long as the model. It is static so that a test can use it without a whole rig.
    static std::unique_ptr<core::sync::module::users::IUsers> users(core::sync::module::users::UserCurrent*& me) {
        auto user = std::make_unique<core::sync::module::users::UserCurrent>(3);
        me = user.get();
        core::sync::module::users::Users::Records records;
        records.push_back(std::move(user));
        // Uses 0 as the local id because the user's real id is set only afterwards, by the rig's
        // constructor.
        return std::make_unique<core::sync::module::users::Users>(std::move(records), 0);
    }
    // The arguments of each call sent, as "method first-argument".
    [[nodiscard]] std::vector<std::string> sent() const {
        std::vector<std::string> out;
        // The first argument is the real method name for wrapped calls, so an isAlive call reads
        // "onCall isAlive".
        for (const auto& call : t->calls)
            out.push_back(call.name + (call.args.empty() ? "" : " " + call.args[0].toString()));
        return out;
    }
    // Reports success the way a transport does once the server has accepted the connection.
    void connected() { t->status(RTMPConnection::STATUS_SUCCESS); }
};

TEST(KelNetConnection, everyCallButCreateStreamTravelsAsOnCallWithItsNameFirst) {
    Rig r;
    r.c->makeNetConnection();
    r.connected();
    r.c->call("createStream");
    r.c->call("isAlive");
    r.c->call("writeChatEntry", {}, {Value("c_3"), Value::object({{"message", Value("hi")}})});
    ASSERT_EQ(r.t->calls.size(), 3u);
    // The one call sent under its own name, with no arguments added.
    EXPECT_EQ(r.t->calls[0].name, "createStream");
    EXPECT_TRUE(r.t->calls[0].args.empty());
    EXPECT_EQ(r.t->calls[1].name, "onCall");
    EXPECT_EQ(r.t->calls[1].args, std::vector<Value>{Value("isAlive")});
    // The method name followed by the two values given; the empty second argument of call() is not
    // sent.
    EXPECT_EQ(r.t->calls[2].args.size(), 3u);
    EXPECT_EQ(r.t->calls[2].args[0], Value("writeChatEntry"));
    EXPECT_EQ(r.t->calls[2].args[1], Value("c_3"));
}

TEST(KelNetConnection, theSessionRoleDescribesTheUserAndTheReconnectionSaysSo) {
    Rig r;
    r.c->makeNetConnection();
    ASSERT_EQ(r.t->connects.size(), 1u);
    EXPECT_EQ(r.t->connects[0].uri, "rtmp://127.0.0.1:1935/kel/sessions/1001");
    const auto& params = r.t->connects[0].params;
    // The user record, an empty place, the server data and the queue record, in that order. The
    // last is null here because no queue was set.
    ASSERT_EQ(params.size(), 4u);
    const Value& user = params[0];
    std::vector<std::string> members;
    for (const auto& [name, value] : user.asObject().properties) members.push_back(name);
    // Compares the names in order, so adding, dropping or moving a member of the record fails the
    // test.
    EXPECT_EQ(members, (std::vector<std::string>{"uID", "gender", "firstName", "lastName", "title", "type", "photo",
                                                 "email", "userMode", "phonePin", "hasCamera", "hasMicrophone",
                                                 "usingKel", "usingPhone", "sessionToken", "isTechnical",
                                                 "playbackCapture", "BORoomID", "app", "clientType", "reconnecting"}));
    EXPECT_EQ(user["uID"], Value(101));
    EXPECT_EQ(user["gender"], Value("male"));
    EXPECT_EQ(user["title"], Value("Formatrice"));
    EXPECT_EQ(user["type"], Value("participant"));
    EXPECT_EQ(user["phonePin"], Value(""));  // not the user's own PIN
    // The break-out room travels as text, unlike the numeric uID.
    EXPECT_EQ(user["BORoomID"], Value("0"));
    EXPECT_EQ(user["clientType"], Value(3));
    EXPECT_EQ(user["sessionToken"].asString().size(), 10u);
    // The token sent is the one the connection itself holds, not one made for the message.
    EXPECT_EQ(user["sessionToken"].asString(), r.c->sessionToken());
    EXPECT_EQ(user["reconnecting"], Value(false));
    EXPECT_TRUE(params[1].isNull());
    EXPECT_EQ(params[2]["webServerDNS"], Value("web.kel.test"));
    EXPECT_TRUE(params[3].isNull());

    r.connected();
    // Closing after a success counts as lost, and the reconnection starts from that state.
    r.t->status(RTMPConnection::STATUS_CLOSED);
    ASSERT_EQ(r.states.back(), "Lost");
    r.c->reconnect();
    ASSERT_EQ(r.t->connects.size(), 2u);
    EXPECT_EQ(r.t->connects[1].params[0]["reconnecting"], Value(true));
    // A later connect of the same object still says so.
    r.c->makeNetConnection();
    EXPECT_EQ(r.t->connects.back().params[0]["reconnecting"], Value(true));
}

TEST(KelNetConnection, theWaitingRoomRoleAsksForAdmissionOnly) {
    Rig r;
    // Set before connecting in the waiting role, to show that this role leaves it out.
    r.c->setQueueInfo(core::sync::net::KelNetConnectionQueueInfo("q", 7));
    r.c->makeNetConnection(true);
    EXPECT_TRUE(r.c->isWaiting());
    const auto& params = r.t->connects.back().params;
    // One record replaces the four of the session role, and it holds only the mode, the id and the
    // names.
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0], Value::object({{"appMode", Value("accessValidation")},
                                        {"uID", Value(101)},
                                        {"firstName", Value("Alice")},
                                        {"lastName", Value("Tremblay")}}));
    // The queue record travels in the session role only.
    r.c->makeNetConnection();
    EXPECT_EQ(r.t->connects.back().params[3], Value::object({{"name", Value("q")}, {"id", Value(7)}}));
}

TEST(KelNetConnection, centralizedDataPutsTheSessionUnderTheApplication) {
    kel::test::sync::SessionRecords records;
    // Changed before the configuration is built, which is why this test sets up its own objects
    // instead of using a rig.
    records.server.flashMedia.centralizeData = "1";
    core::sync::config::Config config(&records.server, records.access);
    core::sync::module::users::UserCurrent* me = nullptr;
    auto model = Rig::users(me);
    core::sync::activity::Activity activity(*model);
    core::sync::config::MediaProfileConfig profile;
    auto t = std::make_unique<FakeTransport>();
    auto* transport = t.get();
    KelNetConnection c(base::app::AppDescriptor(), *me, config, profile, activity,
                       config.fms()->getConnectionSequence(false), std::move(t));
    c.makeNetConnection();
    // The application name comes twice: "/kel/sessions/1001" in the usual layout becomes
    // "/kel/kel/sessions/1001".
    EXPECT_EQ(transport->connects.back().uri, "rtmp://127.0.0.1:1935/kel/kel/sessions/1001");
    c.unload();
}

TEST(KelNetConnection, aServerCallWithoutListenerIsWarnedOfEveryTimeAndDropped) {
    kel::test::LogCapture log;
    Rig r;
    r.c->makeNetConnection();
    r.connected();
    std::vector<Value> heard;
    // Listeners subscribe under the name of the server's method. The subscription object is kept
    // so that it lasts through the test.
    auto sub = r.c->subscribe("addUser", [&](NetCallEvent& e) { heard = e.params(); });
    r.t->serverCalls("onCall", {Value("nobodyListens")});
    r.t->serverCalls("onCall", {Value("nobodyListens")});
    r.t->serverCalls("onCall", {Value("addUser"), Value(1)});
    std::size_t warnings = 0;
    // Adds 1 for each matching line. Two calls must give two warnings, so the warning is not
    // limited to the first time.
    for (const auto& l : log.of("KelNetConnection")) warnings += l.text() == "La méthode 'nobodyListens' n'est pas gérée.";
    EXPECT_EQ(warnings, 2u);
    // The method name is taken off before the listener sees the parameters, leaving only the 1.
    EXPECT_EQ(heard, std::vector<Value>{Value(1)});
}

TEST(KelNetConnection, anAnswerOfTheCallbackFormIsToldUnderTheRealName) {
    Rig r;
    r.c->makeNetConnection();
    r.connected();
    std::string method;
    std::vector<Value> params;
    // The event type is the method name with "cb_" in front, while the call information inside
    // keeps the plain name.
    auto sub = r.c->subscribe("cb_getTime", [&](NetCallbackEvent& e) {
        method = e.callInfo().method();
        params = e.callInfo().params();
    });
    r.c->callWithCallback("getTime", {Value(1)});
    ASSERT_EQ(r.t->calls.size(), 1u);
    EXPECT_EQ(r.t->calls[0].name, "onCall");
    // On the wire it looks like any other call; the "cb_" form exists only on this side.
    EXPECT_EQ(r.t->calls[0].args, (std::vector<Value>{Value("getTime"), Value(1)}));
    // Plays the server's answer. The listener then gets the call's own parameters, the 1 that was
    // sent, beside the answer.
    r.t->calls[0].responder->result(Value(42));
    EXPECT_EQ(method, "getTime");
    EXPECT_EQ(params, std::vector<Value>{Value(1)});
}

TEST(KelNetConnection, theServerLogIsWrittenOnlyWhileConnectedWithTheLevelBeforeTheMessage) {
    Rig r;
    // Dropped and not kept for later: after the connection only the second entry is sent.
    r.c->log("app.log", "bonjour", "warn", "id");
    EXPECT_TRUE(r.t->calls.empty());
    r.c->makeNetConnection();
    r.connected();
    r.c->log("app.log", "bonjour", "warn", "id");
    ASSERT_EQ(r.t->calls.size(), 1u);
    // The method takes the message before the level, but the server receives the level first.
    EXPECT_EQ(r.t->calls[0].args, (std::vector<Value>{Value("writeToLog"), Value("app.log"), Value("warn"),
                                                      Value("bonjour"), Value("id")}));
}

TEST(KelNetConnection, isAliveGoesEveryThirtySecondsOnlyWhileConnected) {
    Rig r;
    r.c->makeNetConnection();
    // Nine seconds while still connecting must send nothing.
    kel::test::advance(9000);
    EXPECT_TRUE(r.sent().empty());
    r.connected();
    kel::test::advance(30000);
    kel::test::advance(30000);
    // Two steps of 30 seconds give exactly two calls.
    EXPECT_EQ(r.sent(), (std::vector<std::string>{"onCall isAlive", "onCall isAlive"}));
    r.t->status(RTMPConnection::STATUS_CLOSED);
    // Long enough for three more calls if the timer were still running.
    kel::test::advance(90000);
    EXPECT_EQ(r.sent().size(), 2u);
}

TEST(KelNetConnection, theEntryThatAnsweredIsTheOnlyOneLeftAndReconnectionTriesItOnce) {
    Rig r(1935, true, {{"rtmp", 1935}, {"rtmp", 1936}, {"rtmp", 1937}});
    r.c->makeNetConnection();
    r.t->status(RTMPConnection::STATUS_FAILED);
    // The next entry is tried from the loop and not inside the status call, so the test has to let
    // the loop run.
    ASSERT_TRUE(kel::test::runUntil([&] { return r.t->connects.size() == 2; }));
    r.connected();
    // The entry on 1936 answered, so 1935, which failed, and 1937, which was not tried, both leave
    // the sequence.
    ASSERT_EQ(r.c->sequence().size(), 1u);
    EXPECT_EQ(r.c->sequence()[0].port(), 1936u);
    EXPECT_EQ(r.c->reconnectionTries(), 1u);
    r.t->status(RTMPConnection::STATUS_CLOSED);
    r.c->reconnect();
    r.t->status(RTMPConnection::STATUS_FAILED);
    ASSERT_TRUE(kel::test::runUntil([&] { return r.states.back() == "Failed"; }, 60000));
    // Three connects in all: 1935, 1936, and 1936 once more for the reconnection. The failure of
    // that last one ends in "Failed" with no further attempt.
    EXPECT_EQ(r.t->connects.size(), 3u);
    EXPECT_EQ(r.t->connects.back().uri, "rtmp://127.0.0.1:1936/kel/sessions/1001");
}

// A server that stops answering while the socket stays open: the keep-alive pings go unanswered
// and the connection counts as lost.
TEST(KelNetConnection, aHalfOpenConnectionIsFoundOutByItsUnansweredPings) {
    platform::rtmp::Server server;
    const auto serverPort = server.listen().value();
    // The proxy stands between the client and the server, so the traffic can be stopped without
    // closing either socket.
    kel::test::TcpProxy proxy(serverPort);
    // No fake transport here, so the rig's transport pointer is null and the test relies on the
    // states alone.
    Rig r(proxy.port(), false);
    r.c->makeNetConnection();
    ASSERT_TRUE(kel::test::runUntil([&] { return !r.states.empty(); }));
    ASSERT_EQ(r.states.back(), "Connected");
    // Answered pings keep it up.
    platform::runtime::Runtime::get().runFor(95000);
    EXPECT_EQ(r.states.back(), "Connected");
    proxy.freeze();
    // No close arrives to report the loss, so the wait must cover the ping intervals that pass
    // before the connection gives up; the limit is 200 seconds.
    ASSERT_TRUE(kel::test::runUntil([&] { return r.states.back() == "Lost"; }, 200000));
    EXPECT_FALSE(r.c->connected());
}

}  // namespace
