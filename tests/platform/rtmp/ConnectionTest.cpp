/*
 * Runs real client connections against a server in the same process, over loopback sockets, and
 * checks the statuses, call answers and connection state that follow. A test attaches a Statuses
 * recorder before it connects, then turns the event loop until the awaited status or answer has
 * come in, because results arrive from the loop and not from the call that caused them. Server
 * hooks and registered methods decide how the far side behaves. The later tests repeat the
 * exchange over TLS, the encrypted variant and the HTTP tunnel.
 */
#include <gtest/gtest.h>

#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Log.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/StatusEvent.h"
#include "support/Loop.h"

using namespace platform;
using namespace platform::rtmp;
using kel::test::runUntil;

namespace {

// Records the statuses of a connection.
struct Statuses {
    // Both lists grow together, so the same index in each describes one status until a test clears
    // one of them.
    std::vector<Value> infos;
    std::vector<std::uint64_t> attempts;
    // The listener writes through this, so a recorder must not be copied or moved: the connection
    // would go on filling the original.
    explicit Statuses(events::EventDispatcher& d) {
        d.addEventListener(StatusEvent::kType, events::Listener::of(this, this, [this](events::Event& e) {
                               infos.push_back(static_cast<StatusEvent&>(e).info());
                               attempts.push_back(static_cast<StatusEvent&>(e).attempt());
                           }));
    }
    // Gives the codes in order of arrival, so one comparison catches a missing, surplus or
    // misplaced status.
    [[nodiscard]] std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (const auto& i : infos) out.push_back(i.getString("code"));
        return out;
    }
};

struct Fixture {
    kel::test::RealClock real;
    Server server;
    // Its initializer calls listen() on the member above, so it must stay declared after server.
    // The port comes from the server, and uri() builds on it.
    std::uint16_t port = server.listen().value();
    std::string uri(const std::string& app = "app/room") const {
        return "rtmp://127.0.0.1:" + std::to_string(port) + "/" + app;
    }
};

// Waits for the first status of whatever kind, then lets connected() decide, so a refusal returns
// false at once instead of using up the wait. The recorder must be empty beforehand: an old status
// would end the wait immediately.
bool connect(Connection& c, Statuses& s, const std::string& uri, std::vector<Value> params = {}) {
    c.connect(uri, std::move(params));
    return runUntil([&] { return !s.infos.empty(); }) && c.connected();
}

}  // namespace

TEST(Connection, connectsInBothEncodingsWithItsParameters) {
    Fixture f;
    Value seenObject;
    std::vector<Value> seenParams;
    // Copies what the server received, since the values are compared only after the hook has
    // returned.
    f.server.setOnConnect([&](ServerClient&, const Value& object, const std::vector<Value>& params) {
        seenObject = object;
        seenParams = params;
        return Server::Decision::accept();
    });
    // A new connection for each encoding keeps the first round's statuses and state out of the
    // second.
    for (unsigned encoding : {0u, 3u}) {
        SCOPED_TRACE(encoding);
        Connection c;
        Statuses s(c);
        c.setObjectEncoding(encoding);
        ASSERT_TRUE(connect(c, s, f.uri(), {Value("guest"), Value(42), Value::object({{"k", Value(true)}})}));
        EXPECT_EQ(s.codes(), std::vector<std::string>{"NetConnection.Connect.Success"});
        EXPECT_EQ(s.infos[0].getString("level"), "status");
        EXPECT_EQ(c.objectEncoding(), encoding);
        EXPECT_EQ(c.uri(), f.uri());
        EXPECT_FALSE(c.secure());
        EXPECT_EQ(seenObject.getString("app"), "app/room");
        EXPECT_EQ(seenObject.getString("tcUrl"), f.uri());
        EXPECT_EQ(seenObject.getNumber("objectEncoding"), encoding);
        EXPECT_FALSE(seenObject.getString("flashVer").empty());
        ASSERT_EQ(seenParams.size(), 3u);
        EXPECT_EQ(seenParams[0], Value("guest"));
        EXPECT_EQ(seenParams[2].getBool("k"), true);
    }
}

