/*
 * Drives the session controller with no network: the connection is a fake transport, the modules
 * only record what is asked of them, and the test speaks for the media server. Rig joins these
 * parts. A session becomes ready in a fixed order: makeConnection(), a success status, the
 * server's "initConnection", then its "initAllUsers" with the user lists. After that, server()
 * delivers calls, and the outcome is read from the calls sent by the client, the modules' log, the
 * recorded events and the models. Effects that the controller postpones, such as retries, timeouts
 * and deletions, need the loop to run before they can be seen.
 */
#include <gtest/gtest.h>

#include "core/sync/ServerTexts.h"

#include <memory>
#include <string>
#include <vector>

#include "base/net/RTMPConnectionEvent.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/activity/events/ActivityEvent.h"
#include "core/sync/module/board/Board.h"
#include "core/sync/module/board/BoardEvent.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserCurrent.h"
#include "support/LogCapture.h"
#include "support/Loop.h"

using base::net::RTMPConnection;
using core::sync::KelSync;
using core::sync::events::KelSyncEvent;
using core::sync::info::ExitInfo;
using kel::test::sync::FakeModules;
using kel::test::sync::OverFakeTransport;
using kel::test::sync::SessionRecords;
using kel::test::sync::SyncEvents;
using platform::Value;

namespace {

// Builds a user the way the server describes one, with the id as last name. Of the rights only the
// microphone is given, so a test that finds the camera allowed knows that a later call allowed it.
Value user(std::uint32_t id, const char* type = "participant", const char* first = "P") {
    return Value::object({{"uID", Value(id)},
                          {"firstName", Value(first)},
                          {"lastName", Value(std::to_string(id))},
                          {"type", Value(type)},
                          {"rights", Value::object({{"micro", Value(true)}})}});
}

Value list(std::vector<Value> items) { return Value::array(std::move(items)); }

// A controller over a fake transport with recording modules; the test plays the media server.
struct Rig {
    // The controller is given pointers to the profile and the server in here. Members are
    // destroyed in reverse order, so being declared first keeps the records alive longer than the
    // controller.
    SessionRecords records;
    // Borrowed: the controller owns the modules, so this pointer is good only while sync exists.
    // The log is shared instead and can be read after the modules are gone.
    FakeModules* modules;
    std::shared_ptr<FakeModules::Log> log;
    std::unique_ptr<OverFakeTransport<KelSync>> sync;
    std::unique_ptr<SyncEvents> events;

    explicit Rig(unsigned audioType = 1, const char* mode = "1") : records(1935, audioType) {
        // The mode has to be set before the controller is built, since the access record is handed
        // to its constructor.
        records.access.Mode = mode;
        auto m = std::make_unique<FakeModules>();
        // The plain pointer and the log are taken before m is moved into the controller;
        // afterwards m is empty.
        modules = m.get();
        log = m->log;
        sync = std::make_unique<OverFakeTransport<KelSync>>(base::app::AppDescriptor(), &records.profile, "app/",
                                                            &records.server, records.access, std::move(m));
        events = std::make_unique<SyncEvents>(*sync);
    }
    ~Rig() {
        // A test may have reset sync already, hence the null check. One that has called unload()
        // itself gets a second call here, so unload() must accept being repeated.
        if (sync) sync->unload();
    }
    // The tests use this after makeConnection() or makeWaitingConnection(), when the controller
    // has a connection.
    kel::test::net::FakeTransport& t() { return *sync->transport; }
    Value server(const std::string& name, std::vector<Value> args = {}) {
        // The server sends everything as "onCall" with the method name in front:
        // server("removeUser", {Value(203)}) arrives as onCall("removeUser", 203).
        args.insert(args.begin(), Value(name));
        return t().serverCalls("onCall", std::move(args));
    }
    // The calls the client sent, as "name first-argument".
    [[nodiscard]] std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const auto& c : sync->transport->calls) {
            // A call with arguments is named by its first one, because the method name travels
            // there. The arguments "changeAudioMode" and "phone" give the line "changeAudioMode
            // phone"; anything after the second argument is left out.
            std::string line = c.args.empty() ? c.name : c.args[0].toString();
            if (c.args.size() > 1) line += " " + c.args[1].toString();
            out.push_back(line);
        }
        return out;
    }
    [[nodiscard]] bool sentCall(const std::string& line) const {
        for (const auto& s : sent())
            if (s == line) return true;
        return false;
    }
    void connect() {
        sync->makeConnection();
        // Leaves the controller in the middle of the handshake, with "initConnection" sent and not
        // yet answered.
        t().status(RTMPConnection::STATUS_SUCCESS);
    }
    // Runs the whole handshake. The session's own user is 101, an animator in the first list;
    // list3 fills the third, so by default the room holds 101 and 202.
    void ready(std::vector<Value> list3 = {user(202)}, Value info = Value::null()) {
        connect();
        server("initConnection", {Value::object({{"rights", Value::object({{"camera", Value(1)}})}}), info});
        server("initAllUsers", {list({user(101, "animateur", "Alice")}), list({}), list(std::move(list3))});
    }
    core::sync::module::users::IUsers& users() { return *sync->users(); }
    FakeModules::Streams& streams() { return *modules->streamsMade; }
};

