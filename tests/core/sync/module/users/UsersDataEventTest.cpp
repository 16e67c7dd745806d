/*
 * Turns server calls, each a name and a list of loosely typed arguments, into typed user events
 * through UsersDataEvent::fromCall and checks what comes out. A readable call gives an event whose
 * type, ids, data, records or statistics are compared with the expected ones; a call that cannot
 * be read gives no event. The fixture hands the same local id and log channel to every read, and
 * captures the log so that tests can also compare the lines written on that channel. Those lines
 * add up over a test, so a count covers every read made before it.
 */
#include <gtest/gtest.h>

#include "core/sync/ServerTexts.h"

#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/EventRecorder.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "support/LogCapture.h"

using namespace core::sync::module::users;
using kel::test::userObject;
using platform::Value;

namespace {

// The local user's id, passed to every read. It shows in a result where the call names no user
// itself, as with updateMyStats.
constexpr std::uint32_t kMe = 10;

class UsersDataEventTest : public ::testing::Test {
protected:
    std::optional<UsersDataEvent> read(std::string_view call, std::vector<Value> args) {
        return UsersDataEvent::fromCall(call, args, kMe, channel);
    }
    // The lines written on the controller's channel.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& l : log.of("KelSync")) out.push_back(l.text());
        return out;
    }

    // Declared before the channel, so the capture is already in place when the channel is built
    // and is destroyed after it.
    kel::test::LogCapture log;
    base::log::ConsoleChannelORU channel{"KelSync"};
};

// Keeps the order and any duplicates, so comparing with a plain id list also checks the order in
// which records were read.
std::vector<std::uint32_t> idsOf(const UsersDataEvent::Records& users) {
    std::vector<std::uint32_t> ids;
    for (const auto& u : users) ids.push_back(u->id());
    return ids;
}

}  // namespace

TEST_F(UsersDataEventTest, oneUserCallsCarryTheIdAndTheirValue) {
    struct Case {
        const char* call;
        std::vector<Value> args;
        const char* type;
        std::uint32_t id;
        Value data;
    };
    // Ids may come as numbers or as numeric text: "8" is read as 8. Unknown or absent values fall
    // back instead of refusing the call: the role "boss" becomes PARTICIPANT, a missing state
    // becomes NORMAL and a missing talking flag becomes false.
    const Case cases[] = {
        {"removeUser", {Value(7)}, UsersDataEvent::REMOVE, 7, Value::null()},
        {"removeUser", {Value("8")}, UsersDataEvent::REMOVE, 8, Value::null()},
        {"changeParticipantRole", {Value(7), Value("Animateur")}, UsersDataEvent::TYPE, 7, Value(EUserType::ANIMATOR)},
        {"changeParticipantRole", {Value(7), Value("boss")}, UsersDataEvent::TYPE, 7, Value(EUserType::PARTICIPANT)},
        {"changeUserState",
         {Value(7), Value("notUnderstand")},
         UsersDataEvent::STATE,
         7,
         Value(EUserState::NOT_UNDERSTAND)},
        {"changeUserState", {Value(7)}, UsersDataEvent::STATE, 7, Value(EUserState::NORMAL)},
        {"updateUserPhoneUsage",
         {Value(7), Value(1), Value("")},
         UsersDataEvent::PHONE_USAGE,
         7,
         Value::object({{"usingPhone", true}, {"muted", false}})},
        {"updatePhoneMute", {Value(7), Value("yes")}, UsersDataEvent::MUTE, 7, Value(true)},
        {"updatePhoneMute", {Value(7), Value(0)}, UsersDataEvent::MUTE, 7, Value(false)},
        {"receivePhoneActivity", {Value(7), Value(true)}, UsersDataEvent::TALKING, 7, Value(true)},
        {"receivePhoneActivity", {Value(7)}, UsersDataEvent::TALKING, 7, Value(false)},
    };
    for (const auto& c : cases) {
        const auto e = read(c.call, c.args);
        // Stops the test here when no event came back, since the lines below dereference the
        // optional.
        ASSERT_TRUE(e) << c.call;
        EXPECT_EQ(e->type(), c.type) << c.call;
        EXPECT_EQ(e->userIDs(), (std::vector<std::uint32_t>{c.id})) << c.call;
        EXPECT_EQ(e->data(), c.data) << c.call << " " << e->data().debugString();
        EXPECT_TRUE(e->users().empty());
    }
}

