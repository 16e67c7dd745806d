#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "support/LogCapture.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/activity/ERecordBehavior.h"
#include "core/sync/activity/events/ActivityEvent.h"
#include "core/sync/activity/events/ActivityRecordStatusEvent.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersEvent.h"

using core::sync::activity::Activity;
using core::sync::activity::ActivityRecordStatus;
using core::sync::activity::ERecordBehavior;
using core::sync::activity::events::ActivityEvent;
using core::sync::activity::events::ActivityRecordStatusEvent;
using core::sync::module::users::EUserType;
using core::sync::module::users::User;
using core::sync::module::users::UserCurrent;
using core::sync::module::users::UserRights;
using core::sync::module::users::Users;
using core::sync::module::users::UsersEvent;
using platform::Value;
using platform::events::Event;
using platform::events::Listener;

namespace {
constexpr std::uint32_t kMe = 10;

// Every event fired on the activity, as "type old->new".
struct Recorder {
    std::vector<std::string> seen;
    const ActivityEvent* last = nullptr;
    void listen(platform::events::EventDispatcher& d, std::initializer_list<const char*> types) {
        for (const char* t : types)
            d.addEventListener(t, Listener::of(this, t, [this](Event& e) {
                                   if (auto* a = dynamic_cast<ActivityEvent*>(&e)) {
                                       seen.push_back(e.type() + " " + a->oldValue().toString() + "->" +
                                                      a->newValue().toString());
                                   } else {
                                       seen.push_back(e.type());
                                   }
                               }));
    }
};

class ActivityTest : public ::testing::Test {
protected:
    ActivityTest() {
        auto me = std::make_unique<UserCurrent>();
        me->setId(kMe);
        Users::Records records;
        records.push_back(std::move(me));
        model = std::make_unique<Users>(std::move(records), kMe);
        users = model.get();
        activity = std::make_unique<Activity>(*model);
        recorder.listen(*activity, {ActivityEvent::ANIMATOR_CHANGED, ActivityEvent::VIDEOMEETING,
                                    ActivityEvent::VIDEOSURVEILLANCE, ActivityEvent::BREAKOUT});
    }
    // A user joining the session.
    void join(std::uint32_t id, std::uint32_t type = EUserType::PARTICIPANT, std::uint32_t room = 0) {
        auto user = std::make_unique<User>();
        user->setId(id);
        user->setType(type);
        user->updateRoom(room);
        users->add(std::move(user));
    }
    std::uint32_t typeOf(std::uint32_t id) const { return users->get(id, false)->type(); }
    std::uint32_t roomOf(std::uint32_t id) const { return users->roomID(id); }
    // The ids of the filtered list.
    std::vector<std::uint32_t> visible() const {
        std::vector<std::uint32_t> ids;
        for (const auto* user : users->getAll()) ids.push_back(user->id());
        return ids;
    }

    std::unique_ptr<Users> model;
    Users* users;
    std::unique_ptr<Activity> activity;
    Recorder recorder;
};
}  // namespace

TEST_F(ActivityTest, settersFireOnlyWhenTheValueChanges) {
    activity->setVideoMeetingMode(false);
    activity->setVideoSurveillanceMode(false);
    activity->setAnimatorID(-1);
    EXPECT_TRUE(recorder.seen.empty());

    activity->setVideoMeetingMode(true);
    activity->setVideoSurveillanceMode(true);
    activity->setAnimatorID(7);
    activity->setAnimatorID(7);
    activity->setVideoMeetingMode(true);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"Activity.VideoMeetingChanged false->true",
                                                       "Activity.VideoSurveillanceChanged false->true",
                                                       "Activity.AnimatorChanged -1->7"}));
}