TEST(KelSync, theHandshakeFillsTheUsersMakesTheModulesOnceAndIsReady) {
    Rig r;
    r.connect();
    // The user lists are not asked for yet: "initAllUsers" goes out after the answer to
    // "initConnection", as checked further down.
    EXPECT_EQ(r.sent(), std::vector<std::string>{"initConnection"});
    EXPECT_EQ(r.sync->state(), KelSync::State::Handshake);
    // The values come in mixed kinds on purpose of the check: the number 1 and true both allow a
    // right, the empty text refuses it, and the text "3" is read as the number 3.
    r.server("initConnection", {Value::object({{"rights", Value::object({{"annotations", Value(1)},
                                                                         {"micro", Value("")},
                                                                         {"camera", Value(true)}})}}),
                                Value::object({{"openedCameras", Value(2)}, {"openedMicrophones", Value("3")},
                                               {"recStatus", Value::object({{"active", Value(true)}})}})});
    const auto& rights = r.sync->myUser()->rights();
    EXPECT_TRUE(rights.annotations);
    EXPECT_FALSE(rights.microphone);
    EXPECT_TRUE(rights.camera);
    EXPECT_EQ(r.sync->openedCameras(), 2u);
    EXPECT_EQ(r.sync->openedMicrophones(), 3u);
    EXPECT_TRUE(r.sync->activity()->recordStatus().active());
    // The survey module is there before the user lists have come, which is why it also heads the
    // creation log below.
    EXPECT_NE(r.sync->surveyModule(), nullptr);
    EXPECT_EQ(r.sent().back(), "initAllUsers true");
    // Half a handshake announces nothing; a listener must not hear "Ready" while the users are
    // still unknown.
    EXPECT_TRUE(r.events->lines.empty());

    r.server("initAllUsers", {list({user(101, "animateur", "Alice"), user(201, "presentateur")}), list({}),
                              list({user(202), user(203)})});
    EXPECT_EQ(r.events->lines, std::vector<std::string>{"Ready"});
    EXPECT_TRUE(r.sync->isReady());
    // Four users: 101 and 201 from the first list, 202 and 203 from the third, none from the empty
    // second one.
    EXPECT_EQ(r.users().all().size(), 4u);
    EXPECT_EQ(r.users().myUser()->type(), core::sync::module::users::EUserType::ANIMATOR);
    // Comparing the whole log checks the order and that each module is made once. The shared
    // object of the chat comes before the chat itself.
    EXPECT_EQ(r.log->lines,
              (std::vector<std::string>{"make survey", "make chatSO", "make chat", "make activitySO",
                                        "make streams audio=on", "make documents", "make appSharing 1001/1001"}));
    // The counts arrived before there were any streams, so the controller has to keep them and
    // apply them when the streams are made.
    EXPECT_TRUE(r.streams().camera);      // 2 of 4 cameras open
    EXPECT_TRUE(r.streams().microphone);  // 3 of 4
}

// "changeAudioMode" goes out at module creation for every audio type but voice over IP and the
// phone-or-voice type, whose streams start without audio.
TEST(KelSync, theAudioTypeDecidesTheAudioOfTheStreamsAtTheirCreation) {
    struct Case {
        unsigned audioType;
        const char* made;
        bool sendsPhone;
    };
    // The text in each case is the audio state at creation, which need not be the final one. Type
    // 2 is made with audio on, sends "phone" and ends with audio off; type 5 is made with audio
    // off, sends nothing and ends the same.
    for (const Case c : {Case{1, "make streams audio=on", false}, Case{2, "make streams audio=on", true},
                         Case{3, "make streams audio=on", true}, Case{4, "make streams audio=on", true},
                         Case{5, "make streams audio=off", false}, Case{6, "make streams audio=on", true}}) {
        Rig r(c.audioType);
        r.ready();
        EXPECT_EQ(r.log->count(c.made), 1u) << c.audioType;
        EXPECT_EQ(r.sentCall("changeAudioMode phone"), c.sendsPhone) << c.audioType;
        // Read after the handshake: voice over IP is the one type whose streams still have audio
        // by then.
        EXPECT_EQ(r.streams().audio, c.audioType == 1) << c.audioType;
    }
}

TEST(KelSync, usersCallsBecomeDataEventsThatTheUsersModelApplies) {
    Rig r;
    r.ready({user(202), user(203)});
    auto& users = r.users();
    r.server("addUser", {user(204)});
    // The record carries an id and a first name and nothing else, so a replacement need not be a
    // complete user.
    r.server("replaceUser", {Value::object({{"uID", Value(202)}, {"firstName", Value("Renamed")}})});
    r.server("removeUser", {Value(203)});
    r.server("changeParticipantRole", {Value(204), Value("animateur")});
    // The id comes as text here and must still find user 204, who was added and given another role
    // by the calls before.
    r.server("changeUserState", {Value("204"), Value("hand")});
    r.server("updateUsersStats", {list({Value::object({{"uID", Value(202)},
                                                      {"stats", Value::object({{"ping_rtt", Value(40)}})}})})});
    r.server("updateMyStats", {Value::object({{"bw_in", Value(1000)}})});
    r.server("updateUserRight", {Value(202), Value("micro"), Value(false)});
    r.server("updateUserRight", {Value(202), Value("webcam"), Value(true)});  // unknown: ignored
    r.server("updateUserPhoneUsage", {Value(204), Value(true), Value(false)});
    r.server("receivePhoneActivity", {Value(204), Value(1)});

    // The lookups pass false so that the whole population is searched, whatever break-out room is
    // active.
    EXPECT_EQ(users.get(203, false), nullptr);
    ASSERT_NE(users.get(204, false), nullptr);
    EXPECT_EQ(users.get(202, false)->firstName(), "Renamed");
    EXPECT_EQ(users.get(204, false)->type(), core::sync::module::users::EUserType::ANIMATOR);
    EXPECT_EQ(users.get(204, false)->state(), core::sync::module::users::EUserState::HAND_UP);
    EXPECT_EQ(users.get(202, false)->stats().ping_rtt, 40u);
    EXPECT_EQ(users.myUser()->stats().bw_in, 1000u);
    // The microphone was allowed by user() and is now refused, so this shows the call at work. The
    // camera below stays refused because "webcam" names no right.
    EXPECT_FALSE(users.get(202, false)->rights().microphone);
    EXPECT_FALSE(users.get(202, false)->rights().camera);
    EXPECT_TRUE(users.get(204, false)->usingPhone());
    EXPECT_FALSE(users.get(204, false)->muted());
    EXPECT_TRUE(users.get(204, false)->isTalking());
}

