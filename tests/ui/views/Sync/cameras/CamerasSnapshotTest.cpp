/*
 * Draws the camera strip on a stage of its own and compares that stage with stored reference
 * images, once for each look. The setup fixes the device, the random source and the tile pictures,
 * so that repeated runs can give the same pixels. The test then takes one module through its
 * states in order, open, collapsed, expanded again and zoomed, and lets time pass after each
 * change so that the picture is compared at rest.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CamerasFixture.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "base/ui/Button.h"
#include "platform/display/Stage.h"
#include "platform/display/Video.h"
#include "platform/host/Host.h"
#include "platform/runtime/Random.h"
#include "support/Snapshot.h"
#include "ui/views/ViewBackground.h"

using namespace kel::test::cameras;

namespace {

// A still picture for a tile: a dark diagonal gradient of the given hue with a lighter disc, as a
// face in front of a wall.
void paint(platform::display::Video& video, std::uint32_t rgb) {
    constexpr int W = 320, H = 240;
    std::vector<std::uint32_t> px(std::size_t(W) * H);
    const int r0 = int(rgb >> 16) & 0xFF, g0 = int(rgb >> 8) & 0xFF, b0 = int(rgb) & 0xFF;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double t = 0.35 + 0.4 * double(x + y) / (W + H);
            const int dx = x - W / 2, dy = y - H / 2 + 10;
            // At the disc's centre (160, 110) t is about 0.54, so a channel of 60 becomes 60 *
            // 0.54 * 1.6, about 52. The product of t and k stays under 1 across the picture, so no
            // channel is cut at 255.
            const double k = dx * dx + dy * dy < 60 * 60 ? 1.6 : 1.0;
            auto c = [&](int v) { return std::uint32_t(std::min(255.0, v * t * k)); };
            px[std::size_t(y) * W + x] = 0xFF000000u | c(r0) << 16 | c(g0) << 8 | c(b0);
        }
    video.setFrame(reinterpret_cast<const std::uint8_t*>(px.data()), W, H, W * 4);
}

struct Look {
    const char* name;
    platform::host::HostSettings::Device device;
    int width, height;
};

class CamerasSnapshot : public CamerasFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        const Look& look = GetParam();
        platform::host::HostSettings h;
        h.device = look.device;
        h.screenWidth = look.width;
        h.screenHeight = look.height;
        platform::host::Host::get().configure(h);
        // A constant source, since a random value that reached the drawing would change the
        // picture from run to run.
        platform::runtime::Random::setSource([] { return 0.5; });
        screen = std::make_unique<platform::display::Stage>(look.width, look.height);
        auto& bg = screen->addChild(std::make_unique<ui::views::ViewBackground>());
        bg.changeTo(ui::views::ViewBackground::CONTENT);
        make(look.width, look.height, true, screen.get());
        // A speaking participant, the animator, and an H.264 stream this device cannot play.
        microphone('A');
        camera('A');
        activity->setAnimatorID(std::int32_t(idOf('B')));
        camera('B');
        paint(*tile('A')->video(), 0x3C78B4);
        paint(*tile('B')->video(), 0xB4783C);
        unsupported();
        advance(1500);
    }
    void TearDown() override {
        // The module goes first, because its tile for C stands on the stream that c owns. The
        // random source is global, so it is put back for the tests that follow.
        drop();
        c.reset();
        platform::runtime::Random::setSource({});
    }
    // A third stream, told to the strip as the model tells a camera, that this device cannot play.
    void unsupported() {
        // C joins first, because the stream below is built on the user that the lookup by id
        // returns.
        join('C');
        auto fake = std::make_unique<kel::test::FakeMediaStream>();
        c = std::make_unique<TestStream>(connection, *streams, users->get(idOf('C'), false), false, std::move(fake));
        core::sync::module::streams::StreamsEvent e(core::sync::module::streams::StreamsEvent::STREAM_STATUS,
                                                    core::sync::module::streams::StreamsEvent::streamVideoAdded,
                                                    c.get());
        streams->dispatchEvent(e);
    }
    std::unique_ptr<TestStream> c;
    // The "strip" state in the phone look gives cameras-strip-phone.png, so renaming a look means
    // renaming its images too.
    std::string reference(const char* state) const {
        return std::string("ui/views/Sync/cameras/references/cameras-") + state + "-" + GetParam().name + ".png";
    }
    std::unique_ptr<platform::display::Stage> screen;
};

TEST_P(CamerasSnapshot, threeTilesCollapsedAndZoomed) {
    EXPECT_TRUE(kel::test::matchesReference(*screen, reference("strip")));
    module->collapseButton().click();
    advance(1500);
    EXPECT_TRUE(kel::test::matchesReference(*screen, reference("collapsed")));
    module->collapseButton().click();
    advance(1500);
    module->zoom(std::int32_t(idOf('B')));
    // Painted again so that the zoomed image shows a known picture, whatever the collapse and the
    // zoom did to the display.
    paint(*tile('B')->video(), 0xB4783C);
    advance(1500);
    EXPECT_TRUE(kel::test::matchesReference(*screen, reference("zoomed")));
}

INSTANTIATE_TEST_SUITE_P(Looks, CamerasSnapshot,
                         ::testing::Values(Look{"phone", platform::host::HostSettings::Device::Phone, 960, 540},
                                           Look{"tablet", platform::host::HostSettings::Device::Tablet, 1280, 800}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
