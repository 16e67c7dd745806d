/*
 * Runs RTMP sessions over loopback sockets and checks how they open, exchange messages and end.
 * Each test gives a Session a role, a transport, a handler and settings, calls open(), then turns
 * the event loop with runUntil until the handler has recorded the awaited event. The handler is a
 * Recorder, whose fields are the state that the session callbacks and the assertions share. Tests
 * that declare a RealClock run on wall time; the handshake timeout and the refused connection run
 * without one.
 */
#include <gtest/gtest.h>

#include "platform/rtmp/Bytes.h"
#include "platform/rtmp/ChunkWriter.h"
#include "platform/rtmp/Session.h"
#include "platform/rtmp/SocketTransport.h"
#include "platform/rtmp/Harness.h"
#include "support/FloodingRtmpPeer.h"
#include "support/Loop.h"

using namespace platform::rtmp;
using kel::test::runUntil;

namespace {

// Keeps what a session reports so that a test can poll it from runUntil. Sessions are handed a
// Recorder by reference, so the tests declare it before the session, which is then destroyed
// first.
struct Recorder : Session::Handler {
    bool ready = false;
    bool closed = false;
    std::string reason;
    std::vector<Message> messages;
    std::vector<std::pair<UserControlEvent, std::uint32_t>> controls;
    void onSessionReady() override { ready = true; }
    // Copies the message, as the parameter is a mutable reference to the session's own object and
    // the record must outlast the callback.
    void onSessionMessage(Message& m) override { messages.push_back(m); }
    void onSessionClosed(const std::string& r) override {
        closed = true;
        reason = r;
    }
    void onUserControl(UserControlEvent e, std::uint32_t v, std::uint32_t) override { controls.emplace_back(e, v); }
};

// Builds a message on stream 1 and chunk stream 6 with `size` filler bytes. Tests tell messages
// apart by type and size, not by content.
Message data(std::uint8_t type, std::size_t size, std::uint32_t ts = 0) {
    Message m;
    m.type = type;
    m.streamId = 1;
    m.timestamp = ts;
    m.chunkStream = 6;
    m.payload.assign(size, 0x42);
    return m;
}

// A client session and the server session it reached, over loopback.
struct Pair {
    // The order of the members matters on destruction, which runs from the last to the first: the
    // client goes, then the listener whose callback assigns `server`, then the server session, and
    // the recorders last.
    Recorder clientSide, serverSide;
    std::unique_ptr<Session> server;
    // The callback captures `this`, so a Pair must stay at one address. The server session exists
    // only once a connection has been accepted, so `server` is null until bothReady() has
    // succeeded.
    kel::test::rtmp::Listener listener{[this](asio::ip::tcp::socket s) {
        server = std::make_unique<Session>(Session::Role::Server,
                                           std::make_unique<SocketTransport>(std::move(s), nullptr), serverSide,
                                           Settings{});
        server->open();
    }};
    std::unique_ptr<Session> client;
    // Only the client is told the form; the server session gets none and has to follow what it
    // receives.
    explicit Pair(Handshake::Form form = Handshake::Form::Digest) {
        client = std::make_unique<Session>(
            Session::Role::Client, std::make_unique<SocketTransport>("127.0.0.1", listener.port(), nullptr),
            clientSide, Settings{}, form);
        client->open();
    }
    // Readiness is awaited on both sides because each ends its own handshake at its own moment. A
    // test that sends from the server needs this to have returned true first.
    bool bothReady() { return runUntil([&] { return clientSide.ready && serverSide.ready; }); }
};

}  // namespace

