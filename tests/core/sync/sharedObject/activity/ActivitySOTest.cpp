/*
 * Feeds scripted slot changes to an ActivitySO and compares the events it fires, and the state it
 * leaves behind, with expected text. The fixture builds the object over a call recorder,
 * subscribes to its events and turns them into one line apiece, so a test is mostly a list of
 * slots and a list of lines. Changes enter through connectWith() for a first synchronisation and
 * sync() for later ones; the results land in seen, syncs and documents, or in the shared activity,
 * profile and chat. take() hands over and empties the records, so it separates the setup from the
 * step under test.
 */
#include "core/sync/sharedObject/activity/ActivitySO.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/sync/ChatUsers.h"
#include "core/sync/Fakes.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/appSharing/AppSharingDataEvent.h"
#include "core/sync/module/board/BoardDataEvent.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentsDataEvent.h"
#include "core/sync/module/documents/EDocumentType.h"
#include "core/sync/module/streams/StreamUserData.h"
#include "core/sync/module/streams/StreamsDataEvent.h"
#include "core/sync/module/users/IUser.h"
#include "platform/events/Lifetime.h"
#include "platform/rtmp/StatusEvent.h"
#include "support/LogCapture.h"

using namespace kel::test::chat;
using core::sync::module::appSharing::AppSharingDataEvent;
using core::sync::module::board::BoardDataEvent;
using core::sync::module::documents::Document;
using core::sync::module::documents::DocumentsDataEvent;
using core::sync::module::documents::EDocumentType;
using core::sync::module::streams::StreamsDataEvent;
using core::sync::module::streams::StreamUserData;
using core::sync::sharedObject::activity::ActivitySO;
using kel::test::CallRecorder;
using kel::test::change;
using kel::test::cleared;
using kel::test::removal;
using kel::test::SlotChange;
using platform::Value;
using Lines = std::vector<std::string>;
using Slots = std::vector<SlotChange>;

