#pragma once

#include "core/api/UApi.h"

namespace core::api {

// The answer of GetUserInfo: the signed-in account's profile, every field as text.
class APIUserInfoObject : public UApi {
    KEL_SERIALIZABLE(APIUserInfoObject, "core::api")
public:
    explicit APIUserInfoObject(Text token = std::nullopt) : UApi(std::move(token)) {}

    Text ID;
    Text FirstName;
    Text LastName;
    Text Gender;  // "1" female, "2" male
    Text Email;
    Text PictureUrl;
    Text JobTitle;
    Text Company;
    Text IsTechnicalUser;  // a number: not zero for a technical account
    Text SiteID;
    Text Language;  // "en-CA"

    void fields(FieldVisitor& v) override {
        UApi::fields(v);
        v.text("ID", ID);
        v.text("FirstName", FirstName);
        v.text("LastName", LastName);
        v.text("Gender", Gender);
        v.text("Email", Email);
        v.text("PictureUrl", PictureUrl);
        v.text("JobTitle", JobTitle);
        v.text("Company", Company);
        v.text("IsTechnicalUser", IsTechnicalUser);
        v.text("SiteID", SiteID);
        v.text("Language", Language);
    }
};

}  // namespace core::api
