// The viewer's requests as kel-sim's web server journals them: the session's own pages and
// welcome image, and a welcome image on another loopback listener.
#include <gtest/gtest.h>
#include <httplib.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "base/local/LocalCache.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/UiFixture.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/DocumentsDataEvent.h"
#include "kel-sim/KelSim.h"
#include "support/TempDir.h"
#include "ui/views/Sync/WelcomeScreen.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/Sync/documents/ViewerSupport.h"

using namespace core::sync::module::documents;
using kel::test::runUntil;
using ui::views::Sync::documents::DocumentModule;
using ui::views::Sync::documents::DocumentModuleSession;

namespace {

// One server serves the whole suite, while token, cache, model and viewer are new for each test.
// Documents are activated through the producer without a live session, so the journal holds only
// what the viewer asks for.
class ViewerOnSim : public kel::test::UiFixture {
protected:
    static void SetUpTestSuite() {
        kelsim::KelSim::Options options;
        // The extra site root gives the server a second listener, reached through siteRootUrl(0),
        // whose origin differs from that of sim->url().
        options.siteRoots = {{"moodle"}};
        sim = std::make_unique<kelsim::KelSim>(std::move(options));
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
    }
    static void TearDownTestSuite() { sim.reset(); }

    void SetUp() override {
        // The viewer needs a token the server accepts, so SetUp gets one by a real sign-on request
        // and reads it from the Token element of the answer.
        httplib::Client http("127.0.0.1", sim->port());
        auto answer = http.Post("/application/uapi.asmx/AuthSSO",
                                "<AuthenticationSSO><SSOToken>sso-alice-link</SSOToken></AuthenticationSSO>",
                                "text/xml");
        pugi::xml_document doc;
        ASSERT_TRUE(answer && doc.load_string(answer->body.c_str()));
        token = doc.document_element().child_value("Token");
        ASSERT_FALSE(token.empty());
        // The sign-on is journalled as well. Without this clearing, the tests that expect exactly
        // one entry, or none, would count it.
        sim->clearJournal();
    }
    void TearDown() override {
        if (viewer) viewer->unload();
    }

    DocumentModule& make(std::string welcomeImage = "") {
        // The two functions read the fixture's members when called, so a test can take the session
        // id away. Texts and background are null here.
        DocumentModuleSession session{nullptr, &cache, nullptr, "Réunion", std::move(welcomeImage),
                                      [this] { return std::optional<std::string>(token); },
                                      [this] { return sessionId; }};
        viewer = &stage.addChild(std::make_unique<DocumentModule>(model, surface, sim->url() + "/application/",
                                                                  base::geom::Size(400, 300), sim->url(),
                                                                  std::move(session)));
        viewer->activate();
        return *viewer;
    }
    bool settled() {
        // True as soon as the status is anything but loading, errors included, so tests check the
        // status or the journal afterwards.
        return runUntil([this] { return viewer->status() != DocumentModule::STATUS_LOADING; });
    }
    static std::unique_ptr<Document> deck(const std::string& file, std::uint32_t page = 1) {
        return Document::get("d-" + file, "ppt", "Deck", file, 800, 600, page, 12);
    }

    // Static because it is shared by the suite: started once in SetUpTestSuite and stopped once in
    // TearDownTestSuite.
    static inline std::unique_ptr<kelsim::KelSim> sim;
    std::string token;
    std::optional<std::string> sessionId = "1001";
    // Declared before the cache, which is built on its path, and therefore destroyed after it.
    kel::test::TempDir dir;
    base::local::LocalCache cache{"cache", false, dir.path()};
    kel::test::DocumentsProducer producer;
    Documents model{&producer};
    base::ui::TouchSurface surface;
    DocumentModule* viewer = nullptr;
};

}  // namespace