namespace {

// Sent as s_action and read back as the document's file(). The page turn case sends it again
// unchanged next to s_page.
const char* kFile = "docs/201/rentree.ppt";

// A full description of one document. Only the id and the page vary, so documentSlots("202")
// differs from the default in s_id alone and shares its file.
Slots documentSlots(const std::string& id = "201", unsigned page = 1) {
    return {change("s_id", Value(id)),         change("s_type", Value("ppt")),   change("s_label", Value("Rentrée")),
            change("s_action", Value(kFile)),  change("s_width", Value(800)),    change("s_height", Value(600)),
            change("s_page", Value(page)),     change("s_pages", Value(12)),     change("s_duration", Value(0))};
}

// A stroke of two points, (x, y) and (x + 5, y + 5): the defaults give 10,20 and 15,25. The x and
// y values travel in separate arrays, so a point needs an entry in both.
Value pencil(double x = 10, double y = 20) {
    return Value::object({{"kind", Value("crayon")},
                          {"xPos", Value(0)},
                          {"yPos", Value(0)},
                          {"coordsX", Value::array({Value(x), Value(x + 5)})},
                          {"coordsY", Value::array({Value(y), Value(y + 5)})},
                          {"strokeColor", Value(0xFF0000)},
                          {"strokeWeight", Value(2)}});
}

// A width and height left at 0 stand for a stream that gives no size; the object then announces it
// with the profile's active resolution.
Value stream(const std::string& source, std::uint32_t user, double width = 0, double height = 0) {
    return Value::object({{"source", Value(source)},
                          {"width", Value(width)},
                          {"height", Value(height)},
                          {"userID", Value(user)},
                          {"intercomMode", Value(false)}});
}

// Takes the first list by value, so the caller's list is untouched. The order is kept, a before b,
// and it shows up in the names that the sync events list.
Slots join(Slots a, const Slots& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The activity shared object over a call recorder, its object fed by scripted synchronisations,
// and every event it fires written down as one line.
class ActivitySOTest : public ::testing::Test {
protected:
    ActivitySOTest() {
        // The position in these lists, counted from 1, is what the mediaProfile slots refer to:
        // resolution 2 is 320x240, and quality 2 is 22 KHz with 32768. Values such as 0 or 9 match
        // no entry.
        profile.setVideoResolutions({core::sync::config::MediaProfileConfig::VideoResolution(160, 120),
                                     core::sync::config::MediaProfileConfig::VideoResolution(320, 240)});
        profile.setVideoBandwidths({16384, 32768});
        profile.setAudioRates({11, 22});
        make();
    }

    // A new object in place of the last one, followed by the recorder.
    ActivitySO& make() {
        // The subscriptions go before the object they were made on. The old object is then
        // destroyed before the new one is built, so there are never two of the fixture's objects
        // on the same activity, profile and chat.
        life.release();
        so.reset();
        so = std::make_unique<ActivitySO>(&nc, *users, activity, profile, &chat);
        // Emptied before listening starts, so the records hold events of the new object only.
        take();
        listen(*so);
        return *so;
    }

    // The handlers capture the fixture and write into its members, and life holds their
    // subscriptions. Changing a line's format here means changing the expected texts in the tests
    // below.
    void listen(ActivitySO& target) {
        using D = DocumentsDataEvent;
        for (const char* type : {D::DOCUMENT_ACTIVATED, D::DOCUMENT_PAGE, D::DOCUMENT_VIEWCHANGED})
            life += target.subscribe(type, [this](D& e) {
                std::string line = e.type() + " " + e.document()->id();
                if (e.type() == D::DOCUMENT_PAGE) line += " p" + std::to_string(e.document()->page());
                // Only an event with a zone gets this part, for example "free 20,40 600x400".
                if (const auto& z = e.viewableZone())
                    line += " " + z->mode + " " + platform::numberToString(z->x) + "," +
                            platform::numberToString(z->y) + " " + platform::numberToString(z->width) + "x" +
                            platform::numberToString(z->height);
                seen.push_back(line);
                // Taken last, because the line above it is built from e.document(). The event
                // gives up its document, which lets a test inspect it after the dispatch is over;
                // documents therefore has the same order as the document lines in seen.
                documents.push_back(e.takeDocument());
            });
        for (const char* type : {BoardDataEvent::BOARD_CLEARED, BoardDataEvent::ANNOTATION_UPDATED,
                                 BoardDataEvent::ANNOTATION_REMOVED})
            life += target.subscribe(type, [this](BoardDataEvent& e) {
                std::string line = e.type();
                // The annotation and the id are both optional. An event with neither is written as
                // its type alone, as in "Board.Cleared".
                if (e.annotation()) line += " " + e.annotation()->id();
                if (e.id()) line += " " + *e.id();
                seen.push_back(line);
            });
        using S = StreamsDataEvent;
        for (const char* type : {S::STREAM_ADDED, S::STREAM_REMOVED, S::STREAM_ALLREMOVED})
            life += target.subscribe(type, [this](S& e) {
                std::string line = e.type();
                // An event without data, such as the withdrawal of all streams, leaves just the
                // type on the line.
                if (const auto* d = e.data()) {
                    line += " " + d->id() + (d->audio() ? " audio" : "") + (d->video() ? " video" : "") + " " +
                            std::to_string(d->videoWidth()) + "x" + std::to_string(d->videoHeight());
                    if (d->source()) line += " " + *d->source();
                    // The user, dimmable and intercom parts exist only on StreamUserData. A single
                    // withdrawn track is expected without them, as "Streams.Removed ns_20 video
                    // 160x120", so the cast also tells the two kinds of data apart.
                    if (const auto* u = dynamic_cast<const StreamUserData*>(d))
                        line += " user=" + (u->user() ? std::to_string(u->user()->id()) : std::string("none")) +
                                (u->dimmable() ? " dimmable" : "") + (u->isIntercom() ? " intercom" : "");
                }
                seen.push_back(line);
            });
        for (const char* type : {AppSharingDataEvent::ACTIVATE, AppSharingDataEvent::DEACTIVATE})
            life += target.subscribe(type, [this](AppSharingDataEvent& e) {
                std::string line = e.type();
                // The source decides whether the details are written: a deactivation has none and
                // stays a bare type.
                if (e.source())
                    line += " " + *e.source() + " " + e.instanceID() + " " + e.logFile() + " host=" +
                            std::to_string(e.hostID()) + " control=" + std::to_string(e.controllerID()) +
                            " mode=" + std::to_string(e.rdcMode()) + " " + std::to_string(e.videoWidth()) + "x" +
                            std::to_string(e.videoHeight()) + (e.useJavaApplet() ? " applet" : "") + " " +
                            e.serverPath();
                seen.push_back(line);
            });
        for (const char* type : {ActivitySO::BEFORE_SYNC, ActivitySO::AFTER_SYNC})
            life += target.subscribe(type, [this](platform::rtmp::SyncEvent& e) {
                std::string line = e.type();
                // A change without a name is written by its code, which is how the leading entry
                // of a connect appears as "clear".
                for (const auto& c : e.changeList()) line += " " + (c.name.empty() ? c.code : c.name);
                // Kept apart from seen, so the expected event lists need not mention the two sync
                // markers.
                syncs.push_back(line);
            });
    }

    // Needs a live shared object: after unload() so->so() is null and this must not be called.
    void sync(const Slots& changes) { kel::test::sync(*so->so(), changes); }
    // The first synchronisation of an object that holds these slots.
    void connectWith(Slots slots) {
        // The clear entry has to come first, ahead of the slots it introduces. The list is taken
        // by value so that it can be added to here.
        slots.insert(slots.begin(), cleared());
        sync(slots);
    }
    // Returns the recorded lines and starts all three records afresh. Whatever a test wants from
    // syncs or documents must be read before this call, since both are dropped without being
    // returned.
    Lines take() {
        syncs.clear();
        documents.clear();
        return std::exchange(seen, {});
    }

    // Declaration order matters from here on: the activity and the chat refer to the users, and
    // the object under test refers to most of the members above it. They must be built before it
    // and outlive it.
    CallRecorder nc;
    std::unique_ptr<core::sync::module::users::Users> users = makeUsers();
    core::sync::activity::Activity activity{*users};
    core::sync::config::MediaProfileConfig profile;
    platform::events::EventDispatcher chatSO;
    core::sync::module::chat::Chat chat{&chatSO, *users};
    std::unique_ptr<ActivitySO> so;
    Lines seen, syncs;
    std::vector<std::unique_ptr<Document>> documents;
    // Last, so it is destroyed first: the subscriptions end before the object goes and before the
    // records that the handlers write to.
    platform::events::Lifetime life;
};

// The state straight after construction, before any synchronisation: the shared object exists and
// is set up, but nothing has opened it.
TEST_F(ActivitySOTest, followsSlideSOAtTheConnectionsAddressWithoutConnectingIt) {
    ASSERT_NE(so->so(), nullptr);
    EXPECT_EQ(so->name(), "slideSO");
    EXPECT_EQ(so->remotePath(), nc.uri());
    EXPECT_TRUE(so->persistent());
    EXPECT_FALSE(so->connected());
    EXPECT_TRUE(so->firstSync());
}

// What the first synchronisation after a connect makes of the object's slots.
TEST_F(ActivitySOTest, theObjectsStatusesAreLogged) {
    // Has to exist before the event is dispatched, or the line would not be captured.
    kel::test::LogCapture log;
    platform::rtmp::StatusEvent status(platform::rtmp::StatusEvent::makeInfo("SharedObject.Flush.Failed", "error"));
    so->so()->dispatchEvent(status);
    EXPECT_TRUE(log.has("ActivitySO|$$ onNetStatus $$: netStatus / SharedObject.Flush.Failed")) << log.lines.size();
}

TEST_F(ActivitySOTest, theFirstSynchronisation) {
    struct Case {
        const char* name;
        Slots slots;
        Lines events;
        // The whole AFTER_SYNC line. It shows which slots the object took out of the list:
        // activeBoard and the s_ slots are gone, while the annotation slots and videoMeetingMode
        // remain.
        const char* after;
    };
    // The id -1 is the splash and wb2 is whiteboard page 2, from activeWhiteBoard. In the last
    // case the document slots and a_1 arrive too, yet only the whiteboard and wa_1 are announced,
    // because activeBoard names the whiteboard.
    const std::vector<Case> cases{
        {"no document: the splash", {change("videoMeetingMode", Value(true))}, {"documentActivated -1"},
         "SOAfterSync clear videoMeetingMode"},
        {"the document board without a document: the splash twice",
         {change("activeBoard", Value("tableau"))},
         {"documentActivated -1", "Board.Cleared", "documentActivated -1"},
         "SOAfterSync clear"},
        {"a document with its annotations, the whiteboard's left alone",
         join(join({change("activeBoard", Value("tableau"))}, documentSlots()),
              {change("a_1", pencil()), change("a_count", Value(1)), change("wa_1", pencil())}),
         {"documentActivated 201", "Board.Cleared", "Annotation.Updated a_1"},
         "SOAfterSync clear a_1 a_count wa_1"},
        {"the whiteboard with its annotations",
         join(join({change("activeBoard", Value("tableauBlanc")), change("activeWhiteBoard", Value(2))},
                   documentSlots()),
              {change("a_1", pencil()), change("wa_1", pencil())}),
         {"documentActivated wb2", "Board.Cleared", "Annotation.Updated wa_1"},
         "SOAfterSync clear a_1 wa_1"},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, since the first synchronisation happens only once per
        // connection.
        make();
        connectWith(c.slots);
        EXPECT_EQ(seen, c.events) << c.name;
        // Stops the test here if a marker is absent, as both entries are indexed below.
        ASSERT_EQ(syncs.size(), 2u) << c.name;
        // The BEFORE_SYNC line must name every slot sent, in the order sent, so it is rebuilt from
        // the case itself.
        EXPECT_EQ(syncs[0], "SOBeforeSync clear" + [&] {
            std::string names;
            for (const auto& s : c.slots) names += " " + s.name;
            return names;
        }()) << c.name;
        EXPECT_EQ(syncs[1], c.after) << c.name;
        EXPECT_FALSE(so->firstSync()) << c.name;
    }
}

TEST_F(ActivitySOTest, theSlotDocumentAndTheSplashCarryTheSlotsValues) {
    connectWith(join({change("activeBoard", Value("tableau"))}, documentSlots("201", 3)));
    ASSERT_EQ(documents.size(), 1u);
    const Document& d = *documents[0];
    EXPECT_EQ(d.type(), EDocumentType::PRESENTATION);
    EXPECT_EQ(d.title(), "Rentrée");
    EXPECT_EQ(d.file(), kFile);
    EXPECT_EQ(d.page(), 3u);
    EXPECT_EQ(d.pagesTotal(), 12u);
    EXPECT_EQ(d.width(), 800u);

    // Also empties documents, so the count below is about the new object alone. The reference d
    // points into that list and must not be used after this line.
    make();
    connectWith({});
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]->id(), "-1");
    EXPECT_EQ(documents[0]->extension(), "swf");
    EXPECT_EQ(documents[0]->file(), "documents/splash.swf");
    EXPECT_EQ(documents[0]->width(), 744u);
    EXPECT_EQ(documents[0]->height(), 558u);
}

