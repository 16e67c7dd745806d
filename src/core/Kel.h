#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/data/Version.h"
#include "base/log/ConsoleChannelORU.h"
#include "core/api/API.h"
#include "core/api/APIAccessInfoObject.h"
#include "core/api/APIServerInfoObject.h"
#include "core/api/APIUserInfoObject.h"
#include "core/api/ClientDescription.h"
#include "core/sync/module/users/UserAPI.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Runtime.h"

namespace core::api {
class APIBaseEvent;
class APIErrorEvent;
}  // namespace core::api

namespace core::activities {
class Activities;
}
namespace core::sync {
class KelSync;
}

namespace core {

// The one object through which the client deals with the back end: sign-in by account, guest
// invitation or single sign-on (a plug-in site sign-in ends as single sign-on inside the web API
// client), the account's profile, and the access and server configuration of the activity the
// user enters. Outcomes are KelCoreEvents fired by the instance; the state is read everywhere
// through the class-level accessors, which give the defaults while no instance exists.
//
// Only a refusal (of the credentials, of the profile, or a certificate that fails) ends a
// sign-in: a network failure of a later call reaches that call's caller as a failed record and is
// reported as "KelCore.NetworkError". When that call is the profile's GetUserInfo, the user stays
// signed in (`connected`, keep-alive running) and the caller asks again with getUserInfo().
// Whenever "KelCore.ConnectionFailed" fires, the keep-alive stops.
class Kel final : public platform::events::EventDispatcher {
public:
    explicit Kel(std::uint32_t clientType = 1);
    ~Kel() override;
    Kel(const Kel&) = delete;
    Kel& operator=(const Kel&) = delete;

    [[nodiscard]] static Kel* inst() { return _inst; }
    [[nodiscard]] static api::API* api() { return _inst ? _inst->_api.get() : nullptr; }
    [[nodiscard]] static const std::string& serverURL();
    [[nodiscard]] static bool connected() { return _inst && _inst->_connected; }
    [[nodiscard]] static bool connecting() { return _inst && _inst->_connecting; }
    [[nodiscard]] static sync::module::users::UserAPI& userInfo();
    [[nodiscard]] static const api::APIServerInfoObject* serverInfo();
    [[nodiscard]] static const api::APIAccessInfoObject* accessConfig();
    // The version of this back-end client layer, sent as CoreVersion.
    [[nodiscard]] static const base::data::Version& version();
    [[nodiscard]] static std::optional<std::string> apiToken();
    // The version the authentication answer named (4.9 when none); 0.0.0.0 without a client.
    [[nodiscard]] static base::data::Version serverVersion();
    [[nodiscard]] static std::uint32_t clientType() { return _inst ? _inst->_clientType : 1; }
    // The client's server type ("Kel" without a client; none while undetermined).
    [[nodiscard]] static std::optional<std::string> serverType();
    // The web API's address; empty without a client.
    [[nodiscard]] static std::string apiURL();
    // The address of a picture; the id is percent-encoded.
    [[nodiscard]] static std::string getPictureURL(std::string_view pictureID);

    // The same state of this instance, for those that hold the facade by reference (the screens,
    // through their context) rather than read the one running.
    [[nodiscard]] api::API* apiClient() const { return _api.get(); }
    [[nodiscard]] const api::APIAccessInfoObject* accessInfo() const {
        return _accessConfig ? &*_accessConfig : nullptr;
    }
    [[nodiscard]] activities::Activities* activitiesModel() const { return _activities.get(); }
    [[nodiscard]] sync::KelSync* syncController() const { return _syncApp.get(); }
    [[nodiscard]] std::string pictureAddress(std::string_view pictureID) const;
    // The address of a picture on a server.
    [[nodiscard]] static std::string pictureURLOn(std::string_view serverURL, std::string_view pictureID);

    // What the sign-in requests tell the server about the client (CoreVersion is this layer's).
    void setClient(api::ClientDescription client) { _client = std::move(client); }

