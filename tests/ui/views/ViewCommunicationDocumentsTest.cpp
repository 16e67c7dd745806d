// The document viewer in the session screen, as a user sees it on the tablet and on the phone:
// the guest 9001 joins activity 1001 through its invitation and sees the welcome screen, then
// what the presenter shows; Alice in 1008, which has no welcome image, sees the welcome status.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/sync/module/documents/Document.h"
#include "kel-sim/Fault.h"
#include "support/session/SessionShell.h"
#include "ui/views/Sync/WelcomeScreen.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"
#include "ui/views/ViewCommunication.h"
#include "ui/views/activities/ActivityIndicator.h"

using kel::test::runUntil;
using kel::test::session::kLooks;
using kel::test::session::Look;
using kel::test::session::SessionShell;
using kel::test::session::Who;
using ui::views::ViewCommunication;
using ui::views::Sync::documents::DocumentModule;
using E = ui::views::Sync::documents::DocumentModuleEvent;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* kReferences = "ui/views/references/document-";

DocumentModule* viewerOf(ViewCommunication& screen) {
    auto* layer = screen.layer(ViewCommunication::Layer::Documents);
    return layer && layer->numChildren() ? dynamic_cast<DocumentModule*>(&layer->getChildAt(0)) : nullptr;
}

// Runs until the viewer shows that page of that document.
bool shows(DocumentModule& viewer, const std::string& id, std::uint32_t page = 1) {
    return runUntil([&] {
        const auto* d = viewer.doc();
        return d && d->id() == id && d->page() == page && viewer.status() == DocumentModule::STATUS_LOADED &&
               viewer.statusName().empty();
    });
}

bool showsStatus(DocumentModule& viewer, const std::string& status) {
    return runUntil([&] { return viewer.statusName() == status; });
}

// The viewer's events of what it shows, in order.
struct Shown {
    explicit Shown(DocumentModule& viewer) {
        for (const char* type : {E::SHOW, E::HIDE, E::ANNOTABLE, E::NOT_ANNOTABLE, E::ZOOMABLE, E::NOT_ZOOMABLE,
                                 E::RESIZE})
            life += viewer.subscribe(type, [this](platform::events::Event& e) { lines.push_back(e.type()); });
    }
    Lines take() { return std::exchange(lines, {}); }
    Lines lines;
    platform::events::Lifetime life;
};

const Lines kPage = {E::HIDE, E::NOT_ANNOTABLE, E::NOT_ZOOMABLE, E::RESIZE, E::ZOOMABLE, E::SHOW, E::ANNOTABLE};

}  // namespace

TEST(ViewCommunicationDocuments, aGuestSeesTheWelcomeScreenThenWhatThePresenterShows) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        // The test plays the presenter, and the room stays as it is: the live script is silent.
        SessionShell s({.look = look, .who = Who::Guest, .activity = "1001", .edit = [](kel::test::ShellHarness::Setup& h) {
                            h.editSeed = [](kelsim::Seed& seed) {
                                for (auto& live : seed.lives) live.steps.clear();
                            };
                        }});
        ViewCommunication* screen = s.enter();
        ASSERT_TRUE(screen);
        DocumentModule* viewer = viewerOf(*screen);
        ASSERT_TRUE(viewer);
        EXPECT_TRUE(viewer->active());
        ASSERT_TRUE(runUntil([&] { return viewer->welcomeScreen() && viewer->welcomeScreen()->image(); }));
        EXPECT_DOUBLE_EQ(viewer->height(), screen->moduleArea().height());
        EXPECT_TRUE(s.matches(std::string(kReferences) + "welcome"));
        Shown shown(*viewer);

        // A page that takes its time shows the loading status; the wheel is stopped for the picture.
        s.sim().addFault(kelsim::Fault::delay("rentree.ppt", 2000));
        ASSERT_TRUE(s.control("present", {{"document", "201"}, {"page", "1"}}));
        ASSERT_TRUE(showsStatus(*viewer, "Document.Loading"));
        if (auto* wheel = dynamic_cast<ui::views::activities::ActivityIndicator*>(viewer->statusBlock()->icon()))
            wheel->stop();
        kel::test::advance(500);
        EXPECT_TRUE(kel::test::matchesReference(*s.shell.stage,
                                                std::string(kReferences) + "loading-" + look.name + ".png"));
        ASSERT_TRUE(shows(*viewer, "201", 1));
        Lines first = {E::ZOOMABLE};
        first.insert(first.end(), kPage.begin(), kPage.end());
        EXPECT_EQ(shown.take(), first);
        EXPECT_TRUE(s.matches(std::string(kReferences) + "page"));

        ASSERT_TRUE(s.control("page", {{"page", "2"}}));
        ASSERT_TRUE(shows(*viewer, "201", 2));
        EXPECT_EQ(shown.take(), kPage);
        ASSERT_TRUE(s.control("whiteboard", {{"index", "1"}}));
        ASSERT_TRUE(runUntil([&] { return viewer->doc()->id() == "wb1"; }));
        EXPECT_EQ(shown.take(),
                  (Lines{E::ZOOMABLE, E::HIDE, E::NOT_ANNOTABLE, E::RESIZE, E::ZOOMABLE, E::SHOW, E::ANNOTABLE}));
        EXPECT_TRUE(s.matches(std::string(kReferences) + "whiteboard"));
        // The document again, on the page it was left at, from the cache.
        ASSERT_TRUE(s.control("document"));
        ASSERT_TRUE(shows(*viewer, "201", 2));
        EXPECT_EQ(shown.take(), first);

        s.sim().addFault(kelsim::Fault::httpStatus("rapport.pdf", 500));
        ASSERT_TRUE(s.control("present", {{"document", "202"}, {"page", "1"}}));
        ASSERT_TRUE(showsStatus(*viewer, "Document.Error"));
        EXPECT_TRUE(s.matches(std::string(kReferences) + "error"));
        s.sim().addFault(kelsim::Fault::httpStatus("plan.jpg", 404));
        ASSERT_TRUE(s.control("present", {{"document", "203"}, {"page", "1"}}));
        ASSERT_TRUE(showsStatus(*viewer, "Document.NotAvailable"));
        EXPECT_TRUE(s.matches(std::string(kReferences) + "notavailable"));

        // Each page went once, as a POST carrying the session's headers.
        const auto pages = s.sim().journalOf("rentree.ppt");
        ASSERT_EQ(pages.size(), 2u);
        for (const auto& page : pages) {
            EXPECT_EQ(page.method, "POST");
            EXPECT_TRUE(page.tokenValid);
            EXPECT_EQ(page.bodyLength, 0u);
            EXPECT_FALSE(page.sID.empty());
            EXPECT_FALSE(page.referer.empty());
        }
        EXPECT_EQ(s.sim().journalOf("welcome.png").size(), 1u);
    }
}

TEST(ViewCommunicationDocuments, withoutAWelcomeImageTheSessionShowsTheWelcomeStatus) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        SessionShell s({.look = look, .who = Who::Alice, .activity = "1008"});
        ViewCommunication* screen = s.enter();
        ASSERT_TRUE(screen);
        DocumentModule* viewer = viewerOf(*screen);
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(showsStatus(*viewer, "Document.Splash"));
        EXPECT_TRUE(s.matches(std::string(kReferences) + "splash"));
    }
}