// The modes come from the object's data at the first synchronisation, listed or not.
TEST_F(ActivitySOTest, theModesAreReadFromTheDataAtTheFirstSynchronisation) {
    // Written straight into the data, so the mode will not be named in the change list that
    // follows.
    so->so()->setProperty("videoSurveillanceMode", Value(1));
    so->so()->setProperty("videoMeetingMode", Value(""));
    // Starts from true, so that the false expected below shows a real change.
    activity.setVideoMeetingMode(true);
    sync({change("other", Value(1))});
    EXPECT_TRUE(activity.videoSurveillanceMode());
    EXPECT_FALSE(activity.videoMeetingMode());
    // Later they follow the changes only.
    so->so()->setProperty("videoSurveillanceMode", Value(false));
    // The data now says false, but the list names only another slot, so the mode keeps its earlier
    // value.
    sync({change("other", Value(2))});
    EXPECT_TRUE(activity.videoSurveillanceMode());
    // Named in the list, the modes are converted to booleans: 0 turns one off and the text "oui"
    // turns the other on.
    sync({change("videoSurveillanceMode", Value(0)), change("videoMeetingMode", Value("oui"))});
    EXPECT_FALSE(activity.videoSurveillanceMode());
    EXPECT_TRUE(activity.videoMeetingMode());
}