    void setServerURL(std::string_view url);
    void connect(std::string_view serverURL, std::string login, std::string password,
                 std::optional<std::string> serverType = std::nullopt);
    void connectSSO(std::string_view serverURL, std::string tokenSSO);
    void connectGuest(std::string_view serverURL, std::string guestID, std::string activityID, std::string firstName,
                      std::string lastName, std::optional<std::string> serverType = std::nullopt);
    // Signs out locally: the keep-alive stops, token and server stay; no event fires.
    void disconnect();
    // Abandons the sign-in under way (the user went back): its requests stop, no outcome of it
    // fires, and the user is signed out as by disconnect().
    void cancelConnection();
    // Asks for the account's profile again, after a network failure of the sign-in's GetUserInfo;
    // its answer ends the sign-in as usual. Only while authenticated (`connected`).
    void getUserInfo();
    // GetAccessInfo, then GetServerInfo; the records are kept only when both succeed.
    void accessActivity(std::string activityID);
    // The activities model while the user browses: made at the first call, then activated.
    [[nodiscard]] static activities::Activities* activities() { return _inst ? _inst->_activities.get() : nullptr; }
    void activateActivities(bool keepSelection = false, bool keepDates = false);

    // The running live-session controller, from startSync to stopSync.
    [[nodiscard]] static sync::KelSync* syncApp() { return _inst ? _inst->_syncApp.get() : nullptr; }
    // Unloads the controller held, if any, then keeps the given one; returns it.
    sync::KelSync* startSync(std::unique_ptr<sync::KelSync> syncApp);
    // Unloads the controller and drops it; it is deleted from the loop, so this may be called from
    // inside one of its events.
    void stopSync();

    // A call of the web API client; without a client the callback gets a failed record, from the
    // loop.
    template <class Answer, class Request>
    void call(std::string func, Request request, std::function<void(Answer&)> callback,
              serializer::ClassMap classes = {}, const platform::events::Trackable* owner = nullptr) {
        if (_api) {
            _api->call<Answer>(std::move(func), std::move(request), std::move(callback), std::move(classes), owner);
            return;
        }
        _log.error("call " + func + ": pas de client de l'API web");
        if (!callback) return;
        std::optional<platform::events::Guard> guard;
        if (owner) guard = platform::events::Guard(owner);
        platform::runtime::Runtime::get().post(*this, [cb = std::move(callback), guard] {
            if (guard && !*guard) return;
            Answer failed;
            failed.Result.Status = "ERROR";
            failed.Result.Message = kNoClient;
            cb(failed);
        });
    }

    void unload();

    // The message of the failures of calls made before any sign-in.
    static constexpr const char* kNoClient = "No web API client";

private:
    void prepareAPI(std::string_view serverURL, std::optional<std::string> serverType);
    [[nodiscard]] api::ClientDescription client() const;
    void fire(const char* type, std::string message = {}, const api::UApi* data = nullptr);
    void failConnection(const std::string& text, bool withError);
    void dropActivities();

    void _onCompleteAuthentication(api::APIBaseEvent& e);
    void _onErrorAuthentication(api::APIErrorEvent& e);
    void _onNetworkError(api::APIErrorEvent& e);
    void _onUserInfo(api::APIUserInfoObject& answer);
    void _onAccessConfigComplete(const std::string& activityID, api::APIAccessInfoObject& answer);
    void _onServerConfigComplete(const std::shared_ptr<api::APIAccessInfoObject>& access,
                                 api::APIServerInfoObject& answer);

    static inline Kel* _inst = nullptr;

    std::uint32_t _clientType;
    api::ClientDescription _client;
    std::unique_ptr<api::API> _api;
    bool _connected = false;
    bool _connecting = false;
    std::string _serverURL;
    sync::module::users::UserAPI _userInfo;
    std::optional<api::APIAccessInfoObject> _accessConfig;
    std::optional<api::APIServerInfoObject> _serverInfo;
    std::unique_ptr<activities::Activities> _activities;
    std::unique_ptr<sync::KelSync> _syncApp;
    base::log::ConsoleChannelORU _log{"Kel"};
    // The subscriptions to the web API client, released before the client goes.
    platform::events::Lifetime _lifetime;
};

}  // namespace core
