#include "core/sync/module/users/UserAPI.h"

#include <gtest/gtest.h>

#include "core/api/APIUserInfoObject.h"
#include "serializer/Serializer.h"

using core::api::APIUserInfoObject;
using namespace core::sync::module::users;

namespace {

APIUserInfoObject answer(const std::string& fields, const char* status = "SUCCESS") {
    auto r = serializer::Serializer::deserializeText<APIUserInfoObject>(
        std::string("<UApi><Result><Status>") + status + "</Status></Result>" + fields + "</UApi>");
    EXPECT_TRUE(r) << r.error;
    return r ? *r.record : APIUserInfoObject{};
}

}  // namespace

TEST(UserAPI, AcceptedAnswerSetsEveryField) {
    UserAPI user;
    EXPECT_TRUE(user.isTechnicalUser());
    EXPECT_EQ(user.gender(), EUserGender::MALE);
    EXPECT_EQ(user.language().localizedLanguage(), "fr-CA");

    ASSERT_TRUE(user.fill(answer("<ID>1234</ID><FirstName>Marie</FirstName><LastName>Roy</LastName><Gender>1</Gender>"
                                 "<Email>m@kel.test</Email><PictureUrl>p.png</PictureUrl><JobTitle>Prof</JobTitle>"
                                 "<Company>K</Company><IsTechnicalUser>1</IsTechnicalUser><SiteID>s9</SiteID>"
                                 "<Language>EN-ca</Language>")));
    EXPECT_EQ(user.id(), 1234u);
    EXPECT_EQ(user.firstName(), "Marie");
    EXPECT_EQ(user.lastName(), "Roy");
    EXPECT_EQ(user.gender(), EUserGender::FEMALE);
    EXPECT_EQ(user.email(), "m@kel.test");
    EXPECT_EQ(user.pictureURL(), "p.png");
    EXPECT_EQ(user.jobTitle(), "Prof");
    EXPECT_EQ(user.company(), "K");
    EXPECT_TRUE(user.isTechnicalUser());
    EXPECT_EQ(user.siteId(), "s9");
    EXPECT_EQ(user.language().language(), "en");
    EXPECT_EQ(user.language().localization(), "CA");

    // A later answer leaves nothing of the earlier account behind, except the language when the
    // answer names none.
    user.isGuest = true;
    ASSERT_TRUE(user.fill(answer("<ID>x</ID>")));
    EXPECT_EQ(user.id(), 0u);
    EXPECT_EQ(user.firstName(), std::nullopt);
    EXPECT_EQ(user.gender(), EUserGender::MALE);
    EXPECT_FALSE(user.isTechnicalUser());
    EXPECT_EQ(user.language().localizedLanguage(), "en-CA");
    EXPECT_TRUE(user.isGuest);
}

TEST(UserAPI, NumbersAndFlagsFollowTheServersRules) {
    struct Case {
        const char* gender;
        const char* technical;
        std::uint32_t wantGender;
        bool wantTechnical;
    };
    for (const auto& c : {Case{"1", "1", EUserGender::FEMALE, true}, Case{"2", "0", EUserGender::MALE, false},
                          Case{"3", "", EUserGender::MALE, false}, Case{"0", "abc", EUserGender::MALE, false},
                          Case{" 1 ", "2", EUserGender::FEMALE, true}}) {
        UserAPI user;
        ASSERT_TRUE(user.fill(answer(std::string("<Gender>") + c.gender + "</Gender><IsTechnicalUser>" + c.technical +
                                     "</IsTechnicalUser>")));
        EXPECT_EQ(user.gender(), c.wantGender) << c.gender;
        EXPECT_EQ(user.isTechnicalUser(), c.wantTechnical) << c.technical;
    }
}

TEST(UserAPI, RefusedAnswerChangesNothing) {
    UserAPI user;
    ASSERT_TRUE(user.fill(answer("<ID>7</ID><FirstName>A</FirstName>")));
    EXPECT_FALSE(user.fill(answer("<ID>8</ID><FirstName>B</FirstName>", "AUTH_FAILED_INVALID_TOKEN")));
    EXPECT_EQ(user.id(), 7u);
    EXPECT_EQ(user.firstName(), "A");
}

TEST(EUserGender, KeysValuesAndItsDefault) {
    EXPECT_EQ(EUserGender::toString(EUserGender::FEMALE), "female");
    EXPECT_EQ(EUserGender::toString(EUserGender::MALE), "male");
    EXPECT_EQ(EUserGender::fromString("FEMALE"), EUserGender::FEMALE);
    for (auto text : {std::optional<std::string_view>("x"), std::optional<std::string_view>(""),
                      std::optional<std::string_view>()})
        EXPECT_EQ(EUserGender::fromString(text), EUserGender::MALE);
    EXPECT_EQ(EUserGender::fromValue(1), EUserGender::FEMALE);
    EXPECT_EQ(EUserGender::fromValue(3), EUserGender::MALE);
    EXPECT_EQ(EUserGender::fromValue(0), EUserGender::MALE);
    UserAPI user;
    user.setGender(99);
    EXPECT_EQ(user.gender(), EUserGender::MALE);
}
