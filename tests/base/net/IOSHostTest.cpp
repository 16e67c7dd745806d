/*
 * Checks how connections and streams behave when the host is an iOS device: an rtmpe entry is
 * dialled as plain rtmp, and H.264 video is not played. The host is replaced for the whole
 * program, so tests that need another system cannot share this executable.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/app/App.h"
#include "base/devices/EDeviceOSType.h"
#include "base/devices/HostDevice.h"
#include "base/net/FakeTransport.h"
#include "base/net/NetStreamBase.h"
#include "base/net/RTMPConnection.h"
#include "platform/host/Host.h"
#include "platform/rtmp/Connection.h"

using base::net::NetStreamBase;
using base::net::RTMPConnection;
using kel::test::net::FakeTransport;

namespace {

// The application reads its host once, at the first use: an iOS device for this whole program.
class IOSHost : public platform::host::Host {
public:
    std::string osDescription() override { return "iPhone OS 5.1.1"; }
    std::string runtimeVersionText() override { return "IOS 11,1,0,0"; }
};
// Runs during static initialisation, before main starts the tests, so the fake host is in place by
// the first use. The comma expression drops the result of install and yields true.
const bool kInstalled = (platform::host::Host::install(std::make_unique<IOSHost>()), true);

class Connection : public RTMPConnection {
public:
    explicit Connection(std::unique_ptr<FakeTransport> t) : RTMPConnection(std::move(t)) {
        // The encrypted entry comes first, so the first attempt is the one that has to be
        // rewritten.
        _sequence = {{"rtmpe", 1935}, {"rtmp", 1935}};
    }
};

}  // namespace

TEST(IOSHost, anEncryptedEntryConnectsWithoutEncryption) {
    ASSERT_TRUE(kInstalled);
    ASSERT_EQ(base::app::App::host().os().type(), base::devices::EDeviceOSType::OS_IOS);
    auto fake = std::make_unique<FakeTransport>();
    // Ownership moves into the connection; this pointer stays valid only as long as c does.
    auto* t = fake.get();
    Connection c(std::move(fake));
    c.doConnect("media.example", "app", "room");
    ASSERT_EQ(t->connects.size(), 1u);
    EXPECT_EQ(t->connects[0].uri, "rtmp://media.example:1935/app/room");
    // The entry and the sequence keep what the server configured.
    EXPECT_EQ(c.connectionString(), "rtmpe://media.example:1935/app/room");
    EXPECT_EQ(c.sequenceText(), "rtmpe:1935,rtmp:1935");
}

TEST(IOSHost, streamsCannotPlayH264Here) {
    platform::rtmp::Connection connection;
    NetStreamBase stream(&connection);
    EXPECT_FALSE(stream.h264PlaybackCapable());
    stream.doPlay(true, true, true, true, -2, -1, "mp4:talk.mp4");
    // Playback was requested with video, yet the stream neither supports nor receives it, because
    // the host rules H.264 out.
    EXPECT_FALSE(stream.videoPlaybackSupported());
    EXPECT_FALSE(stream.receivingVideo());
    stream.unload();
}
