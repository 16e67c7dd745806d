// The server role against clients that flood it, stop reading or send junk.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/rtmp/Bytes.h"
#include "platform/rtmp/ChunkWriter.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Log.h"
#include "platform/rtmp/RemoteSharedObject.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/SharedObjectMessage.h"
#include "platform/rtmp/SyncEvent.h"
#include "support/FloodingRtmpPeer.h"
#include "support/Loop.h"

using namespace platform;
using namespace platform::rtmp;
using kel::test::FloodingRtmpPeer;
using kel::test::runUntil;

namespace {

// The bytes a client sends: each message cut into chunks.
struct Wire {
    ChunkWriter writer;
    std::vector<std::uint8_t> bytes;
    Wire& operator<<(const Message& m) {
        writer.write(m, bytes);
        return *this;
    }
};

Message connectCommand() {
    return Command{"connect", 1, Value::object({{"app", Value("app")}}), {}}.toMessage(amf::Encoding::Amf0, 0, 3);
}

Message ping(std::uint32_t value) {
    Message m;
    m.type = static_cast<std::uint8_t>(MessageType::UserControl);
    m.chunkStream = 2;
    bytes::putBe16(m.payload, static_cast<std::uint16_t>(UserControlEvent::PingRequest));
    bytes::putBe32(m.payload, value);
    return m;
}

void putUtf8(std::vector<std::uint8_t>& out, const std::string& s) {
    bytes::putBe16(out, std::uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// An AMF0 object of `levels` nested objects, each holding the next one and a reference to it, around a
// string of `base` bytes: a few bytes a level, standing for 2^levels strings once decoded.
std::vector<std::uint8_t> amplified(int levels, std::size_t base) {
    std::vector<std::uint8_t> out;
    for (int k = levels; k > 0; --k) {
        out.push_back(0x03);
        putUtf8(out, "a");
    }
    out.push_back(0x03);
    putUtf8(out, "s");
    out.push_back(0x02);
    putUtf8(out, std::string(base, 'x'));
    for (int k = 1; k <= levels; ++k) {
        out.insert(out.end(), {0x00, 0x00, 0x09});  // end of the object just read
        putUtf8(out, "b");
        out.push_back(0x07);  // a reference to it: objects are numbered in the order they start
        bytes::putBe16(out, std::uint32_t(levels - k + 1));
    }
    out.insert(out.end(), {0x00, 0x00, 0x09});
    return out;
}

// A change request of `slot` on the object "chatSO" whose value is written as given.
Message changeRequest(const std::string& slot, const std::vector<std::uint8_t>& value) {
    Message m;
    m.type = static_cast<std::uint8_t>(MessageType::SharedObjectAmf0);
    m.chunkStream = 3;
    putUtf8(m.payload, "chatSO");
    bytes::putBe32(m.payload, 0);
    bytes::putBe32(m.payload, 0);
    bytes::putBe32(m.payload, 0);
    m.payload.push_back(3);  // request change
    std::vector<std::uint8_t> body;
    putUtf8(body, slot);
    body.insert(body.end(), value.begin(), value.end());
    bytes::putBe32(m.payload, std::uint32_t(body.size()));
    m.payload.insert(m.payload.end(), body.begin(), body.end());
    return m;
}

// Log lines of the stack while it lives.
struct Lines {
    Lines() {
        runtime::setLogHook([this](LogLevel, std::string_view, const std::string& l) { all.push_back(l); });
    }
    ~Lines() { runtime::setLogHook({}); }
    [[nodiscard]] std::size_t count(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& l : all) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> all;
};

// A TCP connection to the server, kept open; `closed()` tells whether the server hung up.
struct Socket {
    explicit Socket(std::uint16_t port) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    ~Socket() { ::close(fd); }
    [[nodiscard]] bool closed() const {
        pollfd p{fd, POLLIN, 0};
        char c;
        return ::poll(&p, 1, 0) > 0 && ::recv(fd, &c, 1, MSG_PEEK) == 0;
    }
    int fd;
};

}  // namespace

TEST(Server, aClientThatStopsReadingIsCutAtItsQueueCap) {
    kel::test::RealClock real;
    Settings s;
    s.maxQueuedBytes = 64 * 1024;
    Server server(s);
    Wire first, pings;
    first << connectCommand();
    for (std::uint32_t i = 0; i < 1000; ++i) pings << ping(i);
    FloodingRtmpPeer peer(server.listen().value(), first.bytes, pings.bytes);
    ASSERT_TRUE(runUntil([&] { return peer.hungUp(); }, 60000));
    ASSERT_TRUE(runUntil([&] { return server.clients().empty(); }));
}

TEST(Server, connectionsPastTheCapAreClosedAsTheyCome) {
    kel::test::RealClock real;
    Lines lines;
    Settings s;
    s.maxConnections = 3;
    Server server(s);
    const std::uint16_t port = server.listen().value();
    std::vector<std::unique_ptr<Socket>> sockets;
    for (int i = 0; i < 6; ++i) sockets.push_back(std::make_unique<Socket>(port));
    ASSERT_TRUE(runUntil([&] { return sockets[3]->closed() && sockets[4]->closed() && sockets[5]->closed(); }));
    runtime::Runtime::get().runFor(200);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(sockets[i]->closed()) << i;
    EXPECT_EQ(lines.count("over the cap of 3 is refused"), 1u);

    // Room again once one goes: the refusals are counted in one line.
    sockets[0].reset();
    runtime::Runtime::get().runFor(200);
    Socket again(port);
    runUntil([&] { return lines.count("2 more") > 0; }, 2000);
    EXPECT_FALSE(again.closed());
    EXPECT_EQ(lines.count("connections refused over the cap: 2 more"), 1u);
}

// One connection of the tunnel may not open sessions without end.
TEST(Server, tunnelSessionsPastTheCapAreRefused) {
    kel::test::RealClock real;
    Lines lines;
    Settings s;
    s.maxTunnelSessions = 3;
    Server server(s);
    Socket socket(server.listenTunnel().value());
    std::string requests;
    for (int i = 0; i < 5; ++i)
        requests += std::string("POST /open/1 HTTP/1.1\r\nContent-Length: 1\r\n\r\n") + '\0';
    ASSERT_EQ(::send(socket.fd, requests.data(), requests.size(), 0), static_cast<ssize_t>(requests.size()));
    std::string answers;
    const auto count = [&](const std::string& part) {
        std::size_t n = 0;
        for (auto at = answers.find(part); at != std::string::npos; at = answers.find(part, at + 1)) ++n;
        return n;
    };
    ASSERT_TRUE(runUntil([&] {
        char buffer[4096];
        for (ssize_t got; (got = ::recv(socket.fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
            answers.append(buffer, static_cast<std::size_t>(got));
        return count("HTTP/1.1 ") == 5;
    }));
    EXPECT_EQ(count("HTTP/1.1 200 OK"), 3u);
    EXPECT_EQ(count("HTTP/1.1 503 Service Unavailable"), 2u);
    EXPECT_EQ(lines.count("a tunnel session over the cap of 3 is refused"), 1u);
}

TEST(Server, aChangeStandingForMoreThanTheCapIsDroppedBeforeItReachesAnyone) {
    kel::test::RealClock real;
    Lines lines;
    Server server;
    const std::uint16_t port = server.listen().value();
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(port) + "/app";
    Connection connection;
    connection.connect(uri);
    RemoteSharedObject so("chatSO", uri);
    std::vector<std::string> changed;
    so.addEventListener(SyncEvent::kType, events::Listener::of(&changed, &changed, [&](events::Event& e) {
                            for (const auto& c : static_cast<SyncEvent&>(e).changeList())
                                if (c.code == "change") changed.push_back(c.name);
                        }));
    ASSERT_TRUE(so.connect(&connection));
    ASSERT_TRUE(runUntil([&] { return so.connected(); }));

    // 1.6 KB that stand for 2^16 strings of 1000 bytes once decoded.
    const std::vector<std::uint8_t> big = amplified(16, 1000);
    ASSERT_LT(big.size(), 2000u);
    std::vector<std::uint8_t> small{0x02};
    putUtf8(small, "fine");
    Wire wire;
    wire << connectCommand()
         << SharedObjectMessage{"chatSO", 0, false, {{SharedObjectMessage::EventType::Use, {}, {}, {}}}}.toMessage(
                amf::Encoding::Amf0, 3)
         << changeRequest("big", big) << changeRequest("small", small);
    FloodingRtmpPeer peer(port, wire.bytes, {});
    ASSERT_TRUE(runUntil([&] { return !changed.empty(); }, 20000));
    EXPECT_EQ(changed, std::vector<std::string>{"small"});
    EXPECT_TRUE(server.sharedObject("chatSO").get("big").isUndefined());
    EXPECT_EQ(server.sharedObject("chatSO").get("small"), Value("fine"));
    EXPECT_EQ(lines.count("dropped a shared-object message: decoded values exceed the cap"), 1u);
}

TEST(Server, junkFromAClientIsLoggedOnceWithItsCount) {
    kel::test::RealClock real;
    Lines lines;
    Server server;
    const std::uint16_t port = server.listen().value();
    Wire wire;
    wire << connectCommand();
    for (int i = 0; i < 1000; ++i) {
        Message junk;
        junk.type = 0x77;
        junk.chunkStream = 5;
        junk.payload = {1, 2, 3};
        wire << junk;
    }
    {
        FloodingRtmpPeer peer(port, wire.bytes, {});
        ASSERT_TRUE(runUntil([&] { return lines.count("unknown type") > 0 && !server.clients().empty(); }));
        runtime::Runtime::get().runFor(200);
    }
    ASSERT_TRUE(runUntil([&] { return server.clients().empty(); }));
    EXPECT_EQ(lines.count("dropped a message of unknown type: 119"), 1u);
    EXPECT_EQ(lines.count("dropped a message of unknown type: 999 more"), 1u);
    EXPECT_EQ(lines.count("unknown type"), 2u);
}