TEST_F(UsersDataEventTest, aCallWithoutAReadableUserIdFiresNothing) {
    // Unreadable ids: a negative, a fraction, plain text, a default value, and 4294967296, which
    // is 2^32 and so one more than a 32-bit unsigned id can hold.
    for (const Value& id : {Value(-3), Value(2.5), Value("x"), Value(), Value(4294967296.0)}) {
        EXPECT_FALSE(read("removeUser", {id})) << id.debugString();
        EXPECT_FALSE(read("updatePhoneMute", {id, Value(true)})) << id.debugString();
        EXPECT_FALSE(read("updateUserRight", {id, Value("camera"), Value(true)})) << id.debugString();
    }
    EXPECT_FALSE(read("addUser", {userObject(Value("n/a"))}));
    EXPECT_FALSE(read("addUser", {}));
    EXPECT_FALSE(read("kickMe", {}));
    EXPECT_EQ(lines().front(), "removeUser: identifiant d'utilisateur illisible; appel ignoré.");
    // Five ids through three calls make 15 refusals, and the three single calls above bring them
    // to 18, which fits one line for each refused call.
    EXPECT_EQ(lines().size(), 18u);
}

// Names are cut to their cap, marked, and one line tells of every cut of the call.
TEST_F(UsersDataEventTest, longNamesAreCutWithOneLine) {
    const std::string huge(1 << 20, 'n');
    // The mark comes on top of the cap: 256 characters are kept and the ellipsis follows as one
    // more.
    const std::string cut = std::string(core::sync::ServerTexts::kMaxNameChars, 'n') + "\u2026";
    const auto e = read("initAllUsers", {Value::array({userObject(1, {{"firstName", huge}, {"lastName", "Roy"}}),
                                                       userObject(2, {{"lastName", huge}, {"phoneName", huge}})})});
    ASSERT_TRUE(e);
    ASSERT_EQ(e->users().size(), 2u);
    EXPECT_EQ(e->users()[0]->firstName(), cut);
    EXPECT_EQ(e->users()[0]->lastName(), "Roy");
    EXPECT_EQ(e->users()[1]->lastName(), cut);
    EXPECT_EQ(e->users()[1]->phoneName(), cut);
    // Three names are too long across the two users, yet one line covers them. It gives the count
    // and describes only the first one met, the firstName of user 1, with its full length of 2^20
    // = 1048576.
    EXPECT_EQ(lines(), (std::vector<std::string>{"initAllUsers: 3 texte(s) trop long(s) coupé(s), dont firstName "
                                                 "(1048576 caractères, maximum 256)"}));
}

TEST_F(UsersDataEventTest, aPopulationReadsItsThreeListsInOrderAndSkipsUsersWithoutId) {
    // The lists may be an array, null or an object vector. Null counts as an empty list, and the
    // fourth argument is not taken for a list of users.
    const auto e =
        read("initAllUsers", {Value::array({userObject(1), userObject(Value(-1)), userObject(2)}), Value::null(),
                              Value::vector(Value::VectorKind::Object, {userObject(3), Value("junk")}),
                              Value(true) /* the break-out state, read by the controller */});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), UsersDataEvent::POPULATE);
    EXPECT_EQ(idsOf(e->users()), (std::vector<std::uint32_t>{1, 2, 3}));
    // List and rank are counted from 1, and the null list keeps its number: the id -1 is second in
    // list 1, and "junk" is second in list 3, not list 2.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "initAllUsers: utilisateur sans identifiant lisible ignoré (liste 1, rang 2).",
                           "initAllUsers: utilisateur sans identifiant lisible ignoré (liste 3, rang 2)."}));

    // When the lists yield no user at all there is no event, rather than a population of nobody.
    EXPECT_FALSE(read("initAllUsers", {Value::array(), Value("none")}));
    // A replaceUser call gives an ADD event, so telling a new user from a known one is left to
    // whoever receives it. The id inside a record may be numeric text too.
    const auto added = read("replaceUser", {userObject(Value("5"), {{"firstName", "E"}})});
    ASSERT_TRUE(added);
    EXPECT_EQ(added->type(), UsersDataEvent::ADD);
    ASSERT_EQ(added->users().size(), 1u);
    EXPECT_EQ(added->users()[0]->firstName(), "E");
}

