#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/sync/module/users/EUserClientType.h"
#include "core/sync/module/users/EUserConnectionStatus.h"
#include "core/sync/module/users/EUserMode.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/EventRecorder.h"
#include "core/sync/module/users/User.h"
#include "support/LogCapture.h"

using namespace core::sync::module::users;
using kel::test::EventRecorder;
using kel::test::userObject;
using platform::Value;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::unique_ptr<User> fromObject(const Value& object) {
    auto user = std::make_unique<User>();
    EXPECT_TRUE(user->setProperties(object));
    return user;
}

}  // namespace

TEST(UserEnumerations, KeysTravelAndAnythingElseGivesTheDefault) {
    struct Case {
        std::string key;
        std::uint32_t (*fromString)(std::optional<std::string_view>);
        std::uint32_t want;
    };
    const Case cases[] = {
        {"ANIMATEUR", EUserType::fromString, EUserType::ANIMATOR},
        {"presentateur", EUserType::fromString, EUserType::PRESENTER},
        {"animator", EUserType::fromString, EUserType::PARTICIPANT},
        {"notunderstand", EUserState::fromString, EUserState::NOT_UNDERSTAND},
        {"hand", EUserState::fromString, EUserState::HAND_UP},
        {"null", EUserState::fromString, EUserState::NORMAL},
        {"Ghost", EUserMode::fromString, EUserMode::GHOST},
        {"", EUserMode::fromString, EUserMode::NORMAL},
        {"webmodule", EUserClientType::fromString, EUserClientType::WEBMODULE},
        {"poor", EUserConnectionStatus::fromString, EUserConnectionStatus::POOR},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fromString(c.key), c.want) << c.key;
    EXPECT_EQ(EUserState::toString(EUserState::DESAGREE), "desagree");
    EXPECT_EQ(EUserClientType::fromValue(7), EUserClientType::AUDIO);
    EXPECT_EQ(EUserClientType::fromValue(8), EUserClientType::DESKTOP);
    EXPECT_EQ(EUserConnectionStatus::toString(EUserConnectionStatus::AVERAGE), "average");
}

TEST(User, ServerObjectFillsTheRecordInPlace) {
    const auto user =
        fromObject(userObject(42, {{"firstName", "Marie"},
                                   {"lastName", "Roy"},
                                   {"photo", "p.png"},
                                   {"ip", "10.0.0.9"},
                                   {"gender", "female"},
                                   {"type", "ANIMATEUR"},
                                   {"email", "m@kel.test"},
                                   {"status", "hand"},
                                   {"usingKel", 1},
                                   {"userMode", "ghost"},
                                   {"rights", Value::object({{"annotations", true}, {"micro", "1"}})},
                                   {"hasMicrophone", true},
                                   {"hasCamera", 0},
                                   {"usingPhone", true},
                                   {"phoneName", "Bureau"},
                                   {"phonePin", "4321"},
                                   {"stats", Value::object({{"bw_in", 2048.5}, {"bw_out", "1024"}, {"ping_rtt", 700}})},
                                   {"kssStats", Value::object({{"bw_in", 1}, {"bw_out", 2}, {"ping_rtt", 3000}})},
                                   {"infoTitle", "Prof"},
                                   {"infoCompany", "K"},
                                   {"clientType", "3"}}));
    const User& u = *user;
    EXPECT_EQ(u.id(), 42u);
    EXPECT_EQ(u.displayName(), "Marie Roy");
    EXPECT_EQ(u.pictureURL(), "p.png");
    EXPECT_EQ(u.ip(), "10.0.0.9");
    EXPECT_EQ(u.gender(), EUserGender::FEMALE);
    EXPECT_EQ(u.type(), EUserType::ANIMATOR);
    EXPECT_EQ(u.email(), "m@kel.test");
    EXPECT_EQ(u.state(), EUserState::HAND_UP);
    EXPECT_TRUE(u.usingKel());
    EXPECT_EQ(u.mode(), EUserMode::GHOST);
    EXPECT_EQ(u.rights(), UserRights(true, true, false));
    EXPECT_TRUE(u.hasMicrophone());
    EXPECT_FALSE(u.hasCamera());
    EXPECT_TRUE(u.usingPhone());
    EXPECT_FALSE(u.muted());  // on the telephone with the microphone right
    EXPECT_FALSE(u.isTalking());
    EXPECT_EQ(u.phoneName(), "Bureau");
    EXPECT_EQ(u.phonePin(), "4321");
    EXPECT_EQ(u.stats(), UsersStats(2048.5, 1024, 700));
    EXPECT_EQ(u.connectionStatus(), EUserConnectionStatus::AVERAGE);
    EXPECT_EQ(u.kssStats(), UsersStats(1, 2, 3000));
    EXPECT_EQ(u.jobTitle(), "Prof");
    EXPECT_EQ(u.company(), "K");
    EXPECT_EQ(u.clientType(), EUserClientType::PHONE);
    EXPECT_EQ(u.siteId(), "");
    EXPECT_EQ(u.roomID(), 0u);
}

