/*
 * Runs the document loader against real HTTP servers on the loopback address and checks what it
 * fetches, keeps in its cache and refuses. Each page is a picture of its own width, so "complete
 * 103" proves that page 3 was decoded. A test calls load, then lets Outcomes run the loop until
 * the loader or its content information reports something. The server's record of requests shows
 * what really went over the network, and the cache is asked directly what was kept.
 */
#include "core/sync/module/documents/DocumentLoader.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "base/local/LocalCache.h"
#include "platform/display/LoadErrorEvent.h"
#include "platform/events/Lifetime.h"
#include "platform/http/TestCertificate.h"
#include "support/Loop.h"
#include "support/PageServer.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

using core::sync::module::documents::DocumentLoader;
using platform::display::LoadErrorEvent;
using platform::display::LoaderInfo;
using platform::http::HttpRequest;
using kel::test::runUntil;

namespace {

// The session server's page files: each page a picture of its own width (100 + page).
class PageServer : public kel::test::PageServer {
public:
    // The width comes from the "p" parameter: p=3 gives 103. An address without it gives atoi an
    // empty text, which is 0, and so a width of 100.
    PageServer()
        : kel::test::PageServer([](const httplib::Request& req) {
              return kel::test::pictureText(100 + std::atoi(req.get_param_value("p").c_str()), 10, 0x224466);
          }) {}
};

// A POST with the three session headers. Tests use it for foreign addresses too, so that a header
// sent to the wrong server would show there.
HttpRequest pageRequest(const std::string& url) {
    HttpRequest r = HttpRequest::post(url, "");
    r.headers = {{"token", "T0K3N"}, {"sID", "S1001-1"}, {"Referer", "http://kel.test"}};
    return r;
}

// What the loader and its content information told, in order.
struct Outcomes {
    // The handlers hold the address of this object and of the content information, so an Outcomes
    // must stay where it was built and must not outlive its loader.
    explicit Outcomes(DocumentLoader& loader) {
        LoaderInfo& info = loader.contentLoaderInfo();
        life += info.subscribe(LoaderInfo::COMPLETE,
                               [this, &info] { seen.push_back("complete " + std::to_string(info.width())); });
        // The loader and its content information use the same event type for a failed load. The
        // "content " prefix tells them apart, and only the loader's failures add a status, so
        // statuses can be shorter than seen.
        life += info.subscribe(LoadErrorEvent::IO_ERROR,
                               [this](LoadErrorEvent& e) { seen.push_back("content ioError: " + e.text()); });
        for (const char* type : {LoadErrorEvent::IO_ERROR, LoadErrorEvent::SECURITY_ERROR})
            life += loader.subscribe(type, [this](LoadErrorEvent& e) {
                seen.push_back(e.type() + ": " + e.text());
                statuses.push_back(e.httpStatus());
            });
    }
    // Runs the loop until one more outcome came.
    bool next() {
        // Counted after load has returned, so an outcome told from inside load would be missed and
        // the wait would fail. Pages from the cache and refused addresses must therefore also be
        // told later, from the loop. Call this once for each load.
        const std::size_t before = seen.size();
        return runUntil([&] { return seen.size() > before; });
    }
    std::vector<std::string> seen;
    // The HTTP status of each failure told by the loader.
    std::vector<int> statuses;
    // Declared last, so it is destroyed first, while the vectors its handlers write to still
    // exist.
    platform::events::Lifetime life;
};

class DocumentLoaderTest : public ::testing::Test {
protected:
    // Each member uses the ones above it: the cache lies in the directory, the loader needs the
    // cache and the server's origin, and the outcomes subscribe to the loader. Reordering them
    // would hand out objects that are not built yet.
    kel::test::TempDir dir;
    base::local::LocalCache cache{"cache", false, dir.path()};
    PageServer server;
    DocumentLoader loader{&cache, server.origin() + "/application/"};
    Outcomes outcomes{loader};
};

}  // namespace

