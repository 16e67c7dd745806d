#include <gtest/gtest.h>

#include "core/api/APIAccessInfoObject.h"
#include "core/sync/module/users/EUserClientType.h"
#include "core/sync/module/users/EventRecorder.h"
#include "core/sync/module/users/UserAPI.h"
#include "core/sync/module/users/UserCurrent.h"

using namespace core::sync::module::users;
using kel::test::userObject;
using platform::Value;

TEST(UserCurrent, MadeFromTheProfileAndTheDevices) {
    UserAPI profile;
    profile.setId(77);
    profile.setSiteId("site-3");
    profile.setGender(EUserGender::FEMALE);
    profile.setFirstName("Ana");
    profile.setLastName("Lima");
    profile.setPictureURL("me.png");
    profile.setEmail("ana@kel.test");
    profile.setJobTitle("Prof");
    profile.setCompany("K");
    profile.setIsTechnicalUser(false);
    profile.language().setLocalizedLanguage("en-CA");

    const auto me = UserCurrent::make(&profile, {}, {"Built-in"}, EUserClientType::PHONE);
    EXPECT_EQ(me->id(), 77u);
    EXPECT_EQ(me->siteId(), "site-3");
    EXPECT_EQ(me->gender(), EUserGender::FEMALE);
    EXPECT_EQ(me->displayName(), "Ana Lima");
    EXPECT_EQ(me->pictureURL(), "me.png");
    EXPECT_EQ(me->email(), "ana@kel.test");
    EXPECT_EQ(me->jobTitle(), "Prof");
    EXPECT_EQ(me->company(), "K");
    EXPECT_FALSE(me->isTechnicalUser());
    EXPECT_EQ(me->language().language(), "en");
    EXPECT_EQ(me->language().localization(), "CA");
    EXPECT_FALSE(me->hasCamera());
    EXPECT_TRUE(me->hasMicrophone());
    EXPECT_EQ(me->clientType(), EUserClientType::PHONE);
    // Flags of the access record and device settings keep their defaults.
    EXPECT_TRUE(me->userHasRecordEditRights());
    EXPECT_TRUE(me->userHasUserManageRights());
    EXPECT_EQ(me->cameraName(), "");
    EXPECT_EQ(me->volume(), 0u);

    const auto anonymous = UserCurrent::make(nullptr, {"Cam"}, {}, EUserClientType::TABLET);
    EXPECT_EQ(anonymous->id(), 0u);
    EXPECT_EQ(anonymous->language().localizedLanguage(), "fr-CA");
    EXPECT_TRUE(anonymous->isTechnicalUser());
    EXPECT_TRUE(anonymous->hasCamera());
    EXPECT_FALSE(anonymous->hasMicrophone());
    EXPECT_EQ(anonymous->clientType(), EUserClientType::TABLET);
}

TEST(UserCurrent, AccessFlagsAreTrueOnlyForOne) {
    struct Case {
        serializer::Text text;
        bool want;
    };
    for (const auto& c : {Case{"1", true}, Case{"0", false}, Case{"true", false}, Case{"", false}, Case{" 1", false},
                          Case{std::nullopt, false}}) {
        core::api::APIAccessInfoObject access;
        access.IsTechnicalUser = c.text;
        access.UserHasRecordEditRights = c.text;
        access.UserHasUserManageRights = c.text;
        access.UserPhonePin = "9876";
        UserCurrent me;
        me.fillAccessConfig(access);
        EXPECT_EQ(me.isTechnicalUser(), c.want) << c.text.value_or("(none)");
        EXPECT_EQ(me.userHasRecordEditRights(), c.want);
        EXPECT_EQ(me.userHasUserManageRights(), c.want);
        EXPECT_EQ(me.phonePin(), "9876");
    }
}

TEST(UserCurrent, ACopyFromTheServerKeepsTheLocalFields) {
    UserCurrent me(EUserClientType::TABLET);
    me.setId(5);
    me.setSiteId("site");
    me.setPictureURL("profile.png");
    me.setCameraName("Cam");
    me.setIsTechnicalUser(false);
    User server;
    ASSERT_TRUE(server.setProperties(userObject(5, {{"type", "animateur"}, {"clientType", 2}})));
    (void)me.updateFrom(server);
    EXPECT_EQ(me.type(), EUserType::ANIMATOR);
    EXPECT_EQ(me.pictureURL(), "");  // the server sent no photo
    EXPECT_EQ(me.siteId(), "site");
    EXPECT_EQ(me.cameraName(), "Cam");
    EXPECT_FALSE(me.isTechnicalUser());
    EXPECT_EQ(me.property("cameraName"), Value("Cam"));
    EXPECT_EQ(me.property("type"), Value(EUserType::ANIMATOR));
}