TEST(Session, everyHandshakeFormCarriesMessagesBothWays) {
    kel::test::RealClock real;
    for (auto form : {Handshake::Form::Plain, Handshake::Form::Digest, Handshake::Form::Encrypted}) {
        SCOPED_TRACE(int(form));
        Pair p(form);
        ASSERT_TRUE(p.bothReady());
        EXPECT_EQ(p.client->handshakeForm(), form);
        // encrypted() follows the RTMP handshake form, while secure() tells of TLS. Both
        // transports here have a null TLS context, so secure() stays false even for the encrypted
        // form.
        EXPECT_EQ(p.client->encrypted(), form == Handshake::Form::Encrypted);
        EXPECT_FALSE(p.client->secure());
        // Each side sets its own chunk size.
        p.client->setChunkSize(1);
        // The sizes are far apart on purpose: at 1 the client's 300 bytes travel as 300 chunks,
        // and at 65536 the server's 200000 bytes need 4, three full ones and a rest of 3392. A
        // session that mixed up its own size with its peer's would misread one direction.
        p.server->setChunkSize(65536);
        p.client->send(data(9, 300));
        p.server->send(data(8, 200000));
        ASSERT_TRUE(runUntil([&] { return !p.serverSide.messages.empty() && !p.clientSide.messages.empty(); }));
        EXPECT_EQ(p.serverSide.messages[0].payload.size(), 300u);
        EXPECT_EQ(p.clientSide.messages[0].payload.size(), 200000u);
        EXPECT_EQ(p.server->peerChunkSize(), 1u);
        EXPECT_EQ(p.client->peerChunkSize(), 65536u);
    }
}

TEST(Session, acknowledgesAtTheWindowAndAnswersPings) {
    kel::test::RealClock real;
    Pair p;
    ASSERT_TRUE(p.bothReady());
    // The window has to be announced before the data. The five messages carry 20000 payload bytes,
    // twice the window of 10000, so the client owes at least one acknowledgement.
    p.server->sendWindowAckSize(10000);
    p.server->sendUserControl(UserControlEvent::StreamBegin, 1);
    for (int i = 0; i < 5; ++i) p.server->send(data(9, 4000, i * 40));
    p.server->ping();
    // A round trip of 0 ms is a valid answer on loopback, so the wait tests for `>= 0`, whereas an
    // acknowledgement must be above 0.
    ASSERT_TRUE(runUntil([&] {
        return p.clientSide.messages.size() == 5 && p.server->lastAcknowledged() > 0 && p.server->lastPingRoundTrip() >= 0;
    }));
    EXPECT_LT(p.server->lastPingRoundTrip(), 5000);
    // The acknowledgement counts every byte received, handshake included.
    EXPECT_GE(p.server->lastAcknowledged(), 10000u);
    EXPECT_LE(p.server->lastAcknowledged(), p.server->bytesOut());
    // Exactly one control is recorded although the server also sent a ping: the session answers
    // that itself and does not pass it to the handler.
    ASSERT_EQ(p.clientSide.controls.size(), 1u);
    EXPECT_EQ(p.clientSide.controls[0].first, UserControlEvent::StreamBegin);
    EXPECT_EQ(p.clientSide.controls[0].second, 1u);
}

TEST(Session, aPeerThatNeverAnswersTheHandshakeTimesOut) {
    kel::test::rtmp::RawServer silent({}, false, false);
    Recorder r;
    Settings s;
    s.openTimeoutMs = 3000;
    Session client(Session::Role::Client, std::make_unique<SocketTransport>("127.0.0.1", silent.port(), nullptr), r, s);
    const auto start = platform::runtime::Runtime::get().now();
    client.open();
    // The limit of 20000 ms given to runUntil must stay above the session's 3000 ms, or the wait
    // would give up before the timeout under test.
    ASSERT_TRUE(runUntil([&] { return r.closed; }, 20000));
    EXPECT_EQ(r.reason, "handshake timed out");
    EXPECT_GE(platform::runtime::Runtime::get().now() - start, 3000);
    EXPECT_FALSE(r.ready);
}

TEST(Session, aRefusedConnectionEndsAtOnce) {
    std::uint16_t port;
    {
        // The listener lives only in this block. Reading its port and then closing it leaves a
        // port number on which nothing accepts.
        kel::test::rtmp::Listener l([](asio::ip::tcp::socket) {});
        port = l.port();
    }
    Recorder r;
    Session client(Session::Role::Client, std::make_unique<SocketTransport>("127.0.0.1", port, nullptr), r, Settings{});
    client.open();
    ASSERT_TRUE(runUntil([&] { return r.closed; }));
    EXPECT_NE(r.reason.find("cannot connect"), std::string::npos) << r.reason;
}

