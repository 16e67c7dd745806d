#include "core/sync/module/users/UserAPI.h"

#include "core/api/APIUserInfoObject.h"
#include "platform/value/Value.h"

namespace core::sync::module::users {

namespace {
// The servers' unsigned rule; a missing element reads 0.
std::uint32_t unsignedOf(const Text& text) { return text ? platform::wrapUint32(platform::parseNumber(*text)) : 0; }
}  // namespace

bool UserAPI::fill(const core::api::APIUserInfoObject& answer) {
    if (!answer.Result.getState()) return false;
    setId(unsignedOf(answer.ID));
    setFirstName(answer.FirstName);
    setLastName(answer.LastName);
    setGender(unsignedOf(answer.Gender));
    setEmail(answer.Email);
    setPictureURL(answer.PictureUrl);
    setJobTitle(answer.JobTitle);
    setCompany(answer.Company);
    setIsTechnicalUser(unsignedOf(answer.IsTechnicalUser) != 0);
    setSiteId(answer.SiteID);
    if (answer.Language) _language.setLocalizedLanguage(*answer.Language);
    return true;
}

}  // namespace core::sync::module::users
