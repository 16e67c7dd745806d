#pragma once

#include <cstdint>

#include "base/ui/Language.h"
#include "core/sync/module/users/EUserGender.h"
#include "platform/events/EventDispatcher.h"
#include "serializer/FieldVisitor.h"

namespace core::api {
class APIUserInfoObject;
}

namespace core::sync::module::users {

using serializer::Text;

// The signed-in account's profile: the defaults until the first accepted GetUserInfo answer,
// then that answer's values. One instance lives for the whole run; it fires nothing.
class UserAPI : public platform::events::EventDispatcher {
public:
    UserAPI() = default;

    [[nodiscard]] std::uint32_t id() const { return _id; }
    void setId(std::uint32_t id) { _id = id; }
    [[nodiscard]] const Text& siteId() const { return _siteId; }
    void setSiteId(Text siteId) { _siteId = std::move(siteId); }
    // Always FEMALE or MALE: every value stored goes through EUserGender::fromValue.
    [[nodiscard]] std::uint32_t gender() const { return _gender; }
    void setGender(std::uint32_t gender) { _gender = EUserGender::fromValue(gender); }
    [[nodiscard]] const Text& firstName() const { return _firstName; }
    void setFirstName(Text name) { _firstName = std::move(name); }
    [[nodiscard]] const Text& lastName() const { return _lastName; }
    void setLastName(Text name) { _lastName = std::move(name); }
    [[nodiscard]] const Text& pictureURL() const { return _pictureURL; }
    void setPictureURL(Text url) { _pictureURL = std::move(url); }
    [[nodiscard]] const Text& email() const { return _email; }
    void setEmail(Text email) { _email = std::move(email); }
    [[nodiscard]] const Text& jobTitle() const { return _jobTitle; }
    void setJobTitle(Text title) { _jobTitle = std::move(title); }
    [[nodiscard]] const Text& company() const { return _company; }
    void setCompany(Text company) { _company = std::move(company); }
    [[nodiscard]] bool isTechnicalUser() const { return _isTechnicalUser; }
    void setIsTechnicalUser(bool technical) { _isTechnicalUser = technical; }
    // Changed in place, never replaced.
    [[nodiscard]] base::ui::Language& language() { return _language; }
    [[nodiscard]] const base::ui::Language& language() const { return _language; }

    // Set by the sign-in operations only.
    bool isGuest = false;

    // Takes every field from an accepted answer; a refused one changes nothing (false). An
    // answer without Language keeps the language already set.
    bool fill(const core::api::APIUserInfoObject& answer);

private:
    std::uint32_t _id = 0;
    Text _siteId;
    std::uint32_t _gender = EUserGender::MALE;
    Text _firstName;
    Text _lastName;
    Text _pictureURL;
    Text _email;
    Text _jobTitle;
    Text _company;
    bool _isTechnicalUser = true;
    base::ui::Language _language;
};

}  // namespace core::sync::module::users
