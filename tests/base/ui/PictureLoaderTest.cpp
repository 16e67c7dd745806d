/*
 * Runs the picture loader against a simulated photo server and checks what it shows during a load,
 * after a success and after a failure. A test puts loaders on the stage, lets the clock run until
 * the "complete" events it expects have been counted, then reads the loader's children. Faults
 * added to the simulator, which the whole suite shares, turn an ordinary photo request into a
 * stalled, delayed or oversized answer. The fetch queue is shared by the loaders too, so each test
 * ends by unloading what it made, and the last two read the queue's counts directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "base/ui/NotificationPicture.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureFetchQueue.h"
#include "base/ui/PictureLoader.h"
#include "kel-sim/Png.h"
#include "support/KelSimSuite.h"

using base::geom::Size;
using base::ui::ActivityIndicator;
using base::ui::GraphicClass;
using base::ui::IconParticipant;
using base::ui::NotificationPicture;
using base::ui::PictureFetchQueue;
using base::ui::PictureLoader;
using base::ui::Stroke;

namespace {

const GraphicClass kDefault = GraphicClass::of<IconParticipant>();
const GraphicClass kProgress = GraphicClass::of<ActivityIndicator>();
const GraphicClass kStroke = GraphicClass::of<Stroke>();

// The photos of the seed, and three of the sizes the fitting rule is checked on.
void addPictures(kelsim::Seed& seed) {
    // The shapes matter more than the colours: 2:1, 1:2, and a portrait that is exactly twice as
    // wide as a 65 × 84 box but 160 high instead of 168, so its proportions just miss those of the
    // box.
    seed.pictures.push_back({"wide.png", 0x117A65, 200, 100});
    seed.pictures.push_back({"tall.png", 0x884EA0, 100, 200});
    seed.pictures.push_back({"portrait.png", 0xB9770E, 130, 160});
}

class PictureLoaderTest : public kel::test::KelSimSuite {
protected:
    static void SetUpTestSuite() { startSim(addPictures); }

    platform::display::Stage stage{400, 300};

    static std::string photo(const std::string& id) {
        return sim->url() + "/application/downloadfile.aspx?filePathEncPhoto=" + id;
    }
    // A loader on the stage that counts its "complete" events.
    struct Counted {
        // The stage owns the loader; this pointer only observes it.
        PictureLoader* loader;
        int completes = 0;
        platform::events::Subscription s;
    };
    std::unique_ptr<Counted> make(const std::string& url, Size box, GraphicClass def = kDefault,
                                  GraphicClass progress = kProgress, GraphicClass stroke = {}, bool showDefault = true) {
        // The callback keeps the address of this object, so it lives on the heap: moving the
        // unique_ptr into a vector leaves the counter where it is.
        auto c = std::make_unique<Counted>();
        c->loader = &stage.addChild(std::make_unique<PictureLoader>(url, box, def, progress, stroke, showDefault));
        c->s = c->loader->subscribe(PictureLoader::COMPLETE, [p = c.get()] { ++p->completes; });
        return c;
    }
    // The count runs over the loader's whole life, so a second load is awaited with 2. More events
    // than asked for also satisfy it, which is why tests compare the exact count themselves.
    static bool settled(const Counted& c, int completes = 1) {
        return kel::test::runUntil([&] { return c.completes >= completes; }, 120000);
    }
};

}  // namespace

// The side with the smaller slack in pixels takes the box's size.
TEST_F(PictureLoaderTest, picturesAreFittedByTheirPixelSlackAndPlacedAtOneOne) {
    // In the portrait's box the slacks are 65 - 130 = -65 and 84 - 160 = -76. The height has the
    // smaller one and becomes 84, and the width follows as 130 × 84 / 160 = 68.25, which is wider
    // than the box.
    struct Case {
        const char* id;
        Size box;
        double width, height;
    } cases[] = {
        {"wide.png", Size(46, 46), 46, 23},
        {"tall.png", Size(46, 46), 23, 46},
        {"portrait.png", Size(65, 84), 68.25, 84},
        {"photos/bob.png", Size(46, 46), 46, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = make(photo(c.id), c.box);
        ASSERT_TRUE(settled(*p));
        auto* shown = p->loader->picture();
        ASSERT_NE(shown, nullptr);
        EXPECT_DOUBLE_EQ(shown->width(), c.width);
        EXPECT_DOUBLE_EQ(shown->height(), c.height);
        EXPECT_EQ(shown->x(), 1);
        EXPECT_EQ(shown->y(), 1);
        EXPECT_EQ(p->loader->progressIcon(), nullptr);
        EXPECT_EQ(p->loader->defaultImage(), nullptr);
        EXPECT_EQ(p->completes, 1);
        p->loader->unload();
    }
}

// A missing photo, a stalled answer and a picture over the decoder's caps all end on the
// default picture with one "complete".
TEST_F(PictureLoaderTest, aPictureThatCannotBeHadEndsOnTheDefaultPicture) {
    kelsim::Fault oversized = kelsim::Fault::answer("downloadfile.aspx", kelsim::Png::badge(9000, 1, 0x808080));
    const std::pair<const char*, std::function<void()>> faults[] = {
        {"404", [] {}},
        {"stalled", [] { sim->addFault(kelsim::Fault::stall("downloadfile.aspx")); }},
        {"over the caps", [&] { sim->addFault(oversized); }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        fault();
        // The first case adds no fault; its name selects an address for which there is no photo.
        auto p = make(photo(std::string(name) == "404" ? "nobody.png" : "wide.png"), Size(46, 46));
        EXPECT_NE(p->loader->progressIcon(), nullptr);
        EXPECT_NE(p->loader->defaultImage(), nullptr);
        // The stalled answer ends with the client's time-out: the clock may jump to it quickly.
        platform::runtime::Runtime::get().setIdleGrace(1);
        // The result is kept until the idle grace is back at 200, because a failing ASSERT leaves
        // the test at once and would carry the short grace into later tests.
        const bool ended = settled(*p);
        platform::runtime::Runtime::get().setIdleGrace(200);
        ASSERT_TRUE(ended);
        // Gives a late second "complete" the time to arrive before the count is compared.
        kel::test::advance(1000);
        EXPECT_EQ(p->completes, 1);
        EXPECT_EQ(p->loader->picture(), nullptr);
        EXPECT_EQ(p->loader->progressIcon(), nullptr);
        ASSERT_NE(p->loader->defaultImage(), nullptr);
        EXPECT_EQ(p->loader->defaultImage()->width(), 46);
        EXPECT_EQ(p->loader->defaultImage()->x(), 1);
        // The simulator outlives this pass, so a fault left in place would also hit the next case.
        sim->clearFaults();
        p->loader->unload();
    }
}

// Four loaders differ only in address, progress class and flag. An empty address shows the default
// picture and never counts as complete; with a progress class, the flag decides whether the
// default picture lies beneath the icon.
TEST_F(PictureLoaderTest, whatShowsWhileLoadingFollowsTheProgressClassAndTheFlag) {
    auto empty = make("", Size(46, 46));
    EXPECT_NE(empty->loader->defaultImage(), nullptr);
    EXPECT_EQ(empty->loader->progressIcon(), nullptr);
    kel::test::advance(100);
    EXPECT_EQ(empty->completes, 0);

    auto under = make(photo("wide.png"), Size(46, 46), kDefault, kProgress, {}, true);
    EXPECT_NE(under->loader->defaultImage(), nullptr);
    ASSERT_NE(under->loader->progressIcon(), nullptr);
    // A higher child index is drawn later, so the icon lies over the default picture.
    EXPECT_GT(under->loader->getChildIndex(*under->loader->progressIcon()),
              under->loader->getChildIndex(*under->loader->defaultImage()));
    // The indicator is 24 wide and centred in the box: (46 - 24) / 2 = 11.
    EXPECT_EQ(under->loader->progressIcon()->x(), (46 - 24) / 2.0);

    auto alone = make(photo("wide.png"), Size(46, 46), kDefault, kProgress, {}, false);
    EXPECT_EQ(alone->loader->defaultImage(), nullptr);
    EXPECT_NE(alone->loader->progressIcon(), nullptr);

    auto nothing = make(photo("wide.png"), Size(46, 46), kDefault, {}, {}, true);
    // Without a progress class the loader stays childless during the load, even though the flag
    // asks for the default picture.
    EXPECT_EQ(nothing->loader->numChildren(), 0u);
    // The loader with the empty address is left out, since waiting for its event would run to the
    // limit.
    for (auto* c : {under.get(), alone.get(), nothing.get()}) ASSERT_TRUE(settled(*c));
    for (auto* c : {empty.get(), under.get(), alone.get(), nothing.get()}) c->loader->unload();
}

// A new address takes the old picture away at once, and the old answer never shows.
TEST_F(PictureLoaderTest, aReloadDropsTheOldPictureAndItsAnswer) {
    auto p = make(photo("wide.png"), Size(46, 46));
    ASSERT_TRUE(settled(*p));
    p->loader->load(photo("nobody.png"), kDefault, kProgress);
    // Read with no time passed since load(), so the old picture must go within that call.
    EXPECT_EQ(p->loader->picture(), nullptr);
    ASSERT_TRUE(settled(*p, 2));
    EXPECT_EQ(p->loader->picture(), nullptr);
    EXPECT_NE(p->loader->defaultImage(), nullptr);

    // Emptied while the answer is held back: nothing comes of it once it is let go.
    sim->addFault(kelsim::Fault::delay("downloadfile.aspx", 300));
    p->loader->load(photo("tall.png"), kDefault, kProgress);
    p->loader->load("", kDefault);
    kel::test::RealClock real;
    // The condition is never true, so this waits out the full 800, well beyond the delay of 300.
    kel::test::runUntil([] { return false; }, 800);
    // One event for wide.png and one for the missing photo; neither the abandoned address nor the
    // empty one adds a third.
    EXPECT_EQ(p->completes, 2);
    EXPECT_EQ(p->loader->picture(), nullptr);
    EXPECT_NE(p->loader->defaultImage(), nullptr);
    p->loader->unload();
}

// The picture sits at 1,1 and the frame at 0,0 with 46 + 1 = 47 a side. The first success creates
// the frame, and a later failed load keeps it and fits it to the default picture.
TEST_F(PictureLoaderTest, theFrameIsOnePixelLargerThanWhatItFrames) {
    auto p = make(photo("photos/bob.png"), Size(46, 46), kDefault, kProgress, kStroke);
    // No frame before a successful load.
    EXPECT_EQ(p->loader->stroke(), nullptr);
    ASSERT_TRUE(settled(*p));
    ASSERT_NE(p->loader->stroke(), nullptr);
    EXPECT_DOUBLE_EQ(p->loader->stroke()->width(), 47);
    EXPECT_DOUBLE_EQ(p->loader->stroke()->height(), 47);
    EXPECT_EQ(p->loader->stroke()->x(), 0);
    // Last among the children, so the frame is drawn over the picture.
    EXPECT_EQ(p->loader->getChildIndex(*p->loader->stroke()), p->loader->numChildren() - 1);
    // Around the default picture once a frame exists.
    p->loader->load(photo("nobody.png"), kDefault, kProgress, kStroke);
    ASSERT_TRUE(settled(*p, 2));
    ASSERT_NE(p->loader->stroke(), nullptr);
    EXPECT_DOUBLE_EQ(p->loader->stroke()->width(), p->loader->defaultImage()->width() + 1);
    p->loader->unload();
}

// At most six fetches at once, the others waiting their turn; every one is made.
TEST_F(PictureLoaderTest, fetchesRunSixAtATimeAndAllComeIn) {
    std::vector<std::unique_ptr<Counted>> rows;
    for (int i = 0; i < 30; ++i) rows.push_back(make(photo(i % 2 ? "wide.png" : "photos/bob.png"), Size(46, 46)));
    std::size_t most = 0;
    const bool all = kel::test::runUntil([&] {
        // The peak is sampled each time the condition is evaluated, while the fetches are under
        // way.
        most = std::max(most, PictureFetchQueue::get().runningCount());
        return std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r->completes == 1; });
    }, 60000);
    EXPECT_TRUE(all);
    EXPECT_LE(most, PictureFetchQueue::kMaxRunning);
    // Guards against a queue that passes the upper limit by running one fetch after another.
    EXPECT_GT(most, 1u);
    // The 30 rows share two addresses, so 30 requests show that equal addresses are not merged
    // into one fetch.
    EXPECT_EQ(count("downloadfile.aspx"), 30u);
    EXPECT_EQ(PictureFetchQueue::get().runningCount(), 0u);
    for (auto& r : rows) r->loader->unload();
}

// The toast's cut-out keeps the upper middle of a portrait in view.
TEST_F(PictureLoaderTest, aNotificationPictureCropsThePortraitToItsWindow) {
    auto loader = std::make_unique<PictureLoader>(photo("portrait.png"), Size(65, 84), kDefault, kProgress);
    // Taken before the move, because the cut-out owns the loader afterwards.
    const PictureLoader* inner = loader.get();
    auto& cut = stage.addChild(std::make_unique<NotificationPicture>(Size(65, 45), std::move(loader)));
    EXPECT_EQ(cut.width(), 65);
    EXPECT_EQ(cut.height(), 45);
    EXPECT_EQ(inner->scaleX(), 1);
    // The loader is 84 high in a window of 45, so 39 pixels are hidden. 0.33 of them, 12.87, lie
    // above the window, where centring would hide 19.5.
    EXPECT_NEAR(inner->y(), -12.87, 1e-9);
    // Unloading the cut-out stops the load still running: no answer shows afterwards.
    kel::test::advance(1);
    // The fetch is under way here, so the zero after unload() comes from stopping it.
    EXPECT_EQ(PictureFetchQueue::get().runningCount(), 1u);
    cut.unload();
    EXPECT_EQ(cut.picture(), nullptr);
    EXPECT_EQ(PictureFetchQueue::get().runningCount(), 0u);
    EXPECT_EQ(PictureFetchQueue::get().waitingCount(), 0u);
}
