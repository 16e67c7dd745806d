#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kel-sim/Seed.h"

namespace pugi {
class xml_node;
}

namespace kelsim {

class XmlWriter;
struct SeedChange;

// The simulated Kel back end without its transport: the web API calls, the server-type probe
// and plug-in sign-in of the plug-in sites, pictures and the network test, answered from the
// seed. Thread-safe: the HTTP front calls it from its worker threads.
//
// Every call that carries a token has it checked; the credentials are checked in the form the
// request record carries them (the Kel form on Auth, the plug-in form on the sites' auth paths).
// Nothing here logs, and no answer echoes a password.
class Backend {
public:
    struct Request {
        std::string method;
        std::string path;  // decoded, without query
        std::multimap<std::string, std::string> params;
        std::string body;
        std::map<std::string, std::string> headers;  // those the back end reads: "token", "sID"
    };
    struct Reply {
        int status = 200;
        std::string contentType = "text/xml; charset=utf-8";
        std::string body;
        std::string outcome;  // "SUCCESS", the refusal's code, or empty
        bool tokenValid = false;
    };
    // What a request path names.
    struct Route {
        enum class Kind { Api, Probe, PluginAuth, Picture, Page, Clip, Recording, NotFound };
        Kind kind = Kind::NotFound;
        std::string call;  // the API call name ("Auth", "NetTest")
        std::string file = {};  // a page file or welcome image, under the application address
        const Seed::Site* site = nullptr;
        bool vintagePath = false;
    };
    struct Addresses {
        std::string web;  // "http://127.0.0.1:PORT", the base of every address the back end hands out
        std::string webHost;  // "127.0.0.1:PORT"
        std::string mediaHost = "127.0.0.1";
        int mediaPort = 1935;
        // The screen-sharing service's RTMP and RFB port lists ("40001,40002"); without RTMP
        // ports it is named at the media server's port.
        std::string screenSharingPorts;
        std::string rfbPorts = "5900";
    };

    // The codes of the back end's refusals.
    static constexpr const char* kBadLogin = "AUTH_FAILED_BAD_LOGIN";
    static constexpr const char* kBadActivity = "AUTH_FAILED_BAD_ACTIVIYID";
    static constexpr const char* kInvalidAccess = "INVALID_ACTIVITY_ACCESS";
    static constexpr const char* kInvalidAccountType = "INVALID_ACCOUNT_TYPE";
    static constexpr const char* kMaxUsers = "MAX_USERS_REACH";
    static constexpr const char* kInvalidActivity = "INVALID_ACTIVITYID";
    static constexpr const char* kBadSsoToken = "AUTH_FAILED_BAD_SSOTOKEN";
    static constexpr const char* kInvalidToken = "AUTH_FAILED_INVALID_TOKEN";
    static constexpr const char* kBadVersion = "AUTH_FAILED_BAD_VERSION";
    static constexpr const char* kInvalidRequest = "INVALID_REQUEST";
    static constexpr const char* kInvalidRecord = "INVALID_RECORD";
    static constexpr const char* kInvalidSessionId = "INVALID_SESSIONID";

    // Bounds on what requests can make the back end keep.
    struct Limits {
        // Guests made by CreateGuest; past it the oldest is forgotten.
        std::size_t maxCreatedGuests = 1000;
        // A guest's first or last name; a longer one is refused as an invalid request.
        std::size_t maxNameBytes = 256;
        // Tokens accepted at once; past it the oldest is forgotten.
        std::size_t maxSessions = 10'000;
        // SessionIds handed out by GetAccessInfo and still known; past it the oldest is forgotten.
        std::size_t maxSessionIds = 10'000;
    };

    explicit Backend(Seed seed);
    Backend(Seed seed, Limits limits);

    void setAddresses(Addresses addresses);
    // The folder of the clips answered under "/media/NAME" (files directly in it, named by
    // letters, digits, ".", "_" and "-").
    void setClipsFolder(std::string folder);
    [[nodiscard]] Addresses addresses() const;

    [[nodiscard]] Route route(const std::string& path) const;
    // The seed names a plug-in site at that path.
    [[nodiscard]] bool hasSite(const std::string& path) const;
    [[nodiscard]] Reply handle(const Route& route, const Request& request);
    // The call's answer record refused with `code` (fault injection).
    [[nodiscard]] Reply refusal(const Route& route, const std::string& code) const;
    // Makes the token carried by `body` invalid, as if it had expired.
    void revokeTokenIn(const std::string& body);
    void revokeTokens();
    // Tokens currently accepted.
    [[nodiscard]] std::size_t sessionCount() const;
    // Changes the seed between two answers; false with `error` set when the change does not fit.
    [[nodiscard]] bool change(const SeedChange& change, std::string* error = nullptr);

private:
    struct Session {
        bool guest = false;
        std::string accountId;
        std::string guestId;
        std::string activityId;  // a guest's activity
    };

    Reply api(const std::string& call, const Request& request);
    Reply signIn(const std::string& call, const pugi::xml_node& root);
    Reply keepAlive(const Session& s);
    Reply userInfo(const Session& s);
    Reply accessInfo(const Session& s, const pugi::xml_node& root);
    Reply serverInfo(const Session& s);
    Reply activities(const std::string& call, const Session& s, const pugi::xml_node& root);
    Reply recordDownload(const Session& s, const pugi::xml_node& root);
    Reply probe(const Route& route, const Request& request) const;
    Reply pluginAuth(const Route& route, const Request& request);
    Reply picture(const Request& request) const;
    Reply clip(const Route& route) const;
    // A document page or a welcome image, for a token and a session id that GetAccessInfo gave.
    Reply page(const Route& route, const Request& request) const;

    [[nodiscard]] std::string newSession(Session s);
    [[nodiscard]] bool sees(const Session& s, const Seed::Activity& a) const;
    [[nodiscard]] const Seed::Guest* guest(const std::string& id) const;
    [[nodiscard]] std::string pictureUrl(const std::string& photoId) const;

    static Reply xml(const XmlWriter& doc, const std::string& outcome);
    static Reply notFound();
    static const char* answerRoot(const std::string& call);

    mutable std::mutex _mutex;
    Seed _seed;
    Addresses _addresses;
    std::string _clipsFolder;
    std::map<std::string, Session> _sessions;
    std::map<std::string, std::string> _sessionIds;  // each SessionId handed out, to its activity
    std::deque<std::string> _sessionOrder, _sessionIdOrder;  // the keys of both, oldest first
    bool _sessionsCapped = false, _sessionIdsCapped = false;  // the cap's line was written
    Limits _limits;
    std::deque<Seed::Guest> _createdGuests;
    std::map<std::string, std::string> _pluginSso;  // single-use tokens of the plug-in sites
    unsigned _nextGuest = 90001;
    unsigned _nextSession = 1;
};

}  // namespace kelsim
