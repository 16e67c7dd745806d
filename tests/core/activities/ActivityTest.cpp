#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/date/DateHelper.h"
#include "core/activities/Activity.h"
#include "core/activities/events/ActivityEvent.h"
#include "core/activities/events/ActivityParticipantEvent.h"
#include "core/activities/events/ActivityRecordEvent.h"

using base::date::DateHelper;
using core::activities::Activity;
using core::activities::ActivityParticipant;
using core::activities::events::ActivityEvent;
using core::activities::events::ActivityParticipantEvent;
using core::activities::events::ActivityRecordEvent;
using core::api::APIActivity;
using core::api::APIActivityRecord;
using core::api::APIActivityUser;
using platform::events::Event;
using platform::events::EventDispatcher;
using platform::events::Listener;

namespace {

APIActivityUser user(const char* id, std::uint32_t type, const char* last = "Roy") {
    APIActivityUser u;
    u.ID = id;
    u.Type = type;
    u.FirstName = "Jean";
    u.LastName = last;
    return u;
}

APIActivityRecord recording(const char* id, const char* title = "R") {
    APIActivityRecord r;
    r.ID = id;
    r.Title = title;
    r.Date = "2024-03-01 10:00:00";
    return r;
}

APIActivity entry(std::uint32_t detailed = 0) {
    APIActivity a;
    a.ID = "a1";
    a.Status = 1;
    a.LastUpdate = "v1";
    a.HasAccess = 1;
    a.Title = "Cours+de+fran%C3%A7ais";
    a.Type = 1;
    a.Date = "2024-03-06 10:15:30";
    a.Detailed = detailed;
    if (detailed) {
        a.Duration = 90;
        a.AudioType = 2;
        a.Description = "Le%C3%A7on+4";
        a.PhoneNumbers = "+1 514 555 0100|Montr%C3%A9al";
        a.PhoneRoomPin = "4321";
        a.PhoneUserPin = "-1";
        a.Users = {user("u1", 2), user("u2", 1), user("u3", 3)};
        a.Records = {recording("r1")};
    }
    return a;
}

std::vector<std::string> ids(const Activity::Participants& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p->id());
    return out;
}

// Every event of the activity (and of its participants and recordings), with the ids carried.
struct Recorder {
    std::vector<std::string> seen;
    void listen(Activity& a) {
        for (const char* t :
             {ActivityEvent::UPDATE, ActivityEvent::AVAILABLE, ActivityEvent::NOT_AVAILABLE, ActivityEvent::PRESENTER,
              ActivityEvent::ACCESS, ActivityEvent::PARTICIPANTS_UPDATED, ActivityEvent::PARTICIPANTS_REMOVED,
              ActivityEvent::PARTICIPANTS_ADDED, ActivityEvent::RECORDS_UPDATED, ActivityEvent::RECORDS_REMOVED,
              ActivityEvent::RECORDS_ADDED}) {
            a.addEventListener(t, Listener::of(this, t, [this](Event& e) {
                                   auto& ae = static_cast<ActivityEvent&>(e);
                                   std::string line = e.type();
                                   if (ae.participants())
                                       for (auto* p : *ae.participants()) line += " " + p->id();
                                   if (ae.records())
                                       for (auto* r : *ae.records()) line += " " + r->id();
                                   seen.push_back(line);
                               }));
        }
        for (const auto& p : a.participants()) child(*p, ActivityParticipantEvent::UPDATE, p->id());
        for (const auto& r : a.records()) child(*r, ActivityRecordEvent::UPDATE, r->id());
    }
    void child(EventDispatcher& d, const char* type, const std::string& id) {
        d.addEventListener(type, Listener::of(this, type, [this, id](Event& e) { seen.push_back(e.type() + " " + id); }));
    }
};