// Changes while a document is shown.
TEST_F(ActivitySOTest, theDocumentStep) {
    struct Case {
        const char* name;
        Slots slots;
        Lines events;
    };
    // A page turn takes s_page together with s_action. It clears the board but replays nothing,
    // whereas naming the document board again does replay. The replay goes by number, a_2 before
    // a_10, although a_10 was sent first and would also come first in text order.
    const std::vector<Case> cases{
        {"a page turn", {change("s_page", Value(2)), change("s_action", Value(kFile))},
         {"documentPage 201 p2", "Board.Cleared"}},
        {"the page alone turns nothing", {change("s_page", Value(3))}, {}},
        {"another document", documentSlots("202"), {"documentActivated 202", "Board.Cleared"}},
        {"the document board again: its annotations are replayed", {change("activeBoard", Value("tableau"))},
         {"documentActivated 201", "Board.Cleared", "Annotation.Updated a_2", "Annotation.Updated a_10"}},
        {"other slots beginning s_ are taken out", {change("s_zoom", Value(2))}, {}},
    };
    for (const auto& c : cases) {
        make();
        connectWith(join(join({change("activeBoard", Value("tableau"))}, documentSlots()),
                         {change("a_10", pencil()), change("a_2", pencil())}));
        take();
        sync(c.slots);
        EXPECT_EQ(seen, c.events) << c.name;
    }
    // Reads the last case's synchronisation, so the s_zoom case has to stay at the end of the
    // table.
    EXPECT_EQ(syncs.back(), "SOAfterSync") << "the s_ slots are out of the list";
}

