#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/data/Version.h"
#include "base/log/ConsoleChannelORU.h"
#include "core/api/APIAuthenticationObject.h"
#include "core/api/Authentication.h"
#include "core/api/URLRequestObject.h"
#include "platform/events/EventDispatcher.h"
#include "platform/http/HttpResponse.h"
#include "platform/runtime/Handle.h"

namespace core::api {

// The client of the back end's XML web API. It finds out what kind of server answers at the
// server URL (a Kel server, or a site carrying the Kel plug-in), signs in with the stored
// authentication request, holds the token every later request carries, keeps it alive every
// five minutes and renews it when the server declares it invalid, then sends the refused
// requests again. Every other call of the back end goes through call().
//
// Outcomes of a sign-in leave as "onCompleteAuthentication" or "onErrorAuthentication" (a
// refusal of the credentials, or a sign-in that could not reach the server). A network failure
// of any other call is handed to that call's callback as a failed record (marked
// `networkFailure`) and also reported as "onNetworkError"; it ends no sign-in. A security
// refusal (a certificate that fails) of any call is reported as "onErrorAuthentication": it ends
// the sign-in; the call's callback still gets its failed record.
//
// Renewal: one at a time. Requests refused for an invalid token wait for it; each is written
// again with the new token and sent once more, one after the successful authentication answer
// and then one after each answer handed over. A renewal the server refuses fails every waiting
// request with that refusal and is reported as one sign-in failure; one that cannot reach the
// server fails them as network failures and ends no sign-in.
//
// A renewal does not reset the client as a new sign-in does: the user is still signed in while
// it runs, so `authenticated`, the keep-alive and the last authentication answer stay until its
// own answer replaces them (and a renewal lost to the network leaves the keep-alive to try again).
//
// A sign-in or a renewal, server type checks included, has one HTTP time-out in all (the HTTP
// client's total time-out when it starts): each of its steps gets what is left, and when it runs
// out the steps under way stop and it fails as a network failure.
class API : public platform::events::EventDispatcher {
public:
    static constexpr const char* SERVERTYPE_KEL = "Kel";
    static constexpr const char* SERVERTYPE_MOODLE = "Moodle";
    static constexpr const char* ONCOMPLETE_AUTHENTICATION = "onCompleteAuthentication";
    static constexpr const char* ONERROR_AUTHENTICATION = "onErrorAuthentication";
    static constexpr const char* ONNETWORK_ERROR = "onNetworkError";
    static constexpr const char* API_PATH = "application/uapi.asmx";
    static constexpr std::int64_t kKeepAliveMs = 5 * 60 * 1000;
    // The refusal of a sign-in answered SUCCESS without a token.
    static constexpr const char* kNoToken = "the server's answer carries no token";
    // The network failure of requests that waited for a renewal when a new sign-in started.
    static constexpr const char* kNewSignIn = "a new sign-in started";

    explicit API(std::string_view url, std::optional<std::string> serverType = std::nullopt);
    ~API() override;
    API(const API&) = delete;
    API& operator=(const API&) = delete;

    // Prepares the client for a server. The same server (with or without a trailing "/") keeps
    // the type found before and is not probed again.
    void init(std::string_view url, std::optional<std::string> serverType = std::nullopt);
    // Forgets the last authentication answer and stops the keep-alive; the token, the server,
    // its type and versions stay.
    void reset();
    // Stores the request and signs in with it. Requests waiting for a renewal fail first, from the
    // loop, as network failures: none goes out under the new sign-in's token. A SUCCESS answer
    // without a token is a refusal.
    void authenticate(std::unique_ptr<Authentication> request);
    // Abandons the sign-in under way (not a renewal): its requests stop, its request is
    // forgotten and no outcome is reported.
    void cancelSignIn();

    // Posts the call `func` with `request` (a record carrying the token); the answer, read as an
    // `Answer` with the class map, goes to `callback` exactly once, also when the request cannot
    // be written or sent (a failed record). Never from inside this call. When `owner` is given
    // and dies first, the callback is skipped.
    template <class Answer, class Request>
    void call(std::string func, Request request, std::function<void(Answer&)> callback,
              serializer::ClassMap classes = {}, const platform::events::Trackable* owner = nullptr) {
        static_assert(std::is_base_of_v<UApi, Request>, "a call's request carries the token");
        static_assert(std::is_base_of_v<UApi, Answer>, "a call's answer carries a Result");
        URLRequestObject::Callback cb;
        if (callback) cb = [cb = std::move(callback)](UApi& r) { cb(static_cast<Answer&>(r)); };
        callRecord(std::move(func), std::make_unique<Request>(std::move(request)),
                   URLRequestObject::Reader::of<Answer>(std::move(classes)), std::move(cb), owner);
    }

    void unload();

