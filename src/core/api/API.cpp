#include "core/api/API.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "base/utils/URLHelper.h"
#include "core/api/APIBaseEvent.h"
#include "core/api/APIErrorEvent.h"
#include "core/api/APIMoodleAuthentication.h"
#include "core/api/APIResultErrorMessage.h"
#include "core/api/APIServerVersion.h"
#include "core/api/AuthenticationGuest.h"
#include "core/api/AuthenticationSSO.h"
#include "core/api/AuthenticationUser.h"
#include "platform/http/HttpClient.h"
#include "platform/runtime/Runtime.h"

namespace core::api {

using platform::http::HttpClient;
using platform::http::HttpFailure;
using platform::http::HttpRequest;
using platform::http::HttpResponse;
using platform::http::HttpSettings;
using platform::runtime::Runtime;
using serializer::Serializer;

namespace {

constexpr const char* kProbeCurrent = "mod/kel/uapi/getversion";
constexpr const char* kProbeVintage = "UApi/GetVersion";
constexpr const char* kAuthCurrent = "mod/kel/uapi/auth.php";
constexpr const char* kAuthVintage = "UApi/Auth.php";
constexpr const char* kNetworkError = "Network error: ";

std::string withoutTrailingSlashes(std::string_view url) {
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    return std::string(url);
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool validHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t start = 0;
    while (start <= host.size()) {
        std::size_t dot = host.find('.', start);
        std::string_view label = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
        }
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return true;
}

void addDateHeader(HttpRequest& r) { r.headers.emplace_back("x-amz-date", "date"); }

ClientDescription clientOf(const Authentication& a) {
    return {a.AppName().value_or(""), a.Version().value_or(""), a.CoreVersion().value_or(""),
            a.OS().value_or(""),      a.Browser().value_or(""), a.Language().value_or("")};
}

}  // namespace

API::API(std::string_view url, std::optional<std::string> serverType) { init(url, std::move(serverType)); }

API::~API() = default;

void API::init(std::string_view url, std::optional<std::string> serverType) {
    reset();
    std::string server = withoutTrailingSlashes(url);
    if (server != _serverURL) {
        _serverType = std::move(serverType);
        _serverURL = server;
        _url = server;
        _moodleVintage = false;
    }
}

void API::reset() {
    _authenticationResponse.reset();
    _authenticated = false;
    _deactivateKeepAlive();
}

void API::unload() {
    reset();
    stopSignInSteps();
    _inFlight.clear();
    _pendingCall.clear();
    _signingIn = false;
}

void API::authenticate(std::unique_ptr<Authentication> request) {
    // A new sign-in replaces whatever sign-in was under way.
    ++_attempt;
    stopSignInSteps();
    if (!_pendingCall.empty()) {
        auto waiting = std::make_shared<std::deque<Loader>>();
        waiting->swap(_pendingCall);
        _log.info("Nouvelle authentification: " + std::to_string(waiting->size()) + " requête(s) en attente annulée(s)");
        Runtime::get().post(*this, [this, waiting] {
            for (Loader& l : *waiting) deliverFailure(*l, Failure::Network, kNewSignIn);
        });
    }
    _authenticationObject = std::move(request);
    _firstAuth = true;
    _signingIn = true;
    startSignInClock();
    _authenticate();
}

void API::cancelSignIn() {
    if (!_signingIn || !_firstAuth) return;
    _log.info("Authentification abandonnée");
    ++_attempt;
    stopSignInSteps();
    _signingIn = false;
    _firstAuth = false;
    _authenticationObject.reset();
    reset();
}

void API::startSignInClock() {
    _signInTimeoutMs = HttpClient::get().defaults().totalTimeoutMs;
    _signInEnds = Runtime::get().now() + _signInTimeoutMs;
    _signInDeadline = Runtime::get().setTimeout(_signInTimeoutMs, [this] { _onSignInDeadline(); });
}

HttpSettings API::stepSettings() const {
    HttpSettings s = HttpClient::get().defaults();
    s.totalTimeoutMs = std::max<std::int64_t>(1, _signInEnds - Runtime::get().now());
    s.connectTimeoutMs = std::min(s.connectTimeoutMs, s.totalTimeoutMs);
    return s;
}

void API::stopSignInSteps() {
    _signInDeadline.cancel();
    _probe.cancel();
    _moodleAuth.cancel();
    for (auto it = _inFlight.begin(); it != _inFlight.end();) {
        it = it->second->signIn() ? _inFlight.erase(it) : std::next(it);
    }
}

void API::_onSignInDeadline() {
    if (!_signingIn) return;
    const std::string text = "no complete answer within " + std::to_string(_signInTimeoutMs) + " ms";
    _log.error("Authentification: " + text);
    stopSignInSteps();
    _failSignIn(Failure::Network, text);
}

void API::_authenticate() {
    if (_firstAuth) reset();
    if (!_authenticationObject) {
        failLater(Failure::Refused, "No authentication request");
        return;
    }
    if (!_serverType) {
        _moodleVintage = false;
        _getServerType();
        return;
    }
    if (*_serverType == SERVERTYPE_MOODLE) {
        _authenticateMoodle();
        return;
    }
    if (auto* guest = dynamic_cast<AuthenticationGuest*>(_authenticationObject.get())) {
        _signInCall(guest->GuestID().value_or("").empty() ? "CreateGuest" : "AuthGuest", *guest);
    } else if (dynamic_cast<AuthenticationSSO*>(_authenticationObject.get())) {
        _signInCall("AuthSSO", *_authenticationObject);
    } else {
        _signInCall("Auth", *_authenticationObject);
    }
}

void API::_signInCall(const std::string& func, const Authentication& request) {
    std::string body;
    try {
        body = Serializer::serializeToText(request);
    } catch (const std::exception& e) {
        _log.error(std::string("Error in function 'callAPI': ") + e.what());
        failLater(Failure::Refused, std::string("Error in function 'callAPI': ") + e.what());
        return;
    }
    auto loader = std::make_unique<URLRequestObject>(++_nextId, func,
                                                     URLRequestObject::Reader::of<APIAuthenticationObject>({}), nullptr);
    loader->setSignIn(true);
    HttpRequest r = HttpRequest::post(join(_url, _apiPath + "/" + func), std::move(body));
    r.settings = stepSettings();
    addDateHeader(r);
    warnIfPlain(r.url);
    sendRequest(std::move(loader), std::move(r));
}

void API::callRecord(std::string func, std::unique_ptr<UApi> record, URLRequestObject::Reader reader,
                     URLRequestObject::Callback callback, const platform::events::Trackable* owner) {
    auto loader = std::make_unique<URLRequestObject>(++_nextId, std::move(func), std::move(reader), std::move(callback));
    loader->setRecord(std::move(record));
    loader->setSignInAttempt(_attempt);
    if (owner) loader->guardWith(*owner);
    send(std::move(loader));
}

void API::send(Loader loader) {
    std::string body;
    try {
        body = Serializer::serializeToText(*loader->record());
    } catch (const std::exception& e) {
        std::string text = std::string("Error in function 'callAPI': ") + e.what();
        _log.error(text);
        // The caller still hears of it, from the loop.
        std::shared_ptr<URLRequestObject> failed(std::move(loader));
        Runtime::get().post(*this, [this, failed, text] { deliverFailure(*failed, Failure::Refused, text); });
        return;
    }
    loader->setSentToken(loader->record()->Token);
    HttpRequest r = HttpRequest::post(join(_url, _apiPath + "/" + loader->callName()), std::move(body));
    addDateHeader(r);
    sendRequest(std::move(loader), std::move(r));
}

void API::sendRequest(Loader loader, HttpRequest request) {
    _request = request;
    const std::uint64_t id = loader->id();
    loader->setRequest(request);
    URLRequestObject* raw = loader.get();
    _inFlight[id] = std::move(loader);
    raw->setTransfer(HttpClient::get().send(
        std::move(request), {[this, id](const HttpResponse& r) { _onCallbackGeneric(id, r); }, {}}));
}

void API::_getServerType() {
    _log.info("Vérification du type de serveur pour " + _serverURL + " (Moodle " +
              (_moodleVintage ? "vintage" : "new") + ") ...");
    HttpRequest r = HttpRequest::get(join(_serverURL, _moodleVintage ? kProbeVintage : kProbeCurrent));
    r.settings = stepSettings();
    _request = r;
    _probe = HttpClient::get().send(std::move(r), {[this](const HttpResponse& res) { _onGetVersion(res); }, {}});
}

void API::_onGetVersion(const HttpResponse& response) {
    if (response.failure == HttpFailure::Security) {
        _log.error("Erreur de sécurité: " + failureText(response));
        _failSignIn(Failure::Refused, failureText(response));
        return;
    }
    if (ioFailure(response)) {
        if (!_moodleVintage) {
            _moodleVintage = true;
            _getServerType();
            return;
        }
        _serverType = SERVERTYPE_KEL;
        _serverVersion.set(5, 1);
        _log.info("... Kel 5.1-");
        _authenticate();
        return;
    }
    std::string type;
    try {
        auto answer = Serializer::deserializeText<APIServerVersion>(response.body);
        if (!answer) throw std::runtime_error(answer.error);
        if (!answer->Result.getState()) {
            const std::string message = answer->Result.Message.value_or("");
            _log.error("Erreur à la lecture de la version du serveur: " + message);
            _failSignIn(Failure::Refused, "Error reading server version: " + message);
            return;
        }
        type = answer->ServerType.value_or(SERVERTYPE_KEL);
        _serverType = type;
        _serverVersion.setFromString(answer->Version.value_or("1.0"));
        _log.info("... " + type + " " + _serverVersion.getDisplayString("."));
    } catch (const std::exception& e) {
        _log.catchError("_onGetVersion", e);
        _failSignIn(Failure::Refused, std::string("Error reading info from server version: ") + e.what());
        return;
    }
    if (type == SERVERTYPE_MOODLE) {
        _authenticateMoodle();
    } else if (type == SERVERTYPE_KEL) {
        _authenticate();
    } else {
        _log.warn("Type de serveur non supporté: " + type);
        _failSignIn(Failure::Refused, "Unsupported server: " + type);
    }
}

void API::_authenticateMoodle() {
    auto* user = dynamic_cast<AuthenticationUser*>(_authenticationObject.get());
    if (!user) {
        _log.error("Type d'authentification non pris en charge sur un serveur Moodle.");
        failLater(Failure::Refused, "Unsupported authentication method on a Moodle server.");
        return;
    }
    user->encryptMoodlePassword();
    std::string body;
    try {
        body = Serializer::serializeToText(*user);
    } catch (const std::exception& e) {
        _log.error(std::string("Error in function 'callAPI': ") + e.what());
        failLater(Failure::Refused, std::string("Error in function 'callAPI': ") + e.what());
        return;
    }
    // The plug-in sign-in goes to the site itself, whatever Kel server a former sign-in named.
    HttpRequest r = HttpRequest::post(join(_serverURL, _moodleVintage ? kAuthVintage : kAuthCurrent), std::move(body),
                                      "text/xml");
    r.settings = stepSettings();
    addDateHeader(r);
    _log.info("Authentification à Moodle: " + r.url + "...");
    warnIfPlain(r.url);
    _request = r;
    _moodleAuth =
        HttpClient::get().send(std::move(r), {[this](const HttpResponse& res) { _onMoodleAuthentication(res); }, {}});
}

void API::_onMoodleAuthentication(const HttpResponse& response) {
    if (ioFailure(response) || response.failure == HttpFailure::Security) {
        _log.error("Erreur: " + failureText(response));
        _failSignIn(ioFailure(response) ? Failure::Network : Failure::Refused, failureText(response));
        return;
    }
    APIMoodleAuthentication answer;
    try {
        auto read = Serializer::deserializeText<APIMoodleAuthentication>(response.body);
        if (!read) throw std::runtime_error(read.error);
        answer = std::move(*read.record);
    } catch (const std::exception& e) {
        _log.catchError("_onMoodleAuthentication", e);
        _failSignIn(Failure::Refused, std::string("Internal error: ") + e.what() + ", data received: " +
                                          Serializer::bodyForLog(response.body));
        return;
    }
    if (!answer.Result.getState()) {
        const std::string message = answer.Result.Message.value_or("");
        _log.error("Erreur à l'authentification sur Moodle: " + message);
        _failSignIn(Failure::Refused, message);
        return;
    }
    // The site names the Kel server of every later call: only a plain web address will do.
    const std::string urlKel = answer.URLKel.value_or("");
    const std::optional<std::string> origin = httpOrigin(urlKel);
    if (!origin) {
        _log.error("Adresse du serveur Kel refusée: le site n'a pas donné d'adresse http ou https valide.");
        _failSignIn(Failure::Refused, "Invalid Kel server address from the plug-in site");
        return;
    }
    _log.info("... authentifié. Connexion à l'API Kel (" + *origin + ")...");
    _url = withoutTrailingSlashes(urlKel);
    _signInCall("AuthSSO", AuthenticationSSO(clientOf(*_authenticationObject), answer.SSOToken.value_or("")));
}

void API::_onCallbackGeneric(std::uint64_t id, const HttpResponse& response) {
    auto it = _inFlight.find(id);
    if (it == _inFlight.end()) return;
    Loader loader = std::move(it->second);
    _inFlight.erase(it);

    const bool insecure = response.failure == HttpFailure::Security;
    if (insecure || ioFailure(response)) {
        const std::string text = failureText(response);
        _log.error((insecure ? "Erreur de sécurité: " : "Erreur de chargement des données (IO_ERROR): ") + text);
        // A certificate that fails is no passing network blip: it ends the sign-in.
        const Failure kind = insecure ? Failure::Refused : Failure::Network;
        if (loader->signIn()) {
            _failSignIn(kind, text);
            return;
        }
        APIErrorEvent e(insecure ? ONERROR_AUTHENTICATION : ONNETWORK_ERROR, text);
        dispatchEvent(e);
        deliverFailure(*loader, kind, text);
        return;
    }

    _log.debug("Response for " + loader->callName());
    std::string error;
    std::unique_ptr<UApi> record;
    try {
        record = loader->reader().read(response.body, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!record) {
        _log.error("getDeserialize: " + error + ", xml received: " + Serializer::bodyForLog(response.body));
        record = loader->reader().make();
        record->Result.Status = "ERROR";
        record->Result.Message = "Error parsing received data: " + error;
    } else if (!record->Result.getState()) {
        if (!_firstAuth) _log.error("API call failed: " + record->Result.Message.value_or(""));
        if (!loader->signIn() && record->Result.Message == APIResultErrorMessage::InvalidToken) {
            _queueForRenewal(std::move(loader), *record);
            return;
        }
    }
    if (loader->signIn()) {
        _onCompleteAuthentication(static_cast<APIAuthenticationObject&>(*record));
        return;
    }
    deliver(*loader, *record);
}

void API::_queueForRenewal(Loader loader, UApi& refusal) {
    // Sent once more already, or nothing to renew with: the refusal is the answer.
    if (loader->resent() || !_authenticationObject) {
        deliver(*loader, refusal);
        return;
    }
    // Made under an earlier sign-in: never sent again under this one's token.
    if (loader->signInAttempt() != _attempt) {
        deliverFailure(*loader, Failure::Network, kNewSignIn);
        return;
    }
    // Its token's renewal was refused already: the user is signed out, not renewed again.
    if (!_signingIn && _refusedToken && loader->sentToken() == _refusedToken) {
        deliverFailure(*loader, Failure::Refused, _refusal);
        return;
    }
    // Refused for a token that has been renewed since it was sent.
    if (!_signingIn && loader->sentToken() != _token) {
        resend(std::move(loader));
        return;
    }
    _pendingCall.push_back(std::move(loader));
    if (!_signingIn) {
        _signingIn = true;
        startSignInClock();
        _log.info("Jeton refusé: renouvellement de l'authentification (" + std::to_string(_pendingCall.size()) +
                  " en attente)");
        _authenticate();
    }
}

void API::resend(Loader loader) {
    loader->record()->Token = _token;
    loader->setResent(true);
    send(std::move(loader));
}

void API::_onCompleteAuthentication(APIAuthenticationObject& answer) {
    const bool tokenless = answer.Result.getState() && answer.Token.value_or("").empty();
    if (tokenless) {
        answer.Result.Status = "ERROR";
        answer.Result.Message = kNoToken;
    }
    const bool ok = answer.Result.getState();
    const bool first = _firstAuth;
    const std::string message = answer.Result.Message.value_or("");
    if (ok) {
        _token = answer.Token;
        _authenticated = true;
        _refusedToken.reset();
        _activateKeepAlive();
    } else if (!first) {
        _log.error("Authentification call failed: " + message);
        _refusedToken = _token;
        _refusal = message;
    }
    _authenticationResponse = answer;
    _firstAuth = false;
    _signingIn = false;
    _signInDeadline.cancel();

    if (!ok) {
        if (first) _log.error("Erreur à l'authentification: " + message);
        _failPending(Failure::Refused, message);
        APIErrorEvent e(ONERROR_AUTHENTICATION, message);
        dispatchEvent(e);
        return;
    }
    if (first) {
        if (answer.Version && !answer.Version->empty()) _version.setFromString(*answer.Version);
        else _log.error("Version serveur non reçue.");
        APIBaseEvent e(ONCOMPLETE_AUTHENTICATION, _token.value_or(""), answer.Result.Status.value_or(""), message);
        dispatchEvent(e);
    }
    _checkIfPendingCall();
}

// One waiting request goes again after each successful authentication answer and after each
// answer handed over, so that the queue drains one exchange at a time. Never during a renewal:
// the token would still be the refused one.
void API::_checkIfPendingCall() {
    if (_signingIn || _pendingCall.empty()) return;
    Loader next = std::move(_pendingCall.front());
    _pendingCall.pop_front();
    resend(std::move(next));
}

void API::_failPending(Failure kind, const std::string& message) {
    std::deque<Loader> waiting;
    waiting.swap(_pendingCall);
    for (Loader& l : waiting) deliverFailure(*l, kind, message);
}

void API::_failSignIn(Failure kind, const std::string& text) {
    const bool first = _firstAuth;
    _firstAuth = false;
    _signingIn = false;
    _signInDeadline.cancel();
    if (!first && kind == Failure::Refused) {
        _refusedToken = _token;
        _refusal = text;
    }
    if (first || kind == Failure::Refused) {
        _failPending(kind, text);
        APIErrorEvent e(ONERROR_AUTHENTICATION, text, kind == Failure::Network);
        dispatchEvent(e);
        return;
    }
    // A renewal that could not reach the server ends no sign-in.
    _failPending(Failure::Network, text);
    APIErrorEvent e(ONNETWORK_ERROR, text);
    dispatchEvent(e);
}

void API::failLater(Failure kind, std::string text) {
    const std::uint64_t attempt = _attempt;
    Runtime::get().post(*this, [this, attempt, kind, text = std::move(text)] {
        if (attempt == _attempt) _failSignIn(kind, text);
    });
}

void API::_activateKeepAlive() {
    if (_keepAliveTimer.active()) return;
    _log.info("*** _activateKeepAlive()");
    _keepAliveTimer = Runtime::get().setInterval(kKeepAliveMs, [this] { _keepAliveTick(); });
}

void API::_deactivateKeepAlive() {
    if (!_keepAliveTimer.active()) return;
    _log.info("*** _deactivateKeepAlive()");
    _keepAliveTimer.cancel();
}

void API::_keepAliveTick() { call<UApi>("KeepAlive", UApi(_token, "KeepAlive"), nullptr); }

void API::deliver(const URLRequestObject& loader, UApi& record) {
    if (loader.callName() != "KeepAlive") {
        try {
            loader.answer(record);
        } catch (...) {
            _log.catchError("callback of " + loader.callName());
        }
    }
    _checkIfPendingCall();
}

void API::deliverFailure(const URLRequestObject& loader, Failure kind, const std::string& text) {
    std::unique_ptr<UApi> failed = loader.reader().make();
    failed->Result.Status = "ERROR";
    failed->Result.Message = kind == Failure::Network ? kNetworkError + text : text;
    failed->Result.networkFailure = kind == Failure::Network;
    deliver(loader, *failed);
}

void API::warnIfPlain(const std::string& address) const {
    if (lower(address).rfind("http:", 0) == 0) {
        _log.warn("Identifiants envoyés sans chiffrement (http) à " + base::utils::URLHelper::extractDomain(address));
    }
}

bool API::ioFailure(const HttpResponse& response) {
    if (response.failure == HttpFailure::Security) return false;
    return !response.ok() || response.status >= 400;
}

std::string API::failureText(const HttpResponse& response) {
    if (response.ok()) return "HTTP " + std::to_string(response.status);
    return response.error.empty() ? std::string(platform::http::toString(response.failure)) : response.error;
}

std::string API::join(std::string_view base, std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return withoutTrailingSlashes(base) + "/" + std::string(path);
}

std::optional<std::string> API::httpOrigin(std::string_view url) {
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    }
    const std::size_t sep = url.find("://");
    if (sep == std::string_view::npos) return std::nullopt;
    const std::string scheme = lower(url.substr(0, sep));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    std::string_view rest = url.substr(sep + 3);
    if (rest.find_first_of("?#\\") != std::string_view::npos) return std::nullopt;
    std::string_view authority = rest.substr(0, rest.find('/'));
    if (authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view host = authority, port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close < 3) return std::nullopt;
        for (char c : authority.substr(1, close - 1)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else {
        const std::size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
        if (!validHostName(host)) return std::nullopt;
    }
    if (!port.empty()) {
        if (port.size() > 5) return std::nullopt;
        unsigned value = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) return std::nullopt;
    }
    std::string origin = scheme + "://" + lower(host);
    if (!port.empty()) origin += ":" + std::string(port);
    return origin;
}

}  // namespace core::api