TEST_F(ActivityTest, recordBehaviourReadsZeroUntilWrittenAndFallsBackToAuto) {
    kel::test::LogCapture capture;
    EXPECT_EQ(activity->recordModeBehavior(), 0u);
    activity->setRecordModeBehavior(ERecordBehavior::MANUAL);
    EXPECT_EQ(activity->recordModeBehavior(), ERecordBehavior::MANUAL);
    activity->setRecordModeBehavior(3);
    EXPECT_EQ(activity->recordModeBehavior(), ERecordBehavior::AUTO);
    EXPECT_EQ(capture.of("Enum").size(), 1u);
    EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(ActivityTest, animatorIsLookedUpAmongTheVisibleUsers) {
    join(20, EUserType::ANIMATOR);
    EXPECT_EQ(activity->animator(), nullptr);
    activity->setAnimatorID(20);
    ASSERT_NE(activity->animator(), nullptr);
    EXPECT_EQ(activity->animator()->id(), 20u);
    activity->activateBreakOut(2, {kMe});  // the animator is parked outside the room
    EXPECT_EQ(activity->animator(), nullptr);
    activity->setAnimatorID(99);
    EXPECT_EQ(activity->animator(), nullptr);
}

TEST_F(ActivityTest, activatingARoomMovesListedUsersInAndParksTheOthers) {
    join(20);                          // listed participant: becomes an animator
    join(21, EUserType::PRESENTER);    // listed presenter: keeps its type
    join(22);                          // not listed: parked in room 3
    join(23, EUserType::ANIMATOR, 3);  // already parked: left alone
    activity->activateBreakOut(2, {kMe, 20, 21, 99});

    EXPECT_TRUE(activity->breakOutActive());
    EXPECT_EQ(activity->activeRoom(), 2u);
    EXPECT_EQ(activity->activeRoomUsers(), (std::vector<std::uint32_t>{kMe, 20, 21, 99}));
    struct Expect {
        std::uint32_t id, room, type;
    };
    const Expect expected[] = {{kMe, 2, EUserType::PARTICIPANT},
                               {20, 2, EUserType::ANIMATOR},
                               {21, 2, EUserType::PRESENTER},
                               {22, 3, EUserType::PARTICIPANT},
                               {23, 3, EUserType::ANIMATOR}};
    for (const auto& e : expected) {
        EXPECT_EQ(roomOf(e.id), e.room) << e.id;
        EXPECT_EQ(typeOf(e.id), e.type) << e.id;
    }
    EXPECT_EQ(visible(), (std::vector<std::uint32_t>{kMe, 20, 21}));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"Activity.BreakOut false->true"}));
}

TEST_F(ActivityTest, updatingTheRoomFiresTheBreakOutAgainWithBothValuesTrue) {
    join(20);
    join(21);
    activity->activateBreakOut(2, {kMe});
    // Same room, new list: 20 was parked and comes in as an animator; a participant already in
    // the room becomes an animator too, the local user never does.
    users->updateRoom(21, 2, 0);
    activity->activateBreakOut(2, {kMe, 20, 21});
    EXPECT_EQ(typeOf(20), EUserType::ANIMATOR);
    EXPECT_EQ(typeOf(21), EUserType::ANIMATOR);
    EXPECT_EQ(typeOf(kMe), EUserType::PARTICIPANT);
    EXPECT_EQ(visible(), (std::vector<std::uint32_t>{kMe, 20, 21}));

    // Another room: the local user follows, a user no longer listed is parked in room 6.
    activity->activateBreakOut(5, {kMe, 20});
    EXPECT_EQ(roomOf(kMe), 5u);
    EXPECT_EQ(roomOf(21), 6u);
    EXPECT_EQ(visible(), (std::vector<std::uint32_t>{kMe, 20}));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"Activity.BreakOut false->true", "Activity.BreakOut true->true",
                                                       "Activity.BreakOut true->true"}));
}

TEST_F(ActivityTest, theLocalUserLeavesTheVisibleListWhenItsRoomDoesNotListIt) {
    join(20);
    activity->activateBreakOut(4, {20});
    EXPECT_EQ(roomOf(kMe), 5u);
    EXPECT_EQ(visible(), (std::vector<std::uint32_t>{20}));
}

TEST_F(ActivityTest, aNewcomerIsPlacedBeforeTheRoomFilterIsTested) {
    activity->activateBreakOut(2, {kMe, 30, 32});
    std::vector<std::uint32_t> added;
    users->addEventListener(UsersEvent::ADDED, Listener::of(this, nullptr, [&](Event& e) {
                                for (const auto* u : dynamic_cast<UsersEvent&>(e).users()) added.push_back(u->id());
                            }));
    join(30);                      // of the room: moved in as an animator
    join(31);                      // of another room: parked
    join(32, EUserType::PRESENTER);  // of the room: keeps its type
    EXPECT_EQ(roomOf(30), 2u);
    EXPECT_EQ(typeOf(30), EUserType::ANIMATOR);
    EXPECT_EQ(roomOf(31), 3u);
    EXPECT_EQ(typeOf(31), EUserType::PARTICIPANT);
    EXPECT_EQ(roomOf(32), 2u);
    EXPECT_EQ(typeOf(32), EUserType::PRESENTER);
    EXPECT_EQ(added, (std::vector<std::uint32_t>{30, 32}));
    EXPECT_EQ(visible(), (std::vector<std::uint32_t>{kMe, 30, 32}));

    // Outside a break-out newcomers stay where they arrive.
    activity->deactivateBreakOut({}, false, false, false);
    join(33);
    EXPECT_EQ(roomOf(33), 0u);
    EXPECT_EQ(typeOf(33), EUserType::PARTICIPANT);
}