TEST(Activity, aSummaryEntryLeavesTheDetailsAsTheyAre) {
    Activity a(entry(0));
    EXPECT_EQ(a.id(), "a1");
    EXPECT_EQ(a.title(), "Cours de français");
    EXPECT_EQ(a.date(), DateHelper::extractDate("2024-03-06 10:15:30"));
    EXPECT_TRUE(a.hasAccess());
    EXPECT_EQ(a.audioType(), 6u);
    EXPECT_EQ(a.duration(), 0u);
    EXPECT_FALSE(a.phoneNumbers().has_value());
    EXPECT_TRUE(a.participants().empty());

    EXPECT_TRUE(a.updateData(entry(1), true));
    APIActivity later = entry(0);
    later.LastUpdate = "v2";
    later.Description = "ignored";
    later.Users.clear();
    a.updateData(later, true);
    EXPECT_EQ(a.description(), "Leçon 4");
    EXPECT_EQ(a.duration(), 90u);
    EXPECT_EQ(a.audioType(), 2u);
    EXPECT_EQ(a.phoneRoomPin(), "4321");
    EXPECT_EQ(a.participants().size(), 3u);
    EXPECT_EQ(a.records().size(), 1u);
    EXPECT_EQ(a.detailedLastUpdate(), "v2");
}

TEST(Activity, builtFromADetailedEntryHasItsDetailsButIsNotDetailedYet) {
    Activity a(entry(1));
    EXPECT_EQ(ids(a.participants()), (std::vector<std::string>{"u1", "u2", "u3"}));
    EXPECT_EQ(a.presenter()->id(), "u1");
    EXPECT_FALSE(a.detailed());
    EXPECT_EQ(a.detailedLastUpdate(), "");
    EXPECT_FALSE(a.updateData(entry(1), true));
    EXPECT_TRUE(a.detailed());
    EXPECT_EQ(a.detailedLastUpdate(), "v1");
}

TEST(Activity, outOfRangeNumbersAndAbsentPhoneElements) {
    APIActivity e = entry(1);
    e.AudioType = 0;  // no AudioType element
    e.Type = 9;
    Activity a(e);
    EXPECT_EQ(a.audioType(), 1u);
    EXPECT_EQ(a.type(), 1u);

    e.PhoneNumbers.reset();  // absent: kept
    e.PhoneRoomPin = "";     // empty: taken
    a.updateData(e, true);
    EXPECT_EQ(a.phoneNumbers(), "+1 514 555 0100|Montr%C3%A9al");
    EXPECT_EQ(a.phoneRoomPin(), "");
}

TEST(Activity, aFullMergeFiresItsEventsInOrder) {
    Activity a(entry(1));
    Recorder rec;
    rec.listen(a);
    APIActivity e = entry(1);
    e.LastUpdate = "v2";
    e.HasAccess = 0;
    e.Users = {user("u2", 1, "Tremblay"), user("u3", 2), user("u4", 1)};  // u1 dropped, u3 now presenter
    e.Records = {recording("r1", "Nouveau"), recording("r2")};
    EXPECT_TRUE(a.updateData(e, true));
    EXPECT_EQ(rec.seen, (std::vector<std::string>{
                            "Activity.AccessChanged",
                            "ActivityParticipant.Updated u2",
                            "ActivityParticipant.Updated u3",
                            "Activity.ParticipantsAdded u4",
                            "Activity.ParticipantsUpdated u2 u3",
                            "Activity.ParticipantsRemoved u1",
                            "Activity.PresenterChanged",
                            "ActivityRecord.Updated r1",
                            "Activity.RecordsAdded r2",
                            "Activity.RecordsUpdated r1",
                            "Activity.Updated",
                        }));
    EXPECT_EQ(ids(a.participants()), (std::vector<std::string>{"u2", "u3", "u4"}));
    EXPECT_EQ(a.getParticipantIndex("u4"), 2);
    EXPECT_EQ(a.getParticipant("u1"), nullptr);
}

TEST(Activity, theSameEntryTwiceChangesNothingTheSecondTime) {
    Activity a(entry(1));
    a.updateData(entry(1), true);
    Recorder rec;
    rec.listen(a);
    EXPECT_FALSE(a.updateData(entry(1), true));
    EXPECT_TRUE(rec.seen.empty());
}