TEST(KelSync, theLaserReachesTheBoardOnlyOnceItExistsAndFollowsTheHandshake) {
    Rig r;
    r.connect();
    // Both laser calls come while the handshake is still open. They must be dropped without harm
    // and not be kept for the board that is made later, whose length is checked as 0.
    r.server("receiveLaserCoordinates", {Value(1), Value(10), Value(20)});
    r.server("deleteLaserPointer");
    // This laser has an x and no y, and the board holds no annotation once the handshake is over.
    r.server("initConnection", {Value::object(), Value::object({{"laser", Value::object({{"x", Value(5)}})}})});
    r.server("initAllUsers", {list({}), list({}), list({})});
    auto* board = r.sync->boardModule();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->length(), 0u);

    // The start value of -1 is never sent by the test, so any other value proves that an event
    // came.
    double x = -1, y = -1;
    auto where = [&](core::sync::module::board::BoardEvent& e) {
        x = e.annotation()->x();
        y = e.annotation()->y();
    };
    // One handler serves both events, because the laser is added the first time it appears and may
    // be updated after that.
    auto added = board->subscribe(core::sync::module::board::BoardEvent::ANNOTATION_ADDED, where);
    auto updated = board->subscribe(core::sync::module::board::BoardEvent::ANNOTATION_UPDATED, where);
    // The last two arguments are the position. One comes as a number and one as text, and both
    // must be read: 10 and 20.
    r.server("receiveLaserCoordinates", {Value(1), Value(10), Value("20")});
    EXPECT_EQ(board->stackOrder(), std::vector<std::string>{"laser"});
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    r.server("deleteLaserPointer");
    EXPECT_EQ(board->length(), 0u);

    // The laser of a later handshake (a reconnection) moves it at once.
    r.t().status(RTMPConnection::STATUS_CLOSED);
    // The same connection object connects again, so the board and the two subscriptions above stay
    // in use.
    r.sync->ncKEL()->reconnect();
    r.t().status(RTMPConnection::STATUS_SUCCESS);
    r.server("initConnection",
             {Value::object(), Value::object({{"laser", Value::object({{"x", Value(7)}, {"y", Value(8)}})}})});
    // "initAllUsers" has not been answered again at this point: on a reconnection the board
    // already exists, and the laser is applied with "initConnection" itself.
    EXPECT_EQ(board->stackOrder(), std::vector<std::string>{"laser"});
    EXPECT_EQ(x, 7);
}

TEST(KelSync, roomCallsChangeTheLiveActivity) {
    Rig r;
    r.ready({user(202), user(203), user(204)});
    auto* activity = r.sync->activity();
    std::string message;
    // A made-up address that is not null: the later check for null then proves that an event came
    // without a sender. It must never be followed, and the first message replaces it before the
    // sender's id is read.
    const core::sync::module::users::IUser* sender = reinterpret_cast<const core::sync::module::users::IUser*>(1);
    auto sub = activity->subscribe(core::sync::activity::events::ActivityEvent::MESSAGE,
                                   [&](core::sync::activity::events::ActivityEvent& e) {
                                       message = e.message()->message;
                                       sender = e.message()->fromUser;
                                   });
    r.server("activateBO", {Value(true), Value::object({{"id", Value(3)}, {"parts", list({Value(101), Value(202)})}})});
    EXPECT_TRUE(activity->breakOutActive());
    EXPECT_EQ(activity->activeRoom(), 3u);
    // Two of the four users are in the room. The count follows the active room, and becomes 3 when
    // "updateBO" adds 203.
    EXPECT_EQ(r.users().getCount(), 2u);
    r.server("updateBO", {Value::object({{"id", Value(3)}, {"parts", list({Value(101), Value(202), Value(203)})}})});
    EXPECT_EQ(r.users().getCount(), 3u);
    // A message from a user outside the room still names its sender.
    r.server("receiveMessage", {Value(204), Value("à tous")});
    EXPECT_EQ(message, "à tous");
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->id(), 204u);
    // An id nobody has leaves the sender null, but the message is still delivered, with the number
    // 42 turned into text.
    r.server("receiveMessage", {Value(999), Value(42)});
    EXPECT_EQ(sender, nullptr);
    EXPECT_EQ(message, "42");
    // Ending the break-out brings all four users back into the count. The same call can also carry
    // rights: cameraRight 1 allows the camera to the users in parts, here 202.
    r.server("activateBO", {Value(false), Value::object({{"parts", list({Value(202)})}, {"cameraRight", Value(1)}})});
    EXPECT_FALSE(activity->breakOutActive());
    EXPECT_EQ(r.users().getCount(), 4u);
    EXPECT_TRUE(r.users().get(202)->rights().camera);

    r.server("recordStatusUpdate", {Value::object({{"active", Value(1)}})});
    EXPECT_TRUE(activity->recordStatus().active());
    // With 4 cameras open out of 4 no further one may be published, while 1 microphone leaves room
    // for more.
    r.server("receiveTotalCamAndMicOpened", {Value::object({{"camera", Value(4)}, {"microphone", Value(1)}})});
    EXPECT_FALSE(r.streams().camera);
    EXPECT_TRUE(r.streams().microphone);
    r.server("connectToSurveySO", {Value(17)});
    EXPECT_EQ(r.log->lines.back(), "survey.open 17");
}

