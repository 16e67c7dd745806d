/*
 * Drives the Users model with the events that server calls become and compares, as text lines,
 * what the model and its users report. The fixture builds a model holding the local user alone and
 * attaches it to a dispatcher standing for the server; call() reads a call and fires it there, and
 * the recorder writes lines such as "Users.Added 30". Tests mostly begin with start(), which
 * populates the list, watches its users and throws away the lines so far. Each take() then returns
 * the lines since the previous one, so both order and absence are checked. A model event with no
 * ids after its name had an empty list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/EventRecorder.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "core/sync/module/users/UsersEvent.h"
#include "support/LogCapture.h"

using namespace core::sync::module::users;
using kel::test::EventRecorder;
using kel::test::userObject;
using platform::Value;
using platform::events::Event;
using platform::events::Listener;
using Lines = std::vector<std::string>;

namespace {

constexpr std::uint32_t kMe = 10;

// The default first name follows the id, so user 20 is "P20" and lookups and listeners can tell
// records apart by name.
Value person(std::uint32_t id, std::vector<Value::Property> members = {}) {
    members.insert(members.begin(), {"firstName", "P" + std::to_string(id)});
    return userObject(id, std::move(members));
}
Value presenter(std::uint32_t id) { return person(id, {{"type", "presentateur"}}); }
Value animator(std::uint32_t id) { return person(id, {{"type", "animateur"}}); }

// The id must equal the one given to the model, which is how the model finds its local user. The
// site id and picture are set so that a test can see which of them a population overwrites.
std::unique_ptr<UserCurrent> localUser() {
    auto me = std::make_unique<UserCurrent>();
    me->setId(kMe);
    me->setSiteId("site");
    me->setPictureURL("profile.png");
    return me;
}

std::vector<std::uint32_t> idsOf(const std::vector<IUser*>& users) {
    std::vector<std::uint32_t> ids;
    for (const auto* u : users) ids.push_back(u->id());
    return ids;
}

// The model as the session sees it: created with the local user alone and fed through a plain
// producer with the events that the server calls become.
class UsersTest : public ::testing::Test {
protected:
    UsersTest() { make(std::make_unique<Users>(records(localUser()), kMe)); }

    // Pushes the record instead of using a braced list, since an initializer list copies its
    // elements and a unique_ptr cannot be copied.
    static Users::Records records(std::unique_ptr<User> user) {
        Users::Records r;
        r.push_back(std::move(user));
        return r;
    }
    void make(std::unique_ptr<Users> model) {
        owned = std::move(model);
        // A plain alias of the owned model. A test that resets the owner must clear this pointer
        // as well.
        users = owned.get();
        users->addDataSource(&server);
        recorder.listenModel(*users);
    }
    // A server call, read as the controller reads it and fired on the producer.
    void call(std::string_view name, std::vector<Value> args) {
        auto event = UsersDataEvent::fromCall(name, args, kMe, channel);
        // A failed assertion leaves only this helper, not the test that called it; it keeps an
        // empty optional from being dereferenced below.
        ASSERT_TRUE(event) << name;
        server.dispatchEvent(*event);
    }
    void populate(std::vector<Value> list, std::vector<Value> second = {}) {
        call("initAllUsers", {Value::array(std::move(list)), Value::array(std::move(second)), Value::array()});
    }
    // The first population of kMe and the given users, watched from then on.
    void start(std::vector<Value> list) {
        // Lists the local user too, so the first population also fills its record; its first name
        // becomes "P10".
        list.insert(list.begin(), person(kMe));
        populate(std::move(list));
        // Watching comes after the population because the users must be in the model first. The
        // take() then drops the lines of the set-up.
        recorder.watchAll(*users);
        recorder.take();
    }
    // The users that pass the filters, whereas everyone() below also gives the hidden ones.
    std::vector<std::uint32_t> visible() const { return idsOf(users->getAll()); }
    std::vector<std::uint32_t> everyone() const { return idsOf(users->all()); }
    // Looks past the filters and dereferences the result, so the id must be one the model holds.
    IUser& user(std::uint32_t id) const { return *users->get(id, false); }

    kel::test::LogCapture log;
    EventRecorder recorder;
    platform::events::EventDispatcher server;
    base::log::ConsoleChannelORU channel{"KelSync"};
    // Declared after the recorder and the server, so the model is destroyed before them and can
    // still report its last events while they exist.
    std::unique_ptr<Users> owned;
    Users* users = nullptr;
};

}  // namespace

TEST_F(UsersTest, theFirstPopulationOnlyReportsTheListAndKeepsTheLocalRecord) {
    // Taken before the population, to show further down that the same object is filled in place
    // and not replaced.
    IUserCurrent* me = users->myUser();
    recorder.watch(*me);
    EXPECT_FALSE(users->populated());
    populate({person(20), person(kMe, {{"type", "animateur"}})}, {person(21)});
    // No Added line appears, as the first population reports the list as a whole. The local user
    // keeps its first place although 20 was sent before it.
    EXPECT_EQ(recorder.take(), (Lines{"User.TypeChanged 10", "Users.Populated 10 20 21"}));
    EXPECT_TRUE(users->populated());
    EXPECT_EQ(users->myUser(), me);
    EXPECT_EQ(everyone(), (std::vector<std::uint32_t>{kMe, 20, 21}));
    EXPECT_EQ(me->firstName(), "P10");
    EXPECT_EQ(me->pictureURL(), "");  // the server's, although it has none
    EXPECT_EQ(me->siteId(), "site");
}

TEST_F(UsersTest, aLaterPopulationIsTheWholeList) {
    start({person(20), person(21), person(22)});
    // After a reconnection: 20 is sent again with a new state, 21 and the local user are missing,
    // 23 joined meanwhile.
    populate({person(20, {{"status", "hand"}}), person(23), person(22)});
    // The new user and the updates come first, with 21 still in the list; then 21 leaves, and a
    // last Populated closes the batch. The local user stays although it was not sent, and 23 goes
    // to the end although it was sent before 22.
    EXPECT_EQ(recorder.take(),
              (Lines{"User.StateChanged 20", "Users.Added 23", "Users.Updated 20 22", "Users.Populated 10 20 21 22 23",
                     "Users.Removed 21", "Users.Populated 10 20 22 23", "Users.Populated 10 20 22 23"}));
    EXPECT_EQ(everyone(), (std::vector<std::uint32_t>{kMe, 20, 22, 23}));

    // Everyone listed again: nothing leaves.
    populate({person(kMe), person(20, {{"status", "hand"}}), person(22), person(23)});
    // Updated follows the order of the model's list. With nobody new and nobody gone, a single
    // Populated is enough.
    EXPECT_EQ(recorder.take(), (Lines{"Users.Updated 10 20 22 23", "Users.Populated 10 20 22 23"}));
}

TEST_F(UsersTest, aKnownUserSentAgainIsUpdatedNotAdded) {
    start({person(20)});
    call("addUser", {person(30)});
    call("addUser", {person(20, {{"type", "animateur"}})});
    call("replaceUser", {person(20, {{"status", "busy"}})});
    // A copy covers the whole record. The third call gives no type, so 20 goes back from animator
    // to participant and TypeChanged fires again beside StateChanged. Updates alone do not bring a
    // Populated line, unlike the arrival of 30.
    EXPECT_EQ(recorder.take(),
              (Lines{"Users.Added 30", "Users.Populated 10 20 30", "User.TypeChanged 20", "Users.Updated 20",
                     "User.TypeChanged 20", "User.StateChanged 20", "Users.Updated 20"}));
}

TEST_F(UsersTest, removalsReportEveryRemovedUserVisibleOrNot) {
    start({person(20), person(21), person(22)});
    users->updateRoom(21, 3);
    users->setFilter(UsersFilter("roomID", Value(0)));
    recorder.take();
    std::vector<std::string> seenDuringRemoval;
    // Notes during the event itself whether the record still has its name and its listeners, which
    // the recorder attached in start().
    users->addEventListener(
        UsersEvent::REMOVED, Listener::of(this, nullptr, [&](Event& e) {
            for (auto* u : dynamic_cast<UsersEvent&>(e).users())
                seenDuringRemoval.push_back(u->firstName() +
                                            (u->hasEventListener(UserEvent::TALKING) ? " listened" : " unloaded"));
        }));

    call("removeUser", {99});
    call("removeUser", {21});  // hidden by the room filter
    call("removeUser", {"20"});
    // An unknown id still gives a Removed event, with an empty list. Removing the hidden 21 is
    // reported but brings no Populated, since the visible list did not change; removing 20 does.
    EXPECT_EQ(recorder.take(),
              (Lines{"Users.Removed", "Users.Removed 21", "Users.Removed 20", "Users.Populated 10 22"}));
    // The listeners saw whole records; they were unloaded afterwards.
    EXPECT_EQ(seenDuringRemoval, (Lines{"P21 listened", "P20 listened"}));
    EXPECT_EQ(everyone(), (std::vector<std::uint32_t>{kMe, 22}));
    // The listener writes to a local vector, and the model reports its users again when the
    // fixture destroys it. Left attached, it would then write to a vector that is gone.
    users->removeListenersOf(this);
}

TEST_F(UsersTest, theLocalUserIsNeverRemoved) {
    start({person(20)});
    IUserCurrent* me = users->myUser();
    call("removeUser", {kMe});
    users->removeMany({kMe, 20});
    users->removeAll();
    // Removing the local user alone gives an empty Removed. In the batch only 20 leaves, and
    // removeAll() finds nobody else to take out.
    EXPECT_EQ(recorder.take(), (Lines{"Users.Removed", "Users.Removed 20", "Users.Populated 10", "Users.Removed"}));
    EXPECT_EQ(users->myUser(), me);
    EXPECT_EQ(everyone(), (std::vector<std::uint32_t>{kMe}));
    EXPECT_EQ(me->firstName(), "P10");
    // The recorder's listeners are still attached, so the record was not unloaded either.
    EXPECT_TRUE(me->hasEventListener(UserEvent::TALKING));
    // Three attempts reached the local user, by call, by batch and by removeAll(), and three lines
    // were logged.
    EXPECT_EQ(log.of("Users").size(), 3u);
}

TEST_F(UsersTest, aRightForAllReachesEveryoneButPresenters) {
    // User 22 already has the microphone, and the lines below hide it behind the room filter.
    start({presenter(20), animator(21), person(22, {{"rights", Value::object({{"micro", true}})}})});
    users->updateRoom(22, 5);
    users->setFilter(UsersFilter("roomID", Value(0)));
    recorder.take();
    call("updateUserRight", {"all", "micro", true});
    // Presenter 20 is left out. User 22 has no event of its own because nothing changed for it,
    // yet the list event names it: that list holds the users reached, changed or not, visible or
    // not.
    EXPECT_EQ(recorder.take(), (Lines{"User.RightMicrophone 10", "User.RightsChanged 10", "User.RightMicrophone 21",
                                      "User.RightsChanged 21", "Users.Rights 10 21 22"}));
    EXPECT_FALSE(user(20).rights().microphone);

    call("updateUserRight", {21, "annotations", 1});
    call("updateUserRight", {"21", "camera", 0});
    call("updateUserRight", {99, "camera", 1});
    // The camera right was already off for 21, so only the list event fires. The unknown 99 gives
    // an empty list.
    EXPECT_EQ(recorder.take(), (Lines{"User.RightAnnotation 21", "User.RightsChanged 21", "Users.Rights 21",
                                      "Users.Rights 21", "Users.Rights"}));
    EXPECT_EQ(user(21).rights(), UserRights(true, true, false));
}

TEST_F(UsersTest, telephoneMuteAndTalking) {
    // User 20 starts on the telephone with the microphone right, and 21 starts off it.
    start({person(20, {{"usingPhone", true}, {"rights", Value::object({{"micro", true}})}}), person(21)});
    // The same telephone use with another mute changes nothing.
    call("updateUserPhoneUsage", {20, true, true});
    call("receivePhoneActivity", {20, true});
    // Reads as true again, so nothing changes: the list event fires empty and 20 has no second
    // Talking line.
    call("receivePhoneActivity", {20, 1});
    call("updatePhoneMute", {20, true});
    call("updatePhoneMute", {"21", true});
    // Sends mute as false while leaving the telephone, to show that this value is not the one
    // kept.
    call("updateUserPhoneUsage", {20, false, false});
    call("updateUserPhoneUsage", {21, true, false});
    EXPECT_EQ(recorder.take(), (Lines{"Users.PhoneUsage", "User.Talking 20", "Users.Talking 20", "Users.Talking",
                                      "User.Muted 20", "Users.PhoneMute 20", "Users.PhoneMute",
                                      // leaving the telephone: talking ends, mute becomes true whatever was sent
                                      "User.Talking 20", "User.PhoneUsage 20", "Users.PhoneUsage 20",
                                      "User.PhoneUsage 21", "User.Muted 21", "Users.PhoneUsage 21"}));
    EXPECT_TRUE(user(20).muted());
    EXPECT_FALSE(user(20).isTalking());
    EXPECT_FALSE(user(21).muted());
}

TEST_F(UsersTest, stateAndTypeChangesListOnlyTheUsersTheyChanged) {
    start({person(20), person(21)});
    // Already the state of 20, so the list event fires with nobody in it.
    call("changeUserState", {20, "normal"});
    call("changeUserState", {20, "agree"});
    call("changeParticipantRole", {21, "animateur"});
    // Role words are read without regard to case here, so this is the role 21 already has and no
    // user is listed.
    call("changeParticipantRole", {21, "ANIMATEUR"});
    EXPECT_EQ(recorder.take(), (Lines{"Users.State", "User.StateChanged 20", "Users.State 20", "User.TypeChanged 21",
                                      "Users.Type 21", "Users.Type"}));
    EXPECT_EQ(user(20).state(), EUserState::AGREE);
    EXPECT_EQ(users->getCount(EUserType::ANIMATOR), 1u);
}

TEST_F(UsersTest, statisticsListEveryUserFoundAndApplyTheShorterList) {
    start({person(20), person(21)});
    // The figures for 20 are new, 99 is not in the model, and 21 is sent no figures at all.
    call("updateUsersStats", {Value::array({Value::object({{"uID", 20}, {"stats", Value::object({{"ping_rtt", 600}})}}),
                                            Value::object({{"uID", 99}, {"stats", Value::object({{"ping_rtt", 1}})}}),
                                            Value::object({{"uID", 21}, {"stats", Value::object()}})})});
    call("updateMyStats", {Value::object({{"bw_in", 100}, {"bw_out", 200}, {"ping_rtt", 1200}})});
    // User 21 is in the list event without an event of its own: its figures are all 0, as before.
    // The unknown 99 is left out. ConnectionStatus accompanies the figures here because the ping
    // moved far enough to change it, from 0 to 600 for user 20.
    EXPECT_EQ(recorder.take(),
              (Lines{"User.ConnectionStats 20", "User.ConnectionStatus 20", "Users.ConnectionStats 20 21",
                     "User.ConnectionStats 10", "User.ConnectionStatus 10", "Users.ConnectionStats 10"}));
    EXPECT_EQ(users->myUser()->stats(), UsersStats(100, 200, 1200));

    // More ids than figures: the pairs that exist are applied and the list event still fires.
    UsersDataEvent uneven(UsersDataEvent::CONNECTION_STATS, {}, {20, 21, kMe}, Value::null(),
                          {UsersStats(1, 1, 100), UsersStats(2, 2, 2000)});
    server.dispatchEvent(uneven);
    // The first two ids take the two measures. The local user, third, has none, so it is not
    // listed and keeps its earlier figures.
    EXPECT_EQ(recorder.take(), (Lines{"User.ConnectionStats 20", "User.ConnectionStatus 20", "User.ConnectionStats 21",
                                      "User.ConnectionStatus 21", "Users.ConnectionStats 20 21"}));
    EXPECT_TRUE(log.has("Users|Statistiques: 3 identifiants pour 2 mesures"));
    EXPECT_EQ(users->myUser()->stats(), UsersStats(100, 200, 1200));
}

TEST_F(UsersTest, filtersRebuildTheListInTheOrderOfArrival) {
    start({person(20), person(21)});
    // No user matches this property, so the visible list becomes empty.
    users->setFilter(UsersFilter("nothing", Value(1)));
    users->setFilter(UsersFilter("nothing", Value(1)));
    users->removeFilter(UsersFilter("state"));
    // The first filter empties the list and reports 10, 20 and 21 as removed; the two calls after
    // it add one empty Populated between them. When a filter changes, Populated comes before
    // Removed or Added, the reverse of a plain removal.
    EXPECT_EQ(recorder.take(), (Lines{"Users.Populated", "Users.Removed 10 20 21", "Users.Populated"}));
    // Setting a filter on a property that already has one replaces it, so two calls leave one
    // filter.
    EXPECT_EQ(users->filters().size(), 1u);

    // A filter on the same property only takes the new value.
    users->setFilter(UsersFilter("nothing", Value(2)));
    // Removal goes by the property alone: the value 7 does not match the stored 2, yet the filter
    // goes.
    users->removeFilter(UsersFilter("nothing", Value(7)));
    EXPECT_EQ(recorder.take(), (Lines{"Users.Populated", "Users.Populated 10 20 21", "Users.Added 10 20 21"}));
    EXPECT_TRUE(users->filters().empty());

    // A room change alone reports nothing; the list is rebuilt at the next setFilter(), even when
    // the filter is the same as before.
    users->updateRoom(20, 2);
    users->setFilter(UsersFilter("roomID", Value(0)));
    users->updateRoom(20, 0);
    users->updateRoom(21, 2);
    users->setFilter(UsersFilter("roomID", Value(0)));
    // The second rebuild brings 20 back and drops 21 at once, giving one Populated followed by one
    // Added and one Removed.
    EXPECT_EQ(recorder.take(), (Lines{"Users.Populated 10 21", "Users.Removed 20", "Users.Populated 10 20",
                                      "Users.Added 20", "Users.Removed 21"}));
}

TEST_F(UsersTest, aCopyCanMoveAUserAcrossAFilter) {
    start({person(20, {{"status", "hand"}}), person(21)});
    users->setFilter(UsersFilter("state", Value(EUserState::HAND_UP)));
    recorder.take();
    // No status is sent, so the raised hand goes down and 20 no longer passes the filter.
    call("addUser", {person(20)});
    call("addUser", {person(21, {{"status", "hand"}})});
    // A user that leaves the visible list is reported as removed and not as updated. One that
    // enters it is reported both as added and as updated. Neither was new to the model.
    EXPECT_EQ(recorder.take(),
              (Lines{"User.StateChanged 20", "Users.Removed 20", "Users.Populated", "User.StateChanged 21",
                     "Users.Added 21", "Users.Updated 21", "Users.Populated 21"}));
}

TEST_F(UsersTest, theSameNewUserTwiceInABatchIsAddedOnce) {
    start({});
    // The same id comes in two lists of one call, the second time with another status.
    call("initAllUsers", {Value::array({person(30)}), Value::array({person(30, {{"status", "away"}})}), Value()});
    // The first copy adds the user and the second updates that record, so the later state stays.
    EXPECT_EQ(recorder.take(),
              (Lines{"Users.Added 30", "Users.Updated 30", "Users.Populated 10 30", "Users.Populated 10 30"}));
    EXPECT_EQ(user(30).state(), EUserState::AWAY);
}

TEST_F(UsersTest, lookups) {
    start({presenter(20), animator(21), person(22), animator(23)});
    users->updateRoom(23, 4);
    users->setFilter(UsersFilter("roomID", Value(0)));
    EXPECT_EQ(users->get(23), nullptr);
    EXPECT_EQ(users->get(23, false)->id(), 23u);
    EXPECT_EQ(users->get(99, false), nullptr);
    EXPECT_EQ(users->getBy("firstName", Value("P22"))->id(), 22u);
    EXPECT_EQ(users->getBy("firstName", Value("P23")), nullptr);
    // Positions in the visible list 10, 20, 21, 22 count from 0, so the first animator, 21, is at
    // 2.
    EXPECT_EQ(users->getIndexBy("type", Value(EUserType::ANIMATOR)), 2);
    // In the full list the hidden 23 comes last, at 4, while the visible list gives -1 for it
    // below.
    EXPECT_EQ(users->getIndexBy("firstName", Value("P23"), false), 4);
    EXPECT_EQ(users->getIndex(user(22)), 3);
    EXPECT_EQ(users->getIndex(user(23)), -1);
    EXPECT_EQ(idsOf(users->getAll(EUserType::ANIMATOR)), (std::vector<std::uint32_t>{21}));
    EXPECT_EQ(idsOf(users->getAll(EUserType::ANIMATOR, false)), (std::vector<std::uint32_t>{21, 23}));
    EXPECT_EQ(users->getCount(), 4u);
    // A type of -1 counts users of every type, and false includes the hidden one: 4 visible and 1
    // hidden.
    EXPECT_EQ(users->getCount(-1, false), 5u);
    EXPECT_EQ(users->getCount(EUserType::PARTICIPANT), 2u);
}

TEST(Users, recordsGivenAtCreationAreTakenWithoutEvents) {
    auto other = std::make_unique<User>();
    other->setId(4);
    Users::Records list;
    list.push_back(std::move(other));
    list.push_back(localUser());
    const Users model(std::move(list), kMe);
    // Records keep the order in which they were given; the local user is found by its id and is
    // not moved to the front.
    EXPECT_EQ(idsOf(model.all()), (std::vector<std::uint32_t>{4, kMe}));
    EXPECT_EQ(idsOf(model.getAll()), (std::vector<std::uint32_t>{4, kMe}));
    EXPECT_EQ(model.myUser()->id(), kMe);
    EXPECT_FALSE(model.populated());
    // Only a local-user record can be the local user.
    Users::Records plain;
    plain.push_back(std::make_unique<User>());
    // A record of the plain class does not qualify, whatever id is asked for.
    EXPECT_EQ(Users(std::move(plain), 0).myUser(), nullptr);
    EXPECT_EQ(Users().myUser(), nullptr);
}

TEST_F(UsersTest, unloadReportsAndReleasesEverything) {
    start({person(20), person(21)});
    users->updateRoom(21, 2);
    users->setFilter(UsersFilter("roomID", Value(0)));
    recorder.take();
    users->unload();
    // Unloading reports every user, the local one and the hidden 21 included, and then an empty
    // list.
    EXPECT_EQ(recorder.take(), (Lines{"Users.Removed 10 20 21", "Users.Populated"}));
    EXPECT_EQ(users->myUser(), nullptr);
    EXPECT_FALSE(users->hasEventListener(UsersEvent::REMOVED));
    // Nothing reaches an unloaded model.
    call("addUser", {person(30)});
    users->add(std::make_unique<User>());
    EXPECT_TRUE(users->all().empty());
}

TEST_F(UsersTest, aListenerMayDestroyTheModelInsideAnEvent) {
    start({person(20), person(21)});
    // The model is destroyed while it is still copying records, so the code that fired the event
    // may not touch it after the listener returns.
    user(20).addEventListener(UserEvent::STATE_CHANGED, Listener::of(this, nullptr, [&](Event&) {
                                  owned.reset();
                                  users = nullptr;
                              }));
    populate({person(20, {{"status", "away"}}), person(21, {{"status", "away"}})});
    EXPECT_EQ(users, nullptr);
    // The copy stopped at the first event; the destroyed model reported its users as it went.
    EXPECT_EQ(recorder.take(), (Lines{"User.StateChanged 20", "Users.Removed 10 20 21", "Users.Populated"}));
}

TEST_F(UsersTest, aListenerMayRemoveTheUserWhoseEventItHears) {
    start({person(20), person(21)});
    // A copy reports the type before the state, so removing the user here interrupts it with the
    // new state still to come.
    user(20).addEventListener(UserEvent::TYPE_CHANGED, Listener::of(this, nullptr, [&](Event&) { users->remove(20); }));
    call("addUser", {person(20, {{"type", "animateur"}, {"status", "away"}})});
    // The copy stops reaching the removed record; the batch reports nothing for it.
    EXPECT_EQ(recorder.take(), (Lines{"User.TypeChanged 20", "Users.Removed 20", "Users.Populated 10 21"}));
    EXPECT_EQ(everyone(), (std::vector<std::uint32_t>{kMe, 21}));
}

TEST_F(UsersTest, aBreakOutPlacesEveryoneAndEachNewcomer) {
    // The live activity, with its placement hook, over this model.
    core::sync::activity::Activity activity(*owned);

    start({person(20), person(21), animator(22)});
    // Room 2 takes the local user, 20 and 30, although 30 has not joined yet.
    activity.activateBreakOut(2, {kMe, 20, 30});
    // User 20 becomes animator of the room. The filter then leaves only that room visible, so 21
    // and 22, placed in room 3, are reported as removed.
    EXPECT_EQ(recorder.take(), (Lines{"User.TypeChanged 20", "Users.Populated 10 20", "Users.Removed 21 22"}));
    EXPECT_EQ(user(kMe).type(), EUserType::PARTICIPANT);
    EXPECT_EQ(user(20).type(), EUserType::ANIMATOR);
    EXPECT_EQ(users->roomID(kMe), 2u);
    EXPECT_EQ(users->roomID(21), 3u);
    EXPECT_EQ(users->roomID(22), 3u);

    // A newcomer of the room is placed before the filter is tested, so it is reported; another
    // is parked with the other rooms.
    call("addUser", {person(30)});
    call("addUser", {person(31)});
    // Only 30 is reported. The model holds 31 as well, in room 3 where the filter hides it.
    EXPECT_EQ(recorder.take(), (Lines{"Users.Added 30", "Users.Populated 10 20 30"}));
    EXPECT_EQ(user(30).type(), EUserType::ANIMATOR);
    EXPECT_EQ(users->roomID(31), 3u);
    EXPECT_EQ(visible(), (std::vector<std::uint32_t>{kMe, 20, 30}));

    activity.deactivateBreakOut({20, 30}, true, false, false);
    // The filter is lifted and everyone is back in order of arrival, including 31, which joined
    // unseen.
    EXPECT_EQ(visible(), (std::vector<std::uint32_t>{kMe, 20, 21, 22, 30, 31}));
    EXPECT_EQ(user(30).type(), EUserType::PARTICIPANT);
    EXPECT_TRUE(user(30).rights().camera);
}