// After the handshake the peer sends bytes that end the connection, or messages the session
// passes on untouched.
TEST(Session, faultsAfterTheHandshake) {
    kel::test::RealClock real;
    ChunkWriter w;
    std::vector<std::uint8_t> half, huge, unknown;
    w.write(data(9, 1000), half);
    half.resize(half.size() / 2);
    // A header that declares 9 MB; no payload is needed for the cap to bite.
    huge = {0x06, 0, 0, 0, 0x89, 0x54, 0x40, 9, 1, 0, 0, 0};
    // A second writer is needed because RTMP headers may be shortened against the previous message
    // on the same chunk stream. Each case is a new connection, so its bytes must begin with a full
    // header. In `huge` that header has the length bytes 89 54 40, which make 9000000.
    ChunkWriter fresh;
    fresh.write(data(0x77, 10), unknown);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool closeAfter;
        const char* reason;  // null: stays open
    };
    const Case cases[] = {
        {"cut mid-message", half, true, "closed by the peer"},
        {"message over the cap", huge, false, "protocol error: message over the size limit"},
        {"unknown message type", unknown, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // closeAfter is true only for the cut message. For the message over the cap the peer keeps
        // the connection open, so the close has to come from the client.
        kel::test::rtmp::RawServer peer(c.bytes, c.closeAfter);
        Recorder r;
        Session client(Session::Role::Client, std::make_unique<SocketTransport>("127.0.0.1", peer.port(), nullptr), r,
                       Settings{});
        client.open();
        if (c.reason) {
            ASSERT_TRUE(runUntil([&] { return r.closed; }));
            EXPECT_EQ(r.reason, c.reason);
            // A message that was cut or refused must not reach the handler, not even in part.
            EXPECT_TRUE(r.messages.empty());
        } else {
            ASSERT_TRUE(runUntil([&] { return !r.messages.empty(); }));
            EXPECT_EQ(r.messages[0].type, 0x77);
            EXPECT_FALSE(r.closed);
        }
    }
}

namespace {
// Builds `count` ping requests as one run of chunk bytes, each with a payload of 6: two for the
// event and four for the value, here the index. One writer serves them all, so its header state
// carries on from ping to ping.
std::vector<std::uint8_t> pingRequests(std::uint32_t count) {
    std::vector<std::uint8_t> pings;
    ChunkWriter w;
    for (std::uint32_t i = 0; i < count; ++i) {
        Message m;
        m.type = static_cast<std::uint8_t>(MessageType::UserControl);
        m.chunkStream = Session::kControlChunkStream;
        bytes::putBe16(m.payload, static_cast<std::uint16_t>(UserControlEvent::PingRequest));
        bytes::putBe32(m.payload, i);
        w.write(m, pings);
    }
    return pings;
}
}  // namespace

// A server that floods pings and never reads once grew the send queue without bound.
TEST(Session, aPeerThatFloodsPingsAndNeverReadsIsCutAtTheQueueCap) {
    kel::test::RealClock real;
    kel::test::FloodingRtmpPeer peer(kel::test::FloodingRtmpPeer::kListen, {}, pingRequests(1000));
    Recorder r;
    Settings s;
    // One pass over the 1000 pings cannot fill this: an answer takes at most 12 header and 6
    // payload bytes, about 18000 in all against 65536. The cap is reached only as the peer goes on
    // sending.
    s.maxQueuedBytes = 64 * 1024;
    Session client(Session::Role::Client, std::make_unique<SocketTransport>("127.0.0.1", peer.port(), nullptr), r, s);
    client.open();
    ASSERT_TRUE(runUntil([&] { return r.closed; }, 60000));
    // Being ready first shows that the handshake was completed and that the close came from the
    // flood. The number in the reason is maxQueuedBytes.
    EXPECT_TRUE(r.ready);
    EXPECT_EQ(r.reason, "send queue over its cap of 65536 bytes: the peer does not read");
    EXPECT_EQ(client.state(), Session::State::Closed);
}