TEST_F(DocumentLoaderTest, aPageShownAgainComesFromTheCache) {
    // The third load repeats the first. It completes with the same width, yet the server has still
    // counted one request for page 3.
    for (int page : {3, 4, 3}) {
        loader.load(pageRequest(server.url("deck.ppt", page)));
        ASSERT_TRUE(outcomes.next());
    }
    EXPECT_EQ(outcomes.seen, (std::vector<std::string>{"complete 103", "complete 104", "complete 103"}));
    EXPECT_EQ(server.hits("/application/deck.ppt?p=3"), 1u);
    EXPECT_EQ(server.hits("/application/deck.ppt?p=4"), 1u);
    EXPECT_EQ(loader.url(), server.url("deck.ppt", 3));
}

TEST_F(DocumentLoaderTest, requestsForOneAddressShareOneFileWhateverTheirHeaders) {
    loader.load(pageRequest(server.url("deck.ppt", 1)));
    ASSERT_TRUE(outcomes.next());
    // Differs from the first request in method and token, but not in address. The address alone
    // chooses the cached file, so the server sees one request for two completions.
    HttpRequest other = HttpRequest::get(server.url("deck.ppt", 1));
    other.headers = {{"token", "another"}};
    loader.load(other);
    ASSERT_TRUE(outcomes.next());
    EXPECT_EQ(outcomes.seen, (std::vector<std::string>{"complete 101", "complete 101"}));
    EXPECT_EQ(server.seen().size(), 1u);
}

// A 500 arrives as an answer: it is a failed download, never cached nor decoded.
TEST_F(DocumentLoaderTest, aFailedDownloadLeavesNothingInTheCache) {
    // The body is a valid picture on purpose: if the loader decoded it in spite of the status,
    // "complete 7" would appear in place of the error.
    server.answer("/application/broken.pdf", 500, kel::test::pictureText(7, 7, 0));
    loader.load(pageRequest(server.url("broken.pdf", 1)));
    ASSERT_TRUE(outcomes.next());
    loader.load(pageRequest(server.url("broken.pdf", 1)));
    ASSERT_TRUE(outcomes.next());
    EXPECT_EQ(outcomes.seen, (std::vector<std::string>{"ioError: HTTP status 500", "ioError: HTTP status 500"}));
    EXPECT_EQ(outcomes.statuses, (std::vector<int>{500, 500}));
    EXPECT_EQ(server.hits("/application/broken.pdf?p=1"), 2u);
    EXPECT_FALSE(cache.get(server.url("broken.pdf", 1)));
    EXPECT_EQ(loader.content(), nullptr);

    std::string gone;
    {
        // This server ends with the block, which leaves an address where nothing answers. Without
        // an HTTP answer the reported status is 0, and only the start of the error text is
        // compared.
        PageServer stopped;
        gone = stopped.url("deck.ppt", 1);
    }
    loader.load(pageRequest(gone));
    ASSERT_TRUE(outcomes.next());
    EXPECT_EQ(outcomes.seen.back().rfind("ioError: ", 0), 0u);
    EXPECT_EQ(outcomes.statuses.back(), 0);
}

TEST_F(DocumentLoaderTest, anAnswerThatIsNoPictureIsCachedAndRefusedUnread) {
    // The download itself succeeds, so the refusal comes from the content information and not from
    // the loader. The space after \x0A ends the hex escape.
    server.answer("/application/movie.swf", 200, "CWS\x0A page code");
    loader.load(pageRequest(server.url("movie.swf", 1)));
    ASSERT_TRUE(outcomes.next());
    EXPECT_EQ(outcomes.seen, (std::vector<std::string>{"content ioError: unsupported page format"}));
}

// Only the latest request's answer counts: the superseded download is cancelled through its
// handle, so its answer is neither cached nor shown.
TEST_F(DocumentLoaderTest, aSupersededDownloadIsNeitherCachedNorShown) {
    loader.load(pageRequest(server.url("stall.ppt", 1)));
    // Waits until the request has reached the server, which holds back its answer for this file
    // until release. Without the wait the second load could replace a request that was never sent.
    ASSERT_TRUE(runUntil([&] { return server.seen().size() == 1; }));
    loader.load(pageRequest(server.url("deck.ppt", 2)));
    ASSERT_TRUE(outcomes.next());
    // Lets the held answer go and runs the loop on, so that a download which was not cancelled
    // would have the time to show itself.
    server.release();
    kel::test::advance(1000);
    EXPECT_EQ(outcomes.seen, (std::vector<std::string>{"complete 102"}));
    EXPECT_FALSE(cache.get(server.url("stall.ppt", 1)));
}