TEST(Connection, callsAreAnsweredByTransaction) {
    Fixture f;
    f.server.addMethod("add", [](ServerClient&, const std::vector<Value>& a) {
        return Value(a.at(0).asNumber() + a.at(1).asNumber());
    });
    // The return type is spelled out because the body only throws, and the lambda would otherwise
    // be deduced to return void.
    f.server.addMethod("fail", [](ServerClient&, const std::vector<Value>&) -> Value {
        throw std::runtime_error("refused");
    });
    Connection c;
    Statuses s(c);
    ASSERT_TRUE(connect(c, s, f.uri()));
    std::vector<std::pair<std::string, Value>> answers;
    // The tag is captured by value because the callbacks run long after this helper has returned;
    // it records which call was answered and on which of the two paths.
    auto responder = [&](const std::string& tag) {
        auto r = std::make_shared<Responder>();
        r->result = [&answers, tag](const Value& v) { answers.emplace_back(tag + " result", v); };
        r->status = [&answers, tag](const Value& v) { answers.emplace_back(tag + " status", v); };
        return r;
    };
    c.call("add", responder("a"), {Value(1), Value(2)});
    // Its sum, 10, differs from the others. If answers were paired by order instead of by
    // transaction, b would be given 10 and not 30.
    c.call("add", nullptr, {Value(5), Value(5)});  // no responder: no answer expected
    c.call("add", responder("b"), {Value(10), Value(20)});
    c.call("fail", responder("c"));
    c.call("missing", responder("d"));
    // Five calls, four answers: the call without a responder adds none. A thrown error and an
    // unknown method both come back on the status path.
    ASSERT_TRUE(runUntil([&] { return answers.size() == 4; }));
    EXPECT_EQ(answers[0].first, "a result");
    EXPECT_EQ(answers[0].second, Value(3));
    EXPECT_EQ(answers[1].first, "b result");
    EXPECT_EQ(answers[1].second, Value(30));
    EXPECT_EQ(answers[2].first, "c status");
    EXPECT_EQ(answers[2].second.getString("code"), "NetConnection.Call.Failed");
    // The text of the exception thrown on the server reaches the caller as the description.
    EXPECT_EQ(answers[2].second.getString("description"), "refused");
    EXPECT_EQ(answers[3].first, "d status");
}

// The server reaches only the methods the client registered; others are dropped unanswered.
TEST(Connection, serverCallsReachOnlyRegisteredMethods) {
    Fixture f;
    Connection c;
    Statuses s(c);
    CallTarget target;
    std::vector<Value> got;
    target.addMethod("initConnection", [&](const std::vector<Value>& a) {
        got = a;
        return Value("ok");
    });
    target.addMethod("noAnswer", [&](const std::vector<Value>&) { return Value::undefined(); });
    c.setClient(&target);
    ASSERT_TRUE(connect(c, s, f.uri()));
    ASSERT_EQ(f.server.clients().size(), 1u);
    ServerClient& client = *f.server.clients()[0];
    std::vector<std::string> answers;
    auto responder = std::make_shared<Responder>();
    responder->result = [&](const Value& v) { answers.push_back("result " + v.toString()); };
    responder->status = [&](const Value& v) { answers.push_back("status " + v.getString("description")); };
    client.call("initConnection", responder, {Value(1), Value("two")});
    ASSERT_TRUE(runUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0], "result ok");
    EXPECT_EQ(got, (std::vector<Value>{Value(1), Value("two")}));

    // Not registered: nothing runs and nothing answers; the server's call runs into its deadline.
    std::vector<std::string> lines;
    // With no answer to wait for, the client's log line is the sign that the call arrived and was
    // dropped.
    platform::runtime::setLogHook([&](LogLevel, std::string_view, const std::string& l) { lines.push_back(l); });
    client.call("toString", responder);
    ASSERT_TRUE(runUntil([&] { return !lines.empty(); }));
    // The hook captures the local list by reference, so it is removed before that list goes out of
    // scope.
    platform::runtime::setLogHook({});
    EXPECT_NE(lines[0].find("toString"), std::string::npos);
    // Still only the answer to the first call.
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(c.connected());
}

TEST(Connection, aRejectionIsFollowedByClosed) {
    Fixture f;
    f.server.setOnConnect([](ServerClient&, const Value&, const std::vector<Value>&) {
        // The object reaches the client as the status's "application" value, and the text as its
        // description.
        return Server::Decision::reject(Value::object({{"reason", Value("waitingRoom")}}), "Not yet.");
    });
    Connection c;
    Statuses s(c);
    c.connect(f.uri());
    ASSERT_TRUE(runUntil([&] { return s.infos.size() >= 2; }));
    // Gives a surplus status time to show up; without it the exact comparison below could pass too
    // early.
    kel::test::advance(50);
    EXPECT_EQ(s.codes(), (std::vector<std::string>{"NetConnection.Connect.Rejected", "NetConnection.Connect.Closed"}));
    EXPECT_EQ(s.infos[0].getString("level"), "error");
    EXPECT_EQ(s.infos[0].getString("description"), "Not yet.");
    EXPECT_EQ(s.infos[0].get("application").getString("reason"), "waitingRoom");
    EXPECT_FALSE(c.connected());
}

