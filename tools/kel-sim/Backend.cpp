/*
 * Answers the HTTP requests of a simulated Kel server from a seed held in memory: XML calls, a
 * site plugin's sign-in, pictures, document pages, clips and recordings. A request first goes to
 * route, which classifies its path, and then to handle, which checks the method and passes it to
 * the answering method. Sign-in issues a token kept in _sessions, and the later API calls and the
 * pages look that token up. One mutex guards the shared state; private helpers such as signIn,
 * guest and newSession run under the lock their caller took.
 */
#include "kel-sim/Backend.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <ctime>
#include <optional>

#include "kel-sim/Clips.h"
#include "kel-sim/DocumentPages.h"
#include "kel-sim/Png.h"
#include "kel-sim/RecordingFiles.h"
#include "kel-sim/SeedChange.h"
#include "kel-sim/SimCrypto.h"
#include "kel-sim/SimText.h"
#include "kel-sim/XmlWriter.h"

namespace kelsim {

namespace {

constexpr const char* kApiPrefix = "/application/uapi.asmx/";
constexpr const char* kPicturePath = "/application/downloadfile.aspx";
constexpr const char* kApplication = "/application/";
constexpr const char* kMediaPrefix = "/media/";
constexpr const char* kProbeCurrent = "mod/kel/uapi/getversion";
constexpr const char* kProbeVintage = "UApi/GetVersion";
constexpr const char* kAuthCurrent = "mod/kel/uapi/auth.php";
constexpr const char* kAuthVintage = "UApi/Auth.php";
constexpr std::size_t kTokenLength = 24;

// Names accepted after the API prefix, compared with case. A call added here also needs a branch
// in api, whose last `else` sends whatever is left to recordDownload, and one in requestRoot and
// answerRoot unless its root element is UApi.
const std::set<std::string>& apiCalls() {
    static const std::set<std::string> calls = {
        "Auth",          "AuthGuest",     "AuthSSO",       "CreateGuest", "KeepAlive",           "GetUserInfo",
        "GetAccessInfo", "GetServerInfo", "GetActivities", "GetActivity", "GetUrlRecordDownload", "NetTest",
    };
    return calls;
}

// The request record's root element for each call.
const char* requestRoot(const std::string& call) {
    if (call == "Auth") return "Authentication";
    if (call == "AuthGuest" || call == "CreateGuest") return "AuthenticationGuest";
    if (call == "AuthSSO") return "AuthenticationSSO";
    if (call == "KeepAlive") return "KeepAlive";
    if (call == "GetAccessInfo") return "Activity";
    if (call == "GetActivities" || call == "GetActivity") return "Activities";
    if (call == "GetUrlRecordDownload") return "UrlRecord";
    return "UApi";
}

// A missing child reads as an empty string, because pugixml returns a null node whose value is
// empty. Callers therefore treat an absent field and an empty one alike.
std::string field(const pugi::xml_node& n, const char* name) { return SimText::trim(n.child(name).child_value()); }

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first, since the subtraction would wrap around for a string shorter than
    // the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Turns a plain password of the seed into the form the client sends in Auth. It is lower-cased
// before hashing, so "Abc" and "abc" give the same value.
std::string kelPassword(const std::string& typed) { return SimCrypto::base64(SimCrypto::sha256(SimText::asciiLower(typed))); }

// The plugin's form hashes the MD5 hex text instead of the password itself, and without
// lower-casing, so here case counts.
std::string pluginPassword(const std::string& typed) {
    return SimCrypto::base64(SimCrypto::sha256(SimCrypto::md5Hex(typed)));
}

// Encodes each segment on its own so that the slashes between them stay as they are. For "x/y/"
// the segments are "x", "y" and an empty last one, which keeps the trailing slash.
std::string formPath(const std::string& path) {
    std::string out;
    std::size_t from = 0;
    while (true) {
        std::size_t slash = path.find('/', from);
        out += SimText::formEncode(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) break;
        out += '/';
        from = slash + 1;
    }
    return out;
}

}  // namespace

Backend::Backend(Seed seed) : Backend(std::move(seed), Limits{}) {}

Backend::Backend(Seed seed, Limits limits) : _seed(std::move(seed)), _limits(limits) {}

void Backend::setAddresses(Addresses addresses) {
    std::lock_guard lock(_mutex);
    _addresses = std::move(addresses);
}

void Backend::setClipsFolder(std::string folder) {
    std::lock_guard lock(_mutex);
    _clipsFolder = std::move(folder);
}

// Returns a copy, so the caller holds nothing that a later setAddresses could change under it.
Backend::Addresses Backend::addresses() const {
    std::lock_guard lock(_mutex);
    return _addresses;
}

// Classifies a path without looking at the method. The order of the tests matters: the API prefix
// and the picture path also begin with /application/, so they must be tried before the general
// page test. Returning `r` before its kind is set hands back the default route.
Backend::Route Backend::route(const std::string& path) const {
    Route r;
    if (path.find("//") != std::string::npos) return r;
    if (path.rfind(kApiPrefix, 0) == 0) {
        std::string call = path.substr(std::string(kApiPrefix).size());
        // An unknown call stops here; without this return it would go on to the page test, which
        // its path also matches.
        if (apiCalls().count(call) == 0) return r;
        r.kind = Route::Kind::Api;
        r.call = call;
        return r;
    }
    if (path == kPicturePath) {
        r.kind = Route::Kind::Picture;
        return r;
    }
    if (path.rfind(RecordingFiles::kPrefix, 0) == 0) {
        r.kind = Route::Kind::Recording;
        r.file = path;
        return r;
    }
    if (path.rfind(kMediaPrefix, 0) == 0) {
        std::string name = path.substr(std::string(kMediaPrefix).size());
        // The name later becomes a file name in the clips folder, so only one that plainName
        // accepts gets a clip route.
        if (!clips::plainName(name)) return r;
        r.kind = Route::Kind::Clip;
        r.file = std::move(name);
        return r;
    }
    if (path.rfind(kApplication, 0) == 0 && path.size() > std::string(kApplication).size()) {
        r.kind = Route::Kind::Page;
        r.file = path.substr(std::string(kApplication).size());
        return r;
    }
    for (const char* tail : {kProbeCurrent, kProbeVintage, kAuthCurrent, kAuthVintage}) {
        // The added slash makes the tail start at a segment boundary, so
        // "/xmod/kel/uapi/getversion" does not match.
        std::string t = std::string("/") + tail;
        if (!endsWith(path, t)) continue;
        // "/moodle/mod/kel/uapi/getversion" leaves "/moodle", looked up as the site "moodle".
        // "/mod/kel/uapi/getversion" leaves nothing: the route keeps its kind but has no site, and
        // probe answers it with a 404.
        std::string prefix = path.substr(0, path.size() - t.size());
        if (!prefix.empty()) {
            // One path segment names the site: "/moodle".
            if (prefix[0] != '/' || prefix.find('/', 1) != std::string::npos) return r;
            r.site = _seed.site(prefix.substr(1));
            if (!r.site) return r;
        }
        // These comparisons are between pointers, not texts. They work because the loop's list is
        // made of these same constants.
        r.vintagePath = tail == kProbeVintage || tail == kAuthVintage;
        r.kind = (tail == kProbeCurrent || tail == kProbeVintage) ? Route::Kind::Probe : Route::Kind::PluginAuth;
        return r;
    }
    return r;
}

bool Backend::hasSite(const std::string& path) const { return _seed.site(path) != nullptr; }

// A known path asked with the wrong method gets the same 404 as an unknown path. The answering
// methods take the lock themselves where they need it, so it must not be held on entry.
Backend::Reply Backend::handle(const Route& route, const Request& request) {
    switch (route.kind) {
    case Route::Kind::Api:
        if (request.method != "POST") return notFound();
        return api(route.call, request);
    case Route::Kind::Probe:
        if (request.method != "GET") return notFound();
        return probe(route, request);
    case Route::Kind::PluginAuth:
        if (request.method != "POST") return notFound();
        return pluginAuth(route, request);
    case Route::Kind::Picture:
        if (request.method != "GET") return notFound();
        return picture(request);
    case Route::Kind::Page:
        if (request.method != "POST") return notFound();
        return page(route, request);
    case Route::Kind::Clip:
        if (request.method != "GET") return notFound();
        return clip(route);
    case Route::Kind::Recording: {
        if (request.method != "GET") return notFound();
        // Recordings have no method of their own, so the lock that covers the seed is taken here.
        std::lock_guard lock(_mutex);
        const auto served = RecordingFiles::find(_seed, route.file);
        if (!served) return notFound();
        Reply reply;
        reply.body = served->body;
        reply.contentType = served->contentType;
        reply.outcome = "SUCCESS";
        return reply;
    }
    case Route::Kind::NotFound:
        break;
    }
    return notFound();
}

// Successful answers and refusals of an API call both take their root from here, so a client finds
// the same root element whatever the result.
const char* Backend::answerRoot(const std::string& call) {
    if (call == "Auth" || call == "AuthGuest" || call == "AuthSSO" || call == "CreateGuest") return "APIAuthenticationObject";
    if (call == "GetUserInfo") return "APIUserInfoObject";
    if (call == "GetAccessInfo") return "AccessInfo";
    if (call == "GetServerInfo") return "APIServerInfoObject";
    if (call == "GetActivities" || call == "GetActivity") return "Activities";
    if (call == "GetUrlRecordDownload") return "UrlRecord";
    return "UApi";
}

// Builds a failure under the root element that the same route uses for a success. The HTTP status
// is left at its default: the code travels in the XML result and in the reply's outcome, not in
// the status.
Backend::Reply Backend::refusal(const Route& route, const std::string& code) const {
    const char* root = "UApi";
    if (route.kind == Route::Kind::Api) root = answerRoot(route.call);
    if (route.kind == Route::Kind::Probe) root = "Server";
    if (route.kind == Route::Kind::PluginAuth) root = "Authentication";
    XmlWriter doc(root);
    doc.root().put("Token", "").result("ERROR", code);
    return xml(doc, code);
}

Backend::Reply Backend::xml(const XmlWriter& doc, const std::string& outcome) {
    Reply r;
    r.body = doc.str();
    r.outcome = outcome;
    return r;
}

// Leaves outcome and tokenValid at their defaults; page sets tokenValid afterwards when the token
// was good but the file was not found.
Backend::Reply Backend::notFound() {
    Reply r;
    r.status = 404;
    r.contentType = "text/plain";
    r.body = "Not found\n";
    return r;
}

// Ends the session whose token stands in a request body. A body that does not parse is ignored,
// and an unknown token erases nothing. The token stays in _sessionOrder, which is harmless to
// keepNewest because it erases by key.
void Backend::revokeTokenIn(const std::string& body) {
    pugi::xml_document doc;
    if (!doc.load_string(body.c_str())) return;
    std::string token = field(doc.document_element(), "Token");
    std::lock_guard lock(_mutex);
    _sessions.erase(token);
}

void Backend::revokeTokens() {
    std::lock_guard lock(_mutex);
    _sessions.clear();
    // The order is emptied together with the table, so old tokens do not count towards the session
    // limit. Pending plugin tokens and issued session ids are kept.
    _sessionOrder.clear();
}

std::size_t Backend::sessionCount() const {
    std::lock_guard lock(_mutex);
    return _sessions.size();
}

bool Backend::change(const SeedChange& change, std::string* error) {
    // API calls read the seed under this same lock, so they do not meet it halfway through a
    // change.
    std::lock_guard lock(_mutex);
    return change.apply(_seed, error);
}

namespace {

// Keeps `key` in `table` with the others of `order`, forgetting the oldest past `max`; the first
// time, one line says so under the setting's name.
template <class Table>
void keepNewest(Table& table, std::deque<std::string>& order, const std::string& key, std::size_t max,
                bool& logged, const char* setting) {
    // The caller has already put the entry in the table; only its age is recorded here. With a
    // limit of 2 and the order a, b, adding c makes three, so a is erased from both.
    order.push_back(key);
    // The limit is at least 1, since with 0 the entry just added would be erased before its key
    // reached the client.
    while (order.size() > std::max<std::size_t>(max, 1)) {
        table.erase(order.front());
        order.pop_front();
        if (!logged) {
            logged = true;
            std::fprintf(stderr, "kel-sim: more than %zu kept (%s): the oldest are forgotten\n", max, setting);
        }
    }
}

}  // namespace

// Stores the session under a fresh random token and returns the token. Past maxSessions the oldest
// session is dropped, and its client's next call is then refused with kInvalidToken.
std::string Backend::newSession(Session s) {
    std::string token = SimCrypto::randomToken(kTokenLength);
    _sessions[token] = std::move(s);
    keepNewest(_sessions, _sessionOrder, token, _limits.maxSessions, _sessionsCapped, "maxSessions");
    return token;
}

// Looks among the seed's guests first, then among those made by CreateGuest, so a seed guest wins
// if ids are equal. Created guests are dropped past a limit, so null is possible even for a guest
// who still has a session. The pointer is meant for use under the current lock.
const Seed::Guest* Backend::guest(const std::string& id) const {
    for (const Seed::Guest& g : _seed.guests) {
        if (g.id == id) return &g;
    }
    for (const Seed::Guest& g : _createdGuests) {
        if (g.id == id) return &g;
    }
    return nullptr;
}

// A guest sees only the activity they signed in to, while an account sees each activity that lists
// it as a participant. The calls that return activities or records, and the pages, filter through
// this.
bool Backend::sees(const Session& s, const Seed::Activity& a) const {
    if (s.guest) return a.id == s.activityId;
    for (const Seed::Participant& p : a.participants) {
        if (p.accountId == s.accountId) return true;
    }
    return false;
}

std::string Backend::pictureUrl(const std::string& photoId) const {
    // No photo gives an empty address rather than a link that picture would answer with a 404.
    if (photoId.empty()) return {};
    return _addresses.web + kPicturePath + "?filePathEncPhoto=" + SimText::percentEncode(photoId);
}

// Checks the request in a fixed order: the root element, then the token, then the call's own
// fields. Sign-in calls branch off before the token lookup because they are the ones that create
// it.
Backend::Reply Backend::api(const std::string& call, const Request& request) {
    // Answered before any parsing, so this call needs neither a body nor a token.
    if (call == "NetTest") {
        Reply r;
        r.contentType = "text/plain";
        r.body = "OK";
        return r;
    }
    pugi::xml_document doc;
    pugi::xml_node root;
    if (doc.load_string(request.body.c_str())) root = doc.document_element();
    // A body that fails to parse leaves `root` null, so this one test refuses both broken XML and
    // the record of another call.
    if (!root || std::string(root.name()) != requestRoot(call)) return refusal({Route::Kind::Api, call}, kInvalidRequest);

    // Held until the reply is complete, because `s` below refers into _sessions and the answering
    // methods point into the seed.
    std::lock_guard lock(_mutex);
    if (call == "Auth" || call == "AuthGuest" || call == "CreateGuest" || call == "AuthSSO") return signIn(call, root);

    auto it = _sessions.find(field(root, "Token"));
    if (it == _sessions.end()) return refusal({Route::Kind::Api, call}, kInvalidToken);
    const Session& s = it->second;
    Reply r;
    if (call == "KeepAlive") r = keepAlive(s);
    else if (call == "GetUserInfo") r = userInfo(s);
    else if (call == "GetAccessInfo") r = accessInfo(s, root);
    else if (call == "GetServerInfo") r = serverInfo(s);
    else if (call == "GetActivities" || call == "GetActivity") r = activities(call, s, root);
    else r = recordDownload(s, root);
    // Set even when the call itself was refused: it says that the token named a session, not that
    // the request succeeded.
    r.tokenValid = true;
    return r;
}

// Serves the four sign-in calls. The client version is checked first, then each branch fills in
// who the session belongs to, and the session is stored only once nothing can refuse the sign-in
// any more.
Backend::Reply Backend::signIn(const std::string& call, const pugi::xml_node& root) {
    Route route{Route::Kind::Api, call};
    const Seed::Server& server = _seed.server;
    // An empty minimum switches the version check off. A client below the minimum gets a longer
    // refusal than usual, with the server's version and the text and address to show.
    if (!server.minClientVersion.empty() && SimText::compareVersions(field(root, "Version"), server.minClientVersion) < 0) {
        XmlWriter doc(answerRoot(call));
        doc.root()
            .put("Token", "")
            .result("ERROR", kBadVersion)
            .put("Time", SimText::localDateTime(std::time(nullptr)))
            .put("Version", server.version)
            .put("Info", server.badVersionInfo)
            .put("InfoUrl", server.badVersionUrl);
        return xml(doc, kBadVersion);
    }

    Session s;
    if (call == "Auth") {
        // Password25 is the field that pluginAuth reads. A filled one is refused here even if the
        // login and password are right.
        if (!field(root, "Password25").empty()) return refusal(route, kBadLogin);
        const Seed::Account* found = nullptr;
        std::string login = SimText::asciiLower(field(root, "Login"));
        for (const Seed::Account& a : _seed.accounts) {
            // There is no break, so the last account wins if two logins differ only in case.
            if (SimText::asciiLower(a.login) == login) found = &a;
        }
        // An unknown login and a wrong password give the same code, so the answer does not tell
        // which of them failed.
        if (!found || !SimCrypto::sameSecret(kelPassword(found->password), field(root, "Password"))) {
            return refusal(route, kBadLogin);
        }
        // Tested after the password, so that only someone who knows it learns that the account
        // type is refused.
        if (!found->allowed) return refusal(route, kInvalidAccountType);
        s.accountId = found->id;
    } else if (call == "AuthSSO") {
        std::string token = field(root, "SSOToken");
        for (const Seed::SsoToken& t : _seed.ssoTokens) {
            // The test for an empty token keeps a request without SSOToken from matching a seed
            // entry whose token is empty.
            if (!token.empty() && SimCrypto::sameSecret(t.token, token)) s.accountId = t.accountId;
        }
        // Seed tokens can be used again and again, whereas a token issued by pluginAuth is erased
        // as it is used. The account id is copied out first, since erasing ends the iterator's
        // life.
        if (s.accountId.empty()) {
            auto it = _pluginSso.find(token);
            if (it == _pluginSso.end()) return refusal(route, kBadSsoToken);
            s.accountId = it->second;
            _pluginSso.erase(it);
        }
        const Seed::Account* account = _seed.account(s.accountId);
        // Both kinds of token only carry an account id, so the account itself is looked up here.
        // Later calls such as userInfo dereference it without a test.
        if (!account) return refusal(route, kBadSsoToken);
        if (!account->allowed) return refusal(route, kInvalidAccountType);
    } else {
        std::string guestId = field(root, "GuestID");
        // CreateGuest must come without a GuestID and AuthGuest must bring one. AuthGuest with an
        // empty id compares false with true, which differ, so it is refused.
        if ((call == "CreateGuest") != guestId.empty()) return refusal(route, kInvalidRequest);
        const Seed::Activity* activity = _seed.activity(field(root, "ActivityID"));
        if (!activity) return refusal(route, kBadActivity);
        if (!activity->guests) return refusal(route, kInvalidAccess);
        if (call == "AuthGuest") {
            const Seed::Guest* g = guest(guestId);
            // A guest belongs to a single activity, so a known id is refused when it is used for
            // another one.
            if (!g || g->activityId != activity->id) return refusal(route, kBadLogin);
        } else {
            std::string first = field(root, "FirstName"), last = field(root, "LastName");
            // The limit counts bytes, not letters: in UTF-8 an accented letter such as é takes
            // two.
            if (first.size() > _limits.maxNameBytes || last.size() > _limits.maxNameBytes)
                return refusal(route, kInvalidRequest);
            guestId = std::to_string(_nextGuest++);
            // The new guest is added first and the oldest are then dropped down to the limit.
            // Sessions of dropped guests go on, but userInfo can only give them empty names.
            _createdGuests.push_back({guestId, activity->id, std::move(first), std::move(last)});
            while (_createdGuests.size() > _limits.maxCreatedGuests) _createdGuests.pop_front();
        }
        s.guest = true;
        s.guestId = guestId;
        s.activityId = activity->id;
    }

    std::string token = newSession(std::move(s));
    XmlWriter doc(answerRoot(call));
    doc.root()
        .put("Token", token)
        .result("SUCCESS", "")
        .put("Time", SimText::localDateTime(std::time(nullptr)))
        .put("Version", server.version)
        .put("Info", "")
        .put("InfoUrl", "");
    return xml(doc, "SUCCESS");
}

// The real check is the token lookup that api has done before calling this. Token is sent empty,
// as in the other answers that issue no new one.
Backend::Reply Backend::keepAlive(const Session&) {
    XmlWriter doc("UApi");
    doc.root().put("Token", "").result("SUCCESS", "");
    return xml(doc, "SUCCESS");
}

Backend::Reply Backend::userInfo(const Session& s) {
    XmlWriter doc(answerRoot("GetUserInfo"));
    XmlWriter::Element e = doc.root();
    e.put("Token", "").result("SUCCESS", "");
    if (s.guest) {
        // Null once a created guest has been dropped, hence the tests below; the id still comes
        // from the session.
        const Seed::Guest* g = guest(s.guestId);
        e.put("ID", s.guestId)
            .put("FirstName", g ? g->firstName : "")
            .put("LastName", g ? g->lastName : "")
            .put("Gender", "2")
            .put("Email", "")
            .put("PictureUrl", "")
            .put("JobTitle", "")
            .put("Company", "")
            .put("IsTechnicalUser", "0")
            .put("SiteID", "")
            .put("Language", "fr-CA");
    } else {
        // Dereferenced without a test: signIn opens an account session only for an account found
        // in the seed, and this relies on the account still being there.
        const Seed::Account& a = *_seed.account(s.accountId);
        e.put("ID", a.id)
            .put("FirstName", a.firstName)
            .put("LastName", a.lastName)
            .put("Gender", a.gender)
            .put("Email", a.email)
            .put("PictureUrl", pictureUrl(a.photoId))
            .put("JobTitle", a.jobTitle)
            .put("Company", a.company)
            .put("IsTechnicalUser", a.technical ? "1" : "0")
            .put("SiteID", a.siteId)
            .put("Language", a.language);
    }
    return xml(doc, "SUCCESS");
}

// Describes one activity to a client about to join it and issues a session id for it. An unknown
// activity is reported first, then one the session may not see, and only then a full one, so the
// last answer goes only to those with access.
Backend::Reply Backend::accessInfo(const Session& s, const pugi::xml_node& root) {
    Route route{Route::Kind::Api, "GetAccessInfo"};
    const Seed::Activity* a = _seed.activity(field(root, "ActivityID"));
    if (!a) return refusal(route, kInvalidActivity);
    if (!sees(s, *a)) return refusal(route, kInvalidAccess);
    if (a->full) return refusal(route, kMaxUsers);
    const Seed::Participant* me = nullptr;
    for (const Seed::Participant& p : a->participants) {
        // Stays null for a guest. The fields below then fall back to the pin "-1", no rights and
        // the user type 1.
        if (!s.guest && p.accountId == s.accountId) me = &p;
    }
    bool technical = !s.guest && _seed.account(s.accountId)->technical;

    // Each call issues a new id: activity 12 with the counter at 5 gives "S12-5". The table maps
    // it back to the activity, so page need not take the text apart.
    const std::string sessionId = "S" + a->id + "-" + std::to_string(_nextSession++);
    _sessionIds[sessionId] = a->id;
    // Forgetting an old id does not lock its client out of the pages, because page also accepts
    // the activity's own id.
    keepNewest(_sessionIds, _sessionIdOrder, sessionId, _limits.maxSessionIds, _sessionIdsCapped, "maxSessionIds");

    XmlWriter doc(answerRoot("GetAccessInfo"));
    XmlWriter::Element e = doc.root();
    e.put("Token", "").result("SUCCESS", "");
    e.put("LicenseCompanyName", "Kel Sim")
        .put("LicenseType", "1")
        .put("AppSharingAllowed", "1")
        .put("StreamSwapEnabled", "0")
        .put("MaxSimultaneousCamera", a->maxCameras)
        .put("MaxSimultaneousMicrophone", a->maxMicrophones)
        .put("WebServerDNS", _addresses.webHost)
        .put("Secure", "0")
        .put("Duration", a->duration)
        .put("Title", SimText::formEncode(a->title))
        .put("Path", formPath(Seed::sessionPath(a->id)))
        .put("SessionId", sessionId)
        .put("ActivityType", a->type)
        .put("AudioType", a->audioType)
        .put("RoomType", a->roomType)
        .put("RoomId", a->id)
        .put("ServerTime", SimText::w3cDateTime(std::time(nullptr)))
        .put("Mode", a->mode)
        .put("RecordMode", "0")
        .put("SessionStart", SimText::w3cDateTime(a->date));
    // The phone fields are left out altogether when the activity has no numbers, not sent empty.
    // RoomPhonePin alone may be empty, when there are numbers but no room pin.
    if (a->phoneNumbers) {
        e.put("PhoneAccessType", "1")
            .put("RoomPhone", *a->phoneNumbers)
            .put("UserPhonePin", me ? me->phonePin : "-1")
            .put("RoomPhonePin", a->roomPin.value_or(""))
            .put("RoomPhoneId", a->id);
    }
    e.put("PlaybackStartTime", "")
        .put("PlaybackEndTime", "")
        .put("RecordDuration", "")
        .put("RecordTitle", "")
        .put("RecordName", "")
        .put("RecordId", "")
        .put("RecordModeBehavior", "1")
        .put("VideoQualities", "16384,32768,65536")
        .put("AudioQualities", "11,22,44")
        .put("Quality", "2")
        .put("VideoResolutions", "160:120,320:240,640:480")
        .put("Resolution", "2")
        .put("VideoLayoutDefault", "0")
        .put("ProfileId", "1")
        .put("ProfileName", "Standard")
        .put("UseH264", "1")
        .put("SplashImage", a->splashImage)
        .put("IsTechnicalUser", technical ? "1" : "0")
        .put("UserHasRecordEditRights", me && me->recordEditRights ? "1" : "0")
        .put("UserHasUserManageRights", me && me->userManageRights ? "1" : "0")
        .put("MustWait", a->mustWait ? "1" : "0")
        .put("KelUserType", me ? me->type : 1u)
        .put("WaitingRoomMode", "1");
    return xml(doc, "SUCCESS");
}

// Lists the addresses of the media, screen sharing and queue services. All three share the media
// host and protocols; only the ports can differ. The references point into the backend's own
// fields, which is fine while api holds the lock.
Backend::Reply Backend::serverInfo(const Session&) {
    std::string port = std::to_string(_addresses.mediaPort);
    const std::string& host = _addresses.mediaHost;
    const std::string& protocols = _seed.server.protocols;
    XmlWriter doc(answerRoot("GetServerInfo"));
    XmlWriter::Element e = doc.root();
    e.put("Token", "").result("SUCCESS", "");
    e.add("flashMedia")
        .put("serverURL", host)
        .put("serverURLBeta", "")
        .put("centralizeData", "0")
        .put("application", _seed.server.mediaApplication)
        .put("protocols", protocols)
        .put("rtmpPorts", port)
        .put("rtmptPorts", "")
        .put("rtmpsPorts", "")
        .put("secureProtocol", "rtmps");
    // Without ports of its own, screen sharing uses the media port: with mediaPort 1935 and an
    // empty setting, rtmpPorts is "1935".
    const std::string kssPorts = _addresses.screenSharingPorts.empty() ? port : _addresses.screenSharingPorts;
    e.add("kelScreenSharing")
        .put("serverID", "1")
        .put("serverURL", host)
        .put("serverIP", host)
        .put("minimumVersion", "1.0")
        .put("proposedVersion", "1.0")
        .put("minimumMacVersion", "1.0")
        .put("proposedMacVersion", "1.0")
        .put("pluginUrl", "")
        .put("cabFile", "")
        .put("xpiFile", "")
        .put("dmgFile", "")
        .put("CLSID", "")
        .put("rfbPort", _addresses.rfbPorts)
        .put("application", "kss")
        .put("protocols", protocols)
        .put("rtmpPorts", kssPorts)
        .put("rtmptPorts", "")
        .put("rtmpsPorts", "")
        .put("secureProtocol", "rtmps")
        .put("httpPort", "")
        .put("connectionTries", "3");
    e.add("queueManager")
        .put("serverURL", host)
        .put("application", "queue")
        .put("protocols", protocols)
        .put("rtmpPorts", port)
        .put("rtmptPorts", "")
        .put("rtmpsPorts", "")
        .put("secureProtocol", "rtmps");
    e.add("recordings").put("exportEnabled", "1");
    return xml(doc, "SUCCESS");
}

// Compares the activities the client says it holds with those it may see, and answers with a
// status for each: 1 for one it lacks, 2 for one it holds, 3 for one that is gone or no longer
// visible to it. GetActivities walks the seed and then the held list; GetActivity uses the held
// list alone.
Backend::Reply Backend::activities(const std::string& call, const Session& s, const pugi::xml_node& root) {
    Route route{Route::Kind::Api, call};
    struct Held {
        std::string id;
        bool detailed;
    };
    std::vector<Held> held;
    for (pugi::xml_node n : root.child("ListActivities").children("Activity")) {
        held.push_back({field(n, "ID"), field(n, "Detailed") == "1"});
    }
    std::time_t start = 0, end = 0;
    if (call == "GetActivities") {
        start = SimText::parseLocalDate(field(root, "StartDate"));
        end = SimText::parseLocalDate(field(root, "EndDate"));
        // A negative time marks a date that could not be read. GetActivity skips this block and
        // needs no dates.
        if (start < 0 || end < 0) return refusal(route, kInvalidRequest);
    }

    XmlWriter doc(answerRoot(call));
    XmlWriter::Element e = doc.root();
    e.put("Token", "").result("SUCCESS", "");
    XmlWriter::Element list = e.add("ListActivities");

    // Null means that the client does not hold the activity, which later selects status 1.
    auto heldEntry = [&](const std::string& id) -> const Held* {
        for (const Held& h : held) {
            if (h.id == id) return &h;
        }
        return nullptr;
    };
    // Writes one activity, either as a summary or in full. The Detailed element repeats which of
    // the two it is, so the client can send it back in its next list.
    auto write = [&](const Seed::Activity& a, unsigned status, bool detailed) {
        XmlWriter::Element x = list.add("Activity");
        x.put("ID", a.id)
            .put("Detailed", detailed ? 1u : 0u)
            .put("Status", status)
            .put("LastUpdate", a.lastUpdate)
            .put("HasAccess", 1u)
            .put("Title", SimText::formEncode(a.title))
            .put("Type", a.type)
            .put("Date", SimText::localDateTime(a.date));
        if (!detailed) return;
        // "-1" stands when the user has no pin of their own here, which includes guests.
        std::string userPin = "-1";
        for (const Seed::Participant& p : a.participants) {
            if (!s.guest && p.accountId == s.accountId) userPin = p.phonePin;
        }
        x.put("Duration", a.duration).put("AudioType", a.audioType).put("Description", SimText::formEncode(a.description));
        if (a.phoneNumbers) x.put("PhoneNumbers", *a.phoneNumbers);
        // The room pin depends only on itself, whereas the user's pin is sent only along with
        // phone numbers.
        if (a.roomPin) x.put("PhoneRoomPin", *a.roomPin);
        if (a.phoneNumbers) x.put("PhoneUserPin", userPin);
        XmlWriter::Element users = x.add("Users");
        for (const Seed::Participant& p : a.participants) {
            // Each participant must name an account that exists in the seed, since the result is
            // dereferenced at once.
            const Seed::Account& acc = *_seed.account(p.accountId);
            users.add("User")
                .put("ID", acc.id)
                .put("Type", p.type)
                .put("FirstName", SimText::formEncode(acc.firstName))
                .put("LastName", SimText::formEncode(acc.lastName))
                .put("Email", SimText::formEncode(acc.email))
                .put("Title", SimText::formEncode(acc.jobTitle))
                .put("PhotoID", acc.photoId);
        }
        XmlWriter::Element records = x.add("Records");
        for (const Seed::Record& r : a.records) {
            XmlWriter::Element rec = records.add("Record");
            rec.put("ID", r.id)
                .put("Title", SimText::formEncode(r.title))
                .put("Date", SimText::localDateTime(r.date))
                .put("Duration", r.duration);
            XmlWriter::Element files = rec.add("Files");
            for (const Seed::File& f : r.files) {
                files.add("File")
                    .put("ID", f.id)
                    .put("Type", f.type)
                    .put("Duration", f.duration)
                    .put("Size", f.size)
                    .put("Resolution", f.resolution);
            }
        }
    };

    if (call == "GetActivities") {
        for (const Seed::Activity& a : _seed.activities) {
            if (!sees(s, a)) continue;
            const Held* h = heldEntry(a.id);
            // Only type 1 activities are filtered by date, with both ends included; other types
            // count as in range whatever their date.
            bool inRange = a.type != 1 || (a.date >= start && a.date <= end);
            // A held activity is written even outside the range, so the client can refresh it. One
            // of type 1 dated before `start` and held with Detailed 1 is sent with status 2 and in
            // full; without the held entry it is left out.
            if (inRange || h) write(a, h ? 2 : 1, h && h->detailed);
        }
    }
    for (const Held& h : held) {
        const Seed::Activity* a = _seed.activity(h.id);
        if (a && sees(s, *a)) {
            // In GetActivities the loop above has already written the visible ones, so writing
            // them here too would send them twice.
            if (call == "GetActivity") write(*a, 2, true);
            continue;
        }
        // Only the id and the status are sent, the same for a deleted activity as for a hidden
        // one.
        list.add("Activity").put("ID", h.id).put("Status", 3u);
    }
    return xml(doc, "SUCCESS");
}

Backend::Reply Backend::recordDownload(const Session& s, const pugi::xml_node& root) {
    std::string recordId = field(root, "RecordID"), fileId = field(root, "FileID");
    for (const Seed::Activity& a : _seed.activities) {
        // Records of activities the session cannot see are passed over, so asking for one ends in
        // the same kInvalidRecord as an id that does not exist.
        if (!sees(s, a)) continue;
        for (const Seed::Record& r : a.records) {
            if (r.id != recordId) continue;
            for (const Seed::File& f : r.files) {
                if (f.id != fileId) continue;
                XmlWriter doc(answerRoot("GetUrlRecordDownload"));
                std::string url;
                // A file that may not be downloaded still counts as found: the answer is a success
                // with an empty DownloadUrl.
                if (f.downloadable) {
                    url = RecordingFiles::address(_addresses.web, r, f);
                }
                doc.root()
                    .put("Token", "")
                    .result("SUCCESS", "")
                    .put("RecordID", r.id)
                    .put("FileID", f.id)
                    .put("DownloadUrl", url);
                return xml(doc, "SUCCESS");
            }
        }
    }
    return refusal({Route::Kind::Api, "GetUrlRecordDownload"}, kInvalidRecord);
}

Backend::Reply Backend::probe(const Route& route, const Request&) const {
    // The Kel server itself has neither path: a probe there fails on both and the client takes
    // it for a Kel server. A site answers on the path of its layout only.
    if (!route.site || route.site->vintage != route.vintagePath) return notFound();
    XmlWriter doc("Server");
    XmlWriter::Element e = doc.root();
    e.put("Token", "").result("SUCCESS", "");
    // An empty type or version leaves the element out instead of sending it empty.
    if (!route.site->type.empty()) e.put("ServerType", route.site->type);
    if (!route.site->version.empty()) e.put("Version", route.site->version);
    return xml(doc, "SUCCESS");
}

// Checks a user of a Moodle site and issues a one-time token that the client then presents in
// AuthSSO. A path without a site, of the other layout or of another site type gets a 404 before
// the body is read.
Backend::Reply Backend::pluginAuth(const Route& route, const Request& request) {
    if (!route.site || route.site->vintage != route.vintagePath || route.site->type != "Moodle") return notFound();
    pugi::xml_document doc;
    pugi::xml_node root;
    if (doc.load_string(request.body.c_str())) root = doc.document_element();
    if (!root || std::string(root.name()) != "Authentication") return refusal(route, kInvalidRequest);

    std::lock_guard lock(_mutex);
    std::string login = SimText::asciiLower(field(root, "Login"));
    // This field carries the typed password in base64; the result is empty when it does not
    // decode, which counts as a bad login below.
    std::optional<std::string> typed = SimCrypto::unbase64(field(root, "Password25"));
    const Seed::Site::User* user = nullptr;
    for (const Seed::Site::User& u : route.site->users) {
        if (SimText::asciiLower(u.login) == login) user = &u;
    }
    // Both forms of the password must match, the decoded one and the hashed one. The tests for
    // `user` and `typed` come first because the later ones dereference them.
    if (!user || !typed || !SimCrypto::sameSecret(*typed, user->password) ||
        !SimCrypto::sameSecret(pluginPassword(user->password), field(root, "Password"))) {
        return refusal(route, kBadLogin);
    }
    std::string sso = SimCrypto::randomToken(kTokenLength);
    // Only the account id is kept; signIn takes the entry out when the token is used and checks
    // the account then.
    _pluginSso[sso] = user->accountId;
    // "{self}" in the seed stands for the simulator's own address.
    std::string kelUrl = route.site->kelUrl.empty() ? "{self}" : route.site->kelUrl;
    // The 6 is the length of "{self}", and only its first occurrence is replaced: "{self}/x"
    // becomes the web address followed by "/x".
    if (std::size_t at = kelUrl.find("{self}"); at != std::string::npos) kelUrl.replace(at, 6, _addresses.web);
    XmlWriter answer("Authentication");
    answer.root()
        .put("Token", "")
        .result("SUCCESS", "")
        .put("SSOToken", sso)
        .put("URLKel", kelUrl);
    return xml(answer, "SUCCESS");
}

// Needs no token: the photo id from the address built by pictureUrl is enough. A missing parameter
// and an unknown id both give a 404, and the image is drawn anew for each request.
Backend::Reply Backend::picture(const Request& request) const {
    auto it = request.params.find("filePathEncPhoto");
    if (it == request.params.end()) return notFound();
    std::lock_guard lock(_mutex);
    const Seed::Picture* pic = _seed.picture(it->second);
    if (!pic) return notFound();
    Reply r;
    r.contentType = "image/png";
    r.body = Png::badge(pic->width, pic->height, pic->color);
    r.outcome = "SUCCESS";
    return r;
}

Backend::Reply Backend::clip(const Route& route) const {
    std::string folder;
    {
        // The lock covers only the copy of the folder name, so reading a large clip does not hold
        // up other requests.
        std::lock_guard lock(_mutex);
        folder = _clipsFolder;
    }
    std::optional<std::string> bytes = clips::read(folder, route.file);
    if (!bytes) return notFound();
    Reply r;
    r.body = std::move(*bytes);
    const std::string ext = std::filesystem::path(route.file).extension().string();
    // The comparison is case-sensitive: "a.mp4" is sent as video, but "a.MP4" as plain bytes.
    r.contentType = ext == ".mp4" ? "video/mp4" : ext == ".mp3" ? "audio/mpeg" : "application/octet-stream";
    r.outcome = "SUCCESS";
    return r;
}

// Serves the splash image and document pages to a signed-in client. Unlike the API calls, it takes
// the token and the activity from headers and reports a refusal through the HTTP status 403, with
// the code kept in the outcome.
Backend::Reply Backend::page(const Route& route, const Request& request) const {
    auto header = [&request](const char* name) {
        auto it = request.headers.find(name);
        // A missing header reads as an empty string, so it fails the lookups below just as an
        // unknown value does.
        return it == request.headers.end() ? std::string() : it->second;
    };
    Reply r;
    r.contentType = "text/plain";
    std::lock_guard lock(_mutex);
    auto session = _sessions.find(header("token"));
    if (session == _sessions.end()) {
        r.status = 403;
        r.outcome = kInvalidToken;
        return r;
    }
    r.tokenValid = true;
    // The client sends the activity's id, which its facade keeps in place of the session id that
    // GetAccessInfo issued; either names the activity.
    const std::string sID = header("sID");
    auto issued = _sessionIds.find(sID);
    const Seed::Activity* activity = _seed.activity(issued == _sessionIds.end() ? sID : issued->second);
    if (!activity || !sees(session->second, *activity)) {
        r.status = 403;
        r.outcome = kInvalidSessionId;
        return r;
    }
    std::optional<DocumentPages::Picture> picture;
    if (!activity->splashImage.empty() && route.file == activity->splashImage) {
        picture = DocumentPages::welcome();
    } else if (const DocumentPages::Document* document = DocumentPages::byFile(route.file)) {
        auto p = request.params.find("p");
        char* end = nullptr;
        const unsigned long n = p == request.params.end() ? 0 : std::strtoul(p->second.c_str(), &end, 10);
        // The whole value must be a number from 1 up. "3" is accepted; "3x" stops before the x, so
        // `end` is not at the terminator, and an empty or absent value gives 0.
        if (n > 0 && end && *end == '\0') picture = DocumentPages::page(*document, static_cast<unsigned>(n));
    }
    if (!picture) {
        Reply missing = notFound();
        // The 404 is about the file alone, so the reply still reports that the token was good.
        missing.tokenValid = true;
        return missing;
    }
    r.contentType = picture->contentType;
    r.body = std::move(picture->bytes);
    r.outcome = "SUCCESS";
    return r;
}

}  // namespace kelsim
