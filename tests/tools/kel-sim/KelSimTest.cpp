/*
 * Starts the simulator, in this process or once as a child program, and checks its answers from
 * the client's side of HTTP. Builders such as authUser() and uapi() make the XML bodies, send()
 * and call() deliver them, and the reply is parsed into an Answer whose text() and result() are
 * compared. The KelSimTest cases share one simulator, and its faults and journal are cleared after
 * each of them. Tests that need other options start their own through startWith() or directly.
 * Calls on an account need the token of an earlier sign-in, so those tests sign in first.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <pugixml.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <atomic>
#include <thread>
#include <vector>
#include <netinet/in.h>
#include <sys/socket.h>
#include <memory>
#include <string>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kel-sim/KelSim.h"

using kelsim::Fault;
using kelsim::KelSim;

namespace {

// Known digests of the seed's passwords, computed apart from the simulator.
constexpr const char* kAlicePassword = "pzwny18/vHt0Na74kO0PfBv/W4y3DKCDXG2pbuplsnI=";        // "wonder-land1"
constexpr const char* kWrongPassword = "moDeUwF3l3ZpSl0TiHNGHPzF6mVeRjKedM0eP6hCJ4P=";        // "wonder-land2"
constexpr const char* kKioskPassword = "YLemXtzDpQPv+U+UN0QP1JxmbRFbbyPLdfQ/UJTCnMa=";        // "kiosk-pw"
// The plug-in form takes these in pairs: the digest goes into Password and the typed form into
// Password25. The lower-case pair agrees with itself and differs from the first in capitals alone,
// so it tests that case counts.
constexpr const char* kMoodleDigest = "GdvpaBl+8PhbGebQWnh3stc0nNcPwKdt1eu9ddcNtYI=";          // "Moodle-Pass1"
constexpr const char* kMoodleTyped = "TW9vZGxlLVBhc3Mx";
constexpr const char* kMoodleLowerDigest = "u8Af/j226iSrRkl93J4VK8I81FCN3C3a9Rz+wJO2gCg=";     // "moodle-pass1"
constexpr const char* kMoodleLowerTyped = "bW9vZGxlLXBhc3Mx";

std::string client() {
    return "<AppName>KelMobile</AppName><Version>1.0.0.1</Version><CoreVersion>1.0.0.20131007</CoreVersion>"
           "<Time>2024-02-03 09:05:07</Time><OS>Linux 6.1.0.0 (Linux)</OS><Browser>Kel 1.0.0.0</Browser>"
           "<Language>fr-CA</Language><GMT>300</GMT>";
}

std::string authUser(const std::string& login, const std::string& password, const std::string& password25 = "") {
    // The values are pasted in without XML escaping, so they must not hold & or <. Without a third
    // argument, Password25 is still sent, but empty.
    return "<Authentication><Login>" + login + "</Login><Password>" + password + "</Password><Password25>" +
           password25 + "</Password25>" + client() + "</Authentication>";
}

std::string authGuest(const std::string& guest, const std::string& activity) {
    // An empty guest gives an empty GuestID, the form CreateGuest takes; the same call with 9001
    // is refused as INVALID_REQUEST.
    return "<AuthenticationGuest><GuestID>" + guest + "</GuestID><ActivityID>" + activity +
           "</ActivityID><FirstName>Jean</FirstName><LastName>Nouveau</LastName>" + client() + "</AuthenticationGuest>";
}

std::string authSso(const std::string& token) {
    return "<AuthenticationSSO><SSOToken>" + token + "</SSOToken>" + client() + "</AuthenticationSSO>";
}

std::string uapi(const std::string& root, const std::string& token, const std::string& fields = "") {
    // The root name must fit the call, as the server refuses a record under another root. The
    // fields are raw XML and go in after Result.
    return "<" + root + "><Token>" + token + "</Token><Result><Status/><Message/></Result>" + fields + "</" + root + ">";
}

std::string day(int offset, const char* time) {
    // Shifts the present moment by whole days and keeps just the local date, then adds the time as
    // given. On 3 February 2024, day(1, "23:59:59") gives "2024-02-04 23:59:59".
    std::time_t t = std::time(nullptr) + offset * 86400;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d ", &tm);
    return buf + std::string(time);
}

// One parsed reply. It is passed around in a unique_ptr because an xml_document cannot be copied.
struct Answer {
    int status = 0;  // 0: no answer
    std::string body;
    std::string contentType;
    pugi::xml_document doc;
    [[nodiscard]] pugi::xml_node root() const { return doc.document_element(); }
    [[nodiscard]] std::string text(const char* path) const {
        return root().select_node(path) ? root().select_node(path).node().child_value() : "<none>";
    }
    // Status and message with a space between them. A success has an empty message, so it reads
    // "SUCCESS " with the space at the end.
    [[nodiscard]] std::string result() const { return text("Result/Status") + " " + text("Result/Message"); }
};

class KelSimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim = new KelSim();
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
    }
    static void TearDownTestSuite() {
        delete sim;
        sim = nullptr;
    }
    void TearDown() override {
        // The simulator lives on through the whole suite, so a fault that one test left unspent
        // would hit a request of the next.
        sim->clearFaults();
        sim->clearJournal();
    }

    static std::unique_ptr<Answer> send(const std::string& method, const std::string& path, const std::string& body = "",
                                        int readTimeoutMs = 5000) {
        httplib::Client http("127.0.0.1", sim->port());
        // The timeout is split into seconds and microseconds: 500 ms becomes 0 and 500000.
        http.set_read_timeout(readTimeoutMs / 1000, (readTimeoutMs % 1000) * 1000);
        // The fixed x-amz-date value lets the fault test check that the journal records this
        // header.
        httplib::Headers headers{{"x-amz-date", "date"}};
        httplib::Result r = method == "GET"
                                ? http.Get(path.c_str(), headers)
                                : http.Post(path.c_str(), headers, body, "application/x-www-form-urlencoded");
        auto a = std::make_unique<Answer>();
        // No answer at all leaves the status at 0, which the drop and stall checks look for.
        if (!r) return a;
        a->status = r->status;
        a->body = r->body;
        a->contentType = r->get_header_value("Content-Type");
        // Pictures and clips come through here too, so a body that is not XML is no error; the
        // tests on those read body and contentType.
        a->doc.load_string(a->body.c_str());
        return a;
    }
    static std::unique_ptr<Answer> call(const std::string& name, const std::string& body, int readTimeoutMs = 5000) {
        return send("POST", "/application/uapi.asmx/" + name, body, readTimeoutMs);
    }
    static std::string signIn() {
        auto a = call("Auth", authUser("alice", kAlicePassword));
        // EXPECT is used because ASSERT returns without a value and would not compile in a
        // function that returns a string.
        EXPECT_EQ(a->result(), "SUCCESS ");
        return a->text("Token");
    }

    static KelSim* sim;
};

KelSim* KelSimTest::sim = nullptr;

// The screen-sharing service is named by the server record at the ports it listens on.
TEST(KelSimScreenSharing, theServerRecordNamesTheServicesPorts) {
    // These ports are merely announced in the server record; the test connects to none of them.
    KelSim::Options options;
    options.screenSharingPorts = "40001,40002";
    options.rfbPorts = "40003";
    KelSim own(options);
    std::string error;
    ASSERT_TRUE(own.start(&error)) << error;
    httplib::Client http("127.0.0.1", own.port());
    auto auth = http.Post("/application/uapi.asmx/Auth", authUser("alice", kAlicePassword), "text/xml");
    ASSERT_TRUE(auth);
    pugi::xml_document doc;
    doc.load_string(auth->body.c_str());
    auto server = http.Post("/application/uapi.asmx/GetServerInfo",
                            uapi("UApi", doc.document_element().child_value("Token")), "text/xml");
    ASSERT_TRUE(server);
    // Loading replaces the content of doc, so the token had to be read from the sign-in answer
    // before this point.
    doc.load_string(server->body.c_str());
    const pugi::xml_node kss = doc.document_element().child("kelScreenSharing");
    EXPECT_STREQ(kss.child_value("rtmpPorts"), "40001,40002");
    EXPECT_STREQ(kss.child_value("rfbPort"), "40003");
    EXPECT_STREQ(kss.child_value("application"), "kss");
    // The media port is a separate setting: it stays at 1935 although both screen-sharing options
    // were changed.
    EXPECT_STREQ(doc.document_element().child("flashMedia").child_value("rtmpPorts"), "1935");
}

TEST_F(KelSimTest, everySignInCallAnswersWithAToken) {
    // The second row shows that the case of a login does not matter. The case of a password does,
    // as the plug-in test shows.
    struct Case {
        const char* call;
        std::string body;
    } cases[] = {
        {"Auth", authUser("alice", kAlicePassword)},
        {"Auth", authUser("ALICE", kAlicePassword)},
        {"AuthGuest", authGuest("9001", "1001")},
        {"CreateGuest", authGuest("", "1001")},
        {"AuthSSO", authSso("sso-alice-link")},
    };
    for (const Case& c : cases) {
        auto a = call(c.call, c.body);
        EXPECT_EQ(a->status, 200) << c.call;
        EXPECT_EQ(a->result(), "SUCCESS ") << c.call;
        EXPECT_EQ(a->text("Token").size(), 24u) << c.call;
        EXPECT_EQ(a->text("Version"), "5.2.0.1") << c.call;
    }
}

TEST_F(KelSimTest, everyCallWithATokenAnswers) {
    std::string token = signIn();
    // One character changed: a token that already starts with "x" must still change.
    const std::string forged = (token[0] == 'x' ? "y" : "x") + token.substr(1);
    // A row names one element and the value it must have, so the check reaches past the Status
    // into the data itself. The Title is expected in form encoding, with + for a space and %26 for
    // the ampersand.
    struct Case {
        const char* call;
        std::string body;
        const char* path;  // an element the answer must hold
        std::string value;
    } cases[] = {
        {"KeepAlive", uapi("KeepAlive", token), "Result/Status", "SUCCESS"},
        {"GetUserInfo", uapi("UApi", token), "LastName", "Tremblay"},
        {"GetAccessInfo", uapi("Activity", token, "<ActivityID>1001</ActivityID>"), "KelUserType", "3"},
        {"GetAccessInfo", uapi("Activity", token, "<ActivityID>1001</ActivityID>"), "MaxSimultaneousCamera", "4"},
        {"GetAccessInfo", uapi("Activity", token, "<ActivityID>1002</ActivityID>"), "RoomPhonePin", "5150"},
        {"GetAccessInfo", uapi("Activity", token, "<ActivityID>1002</ActivityID>"), "UserPhonePin", "5151"},
        {"GetAccessInfo", uapi("Activity", token, "<ActivityID>1003</ActivityID>"), "AudioType", "4"},
        {"GetAccessInfo", uapi("Activity", token, "<ActivityID>1003</ActivityID>"), "UserPhonePin", "-1"},
        {"GetServerInfo", uapi("UApi", token), "flashMedia/serverURL", "127.0.0.1"},
        {"GetActivities",
         uapi("Activities", token, "<ListActivities/><StartDate>" + day(-1, "00:00:00") + "</StartDate><EndDate>" +
                                       day(1, "23:59:59") + "</EndDate>"),
         "ListActivities/Activity[ID='1001']/Title", "R%C3%A9union+d%27%C3%A9quipe+%26+suivi"},
        {"GetActivity",
         uapi("Activities", token,
              "<ListActivities><Activity><ID>1001</ID><LastUpdate/><Detailed>1</Detailed></Activity></ListActivities>"),
         "ListActivities/Activity/Records/Record/Files/File[ID='f2']/Size", "48.25"},
        {"GetUrlRecordDownload",
         uapi("UrlRecord", token, "<RecordID>r-1001-1</RecordID><FileID>f1</FileID><DownloadUrl>?</DownloadUrl>"),
         "DownloadUrl", sim->url() + "/recordings/r-1001-1/f1"},
    };
    for (const Case& c : cases) {
        auto a = call(c.call, c.body);
        EXPECT_EQ(a->result(), "SUCCESS ") << c.call;
        EXPECT_EQ(a->text(c.path), c.value) << c.call;
    }
    // The journal was cleared after the previous test, so it holds the requests of this one. Auth
    // is excepted because it is sent before a token exists. The check has to stay above the
    // NetTest call, whose empty body carries no token.
    for (const auto& e : sim->journal()) EXPECT_TRUE(e.call == "Auth" || e.tokenValid) << e.call;

    auto net = call("NetTest", "");
    EXPECT_EQ(net->status, 200);
    auto user = call("GetUserInfo", uapi("UApi", token));
    std::string picture = user->text("PictureUrl");
    // rfind() from position 0 is a starts-with test. It is asserted because the next lines cut the
    // address off by its length.
    ASSERT_EQ(picture.rfind(sim->url(), 0), 0u);
    EXPECT_EQ(picture.substr(sim->url().size()), "/application/downloadfile.aspx?filePathEncPhoto=photos%2Falice%201%2Ba.png");
    auto png = send("GET", picture.substr(sim->url().size()));
    EXPECT_EQ(png->status, 200);
    // A PNG file starts with one byte that is not text, followed by the letters PNG.
    EXPECT_EQ(png->body.substr(1, 3), "PNG");
    // The real file name holds a plus, sent as %2B; the same name with a space in its place is not
    // found.
    EXPECT_EQ(send("GET", "/application/downloadfile.aspx?filePathEncPhoto=photos/alice 1 a.png")->status, 404);
}

// The clips kept with the sources, by plain file name only.
TEST_F(KelSimTest, clipsAreServedByTheirPlainNames) {
    // A null type means that the content type is not checked. The rows for seed.xml try to leave
    // the media folder, once plainly and once with the dots and the slash percent-encoded; a name
    // with a leading dot and an empty name are refused as well.
    const struct {
        const char* path;
        int status;
        const char* type;
    } cases[] = {
        {"/media/clip.mp4", 200, "video/mp4"},
        {"/media/tone.mp3", 200, "audio/mpeg"},
        {"/media/none.mp4", 404, nullptr},
        {"/media/../seed.xml", 404, nullptr},
        {"/media/%2e%2e%2fseed.xml", 404, nullptr},
        {"/media/.hidden", 404, nullptr},
        {"/media/", 404, nullptr},
    };
    for (const auto& c : cases) {
        auto a = send("GET", c.path);
        EXPECT_EQ(a->status, c.status) << c.path;
        if (c.type) {
            EXPECT_EQ(a->contentType, c.type) << c.path;
        }
        if (c.status == 200) {
            // Tells real clip data from a short text sent with status 200.
            EXPECT_GT(a->body.size(), 1000u) << c.path;
        }
    }
    // The path that gives the clip by GET is not found by POST.
    EXPECT_EQ(send("POST", "/media/clip.mp4")->status, 404);
}

TEST_F(KelSimTest, activitiesFollowTheRangeAndTheAccount) {
    std::string token = signIn();
    // Today only, holding an activity Alice does not see and one outside the range.
    auto a = call("GetActivities",
                  uapi("Activities", token,
                       "<ListActivities><Activity><ID>1005</ID><LastUpdate>x</LastUpdate><Detailed>1</Detailed></Activity>"
                       "<Activity><ID>7777</ID><LastUpdate/><Detailed>0</Detailed></Activity></ListActivities>"
                       "<StartDate>" + day(0, "00:00:00") + "</StartDate><EndDate>" + day(0, "23:59:59") + "</EndDate>"));
    ASSERT_EQ(a->result(), "SUCCESS ");
    // Status tells the client what to do with its own list: 1001 and 1003 were not in the list
    // sent and get 1, 1005 was sent and gets 2, and 7777 gets 3.
    EXPECT_EQ(a->text("ListActivities/Activity[ID='1001']/Status"), "1");
    // The activity's date follows the day of the run, so the expected value is computed as well.
    EXPECT_EQ(a->text("ListActivities/Activity[ID='1001']/Date"), day(0, "14:00:00"));
    EXPECT_EQ(a->text("ListActivities/Activity[ID='1001']/Users"), "<none>");  // not detailed
    EXPECT_EQ(a->text("ListActivities/Activity[ID='1003']/Status"), "1");     // permanent: any date
    EXPECT_EQ(a->text("ListActivities/Activity[ID='1005']/Status"), "2");     // held
    EXPECT_EQ(a->text("ListActivities/Activity[ID='1005']/Detailed"), "1");
    EXPECT_EQ(a->text("ListActivities/Activity[ID='7777']/Status"), "3");
    // An activity that was neither sent nor in the range is left out altogether instead of being
    // given a status.
    EXPECT_EQ(a->text("ListActivities/Activity[ID='1002']/Status"), "<none>");  // in two days
}

TEST_F(KelSimTest, wrongCredentialsAreRefused) {
    // The kiosk rows use credentials that belong to the account, by password and by link, and both
    // are refused for its type and not as a bad login. Codes are compared letter by letter, so
    // even an odd spelling in this table has to match what the server sends.
    struct Case {
        const char* call;
        std::string body;
        const char* code;
    } cases[] = {
        {"Auth", authUser("alice", kWrongPassword), "AUTH_FAILED_BAD_LOGIN"},
        {"Auth", authUser("nobody", kAlicePassword), "AUTH_FAILED_BAD_LOGIN"},
        {"Auth", authUser("alice", kMoodleDigest, kMoodleTyped), "AUTH_FAILED_BAD_LOGIN"},  // plug-in form
        {"Auth", authUser("kiosk", kKioskPassword), "INVALID_ACCOUNT_TYPE"},
        {"AuthSSO", authSso("no-such-token"), "AUTH_FAILED_BAD_SSOTOKEN"},
        {"AuthSSO", authSso(""), "AUTH_FAILED_BAD_SSOTOKEN"},
        {"AuthSSO", authSso("sso-kiosk-link"), "INVALID_ACCOUNT_TYPE"},
        {"AuthGuest", authGuest("9001", "1002"), "INVALID_ACTIVITY_ACCESS"},
        {"AuthGuest", authGuest("9002", "1001"), "AUTH_FAILED_BAD_LOGIN"},
        {"CreateGuest", authGuest("", "4242"), "AUTH_FAILED_BAD_ACTIVIYID"},
        {"CreateGuest", authGuest("9001", "1001"), "INVALID_REQUEST"},
        {"Auth", authSso("sso-alice-link"), "INVALID_REQUEST"},  // another record's root
        {"Auth", "not xml", "INVALID_REQUEST"},
    };
    for (const Case& c : cases) {
        auto a = call(c.call, c.body);
        // A refusal is still a normal HTTP answer with status 200; the error is in the XML record
        // alone.
        EXPECT_EQ(a->status, 200);
        EXPECT_EQ(a->result(), std::string("ERROR ") + c.code) << c.call << " " << c.body;
        EXPECT_EQ(a->text("Token"), "") << c.call;
    }
}

TEST_F(KelSimTest, pluginSitesProbeAndSignInInTheirLayout) {
    // A site answers the probe in one of two layouts: moodle under mod/kel/uapi, moodle-old under
    // UApi. A client can tell them apart because the other path gives 404. The type is compared on
    // a 200 answer only.
    struct Probe {
        std::string path;
        int status;
        const char* type;
    } probes[] = {
        {"/mod/kel/uapi/getversion", 404, ""},
        {"/UApi/GetVersion", 404, ""},
        {"/moodle/mod/kel/uapi/getversion", 200, "Moodle 2.6"},
        {"/moodle/UApi/GetVersion", 404, ""},
        {"/moodle-old/mod/kel/uapi/getversion", 404, ""},
        {"/moodle-old/UApi/GetVersion", 200, "Moodle 1,9"},
        {"/nosuchsite/mod/kel/uapi/getversion", 404, ""},
    };
    for (const Probe& p : probes) {
        auto a = send("GET", p.path);
        EXPECT_EQ(a->status, p.status) << p.path;
        if (p.status == 200) {
            EXPECT_EQ(a->text("ServerType") + " " + a->text("Version"), p.type);
        }
    }

    // The plug-in form: the typed password in Base64, the digest of its MD5; case counts.
    EXPECT_EQ(call("Auth", authUser("alice.m", kMoodleDigest, kMoodleTyped))->result(), "ERROR AUTH_FAILED_BAD_LOGIN");
    // Digest and typed form match each other here, so the refusal comes from the lower-case
    // letters.
    EXPECT_EQ(send("POST", "/moodle/mod/kel/uapi/auth.php", authUser("alice.m", kMoodleLowerDigest, kMoodleLowerTyped))
                  ->result(),
              "ERROR AUTH_FAILED_BAD_LOGIN");
    // The right digest alone is not enough: without the typed form in Password25 the site refuses
    // it.
    EXPECT_EQ(send("POST", "/moodle/mod/kel/uapi/auth.php", authUser("alice.m", kMoodleDigest))->result(),
              "ERROR AUTH_FAILED_BAD_LOGIN");
    // The sign-in path has to follow the site's own layout, here UApi/Auth.php.
    auto site = send("POST", "/moodle-old/UApi/Auth.php", authUser("alice.m", kMoodleDigest, kMoodleTyped));
    ASSERT_EQ(site->result(), "SUCCESS ");
    // Tells the client where to spend the single-sign-on token that came in the same answer.
    EXPECT_EQ(site->text("URLKel"), sim->url());

    // Its single-sign-on token opens one Kel session.
    std::string sso = site->text("SSOToken");
    EXPECT_EQ(call("AuthSSO", authSso(sso))->result(), "SUCCESS ");
    EXPECT_EQ(call("AuthSSO", authSso(sso))->result(), "ERROR AUTH_FAILED_BAD_SSOTOKEN");
}

TEST_F(KelSimTest, tokensAndAccessAreChecked) {
    std::string token = signIn();
    // One character changed: a token that already starts with "x" must still change.
    const std::string forged = (token[0] == 'x' ? "y" : "x") + token.substr(1);
    // An empty, a forged and an absent token all end in the same code. The last row lacks the two
    // dates: GetActivities refuses an empty list without them, while GetActivity accepts the same
    // body in the fault test.
    struct Case {
        const char* call;
        std::string body;
        const char* code;
    } cases[] = {
        {"GetUserInfo", uapi("UApi", ""), "AUTH_FAILED_INVALID_TOKEN"},
        {"GetUserInfo", uapi("UApi", forged), "AUTH_FAILED_INVALID_TOKEN"},
        {"KeepAlive", "<KeepAlive/>", "AUTH_FAILED_INVALID_TOKEN"},
        {"GetAccessInfo", uapi("Activity", token, "<ActivityID>9999</ActivityID>"), "INVALID_ACTIVITYID"},
        {"GetAccessInfo", uapi("Activity", token, "<ActivityID>1006</ActivityID>"), "MAX_USERS_REACH"},
        {"GetUrlRecordDownload", uapi("UrlRecord", token, "<RecordID>r-1001-1</RecordID><FileID>f9</FileID>"),
         "INVALID_RECORD"},
        {"GetActivities", uapi("Activities", token, "<ListActivities/>"), "INVALID_REQUEST"},
    };
    for (const Case& c : cases) EXPECT_EQ(call(c.call, c.body)->result(), std::string("ERROR ") + c.code) << c.call;

    // A guest sees its own activity only.
    std::string guest = call("AuthGuest", authGuest("9001", "1001"))->text("Token");
    // The same activity gives a guest user type 1, where Alice gets 3.
    EXPECT_EQ(call("GetAccessInfo", uapi("Activity", guest, "<ActivityID>1001</ActivityID>"))->text("KelUserType"), "1");
    EXPECT_EQ(call("GetAccessInfo", uapi("Activity", guest, "<ActivityID>1002</ActivityID>"))->result(),
              "ERROR INVALID_ACTIVITY_ACCESS");

    // Comes last because it ends tokens that the checks above depend on.
    sim->revokeTokens();
    EXPECT_EQ(call("GetUserInfo", uapi("UApi", token))->result(), "ERROR AUTH_FAILED_INVALID_TOKEN");
}

TEST_F(KelSimTest, faultsHitTheRequestsTheyMatch) {
    std::string token = signIn();
    std::string info = uapi("UApi", token);

    // A fault is tied to the call it names: GetUserInfo passes by without using it up, and the
    // next GetServerInfo takes it.
    sim->addFault(Fault::refuse("GetServerInfo", "SERVER_BUSY"));
    EXPECT_EQ(call("GetUserInfo", info)->result(), "SUCCESS ");
    EXPECT_EQ(call("GetServerInfo", info)->result(), "ERROR SERVER_BUSY");
    EXPECT_EQ(call("GetServerInfo", info)->result(), "SUCCESS ");  // count 1

    // The match is on a piece of the path, so it catches the probe both under /moodle and at the
    // root, where 404 would be the usual answer. After two hits the third request goes through.
    sim->addFault(Fault::httpStatus("mod/kel/uapi/getversion", 503).times(2));
    EXPECT_EQ(send("GET", "/moodle/mod/kel/uapi/getversion")->status, 503);
    EXPECT_EQ(send("GET", "/mod/kel/uapi/getversion")->status, 503);
    EXPECT_EQ(send("GET", "/moodle/mod/kel/uapi/getversion")->status, 200);

    // The clock starts before the request, and only a lower bound is checked, so a slow machine
    // cannot make this fail.
    auto start = std::chrono::steady_clock::now();
    sim->addFault(Fault::delay("NetTest", 300));
    EXPECT_EQ(call("NetTest", "")->status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    sim->addFault(Fault::drop("GetUserInfo"));
    EXPECT_EQ(call("GetUserInfo", info)->status, 0);

    // A stalled answer never comes; clearing the faults lets the worker go.
    sim->addFault(Fault::stall("GetUserInfo"));
    // The client gives up after 500 ms instead of the usual 5 seconds.
    EXPECT_EQ(call("GetUserInfo", info, 500)->status, 0);
    sim->clearFaults();

    // INVALID_TOKEN once: the token it refuses stays refused, a new sign-in gets a good one.
    sim->addFault(Fault::invalidToken("GetActivity"));
    std::string detail = uapi("Activities", token, "<ListActivities/>");
    EXPECT_EQ(call("GetActivity", detail)->result(), "ERROR AUTH_FAILED_INVALID_TOKEN");
    // No fault names GetUserInfo at this point, so this refusal shows that the token itself has
    // been made invalid.
    EXPECT_EQ(call("GetUserInfo", info)->result(), "ERROR AUTH_FAILED_INVALID_TOKEN");
    // This passes for two reasons: the fault is spent, and signIn() fetched a new token.
    EXPECT_EQ(call("GetActivity", uapi("Activities", signIn(), "<ListActivities/>"))->result(), "SUCCESS ");

    std::vector<kelsim::JournalEntry> j = sim->journalOf("GetUserInfo");
    // GetUserInfo was asked four times: passed by, dropped, stalled, then refused for its token.
    // Index 1 is therefore the dropped one, and the size is asserted before indexing.
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[1].fault, "drop");
    EXPECT_EQ(j[1].status, 0);
    EXPECT_EQ(j[1].amzDate, "date");
    EXPECT_EQ(j[1].contentType, "application/x-www-form-urlencoded");
}

TEST_F(KelSimTest, controlPathSetsFaultsFromLoopback) {
    httplib::Client http("127.0.0.1", sim->port());
    // A kind the simulator does not know is answered with 400.
    auto bad = http.Post("/_sim/fault?kind=explode");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    auto ok = http.Post("/_sim/fault?on=Auth&kind=code&code=MAX_USERS_REACH");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    // The password is right, so the error can come only from the fault just set over HTTP.
    EXPECT_EQ(call("Auth", authUser("alice", kAlicePassword))->result(), "ERROR MAX_USERS_REACH");
    // Control paths change state and are taken by POST; a GET is answered with 405.
    EXPECT_EQ(http.Get("/_sim/clear")->status, 405);
}

// A simulator of its own, with the limits a test sets.
std::unique_ptr<KelSim> startWith(KelSim::Options options) {
    auto sim = std::make_unique<KelSim>(std::move(options));
    std::string error;
    // A value is returned, so ASSERT cannot be used. If the start fails, the test is marked as
    // failed but goes on with the simulator it gets.
    EXPECT_TRUE(sim->start(&error)) << error;
    return sim;
}

std::string postTo(KelSim& sim, const std::string& call, const std::string& body, const char* path = "Result/Status") {
    httplib::Client http("127.0.0.1", sim.port());
    auto r = http.Post(("/application/uapi.asmx/" + call).c_str(), body, "text/xml");
    if (!r) return "<no answer>";
    pugi::xml_document doc;
    doc.load_string(r->body.c_str());
    const auto node = doc.document_element().select_node(path);
    return node ? node.node().child_value() : "<none>";
}

// 14 peers sending a byte at a time once held every worker, and every answer waited for them.
TEST(KelSimLimits, slowSendersNeitherStallOtherAnswersNorKeepTheirConnections) {
    KelSim::Options o;
    // A request must be complete within 1.5 seconds, far less than the slow senders below would
    // take.
    o.requestTimeoutMs = 1500;
    auto sim = startWith(o);
    constexpr int kSlow = 24;
    // Changed by the sender threads and read by the test, hence atomic. alive counts those still
    // sending, cutByServer those whose connection the server closed.
    std::atomic<int> connected{0}, alive{0}, cutByServer{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.emplace_back([&] {
            // A plain socket, because an HTTP client would send its request whole.
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(std::uint16_t(sim->port()));
            // The comma closes the socket and then gives the lambda its void return in one
            // statement.
            if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return close(fd), void();
            // The last header has no line end and no blank line follows, so the request stays
            // incomplete however many bytes are added.
            const std::string head = "POST /application/uapi.asmx/Auth HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
            // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise
            // SIGPIPE would end the test program.
            bool open = send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            ++connected;
            ++alive;
            // A byte every 100 ms, for far longer than the request may take.
            for (int k = 0; open && !stop && k < 300; ++k) {
                // At most 300 rounds of 100 ms, or 30 seconds, against a limit of 1.5.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                open = send(fd, "a", 1, MSG_NOSIGNAL) > 0;
            }
            // The loop also ends on stop or after its last round; only a failed send counts as a
            // cut by the server.
            if (!open) ++cutByServer;
            --alive;
            close(fd);
        });
    }
    while (connected < kSlow) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Lets the senders get a few bytes in, while they are still well inside their 1.5 seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(postTo(*sim, "Auth", authUser("alice", kAlicePassword)), "SUCCESS");
    // Checked right after the answer: had it waited until slow connections were cut, some senders
    // would already be gone and the count would be below 24.
    EXPECT_EQ(alive, kSlow) << "answered while every slow sender was still sending";
    // Waits up to 10 seconds for the cuts. stop is set afterwards, so a sender that was never cut
    // still ends and can be joined, and then shows up as a missing cut.
    for (int i = 0; i < 100 && alive > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    for (auto& t : slow) t.join();
    EXPECT_EQ(cutByServer, kSlow);
}

TEST(KelSimLimits, createdGuestsAreFewAndSmall) {
    KelSim::Options o;
    // Room for three guests while five are created, so the first two have to give way.
    o.backend.maxCreatedGuests = 3;
    auto sim = startWith(o);
    std::vector<std::string> tokens;
    for (int i = 0; i < 5; ++i) tokens.push_back(postTo(*sim, "CreateGuest", authGuest("", "1001"), "Token"));
    std::vector<std::string> names;
    for (const auto& t : tokens) names.push_back(postTo(*sim, "GetUserInfo", uapi("UApi", t), "FirstName"));
    // The two oldest are forgotten; their sessions still answer, without a name.
    EXPECT_EQ(names, (std::vector<std::string>{"", "", "Jean", "Jean", "Jean"}));
    // Built by hand with a first name of 300 letters; the short names of authGuest() were accepted
    // above, so it is the length that is refused.
    const std::string longName = "<AuthenticationGuest><GuestID></GuestID><ActivityID>1001</ActivityID><FirstName>" +
                                 std::string(300, 'j') + "</FirstName><LastName>N</LastName>" + client() +
                                 "</AuthenticationGuest>";
    EXPECT_EQ(postTo(*sim, "CreateGuest", longName, "Result/Message"), "INVALID_REQUEST");
}

TEST(KelSimLimits, theSessionTablesKeepTheNewest) {
    KelSim::Options o;
    // The two limits are separate tables: five sign-ins leave the last three tokens, and three
    // activity requests leave the last two session ids.
    o.backend.maxSessions = 3;
    o.backend.maxSessionIds = 2;
    auto sim = startWith(o);
    std::vector<std::string> tokens;
    for (int i = 0; i < 5; ++i) tokens.push_back(postTo(*sim, "Auth", authUser("alice", kAlicePassword), "Token"));
    std::vector<std::string> answers;
    for (const auto& t : tokens) answers.push_back(postTo(*sim, "GetUserInfo", uapi("UApi", t), "Result/Message"));
    EXPECT_EQ(answers, (std::vector<std::string>{"AUTH_FAILED_INVALID_TOKEN", "AUTH_FAILED_INVALID_TOKEN", "", "", ""}));

    // A page asked with a forgotten SessionId names no activity.
    std::vector<std::string> ids;
    // tokens[4] is among those kept, so a refusal below is due to the session id and not to the
    // token. Asking three times for the same activity gives a new id each time, which pushes the
    // first one out.
    for (int i = 0; i < 3; ++i)
        ids.push_back(postTo(*sim, "GetAccessInfo", uapi("Activity", tokens[4], "<ActivityID>1001</ActivityID>"),
                             "SessionId"));
    std::vector<int> pages;
    for (const auto& id : ids) {
        httplib::Client http("127.0.0.1", sim->port());
        const httplib::Headers headers{{"token", tokens[4]}, {"sID", id}};
        auto r = http.Post("/application/sessions/1001/welcome.png", headers, "", "application/x-www-form-urlencoded");
        // No answer is recorded as 0, so the list keeps one entry for each id.
        pages.push_back(r ? r->status : 0);
    }
    EXPECT_EQ(pages, (std::vector<int>{403, 200, 200}));
}

TEST(KelSimLimits, theJournalKeepsTheLatestRequests) {
    KelSim::Options o;
    o.journalCapacity = 3;
    auto sim = startWith(o);
    // The number in the call name tells the requests apart in the journal. With room for three of
    // five, NetTest0 and NetTest1 drop out and the order stays oldest first.
    for (int i = 0; i < 5; ++i) postTo(*sim, "NetTest" + std::to_string(i), "");
    const auto j = sim->journal();
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j.front().target, "/application/uapi.asmx/NetTest2");
    EXPECT_EQ(j.back().target, "/application/uapi.asmx/NetTest4");
}

TEST(KelSimProgram, printsItsAddressServesAndStopsOnSigterm) {
    // The path of the built program comes from the environment, so this test fails outside a run
    // that sets it.
    const char* exe = std::getenv("KEL_SIM_EXE");
    ASSERT_NE(exe, nullptr);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Makes the pipe the child's standard output. Both original ends are closed afterwards,
        // since the copy at descriptor 1 is the one it needs.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        // Port 0 lets the system pick free ports, so parallel runs do not collide. The real
        // numbers are known only from what the program prints, and it prints them even with
        // --quiet.
        execl(exe, exe, "--http", "127.0.0.1:0", "--quiet", "--rtmp", "127.0.0.1:0", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves at once, without flushing buffers or running
        // exit handlers copied from the test process.
        _exit(127);
    }
    // While the parent held the write end open, fgets would wait for ever on a child that died
    // without printing.
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[128] = {};
    // Waits for the line itself, so no sleep is needed before connecting. The HTTP address is
    // expected first and the RTMP one second.
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    int port = 0;
    ASSERT_EQ(std::sscanf(line, "kel-sim http 127.0.0.1:%d", &port), 1) << line;
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    int rtmpPort = 0;
    ASSERT_EQ(std::sscanf(line, "kel-sim rtmp 127.0.0.1:%d", &rtmpPort), 1) << line;
    ASSERT_GT(rtmpPort, 0);

    httplib::Client http("127.0.0.1", port);
    auto auth = http.Post("/application/uapi.asmx/Auth", authUser("alice", kAlicePassword), "text/xml");
    ASSERT_TRUE(auth);
    pugi::xml_document doc;
    doc.load_string(auth->body.c_str());
    std::string token = doc.document_element().child_value("Token");
    auto server = http.Post("/application/uapi.asmx/GetServerInfo", uapi("UApi", token), "text/xml");
    ASSERT_TRUE(server);
    doc.load_string(server->body.c_str());
    // The records point at the media server of the same process, which answers.
    EXPECT_EQ(doc.document_element().child("flashMedia").child_value("rtmpPorts"), std::to_string(rtmpPort));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(rtmpPort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    close(fd);

    // waitpid also collects the child, so no zombie is left. A process killed by the signal itself
    // would fail WIFEXITED, so the check demands an orderly end with code 0.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Closes the read end of the pipe too, which the stream took over in fdopen.
    std::fclose(f);
}

}  // namespace

namespace {

// The maker's pages: a comment is taken as a form and kept, each answer is set from the control
// path, and the web form shows what the browser was sent with, escaped.
TEST_F(KelSimTest, theMakerPagesTakeCommentsAndAnswerAsTold) {
    auto a = send("POST", "/maker/SendComment.aspx", "comments=Tr%C3%A8s+bien&appreciation=positive");
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(a->text("result"), "success");
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(sim->maker().comments().empty());
    const auto taken = sim->maker().comments().back();
    // The form encoding is undone before the comment is kept: %C3%A8 has become è and the plus a
    // space.
    EXPECT_EQ(taken.find("comments")->second, "Très bien");
    EXPECT_EQ(taken.find("appreciation")->second, "positive");

    httplib::Client http("127.0.0.1", sim->port());
    // The order matters at the end: "success" comes last and puts back the answer the simulator
    // began with. TearDown clears faults and the journal, not this setting.
    const struct {
        const char* name;
        const char* body;
    } answers[] = {{"resultAsRoot", "<result>success</result>"},
                   {"capitalSuccess", "<root><result>Success</result></root>"},
                   {"noResult", "<root><status>success</status></root>"},
                   {"failure", "<root><result>failure</result></root>"},
                   {"success", "<root><result>success</result></root>"}};
    for (const auto& c : answers) {
        auto set = http.Post((std::string("/_sim/maker?answer=") + c.name).c_str(), "", "text/plain");
        ASSERT_TRUE(set);
        EXPECT_EQ(set->status, 200) << c.name;
        EXPECT_EQ(send("POST", "/maker/SendComment.aspx", "comments=x")->body, c.body) << c.name;
    }
    // An answer name outside the known ones is refused with 400.
    auto bad = http.Post("/_sim/maker?answer=maybe", "", "text/plain");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);

    // The note decodes to a script tag. Both checks below are needed: the escaped form shows that
    // the note is on the page, the second that it is nowhere there unescaped.
    auto page = send("GET", "/maker/FormSuggestion.aspx?product=mobile&note=%3Cscript%3E");
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("&lt;script&gt;"), std::string::npos);
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    // The address that takes comments by POST is not found by GET.
    EXPECT_EQ(send("GET", "/maker/SendComment.aspx")->status, 404);
}

// A plug-in site at the root of its own address answers its probe there; the main address and
// an unknown site are refused.
TEST(KelSimSiteRoot, servesTheSitesPathsAtItsRoot) {
    KelSim::Options o;
    // Gives the moodle site a server address of its own, where its paths start at the root instead
    // of under /moodle.
    o.siteRoots = {KelSim::SiteRoot{"moodle"}};
    KelSim own(o);
    std::string error;
    ASSERT_TRUE(own.start(&error)) << error;
    const std::string root = own.siteRootUrl(0);
    // Index 0 is the first entry of siteRoots. The port is not known beforehand, so just the start
    // of the address is compared.
    ASSERT_EQ(root.rfind("http://127.0.0.1:", 0), 0u) << root;
    httplib::Client site(root);
    auto probe = site.Get("/mod/kel/uapi/getversion");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
    EXPECT_NE(probe->body.find("Moodle"), std::string::npos);
    // The same control path works on the main address; a site's own address must not offer it.
    auto control = site.Post("/_sim/clear", "", "text/plain");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->status, 404);

    KelSim::Options unknown;
    unknown.siteRoots = {KelSim::SiteRoot{"nowhere"}};
    KelSim other(unknown);
    // An unknown site makes the start fail, and the message names it so that the wrong option can
    // be found.
    EXPECT_FALSE(other.start(&error));
    EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}

}  // namespace