TEST(Connection, anIgnoredConnectGetsNoAnswer) {
    Fixture f;
    bool decided = false;
    f.server.setOnConnect([&](ServerClient&, const Value&, const std::vector<Value>&) {
        decided = true;
        return Server::Decision::ignore();
    });
    Connection c;
    Statuses s(c);
    c.connect(f.uri());
    ASSERT_TRUE(runUntil([&] { return decided; }));
    // Silence can only be shown by waiting: the loop keeps turning after the server has decided,
    // so that an answer would have had time to arrive.
    platform::runtime::Runtime::get().runFor(300);
    EXPECT_TRUE(s.infos.empty());
    EXPECT_FALSE(c.connected());
}

// A listener that connects again on the rejection: the close that follows still reports on the
// rejected connect, not on the new one.
TEST(Connection, theCloseAfterARejectionBelongsToTheRejectedConnect) {
    Fixture f;
    int connects = 0;
    f.server.setOnConnect([&](ServerClient&, const Value&, const std::vector<Value>&) {
        // Only the first connect is refused; the one made from the listener gets through.
        return ++connects == 1 ? Server::Decision::reject(Value::object()) : Server::Decision::accept();
    });
    Connection c;
    Statuses s(c);
    // Connects again from inside the dispatch of the rejection, so the second attempt has started
    // before the first one's close is delivered.
    c.addEventListener(StatusEvent::kType, events::Listener::of(&c, &f, [&](events::Event& e) {
                           if (static_cast<StatusEvent&>(e).code() == "NetConnection.Connect.Rejected") c.connect(f.uri());
                       }));
    c.connect(f.uri());
    ASSERT_TRUE(runUntil([&] { return s.infos.size() >= 3; }));
    EXPECT_EQ(s.codes(), (std::vector<std::string>{"NetConnection.Connect.Rejected", "NetConnection.Connect.Closed",
                                                   "NetConnection.Connect.Success"}));
    // The close arrives while attempt 2 is under way but still carries the number 1.
    EXPECT_EQ(s.attempts, (std::vector<std::uint64_t>{1, 1, 2}));
    EXPECT_TRUE(c.connected());
}

TEST(Connection, aServerWithoutAmf3AnswersObjectEncodingError) {
    Fixture f;
    f.server.setAcceptAmf3(false);
    Connection c;
    Statuses s(c);
    c.setObjectEncoding(3);
    c.connect(f.uri());
    ASSERT_TRUE(runUntil([&] { return !s.infos.empty(); }));
    EXPECT_EQ(s.codes(), std::vector<std::string>{"NetConnection.Connect.Failed"});
    EXPECT_EQ(s.infos[0].getString("description"), "objectEncoding error");
    // The failed connection object is used again, now with the encoding the server accepts.
    c.setObjectEncoding(0);
    // The earlier failure has to go, or connect() would see a status at once and return before the
    // new attempt finished.
    s.infos.clear();
    ASSERT_TRUE(connect(c, s, f.uri()));
    EXPECT_EQ(c.objectEncoding(), 0u);
}