TEST_F(DocumentLoaderTest, aCloseMidDownloadStopsIt) {
    loader.load(pageRequest(server.url("stall.ppt", 1)));
    ASSERT_TRUE(runUntil([&] { return server.seen().size() == 1; }));
    // A close stops the download but keeps the loader's cache manager, unlike the unload in the
    // next test.
    loader.close();
    server.release();
    kel::test::advance(1000);
    EXPECT_TRUE(outcomes.seen.empty());
    EXPECT_FALSE(cache.get(server.url("stall.ppt", 1)));
    EXPECT_EQ(loader.cacheManager(), &cache);
}

TEST_F(DocumentLoaderTest, anUnloadMidDownloadDeliversNothingAndForgetsTheCache) {
    loader.load(pageRequest(server.url("stall.ppt", 1)));
    ASSERT_TRUE(runUntil([&] { return server.seen().size() == 1; }));
    // The loader lets go of its address and its cache manager. The cache belongs to the fixture,
    // so it can still be asked below whether the page was stored.
    loader.unload();
    server.release();
    kel::test::advance(1000);
    EXPECT_TRUE(outcomes.seen.empty());
    EXPECT_FALSE(loader.url());
    EXPECT_EQ(loader.cacheManager(), nullptr);
    EXPECT_FALSE(cache.get(server.url("stall.ppt", 1)));
}

TEST_F(DocumentLoaderTest, sessionHeadersGoOnlyToTheSessionServer) {
    // A second server on the same machine differs from the first by its port, and that is enough
    // to make it foreign: it gets the request without the session headers. It may be reached at
    // all because the session server is itself on loopback.
    PageServer elsewhere;
    loader.load(pageRequest(server.url("deck.ppt", 1)));
    ASSERT_TRUE(outcomes.next());
    loader.load(pageRequest(elsewhere.origin() + "/application/welcome.png"));
    ASSERT_TRUE(outcomes.next());
    ASSERT_EQ(server.seen().size(), 1u);
    EXPECT_EQ(server.seen()[0].token, "T0K3N");
    EXPECT_EQ(server.seen()[0].sID, "S1001-1");
    EXPECT_EQ(server.seen()[0].referer, "http://kel.test");
    ASSERT_EQ(elsewhere.seen().size(), 1u);
    EXPECT_EQ(elsewhere.seen()[0].token, "");
    EXPECT_EQ(elsewhere.seen()[0].sID, "");
    EXPECT_EQ(elsewhere.seen()[0].referer, "");
}

TEST_F(DocumentLoaderTest, addressesThatLeaveTheApplicationAreRefusedUnsent) {
    const std::string base = server.origin() + "/application/";
    // Each address goes with a piece of the expected reason. In the fourth, %2e%2E and %2E. both
    // decode to "..", two steps up from docs and so out of the application. In the fifth, %5C is a
    // backslash and counts as a separator; that single step up is refused too, although it would
    // only lead back to the base.
    const std::pair<std::string, const char*> cases[] = {
        {"ftp://127.0.0.1/application/deck.ppt?p=1", "only http and https"},
        {"file:///etc/passwd", "only http and https"},
        {base + "../uapi.asmx/Auth?p=1", "climbs out"},
        {base + "docs/%2e%2E/%2E./secret?p=1", "climbs out"},
        {base + "docs/..%5Csecret?p=1", "climbs out"},
        {base + "https://elsewhere.test/x.png", "its own scheme"},
        {base + "docs/%ZZ?p=1", "malformed escape"},
    };
    for (const auto& [url, why] : cases) {
        SCOPED_TRACE(url);
        loader.load(pageRequest(url));
        ASSERT_TRUE(outcomes.next());
        EXPECT_EQ(outcomes.seen.back().rfind("ioError: ", 0), 0u);
        EXPECT_NE(outcomes.seen.back().find(why), std::string::npos) << outcomes.seen.back();
    }
    // The refusals come before anything is sent, including those whose host is the session server
    // itself.
    EXPECT_TRUE(server.seen().empty());
    // The counterpart: escaped accents, spaces and a colon are ordinary parts of a file name. No
    // value means that the address is accepted.
    EXPECT_EQ(DocumentLoader::addressRefusal(base + "docs/R%C3%A9union%3A%20bilan.pdf?p=2"), std::nullopt);
}