TEST(User, AbsentAndMistypedMembersReadAsDefaults) {
    kel::test::LogCapture log;
    struct Case {
        const char* what;
        std::vector<Value::Property> members;
        bool (*check)(const User&);
    };
    const Case cases[] = {
        {"no photo", {}, [](const User& u) { return u.pictureURL().empty(); }},
        {"no usingKel", {}, [](const User& u) { return !u.usingKel(); }},
        {"numeric names",
         {{"firstName", 7}, {"email", true}},
         [](const User& u) { return u.firstName().empty() && u.email().empty(); }},
        {"unknown type", {{"type", "chef"}}, [](const User& u) { return u.type() == EUserType::PARTICIPANT; }},
        {"numeric status", {{"status", 2}}, [](const User& u) { return u.state() == EUserState::NORMAL; }},
        {"rights of the wrong type", {{"rights", "all"}}, [](const User& u) { return u.rights() == UserRights(); }},
        {"client type 0",
         {{"clientType", 0}},
         [](const User& u) { return u.clientType() == EUserClientType::DESKTOP; }},
        {"client type 8",
         {{"clientType", 8}},
         [](const User& u) { return u.clientType() == EUserClientType::DESKTOP; }},
        {"client type as a word",
         {{"clientType", "tablet"}},
         [](const User& u) { return u.clientType() == EUserClientType::DESKTOP; }},
        {"telephone without the microphone right",
         {{"usingPhone", true}, {"rights", Value::object({{"camera", true}})}},
         [](const User& u) { return u.muted() && u.rights() == UserRights(false, false, true); }},
        {"no telephone, every right",
         {{"rights", Value::object({{"micro", true}})}},
         [](const User& u) { return u.muted(); }},
        {"statistics of the wrong type",
         {{"stats", Value::object({{"ping_rtt", "slow"}, {"bw_in", Value::null()}})}},
         [](const User& u) { return u.stats() == UsersStats(); }},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.check(*fromObject(userObject(5, c.members)))) << c.what;
    EXPECT_TRUE(log.has("Enum|fromString: 'chef' not matched"));
}

TEST(User, RecordReadAlikeAsObjectOrKeyedArrayAndTheFirstOfARepeatedMemberCounts) {
    const std::vector<Value::Property> members{{"uID", 12},        {"firstName", "Ana"}, {"type", "animateur"},
                                               {"firstName", "Bob"}, {"rights", Value::object({{"camera", true}})},
                                               {"infoCompany", "K"}, {"rights", Value::object({{"micro", true}})}};
    for (const Value& record : {Value::object(members), Value::array({}, members)}) {
        const auto u = fromObject(record);
        EXPECT_EQ(u->id(), 12u);
        EXPECT_EQ(u->firstName(), "Ana");
        EXPECT_EQ(u->type(), EUserType::ANIMATOR);
        EXPECT_EQ(u->rights(), UserRights(false, false, true));
        EXPECT_EQ(u->company(), "K");
        EXPECT_EQ(u->lastName(), "");
    }
}