// Each block ends a connection in a different way and counts the statuses. The blocks use their
// own connection and recorder, so nothing carries over between them.
TEST(Connection, everyEndReportsOneStatus) {
    Fixture f;
    {
        SCOPED_TRACE("close");
        Connection c;
        Statuses s(c);
        ASSERT_TRUE(connect(c, s, f.uri()));
        c.close();
        EXPECT_EQ(s.infos.size(), 1u);  // posted, never from inside close()
        kel::test::advance(100);
        EXPECT_EQ(s.codes(), (std::vector<std::string>{"NetConnection.Connect.Success", "NetConnection.Connect.Closed"}));
        // Closing what is already closed adds nothing: the count stays at 2.
        c.close();
        kel::test::advance(100);
        EXPECT_EQ(s.infos.size(), 2u);
    }
    {
        SCOPED_TRACE("lost");
        Connection c;
        Statuses s(c);
        ASSERT_TRUE(connect(c, s, f.uri()));
        // Here the server ends the connection, so the client learns of it only through the loop.
        f.server.clients()[0]->close();
        ASSERT_TRUE(runUntil([&] { return s.infos.size() == 2; }));
        EXPECT_EQ(s.codes()[1], "NetConnection.Connect.Closed");
        EXPECT_FALSE(c.connected());
    }
    {
        SCOPED_TRACE("unreachable");
        // The port is taken from a server that is destroyed at the inner brace, which leaves a
        // valid number with no listener of this test behind it.
        std::uint16_t port;
        {
            Server gone;
            port = gone.listen().value();
        }
        Connection c;
        Statuses s(c);
        c.connect("rtmp://127.0.0.1:" + std::to_string(port) + "/app");
        ASSERT_TRUE(runUntil([&] { return !s.infos.empty(); }));
        EXPECT_EQ(s.codes(), std::vector<std::string>{"NetConnection.Connect.Failed"});
    }
    {
        SCOPED_TRACE("abandoned attempt");
        Connection c;
        Statuses s(c);
        c.connect(f.uri());
        // The loop has not turned since the first connect, so that attempt is dropped before any
        // result of its own; its one status is the close.
        c.connect(f.uri());
        ASSERT_TRUE(runUntil([&] { return s.infos.size() == 2; }));
        EXPECT_EQ(s.codes(), (std::vector<std::string>{"NetConnection.Connect.Closed", "NetConnection.Connect.Success"}));
        // The close reports on the first connect, though it arrives after the second started.
        EXPECT_EQ(s.attempts, (std::vector<std::uint64_t>{1, 2}));
        EXPECT_EQ(c.attempt(), 2u);
    }
    {
        SCOPED_TRACE("no server");
        Connection c;
        Statuses s(c);
        // The address "null" counts as connected without any server, yet the success still comes
        // as a status through the loop.
        c.connect("null");
        ASSERT_TRUE(runUntil([&] { return !s.infos.empty(); }));
        EXPECT_TRUE(c.connected());
        EXPECT_EQ(c.uri(), "null");
        EXPECT_EQ(s.codes(), std::vector<std::string>{"NetConnection.Connect.Success"});
    }
}

#include <asio/ssl/context.hpp>

#include "platform/rtmp/TlsCert.h"

// rtmps counts as secure only with a verified certificate; rtmpe is encrypted and never secure.
TEST(Connection, rtmpsAndRtmpe) {
    Fixture f;
    const auto& cert = kel::test::rtmp::TlsCert::get();
    ASSERT_FALSE(cert.cert.empty());
    auto tls = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    tls->use_certificate_chain_file(cert.cert);
    tls->use_private_key_file(cert.key, asio::ssl::context::pem);
    // The same server now listens on a second port, so the plain one stays available for the rtmpe
    // case.
    const auto tlsPort = f.server.listen(0, tls).value();
    {
        SCOPED_TRACE("rtmps, trusted");
        Settings s;
        // The server's own certificate is named as the trusted one, which lets verification
        // succeed. The next case connects to the same port without this setting and fails.
        s.caFile = cert.cert;
        Connection c(s);
        Statuses st(c);
        ASSERT_TRUE(connect(c, st, "rtmps://localhost:" + std::to_string(tlsPort) + "/app"));
        EXPECT_TRUE(c.secure());
    }
    {
        SCOPED_TRACE("rtmps, untrusted");
        Connection c;
        Statuses st(c);
        c.connect("rtmps://localhost:" + std::to_string(tlsPort) + "/app");
        ASSERT_TRUE(runUntil([&] { return !st.infos.empty(); }));
        EXPECT_EQ(st.codes(), std::vector<std::string>{"NetConnection.Connect.Failed"});
        EXPECT_FALSE(c.secure());
    }
    {
        SCOPED_TRACE("rtmpe");
        Connection c;
        Statuses st(c);
        // Uses the plain port: this variant takes no certificate, which is why it can be encrypted
        // without counting as secure.
        ASSERT_TRUE(connect(c, st, "rtmpe://127.0.0.1:" + std::to_string(f.port) + "/app"));
        EXPECT_TRUE(c.session()->encrypted());
        EXPECT_FALSE(c.secure());
        f.server.addMethod("echo", [](ServerClient&, const std::vector<Value>& a) { return a.at(0); });
        Value got;
        auto r = std::make_shared<Responder>();
        r->result = [&](const Value& v) { got = v; };
        // The echoed text has to pass through the cipher in both directions, so an equal result
        // checks sending and receiving together.
        c.call("echo", r, {Value("through the cipher")});
        // The value starts undefined, and that serves as the mark that no answer has come yet.
        ASSERT_TRUE(runUntil([&] { return !got.isUndefined(); }));
        EXPECT_EQ(got, Value("through the cipher"));
    }
}

