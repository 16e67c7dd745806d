/*
 * Signs the client in to the back end through the web API and reports the outcomes as
 * KelCoreEvents. A connect method prepares the API client and starts the authentication; its
 * completion stores the server address and asks for the profile, whose answer ends the sign-in
 * either with success or in failConnection(). Entering an activity chains two further calls and
 * publishes both records together after the second. The static accessors read the instance
 * registered by the latest constructor, while the handlers work on the fields of their own
 * instance.
 */
#include "core/Kel.h"

#include <exception>

#include "base/events/Events.h"
#include "base/utils/URLHelper.h"
#include "core/activities/Activities.h"
#include "core/api/APIAccessRequest.h"
#include "core/api/APIBaseEvent.h"
#include "core/api/APIErrorEvent.h"
#include "core/api/AuthenticationGuest.h"
#include "core/api/AuthenticationSSO.h"
#include "core/api/AuthenticationUser.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/KelSync.h"

namespace core {

using base::events::Events;
using core::events::KelCoreEvent;
using platform::events::Listener;

namespace {

// Strips every slash at the end, so "host/app//" gives "host/app" and a text of slashes alone
// gives an empty one. pictureURLOn() appends a path that starts with a slash, which would
// otherwise be doubled.
std::string withoutTrailingSlash(std::string_view url) {
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    return std::string(url);
}

}  // namespace

Kel::Kel(std::uint32_t clientType) : _clientType(clientType) {
    _client.appName = "KelMobile";
    _inst = this;
}

Kel::~Kel() {
    unload();
    // A Kel made after this one has already taken over the pointer; clearing it then would cut the
    // static accessors off from a live instance.
    if (_inst == this) _inst = nullptr;
}

// The order matters: the controller and the activities go while the API client is still there, and
// the subscriptions are released before the client unloads, so nothing it fires on the way reaches
// the handlers here. The destructor runs this again after an explicit call.
void Kel::unload() {
    stopSync();
    dropActivities();
    _lifetime.release();
    if (_api) _api->unload();
    Events::removeAllListeners(this);
}

const std::string& Kel::serverURL() {
    // The result is a reference, so the empty fallback has to be an object that outlives the call.
    static const std::string none;
    return _inst ? _inst->_serverURL : none;
}

sync::module::users::UserAPI& Kel::userInfo() {
    // One object serves all callers without an instance, and it is handed out mutable: what one of
    // them writes, the next one reads.
    static sync::module::users::UserAPI none;
    return _inst ? _inst->_userInfo : none;
}

const api::APIServerInfoObject* Kel::serverInfo() {
    // Points into the instance's own record. A later successful accessActivity() overwrites it in
    // place, and disconnect() leaves it as it is.
    return _inst && _inst->_serverInfo ? &*_inst->_serverInfo : nullptr;
}

const api::APIAccessInfoObject* Kel::accessConfig() {
    return _inst && _inst->_accessConfig ? &*_inst->_accessConfig : nullptr;
}

const base::data::Version& Kel::version() {
    static const base::data::Version v(1, 0, 0, 20131007);
    return v;
}

std::optional<std::string> Kel::apiToken() { return api() ? api()->token() : std::nullopt; }

base::data::Version Kel::serverVersion() { return api() ? api()->version() : base::data::Version(0, 0, 0, 0); }

std::optional<std::string> Kel::serverType() { return api() ? api()->serverType() : std::optional<std::string>("Kel"); }

std::string Kel::apiURL() { return api() ? api::API::join(api()->url(), api()->apiPath()) : std::string(); }

std::string Kel::getPictureURL(std::string_view pictureID) { return pictureURLOn(serverURL(), pictureID); }

std::string Kel::pictureAddress(std::string_view pictureID) const { return pictureURLOn(_serverURL, pictureID); }

std::string Kel::pictureURLOn(std::string_view serverURL, std::string_view pictureID) {
    // Only the id is escaped; the server part is joined as given and should not end in a slash.
    // _serverURL meets this because both places that set it strip the slashes.
    return std::string(serverURL) + "/application/downloadfile.aspx?filePathEncPhoto=" +
           base::utils::URLHelper::escapeText(pictureID);
}

void Kel::setServerURL(std::string_view url) { _serverURL = withoutTrailingSlash(url); }

api::ClientDescription Kel::client() const {
    api::ClientDescription c = _client;
    // Written into the copy last, so a coreVersion passed to setClient() has no effect.
    c.coreVersion = version().join(".");
    return c;
}

void Kel::prepareAPI(std::string_view serverURL, std::optional<std::string> serverType) {
    if (_api) {
        // The client object is reused for later sign-ins: the three subscriptions below are bound
        // to it and made once, and pointers obtained from api() stay good.
        _api->init(serverURL, std::move(serverType));
        return;
    }
    _api = std::make_unique<api::API>(serverURL, std::move(serverType));
    _lifetime += Events::subscribe(_api.get(), api::API::ONCOMPLETE_AUTHENTICATION,
                                   Listener::bind(this, &Kel::_onCompleteAuthentication));
    _lifetime += Events::subscribe(_api.get(), api::API::ONERROR_AUTHENTICATION,
                                   Listener::bind(this, &Kel::_onErrorAuthentication));
    _lifetime += Events::subscribe(_api.get(), api::API::ONNETWORK_ERROR, Listener::bind(this, &Kel::_onNetworkError));
}

void Kel::connect(std::string_view serverURL, std::string login, std::string password,
                  std::optional<std::string> serverType) {
    // Has to come before the flags are set, since it clears both of them and drops the activities
    // of the previous session.
    disconnect();
    prepareAPI(serverURL, std::move(serverType));
    _connecting = true;
    _userInfo.isGuest = false;
    _api->authenticate(std::make_unique<api::AuthenticationUser>(client(), std::move(login), std::move(password)));
}

void Kel::connectSSO(std::string_view serverURL, std::string tokenSSO) {
    disconnect();
    prepareAPI(serverURL, std::string(api::API::SERVERTYPE_KEL));
    _connecting = true;
    _userInfo.isGuest = false;
    _api->authenticate(std::make_unique<api::AuthenticationSSO>(client(), std::move(tokenSSO)));
}

void Kel::connectGuest(std::string_view serverURL, std::string guestID, std::string activityID, std::string firstName,
                       std::string lastName, std::optional<std::string> serverType) {
    prepareAPI(serverURL, std::move(serverType));
    _connecting = true;
    _userInfo.isGuest = true;
    _api->authenticate(std::make_unique<api::AuthenticationGuest>(client(), std::move(guestID), std::move(activityID),
                                                                   std::move(firstName), std::move(lastName)));
}

void Kel::disconnect() {
    // Without a client it returns at once, so an activities model made before the first sign-in
    // stays in place.
    if (!_api) return;
    _connected = false;
    _connecting = false;
    dropActivities();
    _api->reset();
}

void Kel::cancelConnection() {
    if (!_api || !_connecting) return;
    _log.info("cancelConnection");
    _api->cancelSignIn();
    disconnect();
}

void Kel::activateActivities(bool keepSelection, bool keepDates) {
    _log.info("activateActivities");
    if (!_activities) _activities = std::make_unique<activities::Activities>();
    // The two arguments matter for a model that was suspended earlier. One that is already active
    // ignores the call, arguments included.
    _activities->activate(keepSelection, keepDates);
}

sync::KelSync* Kel::startSync(std::unique_ptr<sync::KelSync> syncApp) {
    // The old controller is unloaded before the new one is stored, so its last events still run
    // while syncApp() gives null. The pointer returned stays owned here.
    stopSync();
    _syncApp = std::move(syncApp);
    return _syncApp.get();
}

void Kel::stopSync() {
    if (!_syncApp) return;
    // Taken out of the field before unloading: a stopSync() called from inside unload() finds
    // nothing held and returns, instead of unloading the same controller twice.
    auto held = std::move(_syncApp);
    // An exception is logged and goes no further, so that the deferred deletion below is still
    // scheduled.
    try {
        held->unload();
    } catch (...) {
        _log.catchError("stopSync");
    }
    platform::runtime::Runtime::get().deleteLater(std::move(held));
}

void Kel::dropActivities() {
    if (!_activities) return;
    _activities->unload();
    _activities.reset();
}

void Kel::fire(const char* type, std::string message, const api::UApi* data) {
    // The event lives on this stack frame, and data often points to the answer of a call still
    // being handled. A listener has to copy what it wants to keep.
    KelCoreEvent e(type, std::move(message), data);
    dispatchEvent(e);
}

void Kel::failConnection(const std::string& text, bool withError) {
    // The state is cleared before the events, so their listeners already read connected() as
    // false. With withError, CONNECTION_ERROR precedes CONNECTION_FAILED; a refused profile passes
    // false and gives only the latter.
    _connected = false;
    _connecting = false;
    // Signed out: the token is no longer kept alive (a refused renewal would otherwise come
    // back with every keep-alive tick).
    if (_api) _api->reset();
    if (withError) fire(KelCoreEvent::CONNECTION_ERROR, text);
    fire(KelCoreEvent::CONNECTION_FAILED, text);
}

void Kel::_onCompleteAuthentication(api::APIBaseEvent&) {
    try {
        // Set before the profile is known, because getUserInfo() refuses to ask without it.
        _connected = true;
        _serverURL = withoutTrailingSlash(_api->url());
        fire(KelCoreEvent::AUTHENTICATION_SUCCESS);
        getUserInfo();
    } catch (const std::exception& e) {
        const std::string text = base::log::ConsoleChannelORU::errorText(e);
        _log.catchError("_onCompleteAuthentication", e);
        // An exception that gets here is reported as three events in this order:
        // AUTHENTICATION_FAILED, CONNECTION_ERROR, CONNECTION_FAILED.
        fire(KelCoreEvent::AUTHENTICATION_FAILED, text);
        failConnection("Authentification internal error: " + text, true);
    }
}

void Kel::getUserInfo() {
    if (!_api || !_connected) {
        // Logged only: no event fires, so a caller waiting for an outcome must check connected()
        // first.
        _log.error("getUserInfo: aucune authentification en cours");
        return;
    }
    _api->call<api::APIUserInfoObject>("GetUserInfo", api::UApi(_api->token()),
                                       [this](api::APIUserInfoObject& a) { _onUserInfo(a); }, {}, this);
}

void Kel::_onUserInfo(api::APIUserInfoObject& answer) {
    // The sign-in ended while the profile was asked for (a security refusal ends it first).
    if (!_connected) return;
    // The server accepted the sign-in: a network failure leaves it in place ("KelCore.NetworkError"
    // has told of it) until getUserInfo() is called again.
    if (answer.Result.networkFailure) return;
    if (!answer.Result.getState()) {
        // The server's message serves as the code; when it is missing, the events carry an empty
        // code.
        const std::string code = answer.Result.Message.value_or("");
        fire(KelCoreEvent::USERCONFIG_ERROR, code, &answer);
        failConnection("UserConfig failed: " + code, false);
        return;
    }
    try {
        // Filled before USERCONFIG_SUCCESS fires, so its listeners can read the new profile
        // through userInfo().
        _userInfo.fill(answer);
    } catch (const std::exception& e) {
        const std::string text = base::log::ConsoleChannelORU::errorText(e);
        _log.catchError("_onUserInfo", e);
        fire(KelCoreEvent::USERCONFIG_ERROR, text, &answer);
        failConnection("UserConfig internal error: " + text, true);
        return;
    }
    fire(KelCoreEvent::USERCONFIG_SUCCESS, {}, &answer);
    _connected = true;
    fire(KelCoreEvent::CONNECTION_SUCCESS);
}

void Kel::_onErrorAuthentication(api::APIErrorEvent& e) {
    // Copied now, because failConnection() resets the client that raised the event. The event
    // below is built by hand since fire() has no parameter for the network failure flag.
    const std::string text = e.text();
    KelCoreEvent failed(KelCoreEvent::AUTHENTICATION_FAILED, text, nullptr, e.networkFailure());
    dispatchEvent(failed);
    failConnection("Authentification error: " + text, true);
}

void Kel::_onNetworkError(api::APIErrorEvent& e) { fire(KelCoreEvent::NETWORK_ERROR, e.text()); }

void Kel::accessActivity(std::string activityID) {
    if (!_api) {
        _log.error("accessActivity: pas de client de l'API web");
        // Posted instead of fired here, so the caller gets the error after accessActivity() has
        // returned.
        platform::runtime::Runtime::get().post(*this, [this] { fire(KelCoreEvent::ACCESSCONFIG_ERROR, kNoClient); });
        return;
    }
    _log.debug("accessActivity");
    _api->call<api::APIAccessInfoObject>(
        "GetAccessInfo", api::APIAccessRequest(activityID, _api->token()),
        [this, activityID](api::APIAccessInfoObject& a) { _onAccessConfigComplete(activityID, a); }, {}, this);
}

void Kel::_onAccessConfigComplete(const std::string& activityID, api::APIAccessInfoObject& answer) {
    const bool ok = answer.Result.getState();
    _log.debug(std::string("_onAccessConfigComplete: ") + (ok ? "true" : "false"));
    if (!ok) {
        // The second call is not made, and the records of the activity entered before stay in
        // place.
        fire(KelCoreEvent::ACCESSCONFIG_ERROR, answer.Result.Message.value_or(""), &answer);
        return;
    }
    // Kept aside until the server record is in as well.
    auto access = std::make_shared<api::APIAccessInfoObject>(std::move(answer));
    // The record takes the ID that was asked for, whatever the answer holds in this field.
    access->SessionId = activityID;
    _api->call<api::APIServerInfoObject>(
        "GetServerInfo", api::UApi(_api->token()),
        [this, access](api::APIServerInfoObject& s) { _onServerConfigComplete(access, s); }, {}, this);
}

void Kel::_onServerConfigComplete(const std::shared_ptr<api::APIAccessInfoObject>& access,
                                  api::APIServerInfoObject& answer) {
    const bool ok = answer.Result.getState();
    _log.debug(std::string("_onServerConfigComplete: ") + (ok ? "true" : "false"));
    if (!ok) {
        const std::string code = answer.Result.Message.value_or("");
        fire(KelCoreEvent::SERVERCONFIG_ERROR, code, &answer);
        // Both errors fire, so a listener that waits only for the access outcome also learns of a
        // failed server call.
        fire(KelCoreEvent::ACCESSCONFIG_ERROR, code, &answer);
        return;
    }
    // Both records are stored before the first event: a listener of SERVERCONFIG_SUCCESS already
    // finds the matching accessConfig().
    _serverInfo = std::move(answer);
    _accessConfig = std::move(*access);
    fire(KelCoreEvent::SERVERCONFIG_SUCCESS, {}, &*_serverInfo);
    fire(KelCoreEvent::ACCESSCONFIG_SUCCESS, {}, &*_accessConfig);
}

}  // namespace core