TEST(User, OnlyAWholeNumberInRangeIsAnId) {
    struct Case {
        Value id;
        std::optional<std::uint32_t> want;
    };
    const Case cases[] = {
        {Value(0), 0u},
        {Value(4294967295.0), 4294967295u},
        {Value("12"), 12u},
        {Value(" 7 "), 7u},
        {Value(-1), std::nullopt},
        {Value(1.5), std::nullopt},
        {Value(4294967296.0), std::nullopt},
        {Value(kNaN), std::nullopt},
        {Value("abc"), std::nullopt},
        {Value(""), std::nullopt},
        {Value(true), std::nullopt},
        {Value::null(), std::nullopt},
        {Value(), std::nullopt},
    };
    for (const auto& c : cases) {
        User u;
        EXPECT_EQ(u.setProperties(userObject(c.id, {{"firstName", "A"}})), c.want.has_value()) << c.id.debugString();
        EXPECT_EQ(u.id(), c.want.value_or(0)) << c.id.debugString();
        // Nothing is taken from an object that the model will not keep.
        if (!c.want) {
            EXPECT_EQ(u.firstName(), "");
        }
    }
    User u;
    EXPECT_FALSE(u.setProperties(Value::null()));
    EXPECT_TRUE(u.usingKel());
}

TEST(User, RoundTripBands) {
    struct Step {
        double ping;
        std::uint32_t want;
    };
    const Step steps[] = {{499, EUserConnectionStatus::GOOD},    {500, EUserConnectionStatus::AVERAGE},
                          {999, EUserConnectionStatus::AVERAGE}, {1000, EUserConnectionStatus::POOR},
                          {1e12, EUserConnectionStatus::POOR},   {0, EUserConnectionStatus::GOOD},
                          {250.5, EUserConnectionStatus::GOOD}};
    User u;
    for (const auto& s : steps) {
        (void)u.updateStats(1, 1, s.ping);
        EXPECT_EQ(u.connectionStatus(), s.want) << s.ping;
    }
}

TEST(User, NegativeOrNaNRoundTripKeepsTheStatusInsteadOfWrappingToPoor) {
    // Statistics stay reals on every path, the record's constructor included.
    const UsersStats stats(-1, 2.5, -20);
    EXPECT_EQ(stats.ping_rtt, -20);
    EXPECT_EQ(stats.bw_out, 2.5);
    User u;
    (void)u.updateStats(stats.bw_in, stats.bw_out, stats.ping_rtt);
    EXPECT_EQ(u.connectionStatus(), EUserConnectionStatus::GOOD);
    (void)u.updateStats(1, 1, 1200);
    for (const double ping : {-1.0, kNaN, -5000.0}) {
        (void)u.updateStats(2, 2, ping);
        EXPECT_EQ(u.connectionStatus(), EUserConnectionStatus::POOR) << ping;
    }
}

TEST(User, TalkingStartsFalseSoTheFirstTalkingReportIsHeard) {
    const auto u = fromObject(userObject(6, {{"usingPhone", true}}));
    EXPECT_FALSE(u->isTalking());
    EventRecorder r;
    r.watch(*u);
    u->setIsTalking(true);
    EXPECT_EQ(r.take(), (std::vector<std::string>{"User.Talking 6"}));
}