TEST_F(UsersDataEventTest, statisticsStayRealsPairedWithTheirIds) {
    const auto e = read(
        "updateUsersStats",
        {Value::array({Value::object({{"uID", 4},
                                      {"stats", Value::object({{"bw_in", 10.5}, {"bw_out", "20"}, {"ping_rtt", -3}})}}),
                       Value::object({{"uID", "x"}, {"stats", Value::object()}}), Value::object({{"uID", 6}}),
                       Value::object({{"uID", "7"}, {"stats", Value::object({{"ping_rtt", 4294967297.0}})}})})});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), UsersDataEvent::CONNECTION_STATS);
    // The entry with id "x" and the entry 6 without stats are dropped whole, so ids and figures
    // keep matching by position: 4 goes with the first figures, 7 with the second.
    EXPECT_EQ(e->userIDs(), (std::vector<std::uint32_t>{4, 7}));
    // Figures stay real numbers: "20" is read as 20, -3 is kept, absent ones become 0, and
    // 4294967297 (2^32 + 1) passes without being cut to 32 bits.
    EXPECT_EQ(e->stats(), (std::vector<UsersStats>{UsersStats(10.5, 20, -3), UsersStats(0, 0, 4294967297.0)}));
    // One line for each of the two dropped entries.
    EXPECT_EQ(lines().size(), 2u);

    // The figures are the argument itself, with no uID around them, so the event takes the local
    // id given to fromCall.
    const auto mine = read("updateMyStats", {Value::object({{"bw_in", 1}, {"bw_out", 2}, {"ping_rtt", 3}})});
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->userIDs(), (std::vector<std::uint32_t>{kMe}));
    EXPECT_EQ(mine->stats(), (std::vector<UsersStats>{UsersStats(1, 2, 3)}));
    EXPECT_FALSE(read("updateMyStats", {Value(5)}));
    // The call for several users needs a list; a single object is refused.
    EXPECT_FALSE(read("updateUsersStats", {Value::object()}));
}

TEST_F(UsersDataEventTest, rightsAreNamedOrIgnored) {
    struct Case {
        Value id;
        const char* name;
        Value flag;
        const char* right;  // none: ignored
    };
    // The server's word "micro" becomes "microphone", while "microphone" itself is refused as an
    // incoming name. Case counts as well, so "Camera" is unknown.
    const Case cases[] = {
        {Value("all"), "micro", Value(1), "microphone"}, {Value(3), "annotations", Value(""), "annotations"},
        {Value("3"), "camera", Value("0"), "camera"},    {Value(3), "microphone", Value(true), nullptr},
        {Value(3), "Camera", Value(true), nullptr},      {Value(3), "screen", Value(true), nullptr},
    };
    for (const auto& c : cases) {
        const auto e = read("updateUserRight", {c.id, Value(c.name), c.flag});
        // Checks both ways: a known right must give an event and an unknown one must not.
        ASSERT_EQ(e.has_value(), c.right != nullptr) << c.name;
        if (!e) continue;
        EXPECT_EQ(e->type(), UsersDataEvent::RIGHT);
        // The target travels in the data under "id" instead of the id list, because it may be the
        // word "all", which is no number.
        EXPECT_TRUE(e->userIDs().empty());
        // "all" stays as text, while 3 and "3" both become the number 3.
        EXPECT_EQ(e->data()["id"], c.id.isString() && c.id.asString() == "all" ? c.id : Value(3)) << c.name;
        EXPECT_EQ(e->data()["right"], Value(c.right));
        EXPECT_EQ(e->data()["flag"], Value(c.flag.truthy()));
    }
    EXPECT_TRUE(log.has("KelSync|updateUserRight: droit inconnu 'screen'; appel ignoré."));
}

TEST_F(UsersDataEventTest, noLineQuotesAUsersContactDetails) {
    // Contact details sit beside values such as gender "x" and clientType 99, in records with and
    // without a readable id. Lines may be written about these records, but none may repeat the
    // details.
    const std::vector<Value::Property> secret{
        {"phonePin", "PIN-5501"}, {"ip", "198.51.100.23"}, {"email", "hidden@kel.test"},
        {"gender", "x"},          {"type", "y"},           {"status", "z"},
        {"userMode", "w"},        {"clientType", 99}};
    (void)read("initAllUsers", {Value::array({userObject(Value("bad"), secret), userObject(1, secret)})});
    (void)read("addUser", {userObject(Value(-1), secret)});
    // With no line at all the loop below would pass without having checked anything.
    ASSERT_FALSE(log.lines.empty());
    // Looks at every captured channel, not only the one that lines() picks.
    for (const auto& l : log.lines)
        for (const char* s : {"PIN-5501", "198.51.100.23", "hidden@kel.test"})
            EXPECT_EQ(l.text().find(s), std::string::npos) << l.channel << ": " << l.text();
}
