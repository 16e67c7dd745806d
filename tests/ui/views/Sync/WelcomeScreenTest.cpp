/*
 * Builds a WelcomeScreen on the test stage, lets it fetch a picture from a local page server, and
 * checks where the band, texts and picture end up. make() posts the picture request and puts the
 * screen on the stage; a test then polls image(), which stays null until the picture is in place.
 * The names beginning with "stall-" hold the answer back, so the layout without a picture can be
 * checked. Expected positions are worked out from the screen size and the picture's natural size.
 */
#include "ui/views/Sync/WelcomeScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/local/LocalCache.h"
#include "base/ui/UiFixture.h"
#include "base/xml/TextsXML.h"
#include "base/xml/XMLLoader.h"
#include "platform/http/HttpRequest.h"
#include "support/LogCapture.h"
#include "support/SourceFiles.h"
#include "support/TempDir.h"
#include "support/PageServer.h"

using base::geom::Size;
using kel::test::runUntil;
using ui::views::Sync::WelcomeScreen;

namespace {

class Welcome : public kel::test::UiFixture {
protected:
    // Declared before the cache, which is built on its path, so the directory also outlives the
    // cache.
    kel::test::TempDir dir;
    base::local::LocalCache cache{"cache", false, dir.path()};
    kel::test::PageServer server;
    base::xml::TextsXML texts{nullptr, base::xml::XMLLoader::parse(kel::test::readFile(
                                           (std::filesystem::path(kel::test::sourceDir()) /
                                            base::xml::TextsXML::languageFilePath("fr-CA"))
                                               .string()))};
    WelcomeScreen* screen = nullptr;

    WelcomeScreen& make(Size size, const std::string& image) {
        // The stage owns the screen, so the old one is unloaded before it is removed; a reference
        // from an earlier make() must not be used afterwards.
        if (screen) screen->unload(), stage.removeChildren();
        auto request = platform::http::HttpRequest::post(server.application() + image, "");
        screen = &stage.addChild(std::make_unique<WelcomeScreen>(size, request, &cache, server.application(), &texts));
        return *screen;
    }
    // The stage belongs to the base class and outlives cache, server and texts, so the screen has
    // to be unloaded while the objects it was given still exist.
    ~Welcome() override {
        if (screen) screen->unload();
    }
};

}  // namespace