// A change of the shown board replays its annotations when the synchronisation names none.
TEST_F(ActivitySOTest, aSwitchToTheWhiteboardReplaysItsAnnotationsInTheOrderTheyWereDrawn) {
    connectWith(join(join({change("activeBoard", Value("tableau"))}, documentSlots()),
                     {change("wa_10", pencil()), change("wa_count", Value(10)), change("wa_2", pencil()),
                      change("a_1", pencil())}));
    take();
    // No activeWhiteBoard has been sent yet, hence wb0. wa_count shares the prefix but is not
    // replayed as an annotation.
    sync({change("activeBoard", Value("tableauBlanc"))});
    EXPECT_EQ(seen, (Lines{"documentActivated wb0", "Board.Cleared", "Annotation.Updated wa_2",
                           "Annotation.Updated wa_10"}));
    // The replayed slots were not in the synchronisation; they are added to its list, so
    // AFTER_SYNC names them.
    EXPECT_EQ(syncs.back(), "SOAfterSync wa_2 wa_10");

    // The same switch with some of its annotations in the synchronisation decodes only those.
    sync({change("activeBoard", Value("tableau"))});
    take();
    // wa_10 is still in the data, but because wa_2 is named here there is no full replay.
    sync({change("activeBoard", Value("tableauBlanc")), change("activeWhiteBoard", Value(1)),
          change("wa_2", pencil(1, 1))});
    EXPECT_EQ(seen, (Lines{"documentActivated wb1", "Board.Cleared", "Annotation.Updated wa_2"}));
    // Another whiteboard page activates it; the document's annotations stay out.
    take();
    // The whiteboard is still the shown board from the step before, so a new page number is enough
    // to activate wb3.
    sync({change("activeWhiteBoard", Value(3)), change("a_1", pencil())});
    EXPECT_EQ(seen, (Lines{"documentActivated wb3", "Board.Cleared"}));
}

