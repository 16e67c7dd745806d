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
#include "core/sync/module/users/UsersEvent.h"
#include "core/sync/module/users/FakeUsers.h"

using core::sync::activity::Activity;
using core::sync::activity::ActivityRecordStatus;
using core::sync::activity::ERecordBehavior;
using core::sync::activity::events::ActivityEvent;
using core::sync::activity::events::ActivityRecordStatusEvent;
using core::sync::module::users::EUserType;
using kel::test::FakeUsers;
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
        auto model = std::make_unique<FakeUsers>(kMe);
        users = model.get();
        activity = std::make_unique<Activity>(std::move(model));
        recorder.listen(*activity, {ActivityEvent::ANIMATOR_CHANGED, ActivityEvent::VIDEOMEETING,
                                    ActivityEvent::VIDEOSURVEILLANCE, ActivityEvent::BREAKOUT});
    }
    std::uint32_t typeOf(std::uint32_t id) const { return users->record(id)->userType; }
    std::uint32_t roomOf(std::uint32_t id) const { return users->record(id)->room; }

    FakeUsers* users;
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
    users->addSilently(20, EUserType::ANIMATOR);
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
    users->addSilently(20);                          // listed participant: becomes an animator
    users->addSilently(21, EUserType::PRESENTER);    // listed presenter: keeps its type
    users->addSilently(22);                          // not listed: parked in room 3
    users->addSilently(23, EUserType::ANIMATOR, 3);  // already parked: left alone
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
    EXPECT_EQ(users->visible(), (std::vector<std::uint32_t>{kMe, 20, 21}));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"Activity.BreakOut false->true"}));
}

TEST_F(ActivityTest, updatingTheRoomFiresTheBreakOutAgainWithBothValuesTrue) {
    users->addSilently(20);
    users->addSilently(21);
    activity->activateBreakOut(2, {kMe});
    // Same room, new list: 20 was parked and comes in as an animator; a participant already in
    // the room becomes an animator too, the local user never does.
    users->updateRoom(21, 2, 0);
    activity->activateBreakOut(2, {kMe, 20, 21});
    EXPECT_EQ(typeOf(20), EUserType::ANIMATOR);
    EXPECT_EQ(typeOf(21), EUserType::ANIMATOR);
    EXPECT_EQ(typeOf(kMe), EUserType::PARTICIPANT);
    EXPECT_EQ(users->visible(), (std::vector<std::uint32_t>{kMe, 20, 21}));

    // Another room: the local user follows, a user no longer listed is parked in room 6.
    activity->activateBreakOut(5, {kMe, 20});
    EXPECT_EQ(roomOf(kMe), 5u);
    EXPECT_EQ(roomOf(21), 6u);
    EXPECT_EQ(users->visible(), (std::vector<std::uint32_t>{kMe, 20}));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"Activity.BreakOut false->true", "Activity.BreakOut true->true",
                                                       "Activity.BreakOut true->true"}));
}

TEST_F(ActivityTest, theLocalUserLeavesTheVisibleListWhenItsRoomDoesNotListIt) {
    users->addSilently(20);
    activity->activateBreakOut(4, {20});
    EXPECT_EQ(roomOf(kMe), 5u);
    EXPECT_EQ(users->visible(), (std::vector<std::uint32_t>{20}));
}

TEST_F(ActivityTest, aReportedNewcomerOfTheActiveRoomIsMovedIntoIt) {
    activity->activateBreakOut(2, {kMe, 30});
    // A users model that reports a joiner before the room filter applies.
    auto& joiner = users->addSilently(30);
    auto& stranger = users->addSilently(31);
    core::sync::module::users::UsersEvent added(core::sync::module::users::UsersEvent::ADDED, {&joiner, &stranger});
    users->dispatchEvent(added);
    EXPECT_EQ(joiner.room, 2u);
    EXPECT_EQ(stranger.room, 0u);
}

TEST_F(ActivityTest, deactivatingMakesListedUsersParticipantsWithTheRightsGiven) {
    activity->deactivateBreakOut({kMe}, true, true, true);
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_FALSE(users->record(kMe)->camera.has_value());

    users->addSilently(20);
    users->addSilently(21, EUserType::PRESENTER);
    activity->activateBreakOut(2, {kMe, 20});
    activity->setAnimatorID(20);
    users->setType(kMe, EUserType::ANIMATOR);
    activity->deactivateBreakOut({kMe, 20, 21, 99}, true, false, true);

    EXPECT_FALSE(activity->breakOutActive());
    EXPECT_EQ(activity->activeRoom(), 0u);
    EXPECT_EQ(activity->activeRoomUsers(), (std::vector<std::uint32_t>{kMe, 20}));  // kept until the next activation
    EXPECT_EQ(users->visible(), (std::vector<std::uint32_t>{kMe, 20, 21}));
    for (std::uint32_t id : {kMe, 20u, 21u}) {
        const auto* r = users->record(id);
        EXPECT_EQ(r->userType, EUserType::PARTICIPANT) << id;
        EXPECT_EQ(r->camera, true) << id;
        EXPECT_EQ(r->microphone, false) << id;
        EXPECT_EQ(r->annotations, true) << id;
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
