#include <gtest/gtest.h>

#include <cstdio>
#include "base/events/Events.h"
#include "base/net/NetStreamBase.h"
#include "base/net/NetStreamEvent.h"
#include "base/net/RTMPConnection.h"
#include "platform/rtmp/Peers.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using namespace kel::test::rtmp;
using kel::test::runUntil;

namespace {
class Connection : public base::net::RTMPConnection {
public:
    explicit Connection(std::uint16_t port) { _sequence = {{"rtmp", port}}; }
};
}  // namespace

TEST(Exp, vod) {
    kel::test::RealClock real;
    kel::test::TempDir temp;
    Nginx nginx(temp.path());
    ASSERT_TRUE(nginx.ready);
    std::filesystem::copy_file(std::filesystem::path(getenv("KEL_SOURCE_DIR")) / "tools/kel-sim/media/clip.mp4", std::filesystem::path(temp.path()) / "rec/clip.mp4");
    ::chmod((std::filesystem::path(temp.path()) / "rec/clip.mp4").c_str(), 0644);
    Connection c(nginx.port);
    c.doConnect("127.0.0.1", "vod", "");
    ASSERT_TRUE(runUntil([&] { return c.connected(); }, 15000));
    base::net::NetStreamBase s(c);
    auto& rt = platform::runtime::Runtime::get();
    const auto t0 = rt.now();
    bool done = false;
    auto sub = s.subscribe(base::net::NetStreamEvent::STATUS, [&](platform::events::Event& e) {
        auto& ev = static_cast<base::net::NetStreamEvent&>(e);
        std::printf("%lld %s time=%.3f info=%s\n", (long long)(rt.now() - t0), ev.info().getString("code").c_str(), s.time(), (ev.info().getString("description") + " dur=" + std::to_string(ev.info().getNumber("duration")) + " bytes=" + std::to_string(ev.info().getNumber("bytes"))).c_str());
        if (ev.info().getString("code") == "NetStream.Play.Stop") done = true;
    });
    s.setUseQuickStartBuffer(true);
    s.setBufferTime(10);
    s.setQuickStartBuffer(2);
    s.play("mp4:clip.mp4", -2, -1);
    runUntil([&] { return done; }, 15000);
    runUntil([&] { return false; }, 1000);
    s.unload();
}