TEST(User, StatisticsAndRightsFireOnlyWhatChanged) {
    User u;
    u.setId(3);
    EventRecorder r;
    r.watch(u);
    (void)u.updateStats(0, 0, 0);
    (void)u.updateRights(std::nullopt, std::nullopt, std::nullopt);
    (void)u.updateRights(false, false, false);
    EXPECT_TRUE(r.take().empty());

    (void)u.updateStats(10, 0, 0);  // same band
    (void)u.updateStats(10, 0, 600);
    (void)u.updateStats(10, 0, 600);
    (void)u.updateStats(kNaN, 0, 600);
    (void)u.updateStats(kNaN, 0, 600);  // not-a-number repeated is no change
    EXPECT_EQ(r.take(), (std::vector<std::string>{"User.ConnectionStats 3", "User.ConnectionStats 3",
                                                  "User.ConnectionStatus 3", "User.ConnectionStats 3"}));

    (void)u.updateRights(std::nullopt, true, std::nullopt);
    (void)u.updateRights(true, false, true);
    EXPECT_EQ(r.take(),
              (std::vector<std::string>{"User.RightMicrophone 3", "User.RightsChanged 3", "User.RightAnnotation 3",
                                        "User.RightMicrophone 3", "User.RightCamera 3", "User.RightsChanged 3"}));
}

TEST(User, CopyFiresEachEventAtItsStep) {
    User kept;
    ASSERT_TRUE(
        kept.setProperties(userObject(9, {{"usingPhone", true}, {"rights", Value::object({{"micro", true}})}})));
    kept.setSiteId("site-9");
    kept.updateRoom(4);
    kept.setIsTalking(true);
    const auto sent = fromObject(userObject(9, {{"firstName", "Léa"},
                                                {"ip", "10.1.1.1"},
                                                {"type", "animateur"},
                                                {"photo", "new.png"},
                                                {"status", "away"},
                                                {"userMode", "ghost"},
                                                {"rights", Value::object({{"annotations", 1}, {"camera", 1}})},
                                                {"hasCamera", true},
                                                {"phoneName", "Cell"},
                                                {"stats", Value::object({{"ping_rtt", 1500}})},
                                                {"kssStats", Value::object({{"bw_in", 5}})},
                                                {"infoTitle", "T"},
                                                {"infoCompany", "C"},
                                                {"clientType", 5}}));
    EventRecorder r;
    r.watch(kept);
    EXPECT_TRUE(kept.updateFrom(*sent));
    EXPECT_EQ(r.take(), (std::vector<std::string>{
                            "User.TypeChanged 9", "User.StateChanged 9", "User.RightAnnotation 9",
                            "User.RightMicrophone 9", "User.RightCamera 9", "User.RightsChanged 9",
                            "User.Talking 9",  // leaving the telephone ends the talking first
                            "User.PhoneUsage 9", "User.Muted 9", "User.ConnectionStats 9", "User.ConnectionStatus 9"}));
    EXPECT_TRUE(kept.muted());
    EXPECT_EQ(kept.firstName(), "Léa");
    EXPECT_EQ(kept.ip(), "10.1.1.1");
    EXPECT_EQ(kept.pictureURL(), "new.png");
    EXPECT_EQ(kept.mode(), EUserMode::GHOST);
    EXPECT_TRUE(kept.hasCamera());
    EXPECT_EQ(kept.phoneName(), "Cell");
    EXPECT_EQ(kept.kssStats(), UsersStats(5, 0, 0));
    EXPECT_EQ(kept.jobTitle(), "T");
    EXPECT_EQ(kept.company(), "C");
    EXPECT_EQ(kept.clientType(), EUserClientType::WEBMODULE);
    // What the client assigned stays.
    EXPECT_EQ(kept.siteId(), "site-9");
    EXPECT_EQ(kept.roomID(), 4u);

    // The same record again changes nothing.
    EXPECT_TRUE(kept.updateFrom(*sent));
    EXPECT_TRUE(r.take().empty());

    // Back on the telephone with the microphone right: only now unmuted.
    const auto phone =
        fromObject(userObject(9, {{"type", "animateur"},
                                  {"status", "away"},
                                  {"usingPhone", true},
                                  {"rights", Value::object({{"annotations", 1}, {"micro", 1}, {"camera", 1}})},
                                  {"stats", Value::object({{"ping_rtt", 1500}})}}));
    EXPECT_TRUE(kept.updateFrom(*phone));
    EXPECT_EQ(r.take(), (std::vector<std::string>{"User.RightMicrophone 9", "User.RightsChanged 9", "User.PhoneUsage 9",
                                                  "User.Muted 9"}));
}