// rtmpt: the whole conversation through HTTP requests, with the server's calls and answers
// arriving on the polls.
TEST(Connection, rtmptCarriesCallsBothWays) {
    Fixture f;
    // The tunnel has a listener and port of its own, apart from the one the fixture opened.
    const auto tunnelPort = f.server.listenTunnel().value();
    f.server.addMethod("echo", [](ServerClient&, const std::vector<Value>& a) { return a.at(0); });
    Connection c;
    Statuses s(c);
    CallTarget target;
    int pushed = 0;
    target.addMethod("push", [&](const std::vector<Value>&) {
        ++pushed;
        return Value::undefined();
    });
    c.setClient(&target);
    ASSERT_TRUE(connect(c, s, "rtmpt://127.0.0.1:" + std::to_string(tunnelPort) + "/app"));
    EXPECT_FALSE(c.secure());
    Value got;
    auto r = std::make_shared<Responder>();
    r->result = [&](const Value& v) { got = v; };
    // A long string makes the tunnel carry a large body each way; the size check afterwards shows
    // that none of it was lost.
    c.call("echo", r, {Value(std::string(20000, 'x'))});
    ASSERT_TRUE(runUntil([&] { return !got.isUndefined(); }));
    EXPECT_EQ(got.asString().size(), 20000u);
    ASSERT_EQ(f.server.clients().size(), 1u);
    // The server starts this call itself, so it cannot travel as the answer to a client call.
    f.server.clients()[0]->call("push", nullptr);
    ASSERT_TRUE(runUntil([&] { return pushed == 1; }));
    c.close();
    // The server's client list empties only if the close also makes its way through the tunnel.
    ASSERT_TRUE(runUntil([&] { return f.server.clients().empty(); }));
}

// A responder may hold its model by a plain pointer when the call names the model as its owner:
// once the model is gone, the answer or failure reaches nobody.
TEST(Connection, aCallsResponderIsDroppedWithItsOwner) {
    struct Model : events::Trackable {
        int answers = 0;
    };
    struct Case {
        const char* name;
        bool connected;
    };
    const Case cases[] = {{"failed by the close", true}, {"failed as not connected", false}};
    Fixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection connection;
        Statuses s(connection);
        if (c.connected) {
            ASSERT_TRUE(connect(connection, s, f.uri()));
        }
        auto model = std::make_unique<Model>();
        auto r = std::make_shared<Responder>();
        // Both paths share one callback holding a plain pointer, so a result and a failure alike
        // would touch the model.
        r->result = r->status = [m = model.get()](const Value&) { ++m->answers; };
        // The last argument names the model as the owner, which ties the responder to its
        // lifetime.
        connection.call("missing", r, {}, model.get());
        // The model goes before the loop has turned, so no answer can have been delivered yet.
        model.reset();
        connection.close();
        // Turns the loop so that a pending failure would be delivered. There is no counter left to
        // compare: a callback that still ran would write through a dangling pointer.
        kel::test::advance(100);
    }
}

// A trusted-certificate file that cannot be read fails the connection rather than falling back
// to the system's store alone.
TEST(Connection, anUnreadableTrustedCertificateFileFailsTheConnection) {
    Fixture f;
    Settings s;
    s.caFile = "/nonexistent/kel-ca.pem";
    Connection c(s);
    Statuses st(c);
    // This is the plain port, where a TLS handshake could not succeed anyway. The failure code
    // alone would therefore prove little, and the description has to name the file.
    c.connect("rtmps://localhost:" + std::to_string(f.port) + "/app");
    ASSERT_TRUE(runUntil([&] { return !st.infos.empty(); }));
    EXPECT_EQ(st.codes(), std::vector<std::string>{"NetConnection.Connect.Failed"});
    EXPECT_NE(st.infos[0].getString("description").find("/nonexistent/kel-ca.pem"), std::string::npos);
    EXPECT_TRUE(f.server.clients().empty());  // nothing was sent
}
