/*
 * Plays whole sessions against a simulated web server and media server on loopback ports, then
 * compares what the session announced with what the server holds. Most tests take the same path:
 * the simulator is prepared through media(), make() or enter() builds a session from the fixture's
 * records, and runUntil() or saw() turns the loop until an effect arrives. Nothing crosses the
 * network before the loop runs, so server behaviour has to be set before the connection is asked
 * for. The event recorder behind seen() goes with the latest session, while the room and its
 * journal are shared by the sessions of one test.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/net/RTMPConnectionEvent.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/KelSyncMobile.h"
#include "support/session/SimSession.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/module/board/Board.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/ChatEntry.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserCurrent.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/Streams.h"
#include "platform/media/MediaSettings.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Stream.h"
#include "support/KelSimSuite.h"
#include "support/LogCapture.h"
#include "support/Loop.h"

using base::net::RTMPConnectionEvent;
using core::sync::KelSync;
using core::sync::KelSyncMobile;
using core::sync::events::KelSyncEvent;
using core::sync::module::users::EUserState;
using kel::test::runUntil;
using kel::test::sync::SessionRecords;
using kel::test::sync::SyncEvents;
using platform::Value;

namespace {

using KelSyncSim = kel::test::sync::SimSession;

// Goes through core::Kel rather than the fixture's make(). The steps depend on each other:
// startSync() is handed the user, the server and a dereferenced accessConfig(), so both the
// sign-in and the access event must have arrived before it.
TEST_F(KelSyncSim, aSessionIsEnteredThroughTheFacadeAndTheRecordsPointAtTheMediaServer) {
    core::Kel kel(2);
    bool access = false;
    auto sub = kel.subscribe(core::events::KelCoreEvent::ACCESSCONFIG_SUCCESS, [&] { access = true; });
    bool signedIn = false;
    auto in = kel.subscribe(core::events::KelCoreEvent::CONNECTION_SUCCESS, [&] { signedIn = true; });
    kel.connect(sim->url(), "alice", "Wonder-Land1");
    ASSERT_TRUE(runUntil([&] { return signedIn; }));
    kel.accessActivity("1008");
    ASSERT_TRUE(runUntil([&] { return access; }));
    // Carol joins before the session connects, so she has to come out of the user lists of the
    // handshake and not out of a later "addUser".
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    auto* s = kel.startSync(std::make_unique<KelSyncMobile>(base::app::AppDescriptor(), &core::Kel::userInfo(),
                                                            core::Kel::serverURL() + "/application/",
                                                            core::Kel::serverInfo(), *core::Kel::accessConfig()));
    // The recorder is attached before makeConnection(), so that "Ready" cannot pass unrecorded.
    SyncEvents syncEvents(*s);
    s->makeConnection();
    ASSERT_TRUE(runUntil([&] { return syncEvents.has("Ready"); }));
    EXPECT_EQ(s->myUser()->id(), 101u);
    EXPECT_EQ(s->myUser()->firstName(), "Alice");
    ASSERT_NE(s->users()->get(103), nullptr);
    EXPECT_EQ(s->users()->get(103)->firstName(), "Carol");
    // Carol is in the room and in the users model, yet present() answers 101 alone: scripted
    // participants are not counted by it. The script test further down uses members() for them.
    EXPECT_EQ(media().present(room()), std::vector<std::uint32_t>{101});
    EXPECT_EQ(s->ncKEL()->uri(), "rtmp://127.0.0.1:" + std::to_string(sim->mediaPort()) + "/kel/sessions/1008");
    kel.stopSync();
    // The result is not checked. The wait gives the server up to 5000 ms to see the client go
    // before the test ends.
    runUntil([] { return media().present(media().roomOf("1008")).empty(); }, 5000);
}

TEST_F(KelSyncSim, theWaitingRoomGrantsAfterAPendingAnswerDeniesWithAMessageOrKeepsTheUserWaiting) {
    // By default: pending, then granted on the next attempt 5 s later.
    make();
    sync().makeWaitingConnection();
    ASSERT_TRUE(saw("AccessGranted"));
    // Two connections for one grant: the first was answered pending, the second granted.
    EXPECT_EQ(media().journalOf("connect:waitingRoom").size(), 2u);
    sync().makeConnection();
    ASSERT_TRUE(saw("Ready"));

    // The decision is set before the next session connects, so its very first attempt is denied
    // and no pending answer comes between.
    media().waitingRoom().set(kelsim::WaitingRoom::Decision::Deny, "Séance complète");
    make(102, "participant");
    sync().makeWaitingConnection();
    // A recorded line is the event name, then the exit code, then the server's message; the accent
    // also checks that the text crosses the wire unharmed.
    ASSERT_TRUE(saw("AccessDenied 2 Séance complète"));

    media().waitingRoom().set(kelsim::WaitingRoom::Decision::Pending);
    make(104, "participant");
    // The journal still holds the attempts of the two users before; without this the count below
    // would start above zero.
    media().clearJournal();
    sync().makeWaitingConnection();
    // At 5 s between attempts the fourth comes about 15 s after the first (0, 5, 10, 15), well
    // inside the 30000 ms allowed.
    ASSERT_TRUE(runUntil([] { return media().journalOf("connect:waitingRoom").size() >= 4; }, 30000));
    // Equality with a single line shows that four attempts announce the request once, and that a
    // pending answer produces no event of its own.
    EXPECT_EQ(seen().lines, std::vector<std::string>{"AccessRequesting"});
}

// Each refusal code: the two of a service that is not ready are tried again, the others end the
// attempts with the code for the access screen.
TEST_F(KelSyncSim, eachRefusalCodeOfTheSessionConnection) {
    for (const char* code : {"waitingForService", "shuttingDown", "activityLocked", "reconnectNotAllowed",
                             "presenterError", "unavailable", "connectionDenied"}) {
        const bool retried = std::string(code) == "waitingForService" || std::string(code) == "shuttingDown";
        // Two refusals are queued. A code that is tried again uses up both and gets in on the
        // third attempt; any other code ends at the first refusal and leaves one queued, which
        // clear() below removes before the next code.
        media().admission().rejectNext(code, 2);
        auto& s = make();
        std::string failure;
        s.makeConnection();
        // The subscription follows makeConnection() because there is no connection object to
        // subscribe to earlier. It is still in time, as the refusal has to come in through the
        // loop.
        auto sub = s.ncKEL()->subscribe(RTMPConnectionEvent::CONNECTION_FAILED, [&](RTMPConnectionEvent& e) {
            failure = e.info()["application"].getString("id");
        });
        // Either outcome ends the wait, so a wrong outcome shows up in the two checks below
        // instead of as a timeout.
        ASSERT_TRUE(runUntil([&] { return seen().has("Ready") || !failure.empty(); }, 30000)) << code;
        EXPECT_EQ(seen().has("Ready"), retried) << code;
        // For the codes tried again the text must stay empty: refusals that lead to another
        // attempt are not told as CONNECTION_FAILED.
        EXPECT_EQ(failure, retried ? "" : code) << code;
        s.unload();
        media().admission().clear();
        // The next code starts with an empty room, so that the session just unloaded cannot affect
        // its admission.
        runUntil([] { return media().present(media().roomOf("1008")).empty(); }, 5000);
    }
}

TEST_F(KelSyncSim, aServiceNotReadyForLongerThanFortyFiveSecondsEndsTheAttempts) {
    media().admission().rejectFor("waitingForService", 30000);
    ASSERT_TRUE(enter(40000));
    // Ten attempts while the server refuses for 30 s means a shorter pause than in the waiting
    // room, where 5 s between attempts would give about seven (0, 5, up to 30).
    EXPECT_GE(media().journalOf("connect").size(), 10u);
    sync().unload();
    runUntil([] { return media().present(media().roomOf("1008")).empty(); }, 5000);

    // Refusing for 60 s outlasts the 45 s limit, so this session can end only by giving up.
    media().admission().rejectFor("waitingForService", 60000);
    auto& s = make();
    const std::int64_t t0 = platform::runtime::getTimer();
    // Zero doubles as "not yet": the wait below ends once the handler has stored an elapsed time.
    std::int64_t gaveUp = 0;
    s.makeConnection();
    auto sub = s.ncKEL()->subscribe(RTMPConnectionEvent::CONNECTION_FAILED,
                                    [&] { gaveUp = platform::runtime::getTimer() - t0; });
    ASSERT_TRUE(runUntil([&] { return gaveUp > 0; }, 60000));
    // The bounds leave 5 s after the limit for the failure to be told. An end at 30 s, or one that
    // waited for the 60 s of refusal to pass, would fall outside them.
    EXPECT_GT(gaveUp, 45000);
    EXPECT_LT(gaveUp, 50000);
    EXPECT_FALSE(seen().has("Ready"));
}

TEST_F(KelSyncSim, theParticipantsAndTheRoomChangeTheModels) {
    // Carol (103) is there before the session enters and 102 comes after it, so both ways into the
    // users model are covered: the lists of the handshake and the later news of one user.
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(enter());
    ASSERT_NE(users().get(103), nullptr);
    ASSERT_TRUE(media().joinAccount("1008", "102"));
    ASSERT_TRUE(runUntil([&] { return users().get(102) != nullptr; }));
    ASSERT_TRUE(media().raiseHand(102, true));
    // The lookup can be dereferenced here because the wait before it saw 102 arrive. The order
    // matters again further down, where 102 leaves and the same lookup becomes null.
    ASSERT_TRUE(runUntil([&] { return users().get(102)->state() == EUserState::HAND_UP; }));
    ASSERT_TRUE(media().setState(103, "agree"));
    ASSERT_TRUE(runUntil([&] { return users().get(103)->state() == EUserState::AGREE; }));
    ASSERT_TRUE(media().leave(102));
    ASSERT_TRUE(runUntil([&] { return users().get(102) == nullptr; }));

    media().setRecording(room(), true);
    ASSERT_TRUE(runUntil([&] { return sync().activity()->recordStatus().active(); }));
    // The call is sent to the session's own user, and one laser call must give exactly one
    // annotation on the board.
    ASSERT_TRUE(media().callUser(101, "receiveLaserCoordinates", {Value(101), Value(12), Value(34)}));
    ASSERT_TRUE(runUntil([&] { return sync().boardModule()->length() == 1; }));
    ASSERT_TRUE(media().callUser(101, "activateBO",
                                 {Value(true), Value::object({{"id", Value(2)}, {"parts", Value::array({Value(101)})}})}));
    ASSERT_TRUE(runUntil([&] { return sync().activity()->breakOutActive(); }));
    // The break-out room holds 101 alone, and getCount() counts the members of the active room: 1,
    // although Carol is still in the session.
    EXPECT_EQ(users().getCount(), 1u);

    // An animator asks for a right; it changes when the server's call comes back.
    sync().ncKEL()->call("updateUserRight", {}, {Value(103), Value("camera"), Value(true)});
    // Carol is outside the active break-out room, so she is looked up with the second argument
    // false, which also finds users who are not in it.
    ASSERT_TRUE(runUntil([&] { return users().get(103, false)->rights().camera; }));
    // The state the user picks comes back from the server.
    sync().ncKEL()->call("changeUserState", {}, {Value("busy")});
    ASSERT_TRUE(runUntil([&] { return sync().myUser()->state() == EUserState::BUSY; }));
}

TEST_F(KelSyncSim, theServerEndsTheSessionRemovesTheUserOrLetsItSignInElsewhere) {
    ASSERT_TRUE(enter());
    media().callRoom(room(), "endSession", {Value(true)});
    // The trailing space belongs to the line: "endSession" brings no message, so nothing follows
    // the code.
    ASSERT_TRUE(saw("SessionEnded 1 "));
    ASSERT_TRUE(runUntil([] { return media().present(media().roomOf("1008")).empty(); }));
    // The connection closes as part of the end, and that close must not be reported as a loss as
    // well.
    EXPECT_FALSE(seen().has("ConnectionLost"));

    ASSERT_TRUE(enter());
    ASSERT_TRUE(media().callUser(101, "kickMe", {Value("Merci de votre participation"), Value("c-1")}));
    ASSERT_TRUE(saw("Kicked 3 Merci de votre participation"));
    EXPECT_EQ(seen().received.back().sourceClientID(), "c-1");

    // The same user enters again from another client: the first one is told why it goes.
    ASSERT_TRUE(enter());
    // The reference is taken before the second enter(), because from then on seen() and sync()
    // mean the new session. The first recorder has to stay alive in the fixture, since the old
    // session is told of its removal only afterwards.
    SyncEvents& first = seen();
    ASSERT_TRUE(enter());
    ASSERT_TRUE(runUntil([&] { return first.has("Kicked 4 Connexion depuis un autre poste."); }));
    EXPECT_EQ(first.received.back().sourceClientID(), "alreadyConnected");
    EXPECT_FALSE(first.has("ConnectionLost"));
    // sync() is the newer session here: the removal hits the older client and leaves this one
    // connected.
    EXPECT_TRUE(sync().isReady());
}

TEST_F(KelSyncSim, aLostConnectionReconnectsAndShakesHandsAgainKeepingTheModules) {
    ASSERT_TRUE(enter());
    // These addresses are compared after the reconnection. Views hold on to the models, so a
    // reconnection that built new ones would leave them with the old.
    auto* chatSO = sync().chatSO();
    auto* streams = sync().streams();
    auto* board = sync().boardModule();
    // The views reach the real models through typed access.
    auto* documents = sync().documents();
    ASSERT_NE(documents, nullptr);
    ASSERT_NE(sync().appSharingModel(), nullptr);
    ASSERT_NE(sync().chat(), nullptr);
    // A dynamic_cast to void* gives the address of the whole object, whichever interface the
    // pointer came through. Comparing the plain interface pointer could fail for the same object
    // if the interface is not its first base.
    ASSERT_EQ(static_cast<void*>(sync().chatSharedObject()), static_cast<void*>(dynamic_cast<void*>(chatSO)));
    ASSERT_NE(sync().survey(), nullptr);
    ASSERT_TRUE(media().drop(101));
    ASSERT_TRUE(saw("ConnectionLost"));
    ASSERT_TRUE(media().joinAccount("1008", "103"));  // while the user was away
    kel::test::advance(1000);
    sync().ncKEL()->reconnect();
    // The second "Ready" marks the end of the second handshake; the checks below would be too
    // early after the mere connection.
    ASSERT_TRUE(runUntil([&] { return seen().count("Ready") == 2; }));
    EXPECT_EQ(sync().chatSO(), chatSO);
    EXPECT_EQ(sync().streams(), streams);
    EXPECT_EQ(sync().boardModule(), board);
    EXPECT_EQ(sync().documents(), documents);
    // Carol joined while no client was connected to hear of it, so she can only come from the user
    // lists of the second handshake.
    EXPECT_NE(users().get(103), nullptr);
    EXPECT_EQ(media().journalOf("connect").back().args[0]["reconnecting"], Value(true));
}

TEST_F(KelSyncSim, aHandshakeTheServerDoesNotAnswerFailsInThirtySeconds) {
    // Set before the connection, so that the handshake's first call already goes unanswered while
    // the connection itself succeeds.
    media().setAnswerHandshake(false);
    make();
    sync().makeConnection();
    // The wait of 40000 ms reaches past the 30 s timeout. That the failure does not come earlier
    // is checked to the millisecond in KelSyncTest.cpp.
    ASSERT_TRUE(saw("Failed 2 handshakeTimeout", 40000));
    EXPECT_FALSE(seen().has("ConnectionLost"));
}

TEST_F(KelSyncSim, aHostileServerCallTableDoesNotEndTheSession) {
    kel::test::LogCapture log;
    ASSERT_TRUE(enter());
    // The rows mix values of the wrong kind, missing arguments and names without a handler.
    // "kickMeLater" starts like a real call and must not be taken for "kickMe".
    const std::vector<std::pair<std::string, std::vector<Value>>> table{
        {"addUser", {Value(3)}},
        {"removeUser", {}},
        {"changeUserState", {Value::object(), Value(1)}},
        {"updateUserRight", {Value("all"), Value::null(), Value("x")}},
        {"receiveTotalCamAndMicOpened", {Value("many")}},
        {"activateBO", {Value(1), Value::array()}},
        {"connectToSurveySO", {Value::object()}},
        {"noSuchCall", {}},
        {"initAllUsers", {Value(1)}},
        {"kickMeLater", {Value("x")}},
    };
    for (const auto& [name, args] : table) ASSERT_TRUE(media().callUser(101, name, args));
    // A well-formed call closes the series. Calls of one connection arrive in order, so once the
    // hand is up all the rows above have been handled and the checks below are not too early.
    media().callUser(101, "changeUserState", {Value(101), Value("hand")});
    ASSERT_TRUE(runUntil([&] { return sync().myUser()->state() == EUserState::HAND_UP; }));
    EXPECT_TRUE(sync().isReady());
    EXPECT_EQ(seen().lines, std::vector<std::string>{"Ready"});
    EXPECT_TRUE(log.has("La méthode 'noSuchCall' n'est pas gérée."));
}

// The synthetic camera (Sorenson) and the tone (µ-law) of a scripted participant reach a player.
TEST_F(KelSyncSim, aScriptedParticipantsStreamIsRelayedToAPlayer) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(media().publishTestStream(103));
    // The player is a bare RTMP connection with its own uID and no session behind it, so whatever
    // it receives was relayed by the media server.
    platform::rtmp::Connection player;
    player.connect("rtmp://127.0.0.1:" + std::to_string(sim->mediaPort()) + "/" + room(),
                   {Value::object({{"uID", Value(777)}})});
    // The stream is made and played without waiting for the connection to succeed; the one wait
    // below covers connecting, playing and receiving.
    platform::rtmp::Stream stream(&player);
    int frames = 0, pictures = 0;
    stream.setMediaHandler([&](const platform::rtmp::Message& m) {
        // In the FLV audio header the upper four bits name the codec: 0x82 has 8 there, which is
        // µ-law. The size test comes first, so that an empty payload is not read and a bare header
        // is not counted.
        if (m.payload.size() > 1 && m.payload[0] == 0x82) ++frames;
        // Type 9 is an RTMP video message, and the lower four bits of its first byte name the
        // codec, 2 being Sorenson H.263. A key frame (0x12) and an inter frame (0x22) both give 2
        // after the mask.
        if (m.type == 9 && m.payload.size() > 1 && (m.payload[0] & 0x0F) == 2) ++pictures;
    });
    stream.play("sim_103");
    ASSERT_TRUE(runUntil([&] { return frames >= 3 && pictures >= 3; }));
    EXPECT_TRUE(media().sharedObject("slideSO").slots().has("nsa_103"));
    EXPECT_TRUE(media().sharedObject("slideSO").slots().has("nsv_103"));
    ASSERT_TRUE(media().unpublishTestStream(103));
    // No wait is needed: the test acts on the server itself, and the slots are gone when
    // unpublishTestStream() returns.
    EXPECT_FALSE(media().sharedObject("slideSO").slots().has("nsa_103"));
    EXPECT_FALSE(media().sharedObject("slideSO").slots().has("nsv_103"));
    stream.close();
    player.close();
}

// The session publishes the synthetic camera and microphone: the server hears the calls, writes
// the slots a moment later, relays the media, and deletes the slots when the tracks stop.
TEST_F(KelSyncSim, theLocalCameraAndMicrophoneArePublishedToTheMediaServer) {
    // The settings object is shared by the whole process, so the flag is set before the session
    // enters and put back at the end for the tests that follow.
    platform::media::MediaSettings::get().testDevices = true;
    kel::test::LogCapture log;
    ASSERT_TRUE(enter());
    sync().activateMicrophone(true);
    sync().activateCamera(true);
    auto slots = [] { return &media().sharedObject("slideSO").slots(); };
    // The lambda after the assertion runs only if the wait fails, since gtest evaluates the
    // streamed text in that case alone. It then shows the captured log, which tells how far the
    // publishing got.
    ASSERT_TRUE(runUntil([&] { return !media().journalOf("sendWebcamLogin").empty(); }, 15000)) << [&] {
        std::string out;
        for (const auto& l : log.lines) out += l.channel + "|" + l.text() + "\n";
        return out;
    }();
    // The microphone was switched on first, so its announcement must already be in the journal
    // when the camera's arrives.
    EXPECT_FALSE(media().journalOf("sendVoiceIpLogin").empty());
    // The video slot is written only a moment after its announcement.
    EXPECT_FALSE(slots()->has("nsv_101"));
    const auto published = media().journalOf("publishStream");
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.front().args[0].toString(), "ns_101");
    ASSERT_TRUE(runUntil([&] { return slots()->has("nsa_101") && slots()->has("nsv_101"); }, 15000));
    // localStream() is not reached through the interface that streams() returns, hence the cast to
    // the concrete class.
    auto* streams = dynamic_cast<core::sync::module::streams::Streams*>(sync().streams());
    ASSERT_NE(streams, nullptr);
    ASSERT_TRUE(streams->localStream());
    const std::string name = *streams->localStream()->source();

    platform::rtmp::Connection player;
    player.connect("rtmp://127.0.0.1:" + std::to_string(sim->mediaPort()) + "/" + room(),
                   {Value::object({{"uID", Value(777)}})});
    platform::rtmp::Stream stream(&player);
    int audio = 0, video = 0;
    // Type 8 is audio, and every other message is counted as video.
    stream.setMediaHandler([&](const platform::rtmp::Message& m) { ++(m.type == 8 ? audio : video); });
    stream.play(name);
    ASSERT_TRUE(runUntil([&] { return audio >= 3 && video >= 3; }, 15000));

    sync().activateCamera(false);
    ASSERT_TRUE(runUntil([&] { return !media().journalOf("sendWebcamLogout").empty(); }, 10000));
    ASSERT_TRUE(runUntil([&] { return !slots()->has("nsv_101"); }, 10000));
    // Switching the camera off removes its own slot and leaves the microphone's, so the two tracks
    // end independently.
    EXPECT_TRUE(slots()->has("nsa_101"));
    stream.close();
    player.close();
    platform::media::MediaSettings::get().testDevices = false;
}

// The session's own chat model files what a participant writes, once the chat object is connected.
TEST_F(KelSyncSim, aParticipantsMessageReachesTheChatModel) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(enter());
    auto* chat = dynamic_cast<core::sync::module::chat::Chat*>(sync().chatModule());
    ASSERT_NE(chat, nullptr);
    sync().chatSO()->connect();
    ASSERT_TRUE(media().chat(103, "Bonjour"));
    ASSERT_TRUE(runUntil([&] { return chat->getMyPublicEntry().size() == 1; }));
    EXPECT_EQ(chat->getMyPublicEntry()[0]->message(), "Bonjour");
    EXPECT_EQ(chat->getMyPublicEntry()[0]->senderName(), "Carol Roy");
}

// The seed's script of activity 1001 brings the room to life once someone is in it.
TEST_F(KelSyncSim, theDefaultScriptMakesALivelySession) {
    media().setScripts(true);
    // The records are replaced before enter(), because the session is built from them; this moves
    // it from room 1008 to room 1001.
    records = std::make_unique<SessionRecords>(sim->mediaPort(), 1, "sessions/1001");
    ASSERT_TRUE(enter());
    // Both participants must exist before the next wait, which dereferences 102 without testing
    // it.
    ASSERT_TRUE(runUntil([&] { return users().get(102) && users().get(103); }, 10000));
    ASSERT_TRUE(runUntil([&] { return users().get(102)->state() == EUserState::HAND_UP; }, 10000));
    ASSERT_TRUE(runUntil([] { return media().sharedObject("slideSO").slots().has("nsa_102"); }, 15000));
    // Checked without a wait: by the time 102 has an audio slot, the script must already have
    // written to the chat.
    EXPECT_GT(media().sharedObject("chatSO").get("messageCount").toUint32(), 0u);
    sync().unload();
    // The script stops with the room's last client and takes its participants away.
    ASSERT_TRUE(runUntil([] { return media().members(media().roomOf("1001")).empty(); }, 5000));
}

// The loopback controls reach the media server from outside the process, checked first.
TEST_F(KelSyncSim, theHttpControlsDriveTheMediaServer) {
    ASSERT_TRUE(enter());
    httplib::Client http("127.0.0.1", sim->port());
    EXPECT_EQ(http.Post("/_sim/join?activity=1008&account=103")->status, 200);
    ASSERT_TRUE(runUntil([&] { return users().get(103) != nullptr; }));
    EXPECT_EQ(http.Post("/_sim/hand?user=103")->status, 200);
    ASSERT_TRUE(runUntil([&] { return users().get(103)->state() == EUserState::HAND_UP; }));
    // Each arg carries its kind before the colon, N for a number and S for a string, and repeated
    // args keep their order. This request becomes changeUserState(103, "away").
    EXPECT_EQ(http.Post("/_sim/call?user=101&name=changeUserState&arg=N:103&arg=S:away")->status, 200);
    ASSERT_TRUE(runUntil([&] { return users().get(103)->state() == EUserState::AWAY; }));
    EXPECT_EQ(http.Post("/_sim/chat?user=103&text=bonjour")->status, 200);
    // This looks at the server's own shared object; the session's chat model has its own test
    // above.
    ASSERT_TRUE(runUntil([] { return media().sharedObject("chatSO").get("messageCount").toUint32() > 0; }));

    // Requests with a missing user or account, a refusal code or decision the server does not
    // know, or an argument of unknown kind must be answered 400 and not carried out with a
    // default.
    for (const char* bad : {"/_sim/hand", "/_sim/reject?code=closed", "/_sim/waiting?decision=maybe",
                            "/_sim/call?user=1&arg=Q:1", "/_sim/join?activity=1008"})
        EXPECT_EQ(http.Post(bad)->status, 400) << bad;
    // The same request succeeds as a POST above, so the 405 is due to the method alone.
    EXPECT_EQ(http.Get("/_sim/hand?user=103")->status, 405);
    EXPECT_EQ(http.Post("/_sim/leave?user=103")->status, 200);
    ASSERT_TRUE(runUntil([&] { return users().get(103) == nullptr; }));
    // Unlike "leave", which takes a scripted participant out of the room, "drop" cuts the
    // session's own connection, and the client has to notice it as a loss.
    EXPECT_EQ(http.Post("/_sim/drop?user=101")->status, 200);
    ASSERT_TRUE(saw("ConnectionLost"));
}

}  // namespace