// An "initAllUsers" of a reconnection drops the users who left meanwhile, keeps the break-out
// state when it carries none, and takes the room of its break-out state from the room's id.
TEST(KelSync, theUserListsOfAReconnectionReplaceThoseOfTheLoss) {
    Rig r;
    r.ready({user(202), user(203)});
    // Room 2 is active before the loss, so the first reconnection below can show that the state is
    // kept.
    r.server("activateBO", {Value(true), Value::object({{"id", Value(2)}, {"parts", list({Value(101)})}})});
    r.t().status(RTMPConnection::STATUS_CLOSED);
    r.sync->ncKEL()->reconnect();
    r.t().status(RTMPConnection::STATUS_SUCCESS);
    r.server("initConnection", {Value::object()});
    // User 202 is missing from the new lists and must disappear. There is no fourth argument, so
    // room 2 stays active.
    r.server("initAllUsers", {list({user(101)}), list({}), list({user(203)})});
    EXPECT_EQ(r.users().get(202, false), nullptr);
    EXPECT_NE(r.users().get(203, false), nullptr);
    EXPECT_EQ(r.sync->activity()->activeRoom(), 2u);

    // The fourth argument now brings a break-out state, and the active room becomes the id inside
    // "myRoom", 5. The call is also accepted outside a handshake.
    r.server("initAllUsers", {list({user(101)}), list({}), list({user(203)}),
                              Value::object({{"myRoom", Value::object({{"id", Value(5)}, {"parts", list({Value(203)})}})}})});
    EXPECT_EQ(r.sync->activity()->activeRoom(), 5u);
    EXPECT_EQ(r.log->count("make chatSO"), 1u);
}

// An access record without the media profile's lists leaves the defaults, with a line.
TEST(KelSync, anAccessWithoutTheMediaProfileIsLoggedAndTheSessionGoesOn) {
    // The line is written by the constructor, so the capture has to exist before the controller
    // does.
    kel::test::LogCapture log;
    SessionRecords records(1935, 1);
    records.access.VideoQualities.reset();
    OverFakeTransport<KelSync> sync(base::app::AppDescriptor(), &records.profile, "app/", &records.server,
                                    records.access, std::make_unique<FakeModules>());
    EXPECT_TRUE(log.has("KelSync|Lecture de la configuration du profil multimédia: std::invalid_argument: "
                        "VideoQualities absent"));
    // The incomplete profile costs nothing but the log line: the connection is still asked for.
    sync.makeConnection();
    EXPECT_EQ(sync.state(), KelSync::State::Connecting);
    sync.unload();
}

// Lists of the wrong kind are refused whole: the users stay as they were, and later news of them
// still applies.
TEST(KelSync, aMalformedUserPopulationLeavesTheListsAsTheyWere) {
    // Each of the three places gets something that is not a list, and the last two rows are lists
    // without a single readable user. A list that mixes one good user with junk is accepted, as is
    // null in place of a list; the table test further down relies on both.
    const std::vector<std::vector<Value>> shapes{
        {Value(7), list({}), list({})},
        {list({user(101)}), Value::object(), list({})},
        {list({user(101)}), list({}), Value("users")},
        {list({user(101)}), list({}), Value(true)},
        {list({Value(1), Value("x")}), list({}), list({})},
        {list({Value::object()}), list({}), list({})},
    };
    for (const auto& shape : shapes) {
        // A fresh capture and a fresh rig for each row, so that neither the log line nor the users
        // of one row can satisfy the checks of the next.
        kel::test::LogCapture log;
        Rig r;
        r.ready({user(202), user(203)});
        r.server("initAllUsers", shape);
        EXPECT_NE(r.users().get(202, false), nullptr) << shape.size();
        EXPECT_NE(r.users().get(203, false), nullptr);
        EXPECT_TRUE(log.has("initAllUsers: liste d'utilisateurs illisible; appel ignoré."));
        // Refusing the call must not leave the model stuck: the removal of 203 still has its
        // effect.
        r.server("removeUser", {Value(203)});
        EXPECT_EQ(r.users().get(203, false), nullptr);

        // Also in a reconnection's handshake, which goes on.
        const auto readyBefore = r.events->count("Ready");
        r.t().status(RTMPConnection::STATUS_CLOSED);
        r.sync->ncKEL()->reconnect();
        r.t().status(RTMPConnection::STATUS_SUCCESS);
        r.server("initConnection", {Value::object()});
        r.server("initAllUsers", shape);
        // The handshake completes even though its lists were refused; otherwise one bad answer
        // would keep the session from ever being ready again.
        EXPECT_EQ(r.events->count("Ready"), readyBefore + 1);
        // The users from before the loss are kept, since there was nothing usable to replace them
        // with.
        EXPECT_NE(r.users().get(202, false), nullptr);
    }
}