// A server flooding pings kept the loop inside its reads: no timer fired until it closed.
TEST(Session, timersKeepTickingUnderAPeerThatNeverStopsSending) {
    kel::test::RealClock real;
    kel::test::FloodingRtmpPeer peer(kel::test::FloodingRtmpPeer::kListen, {}, pingRequests(1000));
    Recorder r;
    Settings s;
    // The answers pile up: room for them, so that only the loop is under test.
    s.maxQueuedBytes = 512 * 1024 * 1024;
    Session client(Session::Role::Client, std::make_unique<SocketTransport>("127.0.0.1", peer.port(), nullptr), r, s);
    client.open();
    // Waiting for either outcome lets an early close fail at once with its reason instead of
    // running into the time limit.
    ASSERT_TRUE(runUntil([&] { return r.ready || r.closed; }));
    ASSERT_TRUE(r.ready) << r.reason;
    int ticks = 0;
    std::uint64_t readAtFirstTick = 0;
    platform::runtime::Handle tick = platform::runtime::Runtime::get().setInterval(100, [&] {
        // Records the byte count at the first tick only, as the base for the comparison at the
        // end.
        if (++ticks == 1) readAtFirstTick = client.bytesIn();
    });
    ASSERT_TRUE(runUntil([&] { return ticks >= 5 || r.closed; }, 30000));
    EXPECT_FALSE(r.closed) << r.reason;
    // Exactly 5 means the wait saw the fifth tick as it came; ticks held back and then fired in a
    // burst could overshoot.
    EXPECT_EQ(ticks, 5);
    // The flood was being read all along, not merely waited out.
    EXPECT_GT(client.bytesIn(), readAtFirstTick);
}

// A peer that reads nothing once kept a write under way for good when the queue stayed under its cap.
TEST(Session, aPeerThatTakesNothingEndsAtTheSendDeadline) {
    kel::test::RealClock real;
    kel::test::FloodingRtmpPeer peer(kel::test::FloodingRtmpPeer::kListen, {}, {});
    Recorder r;
    Settings s;
    s.sendTimeoutMs = 500;
    Session client(Session::Role::Client, std::make_unique<SocketTransport>("127.0.0.1", peer.port(), nullptr), r, s);
    client.open();
    ASSERT_TRUE(runUntil([&] { return r.ready || r.closed; }));
    ASSERT_TRUE(r.ready) << r.reason;
    // Far more than the socket buffers of both sides hold, far less than the queue's cap.
    for (int i = 0; i < 16; ++i) client.send(data(9, 512 * 1024));
    // The 16 messages make 8 MiB of payload. The limit is well above the 500 ms deadline, so the
    // session's own close ends the wait.
    ASSERT_TRUE(runUntil([&] { return r.closed; }, 30000));
    EXPECT_EQ(r.reason, "the peer took nothing of what was sent for 500 ms");
}

#include <asio/ssl/context.hpp>

#include "platform/rtmp/TlsCert.h"

// rtmps verifies the chain and the host name: only a trusted certificate for the name asked
// for opens the session.
TEST(Session, tlsVerifiesTheCertificateAndTheHost) {
    kel::test::RealClock real;
    // The same certificate file is the server's chain and, in the trusted cases, the client's
    // trust anchor.
    const auto& cert = kel::test::rtmp::TlsCert::get();
    ASSERT_FALSE(cert.cert.empty());
    auto serverTls = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    serverTls->use_certificate_chain_file(cert.cert);
    serverTls->use_private_key_file(cert.key, asio::ssl::context::pem);
    struct Case {
        const char* host;
        bool trustCa;
        bool opens;
    };
    // Each failing case differs from the good one in a single point: the second asks for a name
    // the certificate does not cover, the third does not trust the certificate.
    for (const Case c : {Case{"localhost", true, true}, Case{"127.0.0.1", true, false}, Case{"localhost", false, false}}) {
        SCOPED_TRACE(std::string(c.host) + (c.trustCa ? " trusted" : " untrusted"));
        Recorder serverSide, clientSide;
        std::unique_ptr<Session> server;
        kel::test::rtmp::Listener listener([&](asio::ip::tcp::socket s) {
            server = std::make_unique<Session>(Session::Role::Server,
                                               std::make_unique<SocketTransport>(std::move(s), serverTls), serverSide,
                                               Settings{});
            server->open();
        });
        Session client(Session::Role::Client,
                       std::make_unique<SocketTransport>(c.host, listener.port(),
                                                         SocketTransport::clientContext(c.trustCa ? cert.cert : "")),
                       clientSide, Settings{});
        client.open();
        // Only the client's outcome is awaited. The server's recorder is there because its session
        // needs a handler.
        ASSERT_TRUE(runUntil([&] { return clientSide.ready || clientSide.closed; }));
        EXPECT_EQ(clientSide.ready, c.opens) << clientSide.reason;
        if (c.opens) {
            EXPECT_TRUE(client.secure());
        } else {
            EXPECT_NE(clientSide.reason.find("TLS handshake failed"), std::string::npos) << clientSide.reason;
        }
    }
}
