#include "core/sync/module/users/UserCurrent.h"

#include "core/api/APIAccessInfoObject.h"
#include "core/sync/module/users/UserAPI.h"

namespace core::sync::module::users {

using platform::Value;

namespace {
bool isYes(const serializer::Text& text) { return text && *text == "1"; }
}  // namespace

UserCurrent::UserCurrent(std::uint32_t clientType) { setClientType(clientType); }

std::unique_ptr<UserCurrent> UserCurrent::make(const UserAPI* profile, const std::vector<std::string>& cameras,
                                               const std::vector<std::string>& microphones, std::uint32_t clientType) {
    auto user = std::make_unique<UserCurrent>(clientType);
    if (profile) {
        user->setId(profile->id());
        user->setSiteId(profile->siteId().value_or(""));
        user->setGender(profile->gender());
        user->setFirstName(profile->firstName().value_or(""));
        user->setLastName(profile->lastName().value_or(""));
        user->setPictureURL(profile->pictureURL().value_or(""));
        user->setEmail(profile->email().value_or(""));
        user->setJobTitle(profile->jobTitle().value_or(""));
        user->setCompany(profile->company().value_or(""));
        user->setIsTechnicalUser(profile->isTechnicalUser());
        user->language().setLocalizedLanguage(profile->language().localizedLanguage());
    }
    user->setHasCamera(!cameras.empty());
    user->setHasMicrophone(!microphones.empty());
    return user;
}

void UserCurrent::fillAccessConfig(const core::api::APIAccessInfoObject& access) {
    _isTechnicalUser = isYes(access.IsTechnicalUser);
    _userHasRecordEditRights = isYes(access.UserHasRecordEditRights);
    _userHasUserManageRights = isYes(access.UserHasUserManageRights);
    setPhonePin(access.UserPhonePin.value_or(""));
}

std::optional<Value> UserCurrent::property(std::string_view name) const {
    if (name == "cameraName") return Value(_cameraName);
    if (name == "microphoneName") return Value(_microphoneName);
    if (name == "silenceLevel") return Value(_silenceLevel);
    if (name == "volume") return Value(_volume);
    if (name == "isTechnicalUser") return Value(_isTechnicalUser);
    if (name == "userHasRecordEditRights") return Value(_userHasRecordEditRights);
    if (name == "userHasUserManageRights") return Value(_userHasUserManageRights);
    return User::property(name);
}

}  // namespace core::sync::module::users