TEST(KelSync, aLossClearsTheSharedObjectsAndAReconnectionShakesHandsAgainWithTheSameModules) {
    Rig r;
    r.ready();
    auto* chatSO = r.sync->chatSO();
    auto* streams = r.sync->streams();
    auto* connection = r.sync->ncKEL();
    r.t().status(RTMPConnection::STATUS_CLOSED);
    EXPECT_EQ(r.events->lines.back(), "ConnectionLost");
    EXPECT_FALSE(r.sync->isReady());
    // A loss closes the shared objects and does not unload them, which lets the next handshake use
    // the same ones.
    EXPECT_EQ(r.log->count("chatSO.close"), 1u);
    EXPECT_EQ(r.log->count("activitySO.close"), 1u);

    r.sync->ncKEL()->reconnect();
    // The server is told that this is a reconnection by a flag in the first connect parameter.
    EXPECT_EQ(r.t().connects.back().params[0]["reconnecting"], Value(true));
    r.t().status(RTMPConnection::STATUS_SUCCESS);
    r.server("initConnection", {Value::object()});
    r.server("initAllUsers", {list({}), list({}), list({})});
    EXPECT_EQ(r.events->count("Ready"), 2u);
    EXPECT_EQ(r.sync->chatSO(), chatSO);
    EXPECT_EQ(r.sync->streams(), streams);
    EXPECT_EQ(r.sync->ncKEL(), connection);
    // Module creation must not be repeated by the second handshake; a second line here would mean
    // that views still hold the models of the first.
    EXPECT_EQ(r.log->count("make survey"), 1u);
    EXPECT_EQ(r.log->count("make streams audio=on"), 1u);
    EXPECT_EQ(r.sync->connectionsMade, 1);

    // makeConnection once the modules exist connects the same object again.
    r.sync->makeConnection();
    EXPECT_EQ(r.sync->ncKEL(), connection);
    EXPECT_EQ(r.sync->connectionsMade, 1);
}

TEST(KelSync, theEndOfTheSessionTellsWhyAndClosesTheConnection) {
    struct Case {
        const char* call;
        std::vector<Value> args;
        const char* event;
        std::uint32_t code;
        std::string message;
        std::optional<std::string> source;
    };
    // For "forceDisconnect" the second argument decides: "alreadyConnected" makes it a removal,
    // while "shutdown", an overlong text or nothing at all makes it the end of the session.
    // Missing arguments give an empty message and no source. The texts of 1048576 characters are
    // cut to kMaxReasonChars and followed by an ellipsis.
    const std::vector<Case> cases{
        {"kickMe", {Value("Au revoir"), Value("c7")}, "Kicked", ExitInfo::KICKED, "Au revoir", "c7"},
        {"forceDisconnect", {Value("Ailleurs"), Value("alreadyConnected")}, "Kicked", ExitInfo::ALREADY_CONNECTED,
         "Ailleurs", "alreadyConnected"},
        // The server's message stays, whatever the reason.
        {"forceDisconnect", {Value("Maintenance"), Value("shutdown")}, "SessionEnded", ExitInfo::SESSIONEND,
         "Maintenance", "shutdown"},
        {"forceDisconnect", {}, "SessionEnded", ExitInfo::SESSIONEND, "", std::nullopt},
        {"endSession", {Value(1)}, "SessionEnded", ExitInfo::SESSIONEND, "", std::nullopt},
        {"kickMe", {}, "Kicked", ExitInfo::KICKED, "", std::nullopt},
        // Texts cut to their cap.
        {"forceDisconnect", {Value(std::string(1 << 20, 'm')), Value(std::string(1 << 20, 'r'))}, "SessionEnded",
         ExitInfo::SESSIONEND, std::string(core::sync::ServerTexts::kMaxReasonChars, 'm') + "\u2026",
         std::string(core::sync::ServerTexts::kMaxReasonChars, 'r') + "\u2026"},
    };
    for (const auto& c : cases) {
        Rig r;
        r.ready();
        const int closes = r.t().closes;
        r.server(c.call, c.args);
        // Exactly two events, "Ready" and the end, so the end is told once.
        ASSERT_EQ(r.events->received.size(), 2u) << c.call;
        // Compared as a prefix, because the recorded line goes on with the code and the message.
        EXPECT_EQ(r.events->lines.back().substr(0, std::string(c.event).size()), c.event) << c.call;
        const ExitInfo& info = r.events->received.back();
        EXPECT_EQ(info.code(), c.code) << c.call;
        EXPECT_EQ(info.message(), c.message) << c.call;
        EXPECT_EQ(info.sourceClientID(), c.source) << c.call;
        // The controller closes the connection itself, once; the number of closes before the call
        // is subtracted so that closes made while connecting do not count.
        EXPECT_EQ(r.t().closes, closes + 1) << c.call;
        EXPECT_EQ(r.sync->state(), KelSync::State::Ended);
        // The close that follows is no loss.
        r.t().status(RTMPConnection::STATUS_CLOSED);
        EXPECT_EQ(r.events->count("ConnectionLost"), 0u) << c.call;
    }
}

