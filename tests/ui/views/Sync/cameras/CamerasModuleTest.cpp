#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CamerasFixture.h"
#include "base/ui/Button.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "platform/display/Shape.h"
#include "support/LogCapture.h"
#include "ui/views/Sync/cameras/events/CameraItemUIEvent.h"

using namespace kel::test::cameras;
using core::sync::module::streams::StreamsEvent;
using ui::views::Sync::cameras::events::CameraItemUIEvent;
using Lines = std::vector<std::string>;

namespace {

class CamerasModuleTest : public CamerasFixture {
protected:
    // Runs the steps: "+A" A's camera, "*A" A's camera at 640 by 360, "-A" its end, "!A" A's
    // "Stream.VideoAdded" told again, "tA" A's tile double-tapped, "zA" zoom(A), "z" zoom(),
    // "u" unzoom(), "L" the zoom locked, "aA" A becomes the animator.
    void run(const std::string& steps) {
        std::istringstream in(steps);
        for (std::string s; in >> s;) {
            const char n = s.size() > 1 ? s[1] : 0;
            switch (s[0]) {
                case '+': camera(n); break;
                case '*': camera(n, 640, 360); break;
                case '-': untrack(n, true); break;
                case '!': {
                    StreamsEvent e(StreamsEvent::STREAM_STATUS, StreamsEvent::streamVideoAdded, streamOf(n));
                    streams->dispatchEvent(e);
                    break;
                }
                case 't': {
                    CameraItemUIEvent e(CameraItemUIEvent::ZOOM);
                    ASSERT_TRUE(tile(n)) << s;
                    tile(n)->dispatchEvent(e);
                    break;
                }
                case 'z': module->zoom(n ? std::int32_t(idOf(n)) : -1); break;
                case 'u': module->unzoom(); break;
                case 'L': module->setZoomLocked(true); break;
                case 'a': activity->setAnimatorID(std::int32_t(idOf(n))); break;
                default: FAIL() << s;
            }
        }
    }
    std::string state() const {
        std::string out = places();
        if (!module->stripShown()) out += std::string(out.empty() ? "" : " ") + "(no strip)";
        return out;
    }
};

// W 800: the visible area is 762 wide, so four 4:3 tiles (180 by 135) fit beside the button.
TEST_F(CamerasModuleTest, sequencesPlaceTheTilesTheStripAndTheZoom) {
    struct Row {
        const char* steps;
        const char* places;
        double y;
        Lines events;
    };
    const Lines Z{"Cameras.Zoom"}, U{"Cameras.Unzoom"};
    const Row rows[] = {
        {"", "(no strip)", 355, {}},
        {"z u", "(no strip)", 355, {}},
        {"+A", "A@582", 355, {}},
        {"+A +B +C", "C@222 B@402 A@582", 355, {}},
        {"+A +B +C +D +E", "E@0 D@180 C@360 B@540 A@720", 355, {}},
        {"+A +B *C", "C@42 B@282 A@522", 355, {}},
        {"+A !A +B !B", "B@402 A@582", 355, {}},
        {"+A +B -A", "B@582", 355, {}},
        {"+A -A", "(no strip)", 355, {}},
        {"+A +B tB", "A@582 Z=B", 329, Z},
        {"+A +B tB !B", "A@582 Z=B", 329, Z},
        {"+A +B tB tB", "B@402 A@582", 355, {"Cameras.Zoom", "Cameras.Unzoom"}},
        {"+A +B tB tA", "B@582 Z=A", 329, {"Cameras.Zoom", "Cameras.Zoom"}},
        {"+A tA", "Z=A (no strip)", 329, Z},
        {"+A tA u", "A@582", 355, {"Cameras.Zoom", "Cameras.Unzoom"}},
        {"+A tA +B", "B@582 Z=A", 329, Z},
        {"+A +B z", "B@582 Z=A", 329, Z},
        {"+A +B zB", "A@582 Z=B", 329, Z},
        {"+A +B zC", "B@582 Z=A", 329, Z},
        {"+A +B zB zC", "A@582 Z=B", 329, Z},
        {"+A +B zB zB", "A@582 Z=B", 329, Z},
        {"+A +B tB -B", "A@582", 355, {"Cameras.Zoom", "Cameras.Unzoom"}},
        {"L +A", "Z=A (no strip)", 329, Z},
        {"L +A +B", "B@582 Z=A", 329, Z},
        {"L +A +B tA", "B@582 Z=A", 329, Z},
        {"L +A +B tB", "A@582 Z=B", 329, {"Cameras.Zoom", "Cameras.Zoom"}},
        {"aC L +A +B +C -A", "B@582 Z=C", 329, {"Cameras.Zoom", "Cameras.Unzoom", "Cameras.Zoom"}},
        {"L +A +B +C -A", "C@582 Z=B", 329, {"Cameras.Zoom", "Cameras.Unzoom", "Cameras.Zoom"}},
        {"L +A -A", "(no strip)", 355, {"Cameras.Zoom", "Cameras.Unzoom"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.steps);
        make();
        run(row.steps);
        EXPECT_EQ(state(), row.places);
        EXPECT_EQ(module->rollerSize().y, row.y);
        EXPECT_EQ(module->scrollList().y(), row.y);
        EXPECT_EQ(takeLog(), row.events);
        EXPECT_EQ(module->buttonShown(), module->stripShown());
        drop();
        for (char n : std::string("ABCDE"))
            if (streamOf(n)) untrack(n, true);
        activity->setAnimatorID(-1);
        takeLog();
    }
}

TEST_F(CamerasModuleTest, theContentWidthIsTheLastLayoutsRowAndFollowsANewAspect) {
    make();
    run("+A +B +C +D +E");
    EXPECT_EQ(module->contentWidth(), 900u);
    EXPECT_EQ(module->scrollList().scrollListWidth(), 900);
    // A newest 16:9 tile makes every tile 240 wide, and the content follows exactly.
    run("*F");
    EXPECT_EQ(module->contentWidth(), 6u * 240u);
    EXPECT_EQ(module->scrollList().scrollListWidth(), 6 * 240);
    // The layout gave every tile that size: the row keeps it after the 16:9 tile goes.
    run("-F -E -D");
    EXPECT_EQ(module->contentWidth(), 3u * 240u);
    EXPECT_EQ(module->scrollList().scrollListWidth(), 720);
    run("-A -B -C");
    EXPECT_EQ(module->scrollList().scrollListWidth(), 0);
}

TEST_F(CamerasModuleTest, unknownSizesFallBackToTheProfileThen4By3) {
    make();
    // No size from the stream: the profile's first resolution (160 by 120) gives 180 wide.
    camera('A', 0, 0);
    EXPECT_EQ(state(), "A@582");
    // No current resolution and no list: 4:3 still, nothing divided by zero.
    profile.setVideoResolutions({});
    module->resizeElements(true);
    EXPECT_EQ(state(), "A@582");
    EXPECT_EQ(module->resolution().width(), 4);
    camera('B', 0, 0);
    run("tB");
    const auto& p = module->zoomedCamera()->position();
    EXPECT_EQ(p.width / p.height, 4.0 / 3.0);
}

TEST_F(CamerasModuleTest, aNewResolutionResizesEveryTileTheZoomedOneIncluded) {
    make();
    run("+A +B tB");
    profile.setVideoResolutions({core::sync::module::streams::VideoResolution(640, 360)});
    profile.setActiveVideoResolution(1);
    module->resizeElements(true);
    EXPECT_EQ(state(), "A@522 Z=B");
    // Fitted into 800 by 500 and centred.
    const auto& p = module->zoomedCamera()->position();
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 450);
    EXPECT_EQ(p.y, 25);
}

TEST_F(CamerasModuleTest, tilesAddedBeforeTheStageAreLaidOutOnArrival) {
    make(800, 500, false);
    run("+A +B");
    EXPECT_EQ(tile('A')->position().width, 0);
    stage.addChild(std::move(spare));
    EXPECT_EQ(state(), "B@402 A@582");
}

TEST_F(CamerasModuleTest, theAnimatorsTileIsHighlightedAndAChangeMovesIt) {
    make();
    run("+A +B aA");
    EXPECT_TRUE(tile('A')->highlighted());
    EXPECT_FALSE(tile('B')->highlighted());
    run("aB");
    EXPECT_FALSE(tile('A')->highlighted());
    EXPECT_TRUE(tile('B')->highlighted());
    // Neither the former nor the new animator has a stream: nothing is drawn again.
    activity->setAnimatorID(99);
    EXPECT_FALSE(tile('B')->highlighted());
    const unsigned draws = tile('B')->bandDraws();
    activity->setAnimatorID(98);
    EXPECT_EQ(tile('B')->bandDraws(), draws);
}

TEST_F(CamerasModuleTest, surveillanceFiltersAgainWhenTheModeOrTheAnimatorChanges) {
    make();
    activity->setVideoSurveillanceMode(true);
    camera('A');
    camera('B', 320, 240, "presentateur");
    activity->setAnimatorID(std::int32_t(idOf('C')));
    camera('C');
    EXPECT_EQ(state(), "C@402 B@582");
    // A becomes the animator: its tile comes; C is no longer one: its tile goes, its video stops.
    activity->setAnimatorID(std::int32_t(idOf('A')));
    EXPECT_EQ(state(), "A@402 B@582");
    EXPECT_FALSE(tile('C'));
    // The mode ends: C passes again.
    activity->setVideoSurveillanceMode(false);
    EXPECT_EQ(state(), "C@222 A@402 B@582");
    // It starts again: the participant's tile goes, the zoomed one too.
    run("tC");
    activity->setAnimatorID(-1);
    activity->setVideoSurveillanceMode(true);
    EXPECT_EQ(state(), "B@582");
    EXPECT_EQ(takeLog(), (Lines{"Cameras.Zoom", "Cameras.Unzoom"}));
    // A stream that ended while filtered does not come back.
    untrack('A', true);
    activity->setVideoSurveillanceMode(false);
    EXPECT_EQ(state(), "C@402 B@582");
}

// Visibility: a 398-wide strip has a window of 360, two tiles exactly.
TEST_F(CamerasModuleTest, onlyTilesInTheWindowReceiveVideoAsTheStripScrolls) {
    make(398, 300);
    run("+A +B +C");
    EXPECT_EQ(state(), "C@0 B@180 A@360");
    EXPECT_TRUE(tile('C')->shown());
    EXPECT_TRUE(tile('B')->shown());
    EXPECT_FALSE(tile('A')->shown());
    EXPECT_FALSE(fakeOf('A').video);
    EXPECT_TRUE(fakeOf('B').video);
    for (char n : std::string("ABC")) fakeOf(n).take();
    // Dragged past the end: it springs back to -180, C leaves the window and A comes in.
    const double y = module->rollerSize().y + 60;
    inject.drag({300, y}, {60, y}, 8);
    frames(60);
    EXPECT_EQ(module->scrollList().list()->x(), -180);
    EXPECT_FALSE(tile('C')->shown());
    EXPECT_TRUE(tile('A')->shown());
    EXPECT_EQ(fakeOf('C').take(), Lines{"video off"});
    EXPECT_EQ(fakeOf('A').take(), Lines{"video on"});
    EXPECT_TRUE(fakeOf('B').take().empty());
    // And back.
    inject.drag({60, y}, {300, y}, 8);
    frames(60);
    EXPECT_TRUE(tile('C')->shown());
    EXPECT_FALSE(tile('A')->shown());
    EXPECT_EQ(fakeOf('A').take(), Lines{"video off"});
}

TEST_F(CamerasModuleTest, collapsingStopsTheStripsVideoButNotTheZoomedTiles) {
    make();
    run("+A +B +C tC");
    for (char n : std::string("ABC")) fakeOf(n).take();
    module->collapseButton().click();
    frames(6);
    EXPECT_TRUE(module->collapsed());
    EXPECT_EQ(fakeOf('A').take(), Lines{"video off"});
    EXPECT_EQ(fakeOf('B').take(), Lines{"video off"});
    EXPECT_TRUE(fakeOf('C').take().empty());
    EXPECT_EQ(module->collapseButton().rotation(), 180);
    advance(400);
    EXPECT_FALSE(module->stripShown());
    EXPECT_TRUE(module->buttonShown());
    // A tile made while collapsed arrives hidden; the zoomed tile returns hidden too.
    camera('D');
    EXPECT_FALSE(tile('D')->shown());
    EXPECT_FALSE(tile('D')->visible());
    EXPECT_FALSE(fakeOf('D').video);
    run("u");
    EXPECT_FALSE(tile('C')->shown());
    EXPECT_EQ(fakeOf('C').take(), Lines{"video off"});
    // Expanding brings the window's tiles back.
    module->collapseButton().click();
    frames(6);
    advance(400);
    EXPECT_TRUE(module->stripShown());
    EXPECT_EQ(module->scrollList().x(), 0);
    EXPECT_EQ(module->scrollList().alpha(), 1);
    EXPECT_EQ(module->collapseButton().rotation(), 0);
    for (char n : std::string("ABCD")) EXPECT_TRUE(tile(n)->shown()) << n;
    EXPECT_EQ(fakeOf('A').take(), Lines{"video on"});
}

TEST_F(CamerasModuleTest, unloadWhileZoomedUnzoomsFirst) {
    make();
    run("+A +B tB");
    takeLog();
    std::vector<bool> heldAtUnzoom;
    auto s = module->subscribe("Cameras.Unzoom", [&] { heldAtUnzoom.push_back(tile('B') && tile('B')->stream()); });
    module->unload();
    EXPECT_EQ(takeLog(), Lines{"Cameras.Unzoom"});
    EXPECT_EQ(heldAtUnzoom, std::vector<bool>{true});
    EXPECT_EQ(module->length(), 0u);
    EXPECT_EQ(module->zoomedCamera(), nullptr);
}

}  // namespace