TEST_F(ViewerOnSim, aPageIsAnEmptyPostWithTheThreeHeaders) {
    make();
    producer.activate(deck("docs/201/rentree.ppt", 3));
    ASSERT_TRUE(settled());
    EXPECT_EQ(viewer->status(), DocumentModule::STATUS_LOADED);
    EXPECT_EQ(viewer->statusName(), "");
    const auto journal = sim->journalOf("rentree.ppt");
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].method, "POST");
    EXPECT_EQ(journal[0].bodyLength, 0u);
    // The page number of the document, 3 here, goes out as the p parameter of the target although
    // the request is a POST.
    EXPECT_EQ(journal[0].target, "/application/docs/201/rentree.ppt?p=3");
    EXPECT_TRUE(journal[0].tokenValid);
    EXPECT_EQ(journal[0].sID, "1001");
    EXPECT_EQ(journal[0].referer, sim->url());
    EXPECT_EQ(journal[0].status, 200);
}

TEST_F(ViewerOnSim, withoutTheAccessRecordThePageGoesWithoutHeaders) {
    // Only the session id is missing and the token function still returns a token, yet all three
    // headers stay away. They are sent together or not at all.
    sessionId.reset();
    make();
    producer.activate(deck("docs/201/rentree.ppt"));
    ASSERT_TRUE(settled());
    const auto journal = sim->journalOf("rentree.ppt");
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_FALSE(journal[0].hasToken);
    EXPECT_EQ(journal[0].sID, "");
    EXPECT_EQ(journal[0].referer, "");
    EXPECT_EQ(viewer->statusName(), "Document.Error");
}

TEST_F(ViewerOnSim, aWelcomeImageOnAnotherListenerGetsNoSessionHeaders) {
    // An absolute address is used as it stands. Its origin is not that of the session's server, so
    // the token, the session id and the referer must not go with it, though the method stays POST.
    const std::string elsewhere = sim->siteRootUrl(0) + "/pix/welcome.png";
    make(elsewhere);
    producer.activate(kel::test::splashDocument());
    ASSERT_TRUE(runUntil([&] { return !sim->journalOf("welcome.png").empty(); }));
    const auto entry = sim->journalOf("welcome.png")[0];
    EXPECT_EQ(entry.method, "POST");
    EXPECT_FALSE(entry.hasToken);
    EXPECT_EQ(entry.sID, "");
    EXPECT_EQ(entry.referer, "");
    EXPECT_EQ(viewer->welcomeScreen()->imageURL(), elsewhere);
}

TEST_F(ViewerOnSim, theSessionsOwnWelcomeImageCarriesTheHeaders) {
    // A relative path is resolved against the application address, which puts it on the session's
    // own server and so brings the headers along.
    make("sessions/1001/welcome.png");
    producer.activate(kel::test::splashDocument());
    ASSERT_TRUE(runUntil([&] { return viewer->welcomeScreen()->image() != nullptr; }));
    const auto journal = sim->journalOf("welcome.png");
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_TRUE(journal[0].tokenValid);
    EXPECT_EQ(journal[0].target, "/application/sessions/1001/welcome.png");
}

TEST_F(ViewerOnSim, whatWouldEndTheFileIsSentEncodedAndAControlCharacterSendsNothing) {
    make();
    producer.activate(deck("docs/a b?c#d.ppt"));
    ASSERT_TRUE(settled());
    const auto journal = sim->journal();
    ASSERT_EQ(journal.size(), 1u);
    // Space, question mark and hash become %20, %3F and %23. Left raw, the question mark would
    // start the query early and the hash would cut the rest off, so the only bare question mark is
    // the one before p=1.
    EXPECT_EQ(journal[0].target, "/application/docs/a%20b%3Fc%23d.ppt?p=1");
    EXPECT_EQ(journal[0].status, 404);
    EXPECT_EQ(viewer->statusName(), "Document.NotAvailable");

    sim->clearJournal();
    producer.activate(deck("docs/line\nbreak.ppt"));
    // No request is expected, so there is no answer to wait for. The 300 ms give a request sent by
    // mistake time to reach the journal.
    kel::test::advance(300);
    EXPECT_EQ(viewer->statusName(), "Document.Error");
    EXPECT_TRUE(sim->journal().empty());
}
