// What the document viewer shows over the application's content background, on the tablet and
// on the phone: a page loading, a page, the whiteboard, the welcome screen and the three other
// statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/local/LocalCache.h"
#include "base/ui/TouchSurface.h"
#include "base/xml/TextsXML.h"
#include "base/xml/XMLLoader.h"
#include "core/sync/module/documents/BoardDocument.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/DocumentsDataEvent.h"
#include "kel-sim/DocumentPages.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "support/Loop.h"
#include "support/Snapshot.h"
#include "support/SourceFiles.h"
#include "support/TempDir.h"
#include "support/PageServer.h"
#include "ui/views/Sync/WelcomeScreen.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/Sync/documents/ViewerSupport.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/activities/ActivityIndicator.h"

using namespace core::sync::module::documents;
using platform::host::HostSettings;
using ui::views::Sync::documents::DocumentModule;
using ui::views::Sync::documents::DocumentModuleSession;

namespace {

// The name ends the file name of each reference picture, so renaming a device points its
// comparisons at other files; the rest sets up the host and the size of the stage.
struct Device {
    const char* name;
    HostSettings::Device device;
    int width, height;
};
constexpr Device kDevices[] = {{"tablet", HostSettings::Device::Tablet, 1280, 800},
                               {"phone", HostSettings::Device::Phone, 960, 540}};

// One device's stage: the content background and a viewer filling it.
class ViewerOn {
public:
    // The host is configured before the stage and the viewer are built, so that whatever they read
    // of the device during construction is this one's. The background joins the stage first and
    // therefore lies under the viewer. The server has its answers before the viewer exists, so no
    // request can come too early.
    explicit ViewerOn(const Device& device, const std::string& welcomeImage = "") : _device(device) {
        HostSettings s;
        s.device = device.device;
        s.screenWidth = device.width;
        s.screenHeight = device.height;
        platform::host::Host::get().configure(s);
        stage = std::make_unique<platform::display::Stage>(device.width, device.height);
        background = &stage->addChild(std::make_unique<ui::views::ViewBackground>());
        background->changeTo(ui::views::ViewBackground::CONTENT, false);
        const auto* deck = kelsim::DocumentPages::byFile("docs/201/rentree.ppt");
        server.answer("/application/docs/201/rentree.ppt", 200, kelsim::DocumentPages::page(*deck, 3)->bytes);
        server.answer("/application/sessions/1001/welcome.png", 200, kelsim::DocumentPages::welcome().bytes);
        // A 500 leads to the "error" picture and a 404 to the "notavailable" one. The document
        // docs/stall.ppt gets no answer here; it is the one pictured while loading.
        server.answer("/application/docs/202/rapport.pdf", 500, "");
        server.answer("/application/docs/203/plan.jpg", 404, "");
        // The session carries plain pointers to the cache and the background, so both must stay
        // alive as long as the viewer uses them.
        DocumentModuleSession session{&kel::test::englishTexts(), &cache, background, "Réunion d'équipe & suivi", welcomeImage,
                                      [] { return std::optional<std::string>("T0K3N"); },
                                      [] { return std::optional<std::string>("1001"); }};
        viewer = &stage->addChild(std::make_unique<DocumentModule>(
            model, surface, server.application(), base::geom::Size(device.width, device.height), "http://kel.test",
            std::move(session)));
        viewer->activate();
    }
    // Members are destroyed after this body, so the stage and its viewer still exist when the
    // viewer is unloaded. The default host settings are then put back, so that this device does
    // not carry over into the next test.
    ~ViewerOn() {
        viewer->unload();
        platform::host::Host::get().configure({});
    }

    ::testing::AssertionResult matches(const std::string& state) {
        // Time moves on before the comparison, so that a change just begun does not get caught
        // halfway. State "page" on the tablet is compared with
        // ui/references/document-page-tablet.png.
        kel::test::advance(500);
        return kel::test::matchesReference(*stage, "ui/references/document-" + state + "-" + _device.name + ".png");
    }
    // Any status but loading ends the wait, a failed load included; which status was reached is
    // left to the picture compared afterwards.
    bool settled() {
        return kel::test::runUntil([this] { return viewer->status() != DocumentModule::STATUS_LOADING; });
    }


    // The order of these members matters: the cache needs the path of dir, and the model needs the
    // producer. Destruction runs backwards, so the stage, which owns the background and the
    // viewer, goes before the surface, model, server and cache that the viewer was given.
    kel::test::TempDir dir;
    base::local::LocalCache cache{"cache", false, dir.path()};
    kel::test::PageServer server;
    kel::test::DocumentsProducer producer;
    Documents model{&producer};
    base::ui::TouchSurface surface;
    std::unique_ptr<platform::display::Stage> stage;
    ui::views::ViewBackground* background = nullptr;
    DocumentModule* viewer = nullptr;

private:
    Device _device;
};

// The id is made from the file, as in "d-docs/203/plan.jpg", so two files never share one. The
// kind is "ppt" even for the pdf and the jpg.
std::unique_ptr<Document> shared(const char* file, const char* title, std::uint32_t w, std::uint32_t h) {
    return Document::get(std::string("d-") + file, "ppt", title, file, w, h, 3, 12);
}

}  // namespace

TEST(DocumentViewSnapshot, eachStateOnTheTabletAndThePhone) {
    for (const Device& device : kDevices) {
        SCOPED_TRACE(device.name);
        ViewerOn on(device);
        on.producer.activate(shared("docs/stall.ppt", "Présentation", 800, 600));
        auto* wheel = dynamic_cast<ui::views::activities::ActivityIndicator*>(on.viewer->statusBlock()->icon());
        ASSERT_TRUE(wheel);
        // The wheel is stopped because matches() lets time pass, and a turning wheel would make
        // the picture depend on its angle.
        wheel->stop();
        EXPECT_TRUE(on.matches("loading"));

        // The same viewer goes on from one document to the next, so each picture also checks that
        // nothing of the previous state stays behind.
        on.producer.activate(shared("docs/201/rentree.ppt", "Présentation de rentrée", 800, 600));
        ASSERT_TRUE(on.settled());
        EXPECT_TRUE(on.matches("page"));

        on.producer.activate(std::make_unique<BoardDocument>(1));
        EXPECT_TRUE(on.matches("whiteboard"));

        on.producer.activate(kel::test::splashDocument());
        EXPECT_TRUE(on.matches("splash"));

        on.producer.activate(shared("docs/202/rapport.pdf", "Rapport annuel", 620, 877));
        ASSERT_TRUE(on.settled());
        EXPECT_TRUE(on.matches("error"));

        on.producer.activate(shared("docs/203/plan.jpg", "Plan du campus", 1024, 768));
        ASSERT_TRUE(on.settled());
        EXPECT_TRUE(on.matches("notavailable"));
    }
}

TEST(DocumentViewSnapshot, theWelcomeScreenOnTheTabletAndThePhone) {
    for (const Device& device : kDevices) {
        SCOPED_TRACE(device.name);
        ViewerOn on(device, "sessions/1001/welcome.png");
        on.producer.activate(kel::test::splashDocument());
        // The wait is for the image itself, not for a status: a picture taken earlier could miss
        // it.
        ASSERT_TRUE(kel::test::runUntil([&] { return on.viewer->welcomeScreen()->image() != nullptr; }));
        EXPECT_TRUE(on.matches("welcome"));
    }
}
