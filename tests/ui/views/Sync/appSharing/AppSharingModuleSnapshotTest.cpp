// The application-sharing viewer as a user sees it on tablet and phone, over the application's
// content background and with its toast: the loading and error panels, a share with the sharer's
// cursor and action badge, the laser, and a share that is zoomed, panned and stopped.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Video.h"
#include "platform/host/Host.h"
#include "support/Snapshot.h"
#include "ui/views/Sync/appSharing/AppShareFixture.h"
#include "ui/views/Sync/appSharing/SharedScreen.h"

using namespace kel::test::appShare;
using base::ui::TouchSurfaceEvent;
using platform::host::HostSettings;

namespace {

// The band left for the session screen's top bar.
constexpr int kTopBar = 56;

struct Device {
    const char* name;
    HostSettings::Device device;
    int width, height;
};
constexpr Device kDevices[] = {{"tablet", HostSettings::Device::Tablet, 1280, 800},
                               {"phone", HostSettings::Device::Phone, 960, 540}};

HostSettings hostOf(const Device& d) {
    HostSettings s;
    s.device = d.device;
    s.screenWidth = d.width;
    s.screenHeight = d.height;
    return s;
}

// The sharer's arrow as a cursor text: "width;height;" and ARGB tokens from the bottom-left pixel.
std::string arrowCursor() {
    // An arrow of 12 × 19 design pixels, each drawn as 2 × 2.
    constexpr int w = 12, h = 19, zoom = 2;
    const auto shade = [](int x, int row) {
        const int edge = row < 16 ? row * 3 / 4 : -1;
        const bool stem = row >= 12 && x >= 4 + (row - 12) / 2 && x <= 6 + (row - 12) / 2;
        const bool inside = (x <= edge && row < 12) || stem;
        const bool border = inside && (x == 0 || x == edge || row == 11 || x == 4 + (row - 12) / 2 ||
                                       x == 6 + (row - 12) / 2 || row == h - 1);
        return !inside ? "00000000" : border ? "FF000000" : "FFFFFFFF";
    };
    std::string tokens;
    for (int row = h * zoom - 1; row >= 0; --row)
        for (int x = 0; x < w * zoom; ++x) {
            if (!tokens.empty()) tokens += "_";
            tokens += shade(x / zoom, row / zoom);
        }
    return std::to_string(w * zoom) + ";" + std::to_string(h * zoom) + ";" + tokens;
}

class AppShareLooks : public AppShareFixture {
protected:
    explicit AppShareLooks(const Device& d)
        : AppShareFixture(base::geom::Size(d.width, d.height - kTopBar), hostOf(d)), device(d) {
        viewer->move(0, kTopBar);
        background->changeTo(ui::views::ViewBackground::CONTENT, false);
        // The session screen's top bar lies over the content layers.
        auto bar = std::make_unique<platform::display::Sprite>();
        bar->graphics().beginFill(0x1B2430);
        bar->graphics().drawRect(0, 0, d.width, kTopBar);
        bar->graphics().endFill();
        stage.addChildAt(std::move(bar), stage.getChildIndex(*touch) + 1);
    }
    // The share's stream hands over a picture.
    void picture() { kel::test::appShare::showDesktop(*viewer->video()); }
    ::testing::AssertionResult looks(const std::string& what) {
        return kel::test::matchesReference(stage, "ui/views/Sync/appSharing/references/appSharing-" + what + "-" +
                                                      device.name + ".png");
    }

    // The user's ways.
    void statusPanels() {
        share();
        kel::test::advance(400);
        EXPECT_TRUE(looks("loading"));
        reject();
        kel::test::advance(400);
        EXPECT_TRUE(looks("error"));
    }

    void cursorAndBadgeThenLaser() {
        showing();
        picture();
        mouse({1, 300, 260, "arrow", arrowCursor(), 0, 0});
        // The toast faded in; a right click under way, its ring and badge showing.
        kel::test::advance(300);
        mouse({3, 330, 280, "arrow"});
        kel::test::advance(130);
        EXPECT_TRUE(looks("cursor"));
        share(shareOf(1024, 768, kAna, 2));
        rdcLaser(700, 300);
        kel::test::advance(5000);
        EXPECT_TRUE(looks("laser"));
    }

    void zoomPanStop() {
        showing();
        picture();
        kel::test::advance(400);
        EXPECT_TRUE(looks("started"));
        gesture(TouchSurfaceEvent::QUICK_ZOOM, "begin", 0, 0, 1.5, true);
        gesture(TouchSurfaceEvent::DRAG, "begin", 150, 100);
        gesture(TouchSurfaceEvent::DRAG, "end", 150, 100);
        kel::test::advance(5000);
        EXPECT_TRUE(looks("zoomed"));
        unshare();
        kel::test::advance(400);
        EXPECT_TRUE(looks("stopped"));
    }

    const Device& device;
};

class TabletLooks : public AppShareLooks {
protected:
    TabletLooks() : AppShareLooks(kDevices[0]) {}
};
class PhoneLooks : public AppShareLooks {
protected:
    PhoneLooks() : AppShareLooks(kDevices[1]) {}
};

}  // namespace

TEST_F(TabletLooks, statusPanels) { statusPanels(); }
TEST_F(PhoneLooks, statusPanels) { statusPanels(); }
TEST_F(TabletLooks, cursorAndBadgeThenLaser) { cursorAndBadgeThenLaser(); }
TEST_F(PhoneLooks, cursorAndBadgeThenLaser) { cursorAndBadgeThenLaser(); }
TEST_F(TabletLooks, aShareStartsIsZoomedPannedAndStops) { zoomPanStop(); }
TEST_F(PhoneLooks, aShareStartsIsZoomedPannedAndStops) { zoomPanStop(); }