TEST(KelSync, theOwnerMayUnloadTheControllerFromInsideTheEndOfTheSession) {
    core::Kel kel;
    SessionRecords records;
    // startSync() takes ownership and returns the base type; the cast back is needed to reach the
    // fake transport.
    auto* sync = static_cast<OverFakeTransport<KelSync>*>(kel.startSync(std::make_unique<OverFakeTransport<KelSync>>(
        base::app::AppDescriptor(), &records.profile, "app/", &records.server, records.access,
        std::make_unique<FakeModules>())));
    EXPECT_EQ(core::Kel::syncApp(), sync);
    // A controller started over another unloads the one before.
    SessionRecords other;
    // This controller is never connected, so it needs no fake transport. Its records must outlive
    // it, as it keeps pointers to two of them.
    auto* first = kel.startSync(std::make_unique<KelSync>(base::app::AppDescriptor(), &other.profile, "app/",
                                                          &other.server, other.access,
                                                          std::make_unique<FakeModules>()));
    // Starting the second controller replaces the first, whose state is still read afterwards.
    // That is allowed only because its deletion waits for the loop, which has not run yet.
    auto* second = kel.startSync(std::make_unique<OverFakeTransport<KelSync>>(
        base::app::AppDescriptor(), &records.profile, "app/", &records.server, records.access,
        std::make_unique<FakeModules>()));
    // Unloaded at once, deleted from the loop.
    EXPECT_EQ(first->state(), KelSync::State::Unloaded);
    EXPECT_EQ(core::Kel::syncApp(), second);
    sync = static_cast<OverFakeTransport<KelSync>*>(second);
    bool kicked = false;
    // The owner ends the controller in the middle of its own event. When stopSync() returns, the
    // controller's code further up the stack is still running, so the object must not be deleted
    // there.
    auto sub = sync->subscribe(KelSyncEvent::KICKED, [&] {
        kicked = true;
        kel.stopSync();
    });
    sync->makeConnection();
    // Fetched beforehand, because after the kick the controller should no longer be asked for it.
    // The close count is read through this pointer while the deletion is still pending.
    auto* t = sync->transport;
    t->status(RTMPConnection::STATUS_SUCCESS);
    const int closes = t->closes;
    std::vector<Value> args{Value("kickMe"), Value("bye"), Value("x")};
    t->serverCalls("onCall", args);
    EXPECT_TRUE(kicked);
    EXPECT_EQ(core::Kel::syncApp(), nullptr);
    // Unloaded: the connection was closed by its unload, not touched after it.
    EXPECT_GE(t->closes, closes);
    // A condition that is never met turns the loop for 10 ms, so that the postponed deletions
    // happen inside this test while the records still exist.
    kel::test::runUntil([] { return false; }, 10);
}

TEST(KelSync, theWaitingRoomAnswersGrantDenyOrTryAgain) {
    Rig r;
    r.sync->makeWaitingConnection();
    EXPECT_EQ(r.events->lines, std::vector<std::string>{"AccessRequesting"});
    // In the waiting room the connection asks for a validation of access and is not yet the
    // session's own.
    EXPECT_EQ(r.t().connects.back().params[0]["appMode"], Value("accessValidation"));
    EXPECT_EQ(r.sync->ncKEL()->retryRejectedConnectionDelay(), 5000u);

    // Anything but the two decisions: asked again 5 s later, without end.
    for (int i = 0; i < 3; ++i) {
        r.t().status(RTMPConnection::STATUS_REJECTED, "", Value::object({{"result", Value("pending")}}));
        // Counted after the refusal has been delivered, so the wait is met by a new attempt and
        // not by the refused one. The limit of 6000 ms leaves 1 s over the delay of 5000.
        const auto connects = r.t().connects.size();
        ASSERT_TRUE(kel::test::runUntil([&] { return r.t().connects.size() > connects; }, 6000));
    }
    // Three pending answers add no event: the single line is still the first "AccessRequesting".
    EXPECT_EQ(r.events->lines.size(), 1u);

    // Entering from inside "KelSync.AccessGranted" goes on the same object, after the dispatch.
    auto* waiting = r.sync->ncKEL();
    // The handler calls makeConnection() while the controller is still dispatching, as an access
    // screen would on being let in.
    r.events->onEvent = [&](KelSyncEvent& e) {
        if (e.type() == KelSyncEvent::ACCESS_GRANTED) r.sync->makeConnection();
    };
    r.t().status(RTMPConnection::STATUS_REJECTED, "", Value::object({{"result", Value("granted")}}));
    EXPECT_EQ(r.events->lines.back(), "AccessGranted");
    // Counted after the dispatch has returned, and the count must still grow. This shows that the
    // connection asked for by the handler is made later, from the loop.
    const auto connects = r.t().connects.size();
    ASSERT_TRUE(kel::test::runUntil([&] { return r.t().connects.size() > connects; }, 100));
    EXPECT_EQ(r.sync->ncKEL(), waiting);
    EXPECT_FALSE(waiting->isWaiting());
    // The same object now connects with the parameters of a real session, a session token among
    // them.
    EXPECT_TRUE(r.t().connects.back().params[0].has("sessionToken"));
    r.t().status(RTMPConnection::STATUS_SUCCESS);
    EXPECT_EQ(r.sent(), std::vector<std::string>{"initConnection"});
}

