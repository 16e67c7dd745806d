#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ui/Language.h"
#include "core/sync/module/users/IUserCurrent.h"
#include "core/sync/module/users/User.h"

namespace core::api {
class APIAccessInfoObject;
}

namespace core::sync::module::users {

class UserAPI;

// The user of this client inside the live session: a user with the account's own flags, its
// language and its device settings. Its setters store and fire nothing. updateFrom, which every
// population applies to it, leaves these fields (and siteId) as they are.
class UserCurrent : public User, public IUserCurrent {
public:
    // The User defaults; the client type is the application's (an EUserClientType value).
    explicit UserCurrent(std::uint32_t clientType = EUserClientType::DESKTOP);

    // The local user at the start of a live session: the profile's identity when one is given
    // (else id 0 and the defaults), and a camera and a microphone when the device lists name one.
    [[nodiscard]] static std::unique_ptr<UserCurrent> make(const UserAPI* profile,
                                                           const std::vector<std::string>& cameras,
                                                           const std::vector<std::string>& microphones,
                                                           std::uint32_t clientType);

    // The account's standing in the activity: each flag is true exactly when its text is "1";
    // the telephone PIN is the record's.
    void fillAccessConfig(const core::api::APIAccessInfoObject& access);

    [[nodiscard]] const std::string& cameraName() const override { return _cameraName; }
    void setCameraName(std::string name) { _cameraName = std::move(name); }
    [[nodiscard]] const std::string& microphoneName() const override { return _microphoneName; }
    void setMicrophoneName(std::string name) { _microphoneName = std::move(name); }
    [[nodiscard]] std::uint32_t silenceLevel() const override { return _silenceLevel; }
    void setSilenceLevel(std::uint32_t level) { _silenceLevel = level; }
    [[nodiscard]] std::uint32_t volume() const override { return _volume; }
    void setVolume(std::uint32_t volume) { _volume = volume; }
    [[nodiscard]] bool isTechnicalUser() const override { return _isTechnicalUser; }
    void setIsTechnicalUser(bool technical) { _isTechnicalUser = technical; }
    [[nodiscard]] bool userHasRecordEditRights() const override { return _userHasRecordEditRights; }
    void setUserHasRecordEditRights(bool may) { _userHasRecordEditRights = may; }
    [[nodiscard]] bool userHasUserManageRights() const override { return _userHasUserManageRights; }
    void setUserHasUserManageRights(bool may) { _userHasUserManageRights = may; }
    // Changed in place through its localizedLanguage.
    [[nodiscard]] const base::ui::Language& language() const override { return _language; }
    [[nodiscard]] base::ui::Language& language() { return _language; }

    [[nodiscard]] std::optional<platform::Value> property(std::string_view name) const override;

private:
    std::string _cameraName;
    std::string _microphoneName;
    std::uint32_t _silenceLevel = 0;
    std::uint32_t _volume = 0;
    bool _isTechnicalUser = true;
    bool _userHasRecordEditRights = true;
    bool _userHasUserManageRights = true;
    base::ui::Language _language;
};

}  // namespace core::sync::module::users