TEST_F(ActivityTest, deactivatingMakesListedUsersParticipantsWithTheRightsGiven) {
    activity->deactivateBreakOut({kMe}, true, true, true);
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(users->myUser()->rights(), UserRights());

    join(20);
    join(21, EUserType::PRESENTER);
    activity->activateBreakOut(2, {kMe, 20});
    activity->setAnimatorID(20);
    users->setType(kMe, EUserType::ANIMATOR);
    activity->deactivateBreakOut({kMe, 20, 21, 99}, true, false, true);

    EXPECT_FALSE(activity->breakOutActive());
    EXPECT_EQ(activity->activeRoom(), 0u);
    EXPECT_EQ(activity->activeRoomUsers(), (std::vector<std::uint32_t>{kMe, 20}));  // kept until the next activation
    EXPECT_EQ(visible(), (std::vector<std::uint32_t>{kMe, 20, 21}));
    for (std::uint32_t id : {kMe, 20u, 21u}) {
        const auto* r = users->get(id, false);
        EXPECT_EQ(r->type(), EUserType::PARTICIPANT) << id;
        EXPECT_EQ(r->rights(), UserRights(true, false, true)) << id;
    }
    EXPECT_EQ(roomOf(21), 3u);  // rooms stay as they were
    EXPECT_EQ(recorder.seen.back(), "Activity.BreakOut true->false");
}

TEST_F(ActivityTest, messagesCarryTheSenderAsAUserOrNone) {
    std::vector<core::sync::activity::events::ActivityMessage> got;
    activity->addEventListener(ActivityEvent::MESSAGE, Listener::of(this, nullptr, [&](Event& e) {
                                   auto& a = dynamic_cast<ActivityEvent&>(e);
                                   EXPECT_TRUE(a.oldValue().isNull());
                                   ASSERT_NE(a.message(), nullptr);
                                   got.push_back(*a.message());
                               }));
    activity->messageReceived(nullptr, "bonjour");
    activity->messageReceived(users->myUser(), "salut");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].fromUser, nullptr);
    EXPECT_EQ(got[0].message, "bonjour");
    EXPECT_EQ(got[1].fromUser, users->myUser());
    EXPECT_EQ(got[1].message, "salut");
}

TEST_F(ActivityTest, everyRecordUpdateFiresAndResetsTheStart) {
    auto& status = activity->recordStatus();
    EXPECT_FALSE(status.active());
    int fired = 0;
    base::events::Events::addListener(&status, ActivityRecordStatusEvent::RECORD_UPDATED,
                                      Listener::of(this, nullptr, [&](Event& e) {
                                          EXPECT_EQ(&dynamic_cast<ActivityRecordStatusEvent&>(e).status(), &status);
                                          ++fired;
                                      }));
    status.update(true, 1'700'000'000'000, 12);
    EXPECT_EQ(status.startOffset(), 12u);
    status.update(true);
    status.update(true);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(status.active());
    EXPECT_FALSE(status.startDate().has_value());
    EXPECT_EQ(status.startOffset(), 0u);
}

TEST_F(ActivityTest, unloadReleasesTheUsersAndEveryListener) {
    base::events::Events::addListener(activity.get(), ActivityEvent::BREAKOUT, Listener::of(this, nullptr, [](Event&) {}));
    activity->unload();
    EXPECT_EQ(activity->users(), nullptr);
    EXPECT_TRUE(activity->activeRoomUsers().empty());
    EXPECT_FALSE(base::events::Events::hasListener(activity.get(), ActivityEvent::BREAKOUT));
    // Nothing reaches a released model.
    activity->activateBreakOut(1, {kMe});
    activity->deactivateBreakOut({kMe}, false, false, false);
    EXPECT_EQ(activity->animator(), nullptr);
}