// The view zone of the shown board, with the slot document, never the whiteboard's.
TEST_F(ActivitySOTest, theViewZoneOfTheShownBoard) {
    // The scale multiplies all four numbers: 10,20 becomes 20,40 and 300x200 becomes 600x400, as
    // the event lines show.
    const Value zone = Value::object({{"mode", Value("free")}, {"x", Value(10)}, {"y", Value(20)},
                                      {"width", Value(300)}, {"height", Value(200)}, {"scale", Value(2)}});
    struct Case {
        const char* name;
        const char* board;
        const char* slot;
        Lines events;
    };
    // docView counts only while the document is shown and boardView only while the whiteboard is.
    // Both name document 201 in the event, even with the whiteboard in front.
    const std::vector<Case> cases{
        {"docView on the document", "tableau", "docView", {"documentViewChanged 201 free 20,40 600x400"}},
        {"boardView on the document", "tableau", "boardView", {}},
        {"docView on the whiteboard", "tableauBlanc", "docView", {}},
        {"boardView on the whiteboard", "tableauBlanc", "boardView", {"documentViewChanged 201 free 20,40 600x400"}},
    };
    for (const auto& c : cases) {
        make();
        connectWith(join({change("activeBoard", Value(c.board))}, documentSlots()));
        take();
        sync({change(c.slot, zone)});
        EXPECT_EQ(seen, c.events) << c.name;
        // The other zone's slot stays in the list.
        EXPECT_EQ(syncs.back(), c.events.empty() ? std::string("SOAfterSync ") + c.slot : "SOAfterSync") << c.name;
    }
}

TEST_F(ActivitySOTest, streamSlotsAnnounceAndWithdrawOneTrackAtATime) {
    connectWith({});
    struct Case {
        const char* name;
        Slots slots;
        Lines events;
    };
    // One object serves the whole table, so the order counts: the last case withdraws the video
    // added by the second. nsa_20 and nsv_20 are the audio and video tracks of one stream, ns_20.
    // The withdrawal reports the profile's 160x120, not the 640x480 the track was announced with.
    const std::vector<Case> cases{
        {"audio without a size: the profile's active resolution",
         {change("nsa_20", stream("s20", kA))},
         {"Streams.Added ns_20 audio 160x120 s20 user=20 dimmable"}},
        {"video with its own size", {change("nsv_20", stream("v20", kA, 640, 480))},
         {"Streams.Added ns_20 video 640x480 v20 user=20 dimmable"}},
        {"a user of another room is found, an unknown one is not",
         {change("nsa_40", stream("s40", kElsewhere)), change("nsa_99", stream("s99", 99))},
         {"Streams.Added ns_40 audio 160x120 s40 user=40 dimmable",
          "Streams.Added ns_99 audio 160x120 s99 user=none dimmable"}},
        {"intercom", {change("nsa_21", Value::object({{"source", Value("i")}, {"userID", Value(kB)},
                                                     {"intercomMode", Value(1)}}))},
         {"Streams.Added ns_21 audio 160x120 i user=21 dimmable intercom"}},
        {"withdrawn", {removal("nsv_20")}, {"Streams.Removed ns_20 video 160x120"}},
    };
    for (const auto& c : cases) {
        take();
        sync(c.slots);
        EXPECT_EQ(seen, c.events) << c.name;
    }
}

TEST_F(ActivitySOTest, aBreakOutRoomRetargetsTheObject) {
    // Before the first synchronisation: no streams to withdraw.
    activity.activateBreakOut(2, {kMe});
    EXPECT_EQ(so->name(), "breakSO_2");
    EXPECT_EQ(take(), Lines{});
    connectWith({change("nsa_20", stream("s20", kA))});
    take();
    // This time a synchronisation has taken place, so moving to another room withdraws the streams
    // and the next synchronisation counts as a first one again.
    activity.activateBreakOut(3, {kMe});
    EXPECT_EQ(so->name(), "breakSO_3");
    EXPECT_EQ(take(), Lines{"Streams.AllRemoved"});
    EXPECT_TRUE(so->firstSync());
    // The new object is followed: its first synchronisation shows the splash.
    connectWith({});
    EXPECT_EQ(take(), Lines{"documentActivated -1"});
    // The same room again changes nothing.
    activity.activateBreakOut(3, {kMe});
    EXPECT_EQ(take(), Lines{});
    EXPECT_FALSE(so->firstSync());
    // breakSO_3 never carried a stream, yet the withdrawal is still announced: what matters is
    // that the object had synchronised.
    activity.deactivateBreakOut({}, false, false, false);
    EXPECT_EQ(so->name(), "slideSO");
    EXPECT_EQ(take(), Lines{"Streams.AllRemoved"});
}