    [[nodiscard]] const std::string& url() const { return _url; }
    [[nodiscard]] const std::string& apiPath() const { return _apiPath; }
    [[nodiscard]] const std::string& serverURL() const { return _serverURL; }
    [[nodiscard]] const std::optional<std::string>& serverType() const { return _serverType; }
    [[nodiscard]] bool moodleVintage() const { return _moodleVintage; }
    [[nodiscard]] const base::data::Version& serverVersion() const { return _serverVersion; }
    [[nodiscard]] const base::data::Version& version() const { return _version; }
    [[nodiscard]] bool authenticated() const { return _authenticated; }
    [[nodiscard]] const std::optional<std::string>& token() const { return _token; }
    [[nodiscard]] const std::optional<APIAuthenticationObject>& authenticationResponse() const {
        return _authenticationResponse;
    }
    // The HTTP request built last.
    [[nodiscard]] const std::optional<platform::http::HttpRequest>& request() const { return _request; }
    [[nodiscard]] std::size_t pendingCount() const { return _pendingCall.size(); }
    [[nodiscard]] bool renewing() const { return _signingIn && !_firstAuth; }
    [[nodiscard]] bool keepAliveRunning() const { return _keepAliveTimer.active(); }

    // The base without trailing "/", then "/" and the path: never "//" at the joint.
    [[nodiscard]] static std::string join(std::string_view base, std::string_view path);
    // "scheme://host[:port]" of an http or https address with a valid host and no user part,
    // query or fragment; none otherwise.
    [[nodiscard]] static std::optional<std::string> httpOrigin(std::string_view url);

private:
    enum class Failure { Refused, Network };
    using Loader = std::unique_ptr<URLRequestObject>;

    void callRecord(std::string func, std::unique_ptr<UApi> record, URLRequestObject::Reader reader,
                    URLRequestObject::Callback callback, const platform::events::Trackable* owner);
    // Writes the loader's record with the current token and sends it.
    void send(Loader loader);
    void sendRequest(Loader loader, platform::http::HttpRequest request);

    void _authenticate();
    void startSignInClock();
    // The time-outs of a sign-in's next step: what is left of the sign-in's time-out.
    [[nodiscard]] platform::http::HttpSettings stepSettings() const;
    // Stops the requests of the sign-in under way and its clock.
    void stopSignInSteps();
    void _onSignInDeadline();
    void _signInCall(const std::string& func, const Authentication& request);
    void _getServerType();
    void _onGetVersion(const platform::http::HttpResponse& response);
    void _authenticateMoodle();
    void _onMoodleAuthentication(const platform::http::HttpResponse& response);
    void _onCallbackGeneric(std::uint64_t id, const platform::http::HttpResponse& response);
    void _onCompleteAuthentication(APIAuthenticationObject& answer);
    void _queueForRenewal(Loader loader, UApi& refusal);
    void resend(Loader loader);
    void _checkIfPendingCall();
    void _failPending(Failure kind, const std::string& message);
    void _failSignIn(Failure kind, const std::string& text);
    // The failure of the current sign-in attempt, from the loop.
    void failLater(Failure kind, std::string text);
    void _activateKeepAlive();
    void _deactivateKeepAlive();
    void _keepAliveTick();

    void deliver(const URLRequestObject& loader, UApi& record);
    // A failed record: a network failure reads "Network error: " and the text, and is marked so.
    void deliverFailure(const URLRequestObject& loader, Failure kind, const std::string& text);
    void warnIfPlain(const std::string& address) const;
    [[nodiscard]] static bool ioFailure(const platform::http::HttpResponse& response);
    [[nodiscard]] static std::string failureText(const platform::http::HttpResponse& response);

    std::string _url;
    std::string _apiPath = API_PATH;
    std::string _serverURL;
    std::optional<std::string> _serverType;
    bool _moodleVintage = false;
    std::optional<platform::http::HttpRequest> _request;
    bool _authenticated = false;
    std::optional<std::string> _token;
    std::unique_ptr<Authentication> _authenticationObject;
    bool _firstAuth = true;
    bool _signingIn = false;  // a sign-in or a renewal is under way
    // The token a renewal was refused for, with the refusal: an answer to a request sent with it
    // that arrives afterwards fails with that refusal instead of starting another renewal.
    std::optional<std::string> _refusedToken;
    std::string _refusal;
    std::uint64_t _attempt = 0;
    std::int64_t _signInEnds = 0;  // on the runtime's clock
    std::int64_t _signInTimeoutMs = 0;
    platform::runtime::Handle _signInDeadline;
    std::optional<APIAuthenticationObject> _authenticationResponse;
    base::data::Version _serverVersion{1, 0};
    base::data::Version _version{4, 9};

    std::uint64_t _nextId = 0;
    std::map<std::uint64_t, Loader> _inFlight;
    std::deque<Loader> _pendingCall;
    platform::http::HttpTransfer _probe;
    platform::http::HttpTransfer _moodleAuth;
    platform::runtime::Handle _keepAliveTimer;
    base::log::ConsoleChannelORU _log{"API"};
};

}  // namespace core::api
