#pragma once

#include <string>

#include "core/api/UApi.h"
#include "platform/events/Event.h"

namespace core::events {

// The outcomes of the back-end facade: sign-in, profile, server and access configuration, each
// a success or a failure, and the network failures of calls. `apiData` is the answer record the
// event is about, valid while the event is dispatched.
class KelCoreEvent : public platform::events::Event {
public:
    static constexpr const char* AUTHENTICATION_SUCCESS = "KelCore.AuthenticationSuccess";
    static constexpr const char* AUTHENTICATION_FAILED = "KelCore.AuthenticationFailed";
    static constexpr const char* USERCONFIG_SUCCESS = "KelCore.UserConfigSuccess";
    static constexpr const char* USERCONFIG_ERROR = "KelCore.UserConfigError";
    static constexpr const char* CONNECTION_SUCCESS = "KelCore.ConnectionSuccess";
    static constexpr const char* CONNECTION_ERROR = "KelCore.ConnectionError";
    static constexpr const char* CONNECTION_FAILED = "KelCore.ConnectionFailed";
    static constexpr const char* SERVERCONFIG_SUCCESS = "KelCore.ServerConfigSuccess";
    static constexpr const char* SERVERCONFIG_ERROR = "KelCore.ServerConfigError";
    static constexpr const char* ACCESSCONFIG_SUCCESS = "KelCore.AccessConfigSuccess";
    static constexpr const char* ACCESSCONFIG_ERROR = "KelCore.AccessConfigError";
    // A call met a network failure; the sign-in stays as it is.
    static constexpr const char* NETWORK_ERROR = "KelCore.NetworkError";

    // Server codes that the screens turn into texts.
    static constexpr const char* code_authBadLogin = "AUTH_FAILED_BAD_LOGIN";
    static constexpr const char* code_authBadActivity = "AUTH_FAILED_BAD_ACTIVIYID";
    static constexpr const char* code_invalidAccess = "INVALID_ACTIVITY_ACCESS";
    static constexpr const char* code_invalidAccountType = "INVALID_ACCOUNT_TYPE";
    static constexpr const char* code_maxUsers = "MAX_USERS_REACH";
    static constexpr const char* code_invalidActivity = "INVALID_ACTIVITYID";
    static constexpr const char* code_badSSOToken = "AUTH_FAILED_BAD_SSOTOKEN";

    explicit KelCoreEvent(std::string type, std::string msg = {}, const api::UApi* apiData = nullptr,
                          bool networkFailure = false)
        : Event(std::move(type)), _message(std::move(msg)), _apiData(apiData), _networkFailure(networkFailure) {}

    [[nodiscard]] const std::string& message() const { return _message; }
    [[nodiscard]] const api::UApi* apiData() const { return _apiData; }
    [[nodiscard]] bool networkFailure() const { return _networkFailure; }

private:
    std::string _message;
    const api::UApi* _apiData;
    bool _networkFailure;
};

}  // namespace core::events