TEST_F(ActivitySOTest, theMediaSettingsOfThePresenter) {
    kel::test::LogCapture log;
    connectWith({});
    std::vector<std::string> changed;
    auto sub = profile.subscribe("MediaProfile.SettingsChanged", [&] { changed.push_back("settings"); });
    // Three settings in one synchronisation give a single notification. The resolution arrives as
    // text and is read as the number 2.
    sync({change("mediaProfileQuality", Value(2)), change("mediaProfileResolution", Value("2")),
          change("multiCamLayout", Value(1))});
    EXPECT_EQ(profile.activeQuality(), 2u);
    EXPECT_EQ(profile.activeVideoResolution(), 2u);
    EXPECT_EQ(profile.videoLayout(), 1u);
    EXPECT_EQ(changed, std::vector<std::string>{"settings"});
    EXPECT_TRUE(log.has("Nouvelle qualité multimédia:  2 (audio: 22 KHz, video: 32768)"));
    EXPECT_TRUE(log.has("Nouvelle résolution multimédia: 2 ([320x240])"));
    EXPECT_EQ(syncs.back(), "SOAfterSync");

    // Quality 0 has no entry in the rate lists, so the log shows question marks instead of values.
    // The resolution 9 further down is beyond the two configured and is logged the same way.
    sync({change("mediaProfileQuality", Value(0)), change("mediaProfileUseH264", Value(0))});
    EXPECT_TRUE(log.has("Nouvelle qualité multimédia:  0 (audio: ?, video: ?)"));
    EXPECT_TRUE(log.has("Nouvelle utilisation de la vidéo HD: 0"));
    EXPECT_FALSE(profile.useHDVideo());
    sync({change("mediaProfileResolution", Value(9))});
    EXPECT_TRUE(log.has("Nouvelle résolution multimédia: 9 (?)"));
}

TEST_F(ActivitySOTest, theAnimatorAndTheChatPermissions) {
    kel::test::LogCapture log;
    connectWith({});
    struct Case {
        const char* name;
        Value value;
        std::int32_t animator;
    };
    // The cases share one object, and a valid animator is set before each one that should fail, so
    // every -1 is a real reset. User 40 exists in another room, which is not enough to be the
    // animator.
    const std::vector<Case> cases{
        {"a user of the room", Value::object({{"uID", Value(kA)}}), std::int32_t(kA)},
        {"a user of another room", Value::object({{"uID", Value(kElsewhere)}}), -1},
        {"back to one of the room", Value::object({{"uID", Value(kB)}}), std::int32_t(kB)},
        {"no id", Value::object(), -1},
        {"another one", Value::object({{"uID", Value(kPresenter)}}), std::int32_t(kPresenter)},
        {"a text for the record", Value("x"), -1},
    };
    for (const auto& c : cases) {
        sync({change("activeAnimateur", c.value)});
        EXPECT_EQ(activity.animatorID(), c.animator) << c.name;
    }
    EXPECT_TRUE(log.has("activeAnimateur: l'utilisateur #40 n'a pu être trouvé dans la liste des utilisateurs. On "
                        "retire l'animateur actif."));

    // The two permissions are independent: removing the public slot withdraws that permission and
    // leaves the private one as it was.
    sync({change("publicChatPermitted", Value(true)), change("privateChatPermitted", Value(1))});
    EXPECT_TRUE(chat.publicChatPermitted());
    EXPECT_TRUE(chat.privateChatPermitted());
    sync({removal("publicChatPermitted")});
    EXPECT_FALSE(chat.publicChatPermitted());
    EXPECT_TRUE(chat.privateChatPermitted());
}

