/*
 * Fetches document pages from the running simulator over HTTP and decodes them with gdk-pixbuf to
 * prove that the picture shows the page number asked for. The fixture signs in and gets a session
 * id before each test, since a page request carries both in its headers. post() sends such a
 * request, decode() turns the body into a Decoded, and shows() hands its pixels to DocumentPages
 * for recognition. Other tests vary the headers, the target or the faults set on the simulator and
 * check how the answer changes.
 */
#include "kel-sim/DocumentPages.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <memory>
#include <string>

#include "kel-sim/KelSim.h"
#include "support/KelSimSuite.h"

using kelsim::DocumentPages;
using kelsim::Fault;

namespace {

// Holds its own copy of the pixels, so it stays usable after the loader that decoded them is gone.
// The stride is the number of bytes from one row to the next and can exceed width times channels.
struct Decoded {
    int width = 0, height = 0, stride = 0, channels = 0;
    std::string pixels;
    // The colour of a pixel, 0xRRGGBB.
    [[nodiscard]] unsigned at(unsigned x, unsigned y) const {
        // With a stride of 12 and 3 channels, pixel (2, 1) starts at byte 12 + 6 = 18. The bytes
        // are read as unsigned so that values above 127 do not turn negative. Coordinates are not
        // checked against the size.
        const auto* p = reinterpret_cast<const unsigned char*>(pixels.data()) + std::size_t(y) * stride + x * channels;
        return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
    }
};

std::unique_ptr<Decoded> decode(const std::string& bytes) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    // Closing tells the loader that no more bytes will come, and it fails on a picture that is cut
    // short. It is skipped when the write has already failed.
    const bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                            nullptr) &&
                    gdk_pixbuf_loader_close(loader, nullptr);
    std::unique_ptr<Decoded> out;
    // The pixbuf belongs to the loader, so everything needed is copied out before the loader is
    // released below. On failure out stays null, which the tests use to tell that a body is no
    // picture.
    if (GdkPixbuf* p = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) {
        out = std::make_unique<Decoded>();
        out->width = gdk_pixbuf_get_width(p);
        out->height = gdk_pixbuf_get_height(p);
        out->stride = gdk_pixbuf_get_rowstride(p);
        out->channels = gdk_pixbuf_get_n_channels(p);
        out->pixels.assign(reinterpret_cast<const char*>(gdk_pixbuf_read_pixels(p)),
                           std::size_t(out->stride) * out->height);
    }
    g_object_unref(loader);
    return out;
}

bool shows(const Decoded& picture, unsigned number, unsigned background) {
    return DocumentPages::shows(picture.width, picture.height, number, background,
                                [&](unsigned x, unsigned y) { return picture.at(x, y); });
}

class DocumentPagesTest : public kel::test::KelSimSuite {
protected:
    static void SetUpTestSuite() { startSim(); }

    // An empty token or sID leaves its header out entirely, which is how a test asks without one.
    static httplib::Result post(const std::string& target, const std::string& token, const std::string& sID,
                                int readTimeoutS = 5) {
        httplib::Client http("127.0.0.1", sim->port());
        http.set_read_timeout(readTimeoutS, 0);
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("token", token);
        if (!sID.empty()) headers.emplace("sID", sID);
        return http.Post(target.c_str(), headers, "", "application/x-www-form-urlencoded");
    }
    // Posts an XML body and returns one child of the answer's root. No answer, unreadable XML and
    // a missing child all give an empty string, so a caller that depends on the value has to check
    // it.
    static std::string api(const std::string& call, const std::string& body, const char* field) {
        httplib::Client http("127.0.0.1", sim->port());
        auto answer = http.Post(("/application/uapi.asmx/" + call).c_str(), body, "text/xml");
        pugi::xml_document doc;
        if (!answer || !doc.load_string(answer->body.c_str())) return {};
        return doc.document_element().child_value(field);
    }
    static std::string signIn(const std::string& sso) {
        return api("AuthSSO", "<AuthenticationSSO><SSOToken>" + sso + "</SSOToken></AuthenticationSSO>", "Token");
    }
    static std::string sessionId(const std::string& token, const std::string& activity) {
        return api("GetAccessInfo",
                   "<Activity><Token>" + token + "</Token><ActivityID>" + activity + "</ActivityID></Activity>",
                   "SessionId");
    }
    void SetUp() override {
        // The order matters: the session id is asked for with the token. The assertion stops a
        // test whose sign-in failed, as an empty sID would silently drop the header from its
        // requests.
        token = signIn("sso-alice-link");
        sID = sessionId(token, "1001");
        ASSERT_FALSE(sID.empty());
    }
    std::string token, sID;
};

}  // namespace