TEST(KelSync, aDeniedUserIsToldTheServersMessage) {
    Rig r;
    r.sync->makeWaitingConnection();
    r.t().status(RTMPConnection::STATUS_REJECTED, "",
                 Value::object({{"result", Value("denied")}, {"message", Value("Complet")}}));
    // Code 2 followed by the server's own words, which the user is meant to read.
    EXPECT_EQ(r.events->lines.back(), "AccessDenied 2 Complet");
    EXPECT_GT(r.t().closes, 0);
}

TEST(KelSync, aHandshakeWithoutAnswerEndsInAFailureTheAccessScreenCanShow) {
    kel::test::LogCapture log;
    Rig r;
    // The timeout is set before connecting, so that it applies to the handshake about to begin.
    r.sync->setHandshakeTimeout(30000);
    r.connect();
    // The server answers the first half and then falls silent, so the timeout has to cover the
    // user lists too and not only the first answer.
    r.server("initConnection", {Value::object()});
    // One millisecond short of the 30000 set above: nothing may have been told yet.
    kel::test::advance(29999);
    EXPECT_TRUE(r.events->lines.empty());
    ASSERT_TRUE(kel::test::runUntil([&] { return !r.events->lines.empty(); }, 1000));
    EXPECT_EQ(r.events->lines, std::vector<std::string>{"Failed 2 handshakeTimeout"});
    EXPECT_EQ(r.sync->state(), KelSync::State::Failed);
    // No loss follows the close.
    r.t().status(RTMPConnection::STATUS_CLOSED);
    EXPECT_EQ(r.events->lines.size(), 1u);
}

TEST(KelSync, aPlaybackAccessIsRefusedWithoutConnecting) {
    Rig r(1, "2");
    r.sync->makeConnection();
    // The mode is checked before any connection object is made, so there is nothing to close
    // afterwards.
    EXPECT_EQ(r.sync->ncKEL(), nullptr);
    EXPECT_TRUE(r.events->lines.empty());  // told after the call
    ASSERT_TRUE(kel::test::runUntil([&] { return !r.events->lines.empty(); }, 100));
    EXPECT_EQ(r.events->lines, std::vector<std::string>{"Failed 2 playbackNotSupported"});
    // The waiting room is refused as well; otherwise a playback access could still connect that
    // way.
    r.sync->makeWaitingConnection();
    EXPECT_EQ(r.sync->ncKEL(), nullptr);
}

// Values of the wrong kind are read with defaults, calls short of arguments are dropped, and
// names nobody handles are only logged: the session goes on.
TEST(KelSync, aHostileServerCallTableLeavesTheSessionStanding) {
    kel::test::LogCapture log;
    Rig r;
    r.connect();
    // A handshake of wrong kinds.
    r.server("initConnection", {Value("rights?"), Value(42)});
    // One good user among junk is enough for the list to be taken, and null passes for an empty
    // list. The session gets ready with 101 and 202.
    r.server("initAllUsers", {list({user(202), Value("junk"), Value::object()}), Value::null(), list({})});
    ASSERT_EQ(r.events->lines, std::vector<std::string>{"Ready"});
    EXPECT_NE(r.users().get(202, false), nullptr);

    // Each row breaks a call in one way: too few arguments, a value of the wrong kind, an unknown
    // name or an empty one. Calls that lack an argument are dropped whole, while an unreadable
    // value may be replaced by its default, as with the laser position "far".
    const std::vector<std::pair<std::string, std::vector<Value>>> table{
        {"addUser", {}},
        {"addUser", {Value("not a user")}},
        {"removeUser", {Value::object()}},
        {"changeParticipantRole", {Value(202)}},
        {"changeUserState", {Value(202), Value::array()}},
        {"updateUsersStats", {Value(3)}},
        {"updateMyStats", {Value("fast")}},
        {"updateUserRight", {Value(202), Value("micro")}},
        {"updateUserRight", {Value::array(), Value("micro"), Value(true)}},
        {"updateUserPhoneUsage", {Value(202), Value(true)}},
        {"receiveLaserCoordinates", {Value(1), Value::object(), Value("far")}},
        {"receiveLaserCoordinates", {Value(1)}},
        {"recordStatusUpdate", {Value("yes")}},
        {"receiveTotalCamAndMicOpened", {Value::array()}},
        {"receiveTotalCamAndMicOpened", {Value::object({{"camera", Value::object()}, {"microphone", Value("x")}})}},
        {"activateBO", {Value(true)}},
        {"activateBO", {Value(true), Value("room")}},
        {"updateBO", {Value::object({{"id", Value::array()}, {"parts", Value(5)}})}},
        {"receiveMessage", {Value::object(), Value::object()}},
        {"connectToSurveySO", {}},
        {"kickMeNot", {Value(1)}},
        {"", {}},
        {"showSurveyResults", {Value::null()}},
        {"updateDefaultUserRights", {Value::object()}},
    };
    for (const auto& [name, args] : table) r.server(name, args);
    // Below the level of the table: "onCall" without even a method name, and then with a number in
    // its place.
    r.t().serverCalls("onCall", {});
    r.t().serverCalls("onCall", {Value(12)});
    EXPECT_EQ(r.sync->state(), KelSync::State::Ready);
    EXPECT_EQ(r.events->lines, std::vector<std::string>{"Ready"});
    // Still 101 and 202: neither "addUser" row added anybody, and no row removed one.
    EXPECT_EQ(r.users().all().size(), 2u);
    // The log names the call and both counts, so a server that sends too few arguments can be
    // recognised from it.
    EXPECT_TRUE(log.has("updateUserRight: 2 argument(s) au lieu de 3, appel ignoré."));
    EXPECT_TRUE(log.has("La méthode 'kickMeNot' n'est pas gérée."));
    EXPECT_TRUE(log.has("receiveLaserCoordinates: valeur illisible pour 'y'"));
    // The board took a laser at the defaults.
    EXPECT_EQ(r.sync->boardModule()->stackOrder(), std::vector<std::string>{"laser"});
}