TEST(Activity, thePresenterBecomingAnAnimatorLeavesNone) {
    Activity a(entry(1));
    Recorder rec;
    rec.listen(a);
    APIActivity e = entry(1);
    e.Users[0].Type = 3;
    EXPECT_TRUE(a.updateData(e, true));
    EXPECT_EQ(a.presenter(), nullptr);
    EXPECT_EQ(std::count(rec.seen.begin(), rec.seen.end(), "Activity.PresenterChanged"), 1);
}

TEST(Activity, aDroppedParticipantIsUnloadedBeforeItIsReportedAndNothingElseFires) {
    Activity a(entry(1));
    Recorder rec;
    rec.listen(a);
    ActivityParticipant* dropped = a.getParticipant("u2");
    bool listenedWhenReported = true;
    std::string idWhenReported;
    a.addEventListener(ActivityEvent::PARTICIPANTS_REMOVED, Listener::of(&rec, &dropped, [&](Event& e) {
                           auto* p = static_cast<ActivityEvent&>(e).participants()->front();
                           listenedWhenReported = p->hasEventListener(ActivityParticipantEvent::UPDATE);
                           idWhenReported = p->id();
                       }));
    dropped->addEventListener(ActivityParticipantEvent::UPDATE, Listener::of(&rec, nullptr, [](Event&) {}));
    APIActivity e = entry(1);
    e.Users.erase(e.Users.begin() + 1);
    EXPECT_FALSE(a.updateData(e, true));
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"Activity.ParticipantsRemoved u2"}));
    EXPECT_FALSE(listenedWhenReported);
    EXPECT_EQ(idWhenReported, "u2");
}

TEST(Activity, aParticipantListedTwiceIsAddedOnce) {
    APIActivity e = entry(1);
    e.Users = {user("u1", 1, "Roy"), user("u1", 1, "Gagnon")};
    Activity a(e);
    ASSERT_EQ(a.participants().size(), 1u);
    EXPECT_EQ(a.participants()[0]->lastName(), "Gagnon");
}

TEST(Activity, endDateAddsTheLengthToTheStartingMinute) {
    Activity a(entry(1));  // 10:15:30, 90 minutes
    EXPECT_EQ(a.endDate(), DateHelper::extractDate("2024-03-06 11:45:00"));
    APIActivity late = entry(1);
    late.Date = "2024-03-06 23:30:00";
    a.updateData(late, true);
    EXPECT_EQ(a.endDate(), DateHelper::extractDate("2024-03-07 01:00:00"));
}

TEST(Activity, availabilityFiresOnlyOnAChange) {
    Activity a(entry(0));
    Recorder rec;
    rec.listen(a);
    a.setAvailability(true);
    a.setAvailability(false);
    a.setAvailability(false);
    a.setAvailability(true);
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"Activity.NotAvailable", "Activity.Available"}));
}

TEST(Activity, unloadReleasesParticipantsAndRecordings) {
    Activity a(entry(1));
    ActivityParticipant* p = a.getParticipant("u1");
    p->addEventListener(ActivityParticipantEvent::UPDATE, Listener::of(&a, nullptr, [](Event&) {}));
    a.unload();
    EXPECT_TRUE(a.participants().empty());
    EXPECT_TRUE(a.records().empty());
    EXPECT_EQ(a.getRecord("r1"), nullptr);
}

TEST(Activity, aListenerThatDestroysTheActivityEndsTheMergeSafely) {
    auto a = std::make_unique<Activity>(entry(1));
    a->addEventListener(ActivityEvent::PARTICIPANTS_ADDED, Listener::of(&a, nullptr, [&](Event&) { a.reset(); }));
    APIActivity e = entry(1);
    e.Users.push_back(user("u9", 1));
    e.Records.push_back(recording("r9"));
    a->updateData(e, true);
    EXPECT_EQ(a, nullptr);
}

TEST(Activity, anUndecodableTitleSpoilsOnlyItself) {
    APIActivity e = entry(1);
    e.Title = "Caf%E9+100%";
    Activity a(e);
    EXPECT_EQ(a.title(), "Caf%E9 100%");
    EXPECT_EQ(a.description(), "Leçon 4");
    EXPECT_EQ(a.participants().size(), 3u);
}

}  // namespace