TEST_F(DocumentPagesTest, eachPageIsAPictureShowingItsNumber) {
    struct Case {
        const char* file;
        unsigned page;
        const char* type;
    };
    // Page 12 is the last one of this document: the next test gets 404 for page 13.
    for (const Case& c : {Case{"docs/201/rentree.ppt", 1, "image/png"}, Case{"docs/201/rentree.ppt", 12, "image/png"},
                          Case{"docs/202/rapport.pdf", 4, "image/jpeg"}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.page));
        const DocumentPages::Document* d = DocumentPages::byFile(c.file);
        ASSERT_NE(d, nullptr);
        auto r = post("/application/" + std::string(c.file) + "?p=" + std::to_string(c.page), token, sID);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Type"), c.type);
        auto picture = decode(r->body);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, int(d->width));
        EXPECT_EQ(picture->height, int(d->height));
        EXPECT_TRUE(shows(*picture, c.page, d->color));
        // Without this second check, a recogniser that accepts any number would pass.
        EXPECT_FALSE(shows(*picture, c.page + 1, d->color));
    }
    auto welcome = post("/application/sessions/1001/welcome.png", token, sID);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->status, 200);
    EXPECT_TRUE(decode(welcome->body));
    // Two of the four requests above name this file, so index 1 is the one for page 12.
    const auto journal = sim->journalOf("rentree.ppt");
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1].target, "/application/docs/201/rentree.ppt?p=12");
    EXPECT_TRUE(journal[1].tokenValid);
    EXPECT_TRUE(journal[1].hasToken);
    EXPECT_EQ(journal[1].sID, sID);
    // The page number travels in the query and the credentials in headers, so the body is empty.
    EXPECT_EQ(journal[1].bodyLength, 0u);
    EXPECT_EQ(journal[1].referer, "");
}

TEST_F(DocumentPagesTest, pagesNeedATokenAndTheSessionOrActivityIdOfAnActivityTheUserSees) {
    const std::string bob = signIn("sso-bob-link");
    // Activity 1004 is visible to Alice but not to Bob, so her session id for it serves to test
    // Bob's token with an id that is itself good.
    const std::string alicesOwn = sessionId(token, "1004");
    const std::string page = "/application/docs/201/rentree.ppt?p=1";
    struct Case {
        std::string target, token, sID;
        int status;
    };
    // The 403 rows ask for a page that exists and the 404 rows carry good credentials, so each row
    // has one possible cause. The sID may be a session id or the bare activity number: "1001" is
    // accepted for Alice, "1004" refused for Bob.
    const Case cases[] = {
        {page, "", sID, 403},
        {page, "not-a-token", sID, 403},
        {page, token, "", 403},
        {page, token, "S1001-999999", 403},
        {page, bob, alicesOwn, 403},
        {page, bob, sID, 200},
        {page, token, "1001", 200},
        {page, bob, "1004", 403},
        {page, token, "9999", 403},
        {"/application/docs/201/rentree.ppt?p=0", token, sID, 404},
        {"/application/docs/201/rentree.ppt?p=13", token, sID, 404},
        {"/application/docs/201/rentree.ppt?p=2x", token, sID, 404},
        {"/application/docs/201/rentree.ppt", token, sID, 404},
        {"/application/docs/999/none.ppt?p=1", token, sID, 404},
        {"/application/sessions/1004/welcome.png", token, alicesOwn, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + " token '" + c.token + "' sID '" + c.sID + "'");
        auto r = post(c.target, c.token, c.sID);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
    }
    httplib::Client http("127.0.0.1", sim->port());
    // The same target and headers succeed by POST; by GET the page is not found.
    auto get = http.Get(page.c_str(), httplib::Headers{{"token", token}, {"sID", sID}});
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 404);
}

TEST_F(DocumentPagesTest, faultsOnDemand) {
    const std::string page = "/application/docs/201/rentree.ppt?p=3";
    // Each fault is spent on the next matching request, so every one is added just before the post
    // it should hit.
    sim->addFault(Fault::httpStatus("rentree.ppt", 500));
    auto failed = post(page, token, sID);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);

    // The answer keeps status 200 and has a body that is no picture, so a client cannot go by the
    // status alone.
    sim->addFault(Fault::answer("rentree.ppt", "<html>not a page</html>"));
    auto body = post(page, token, sID);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->status, 200);
    EXPECT_FALSE(decode(body->body));

    sim->addFault(Fault::stall("rentree.ppt", 300));
    // The read timeout is cut to 2 seconds so that the wait for a stalled answer stays short.
    // Either no result or an empty body counts as stalled.
    auto stalled = post(page, token, sID, 2);
    EXPECT_TRUE(!stalled || stalled->body.empty());

    // A page comes back without any clearing of faults, which shows that the three above are used
    // up.
    auto normal = post(page, token, sID);
    ASSERT_TRUE(normal);
    EXPECT_TRUE(decode(normal->body));
}