TEST(KelSync, openedDevicesDecideThePublishingPermissions) {
    kel::test::LogCapture log;
    Rig r;
    // There are no streams yet, so the permission cannot be told and the line ends in a question
    // mark. The count is kept all the same.
    r.sync->setOpenedCameras(4);
    EXPECT_TRUE(log.has("Nombre de caméra ouvertes: 4, max: 4, permitted: ?"));
    r.ready();
    // The 4 set before the connection is applied to the new streams: 4 of 4 is full, and one more
    // is permitted only below the maximum.
    EXPECT_FALSE(r.streams().camera);
    const auto lines = log.lines.size();
    r.sync->setOpenedCameras(4);
    // Setting the same count again must not add a line, as the server may repeat its totals.
    EXPECT_EQ(log.lines.size(), lines);
    r.sync->setOpenedCameras(3);
    EXPECT_TRUE(r.streams().camera);
    EXPECT_TRUE(log.has("Nombre de caméra ouvertes: 3, max: 4, permitted: true"));
    // A count above the maximum refuses too, so the comparison must not be a test for equality.
    r.sync->setOpenedMicrophones(9);
    EXPECT_FALSE(r.streams().microphone);
}

TEST(KelSync, theDeviceSwitchesActOnceTheStreamsExistAndGoByPhoneForAPhoneUser) {
    Rig r;
    r.sync->activateCamera(true);
    r.sync->activateMicrophone(true);
    // Before the streams are made the switches do nothing and, above all, do not fail on the
    // missing module.
    EXPECT_TRUE(r.log->lines.empty());
    r.ready();
    r.sync->activateCamera(true);
    r.sync->activateMicrophone(true);
    EXPECT_EQ(r.log->lines.back(), "streams.publishMicrophone");
    r.server("forceCloseMicrophone");
    EXPECT_EQ(r.log->lines.back(), "streams.unpublishMicrophone");
    const auto n = r.log->lines.size();
    r.server("forceCloseMicrophone");
    // The microphone is already closed, so the second order must not reach the streams again.
    EXPECT_EQ(r.log->lines.size(), n);

    // User 101 is the session's own user, now on the phone and muted. From here on the microphone
    // switch goes to the server as "unmuteUser" and "muteUser" instead of to the streams.
    r.server("updateUserPhoneUsage", {Value(101), Value(true), Value(true)});
    ASSERT_TRUE(r.sync->myUser()->usingPhone());
    r.sync->activateMicrophone(true);
    r.sync->activateMicrophone(false);
    EXPECT_TRUE(r.sentCall("unmuteUser 101"));
    EXPECT_TRUE(r.sentCall("muteUser 101"));
    // Audio back on: voice over IP again, off the phone.
    r.streams().setAudioEnabled(false);
    // Switched off just before, so that this is a real change. The session then tells the server
    // that it is back on voice over IP and marks its user as off the phone.
    r.streams().setAudioEnabled(true);
    EXPECT_TRUE(r.sentCall("changeAudioMode voiceIp"));
    EXPECT_FALSE(r.sync->myUser()->usingPhone());
}

TEST(KelSync, goingOnThePhoneInAPhoneOrVoiceSessionTurnsTheAudioOff) {
    // Type 5 starts without audio and sends no audio mode at creation, so the "phone" checked at
    // the end can only come from the phone call below.
    Rig r(5);
    r.ready();
    // Audio has to be on first; otherwise finding it off at the end would prove nothing.
    r.streams().setAudioEnabled(true);
    r.server("updateUserPhoneUsage", {Value(101), Value(true), Value(false)});
    EXPECT_FALSE(r.streams().audio);
    EXPECT_TRUE(r.sentCall("changeAudioMode phone"));
}

TEST(KelSync, unloadReleasesWhatWasMadeInOrder) {
    {
        // Unloading before any connection: no module was made, so none may be unloaded.
        Rig r;
        r.sync->unload();
        EXPECT_EQ(r.sync->users(), nullptr);
        EXPECT_EQ(r.sync->myUser(), nullptr);
        EXPECT_TRUE(r.log->lines.empty());
        // Destroys the controller after its unload; the destructor of Rig then finds sync empty
        // and skips its own call.
        r.sync.reset();
    }
    Rig r;
    r.ready();
    // Drops the creation lines, so that the comparison below sees the unloading alone.
    r.log->lines.clear();
    r.sync->unload();
    // The chat goes before chatSO, the shared object it was made after, so that it can still let
    // go of it. A new module needs a place in this order that respects what it uses.
    EXPECT_EQ(r.log->lines, (std::vector<std::string>{"activitySO.unload", "streams.unload", "documents.unload",
                                                      "appSharing.unload", "survey.unload", "chat.unload",
                                                      "chatSO.unload"}));
    EXPECT_EQ(r.sync->ncKEL(), nullptr);
    EXPECT_EQ(r.sync->state(), KelSync::State::Unloaded);
    // Turns the loop for 10 ms so that work postponed by the unload runs while the rig is still
    // alive.
    kel::test::runUntil([] { return false; }, 10);
}

}  // namespace