TEST_F(Welcome, bandAndTextsShowBeforeThePicture) {
    WelcomeScreen& s = make(Size(1024, 600), "stall-900x500.png");
    EXPECT_EQ(s.image(), nullptr);
    // 600 × 0.3333 = 199.98: with no picture the band's height comes from the screen's height.
    EXPECT_NEAR(s.band()->height(), 199.98, 1e-9);
    EXPECT_DOUBLE_EQ(s.band()->width(), 1024);
    EXPECT_NEAR(s.band()->y() + s.band()->height(), 600, 1e-9);
    EXPECT_DOUBLE_EQ(s.band()->alpha() * s.band()->colorAlpha(), 0.8);
    EXPECT_EQ(s.band()->color(), 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(s.title()->x(), 25);
    // The texts are stacked from the bottom: the prompt ends 25 above the screen's edge (600 − 25
    // = 575) and the title ends 6 above the prompt.
    EXPECT_NEAR(s.prompt()->y() + s.prompt()->textHeight(), 575, 1e-9);
    EXPECT_NEAR(s.title()->y() + s.title()->textHeight(), s.prompt()->y() - 6, 1e-9);
    EXPECT_DOUBLE_EQ(s.prompt()->width(), 1024 * 0.8);
    EXPECT_EQ(s.title()->text(), texts.getText("views.viewCommunication.document.welcome.title"));
}

// Natural width and screen, to the picture's scale, left edge and the band's height.
TEST_F(Welcome, thePictureIsScaledShiftedAndBandedAsTheScreenAsks) {
    struct Case {
        const char* image;
        Size screen;
        double scale, left, band;
    };
    // 0.66 + 42 × 0.34 / 297 is about 0.70808, which makes the 900 wide picture about 637.3 wide
    // on a screen 600 high.
    const double s600 = 0.66 + 42 * 0.34 / 297;
    // The narrow row is the one that is not centred: (800 − 700) / 2 would be 50, and 150 is
    // expected. The short row is centred at (1200 − 700) / 2 = 250.
    const std::vector<Case> cases = {
        {"wide-900x500.png", Size(1024, 600), s600, (1024 - 900 * s600) / 2, 500 * s600 * 0.3333},
        {"narrow-700x400.png", Size(800, 480), 1, 150, 400 * 0.3333},
        {"short-700x400.png", Size(1200, 600), 1, 250, 133.32},
        {"tall-900x900.png", Size(1024, 900), 1, 62, 900 * 0.3333},
        {"low-900x500.png", Size(1024, 400), 0.66, (1024 - 900 * 0.66) / 2, 500 * 0.66 * 0.3333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        WelcomeScreen& s = make(c.screen, c.image);
        ASSERT_TRUE(runUntil([&] { return s.image() != nullptr; }));
        EXPECT_NEAR(s.image()->scaleX(), c.scale, 1e-9);
        EXPECT_NEAR(s.image()->x(), c.left, 1e-9);
        EXPECT_NEAR(s.band()->height(), c.band, 1e-9);
        EXPECT_NEAR(s.band()->y() + s.band()->height(), c.screen.height(), 1e-9);
        ASSERT_NE(s.image()->mask(), nullptr);
        // The mask is measured in the screen's coordinates, so a picture larger than the screen is
        // cut at the screen's edges.
        const auto clip = s.image()->mask()->getBounds(s);
        EXPECT_DOUBLE_EQ(clip.width, c.screen.width());
        EXPECT_DOUBLE_EQ(clip.height, c.screen.height());
        EXPECT_EQ(s.getChildIndex(*s.image()), 0u);
    }
    EXPECT_NEAR(WelcomeScreen::imageScale(900, 600), 0.7081, 1e-4);
    EXPECT_DOUBLE_EQ(WelcomeScreen::imageScale(744, 300), 1);
    EXPECT_DOUBLE_EQ(WelcomeScreen::imageScale(745, 2000), 1);
}

// A third of a low picture is shorter than the texts; the band grows to hold them.
TEST_F(Welcome, theBandAlwaysHoldsTheTexts) {
    WelcomeScreen& s = make(Size(960, 400), "flat-900x150.png");
    ASSERT_TRUE(runUntil([&] { return s.image() != nullptr; }));
    // 150 × 0.66 × 0.3333 is about 33, the height the band would have from the picture alone.
    EXPECT_GT(s.band()->height(), 150 * 0.66 * 0.3333);
    EXPECT_NEAR(s.band()->y(), s.title()->y() - 6, 1e-9);
    EXPECT_NEAR(s.band()->y() + s.band()->height(), 400, 1e-9);
}

TEST_F(Welcome, aNewSizeLaysTheScreenOutAgain) {
    WelcomeScreen& s = make(Size(1024, 600), "wide-900x500.png");
    ASSERT_TRUE(runUntil([&] { return s.image() != nullptr; }));
    // Height 480 brings the scale from about 0.708 down to 0.66, and the prompt takes 800 × 0.8 =
    // 640.
    s.setSize(800, 480);
    EXPECT_DOUBLE_EQ(s.prompt()->width(), 640);
    EXPECT_DOUBLE_EQ(s.image()->mask()->getBounds(s).width, 800);
    EXPECT_NEAR(s.image()->scaleX(), 0.66, 1e-9);
}

TEST_F(Welcome, aPictureThatDoesNotDecodeIsLoggedAndLeavesTheBand) {
    kel::test::LogCapture logs;
    server.answer("/application/broken.png", 200, "no picture at all");
    WelcomeScreen& s = make(Size(1024, 600), "broken.png");
    ASSERT_TRUE(runUntil([&] { return logs.has("Erreur au chargement de l'image: "); }));
    EXPECT_TRUE(logs.has("WelcomeScreen|Erreur au chargement de l'image: " + s.imageURL()));
    EXPECT_EQ(s.image(), nullptr);
    EXPECT_NEAR(s.band()->height(), 199.98, 1e-9);
}

TEST_F(Welcome, anUnloadWithTheDownloadPendingDeliversNothing) {
    WelcomeScreen& s = make(Size(1024, 600), "stall-900x500.png");
    // Waiting for the server to have seen the request makes sure the download is really under way
    // when unload() comes.
    ASSERT_TRUE(runUntil([&] { return server.seen().size() == 1; }));
    // The destructor unloads the same screen again, so unload() has to bear a second call.
    s.unload();
    server.release();
    kel::test::advance(1000);
    EXPECT_FALSE(cache.get(server.application() + "stall-900x500.png"));
}