// Outside the session server's origin, the inner addresses it does not have are refused unsent,
// however the address is spelled.
TEST_F(DocumentLoaderTest, loadsElsewhereNeverReachInnerAddresses) {
    // This loader's session server has a public name, so loopback, which the fixture's own loader
    // may use, is now an inner address.
    DocumentLoader remote{&cache, "https://kel.example.org/application/"};
    Outcomes told{remote};
    const std::pair<std::string, const char*> cases[] = {
        {"http://169.254.169.254/latest/meta-data/", "link-local address"},
        {"http://[fe80::1]/x.png", "link-local address"},
        {"http://10.0.0.8/x.png", "private address"},
        {"http://192.168.1.1/x.png", "private address"},
        {"http://2130706433:" + server.origin().substr(server.origin().rfind(':') + 1) + "/application/x.png",
         "loopback address"},
        {server.url("deck.ppt", 1), "loopback address"},
    };
    for (const auto& [url, why] : cases) {
        SCOPED_TRACE(url);
        remote.load(pageRequest(url));
        ASSERT_TRUE(told.next());
        EXPECT_EQ(told.seen.back().rfind("ioError: address refused: it leads to a ", 0), 0u) << told.seen.back();
        EXPECT_NE(told.seen.back().find(why), std::string::npos) << told.seen.back();
    }
    EXPECT_TRUE(server.seen().empty());
}

// Without a cache every load goes to the network through the plain loader, which tells its
// failures on its content information only.
TEST(DocumentLoaderWithoutCache, everyLoadGoesToTheNetwork) {
    PageServer server;
    DocumentLoader loader(nullptr, server.origin());
    Outcomes outcomes(loader);
    server.answer("/application/broken.pdf", 503, "");
    // The same page is asked for twice and fetched twice, which makes three requests with the
    // failing one. The 503 is told with the "content " prefix, unlike the 500 of the cached
    // loader.
    for (const char* file : {"deck.ppt", "deck.ppt", "broken.pdf"}) {
        loader.load(pageRequest(server.url(file, 1)));
        ASSERT_TRUE(outcomes.next());
    }
    EXPECT_EQ(outcomes.seen,
              (std::vector<std::string>{"complete 101", "complete 101", "content ioError: HTTP status 503"}));
    EXPECT_EQ(server.seen().size(), 3u);
    EXPECT_EQ(server.seen()[0].token, "T0K3N");
}

// A certificate that fails verification is a download failure of its own kind.
TEST_F(DocumentLoaderTest, anUntrustedServerIsASecurityErrorAndNothingIsCached) {
    const auto certificate = kel::test::TestCertificate::make(dir.path() + "/tls", "page", "IP:127.0.0.1");
    kel::test::LoopbackServer secure(
        std::make_unique<httplib::SSLServer>(certificate.certFile.c_str(), certificate.keyFile.c_str()));
    // The server would answer with a good picture, which leaves the certificate as the reason for
    // the failure.
    secure->Post(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kel::test::pictureText(5, 5, 0), "image/png");
    });
    secure.start();
    const std::string url = secure.url("https") + "/application/deck.ppt?p=1";
    loader.load(pageRequest(url));
    ASSERT_TRUE(outcomes.next());
    EXPECT_EQ(outcomes.seen.back().rfind("securityError: ", 0), 0u) << outcomes.seen.back();
    EXPECT_FALSE(cache.get(url));
}