TEST(User, TelephoneTalkingAndRoom) {
    User u;
    u.setId(1);
    EventRecorder r;
    r.watch(u);
    u.setUsingPhone(false);
    u.setIsTalking(false);
    u.setMuted(true);
    EXPECT_TRUE(r.take().empty());

    u.setUsingPhone(true);
    u.setIsTalking(true);
    u.setMuted(false);
    u.setUsingPhone(false);
    EXPECT_EQ(r.take(), (std::vector<std::string>{"User.PhoneUsage 1", "User.Talking 1", "User.Muted 1",
                                                  "User.Talking 1", "User.PhoneUsage 1"}));

    u.updateRoom(4);
    EXPECT_EQ(u.roomID(), 4u);
    EXPECT_EQ(u.type(), EUserType::PARTICIPANT);
    u.updateRoom(4, EUserType::ANIMATOR);
    u.updateRoom(5, EUserType::ANIMATOR);
    EXPECT_EQ(u.roomID(), 5u);
    EXPECT_EQ(r.take(), (std::vector<std::string>{"User.TypeChanged 1"}));
}

TEST(User, SettersKeepValuesInRange) {
    kel::test::LogCapture log;
    User u;
    u.setType(9);
    u.setState(0);
    u.setMode(3);
    u.setGender(5);
    u.setClientType(12);
    EXPECT_EQ(u.type(), EUserType::PARTICIPANT);
    EXPECT_EQ(u.state(), EUserState::NORMAL);
    EXPECT_EQ(u.mode(), EUserMode::NORMAL);
    EXPECT_EQ(u.gender(), EUserGender::MALE);
    EXPECT_EQ(u.clientType(), EUserClientType::DESKTOP);
    EXPECT_EQ(log.of("Enum").size(), 5u);
    u.setClientType(EUserClientType::SERVICE);
    EXPECT_EQ(u.clientType(), EUserClientType::SERVICE);
}

TEST(User, AListenerMayDestroyTheRecordMidCopy) {
    auto kept = std::make_unique<User>();
    kept->setId(2);
    const auto sent = fromObject(userObject(2, {{"type", "animateur"}, {"status", "busy"}}));
    int states = 0;
    kept->addEventListener(
        UserEvent::TYPE_CHANGED,
        platform::events::Listener::of(&states, nullptr, [&](platform::events::Event&) { kept.reset(); }));
    kept->addEventListener(
        UserEvent::STATE_CHANGED,
        platform::events::Listener::of(&states, nullptr, [&](platform::events::Event&) { ++states; }));
    User* raw = kept.get();
    EXPECT_FALSE(raw->updateFrom(*sent));
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(states, 0);
}

TEST(User, UnloadDropsEveryListener) {
    User u;
    EventRecorder r;
    r.watch(u);
    u.unload();
    u.setType(EUserType::ANIMATOR);
    EXPECT_TRUE(r.take().empty());
    EXPECT_FALSE(u.hasEventListener(UserEvent::TYPE_CHANGED));
}

TEST(User, PropertiesByNameForFilters) {
    const auto u = fromObject(userObject(8, {{"status", "away"}, {"firstName", "Zoé"}}));
    u->updateRoom(3);
    EXPECT_EQ(u->property("roomID"), Value(3));
    EXPECT_EQ(u->property("state"), Value(EUserState::AWAY));
    EXPECT_EQ(u->property("firstName"), Value("Zoé"));
    EXPECT_EQ(u->property("isTalking"), Value(false));
    EXPECT_FALSE(u->property("rights").has_value());
    EXPECT_FALSE(u->property("nothing").has_value());
}