TEST_F(ActivitySOTest, applicationSharingStartsAndStops) {
    connectWith({});
    take();
    // The instance id "abc" in the expected line is the tail of the log file name. The controller
    // comes as the text "21" and is read as a number, and useJavaApplet 0 leaves "applet" out.
    sync({change("sharingApp", Value::object({{"active", Value(true)},
                                              {"source", Value("kss_7")},
                                              {"logFileName", Value("log_2024_abc")},
                                              {"userID", Value(30)},
                                              {"asControl", Value("21")},
                                              {"RDCMode", Value(2)},
                                              {"width", Value(1280)},
                                              {"height", Value(720)},
                                              {"useJavaApplet", Value(0)},
                                              {"serverPath", Value("kss/1")}}))});
    // A record that is no longer active and a removed slot both end in a deactivation. The lines
    // of all three synchronisations gather in seen until the single take() below.
    sync({change("sharingApp", Value::object({{"active", Value(false)}}))});
    sync({removal("sharingApp")});
    EXPECT_EQ(take(), (Lines{"ApplicationSharingData.Activate kss_7 abc log_2024_abc host=30 control=21 mode=2 "
                             "1280x720 kss/1",
                             "ApplicationSharingData.Deactivate", "ApplicationSharingData.Deactivate"}));
}

// A slot that cannot be read is skipped with a warning; the rest of the synchronisation applies.
TEST_F(ActivitySOTest, unreadableSlotsAreSkippedAndTheRestApplied) {
    kel::test::LogCapture log;
    connectWith(join({change("activeBoard", Value("tableau"))}, documentSlots()));
    take();
    Value noPoints = pencil();
    // The y values are still there, but without their x partners they make no point, so the log
    // reports 0.
    noPoints.erase("coordsX");
    // Readable slots stand after unreadable ones, so a_3 and videoMeetingMode show that the
    // decoding goes on. The stream slot is a special case: its value is reported as unreadable,
    // yet the stream is still announced, without source or user.
    sync({change("a_1", noPoints), change("a_2", Value(7)), change("a_3", pencil()), change("nsa_20", Value("s")),
          change("docView", Value(3)), change("activeWhiteBoard", Value("deux")),
          change("videoMeetingMode", Value(true)), change("a_4", Value::object({{"kind", Value(4)}}))});
    EXPECT_EQ(seen, (Lines{"Annotation.Updated a_3", "Streams.Added ns_20 audio 160x120 user=none dimmable"}));
    EXPECT_TRUE(activity.videoMeetingMode());
    for (const char* line : {"a_1: 0 point(s) pour 1 au moins, annotation ignorée.", "a_2: valeur illisible",
                             "nsa_20: valeur illisible", "docView: valeur illisible",
                             "activeWhiteBoard: valeur illisible"})
        EXPECT_TRUE(log.has(line)) << line;
}

// A listener may unload the object from inside any of its events: the decoding stops there.
TEST_F(ActivitySOTest, aListenerThatUnloadsTheObjectEndsTheSynchronisation) {
    // Subscribed after the recorder's handlers, on the same event. The unload runs in the middle
    // of the first synchronisation, with a_1 still to be decoded.
    auto sub = so->subscribe(BoardDataEvent::BOARD_CLEARED, [this] { so->unload(); });
    connectWith(join(join({change("activeBoard", Value("tableau"))}, documentSlots()),
                     {change("a_1", pencil()), change("videoMeetingMode", Value(true))}));
    EXPECT_EQ(seen, (Lines{"documentActivated 201", "Board.Cleared"}));
    // There is a BEFORE_SYNC marker but no AFTER_SYNC: the synchronisation ends without its
    // closing event.
    EXPECT_EQ(syncs, Lines{"SOBeforeSync clear activeBoard s_id s_type s_label s_action s_width s_height s_page "
                           "s_pages s_duration a_1 videoMeetingMode"});
    EXPECT_EQ(so->so(), nullptr);
}

// After a loss the object is cleared; its next synchronisation is read as ordinary changes.
TEST_F(ActivitySOTest, aResynchronisationAfterALossShowsThePresentersPageAgain) {
    connectWith(join({change("activeBoard", Value("tableau"))}, documentSlots("201", 1)));
    so->close(false);
    take();
    // The document is the same and only its page differs, yet the expected event is an activation,
    // not a page turn. The page is therefore checked on the document it carries, and a_1 is drawn
    // again after the board is cleared.
    connectWith(join(join({change("activeBoard", Value("tableau"))}, documentSlots("201", 5)),
                     {change("a_1", pencil())}));
    EXPECT_EQ(seen, (Lines{"documentActivated 201", "Board.Cleared", "Annotation.Updated a_1"}));
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]->page(), 5u);
}

}  // namespace
