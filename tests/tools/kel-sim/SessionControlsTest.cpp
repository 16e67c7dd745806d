// kel-sim's session controls as a client meets them: Alice's controller in activity 1008 with the
// activity object connected at each "KelSync.Ready", as the session screen does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/net/RTMPConnectionEvent.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/activity/events/ActivityEvent.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/users/EUserConnectionStatus.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUser.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/net/KelNetConnection.h"
#include "core/sync/sharedObject/activity/ActivitySO.h"
#include "kel-sim/PresenterControl.h"
#include "support/Loop.h"
#include "support/session/SimSession.h"

using core::sync::events::KelSyncEvent;
using core::sync::module::streams::Streams;
using core::sync::module::streams::StreamUser;
using core::sync::module::users::EUserConnectionStatus;
using core::sync::module::users::EUserState;
using core::sync::module::users::EUserType;
using kel::test::runUntil;
using Params = std::multimap<std::string, std::string>;

namespace {

class SessionControls : public kel::test::sync::SimSession {
protected:
    void TearDown() override {
        SimSession::TearDown();
        auto& so = media().sharedObject("slideSO");
        for (const char* slot : {"videoMeetingMode", "videoSurveillanceMode"})
            if (so.has(slot)) so.remove(slot);
    }

    bool enterFollowing() {
        make();
        seen().onEvent = [this](KelSyncEvent& e) {
            if (e.type() == KelSyncEvent::APP_READY) sync().activitySO()->connect();
        };
        sync().makeConnection();
        return saw("Ready");
    }
    static bool control(const std::string& name, const Params& params) {
        std::string error;
        auto work = kelsim::parseLoopbackControl(name, params, &error);
        EXPECT_TRUE(work) << name << ": " << error;
        if (!work) return false;
        (*work)(media());
        return true;
    }
    static bool refused(const std::string& name, const Params& params) {
        std::string error;
        return !kelsim::parseLoopbackControl(name, params, &error) && !error.empty();
    }
    static const platform::Value& slot(const std::string& name) { return media().sharedObject("slideSO").get(name); }
    [[nodiscard]] core::sync::activity::Activity& activity() { return *sync().activity(); }
    [[nodiscard]] StreamUser* streamOf(std::uint32_t user) {
        auto* streams = dynamic_cast<Streams*>(sync().streams());
        return streams ? dynamic_cast<StreamUser*>(streams->get("ns_" + std::to_string(user))) : nullptr;
    }
};

// A mode written before the entry is read at the first synchronisation; later writes change only
// the mode named, in the object named.
TEST_F(SessionControls, theModeControlWritesTheModeSlotsTheActivityFollows) {
    ASSERT_TRUE(control("mode", {{"videoSurveillance", "1"}}));
    ASSERT_TRUE(enterFollowing());
    ASSERT_TRUE(runUntil([&] { return activity().videoSurveillanceMode(); }));
    EXPECT_FALSE(activity().videoMeetingMode());

    ASSERT_TRUE(control("mode", {{"videoMeeting", "1"}}));
    ASSERT_TRUE(runUntil([&] { return activity().videoMeetingMode(); }));
    EXPECT_TRUE(activity().videoSurveillanceMode());
    ASSERT_TRUE(control("mode", {{"videoMeeting", "0"}, {"videoSurveillance", "0"}}));
    ASSERT_TRUE(runUntil([&] { return !activity().videoMeetingMode() && !activity().videoSurveillanceMode(); }));
    EXPECT_EQ(slot("videoMeetingMode"), platform::Value(false));

    ASSERT_TRUE(control("mode", {{"videoMeeting", "1"}, {"object", "breakSO_2"}}));
    EXPECT_EQ(media().sharedObject("breakSO_2").get("videoMeetingMode"), platform::Value(true));
    kel::test::advance(500);
    EXPECT_FALSE(activity().videoMeetingMode()) << "another room's object";
    media().sharedObject("breakSO_2").clear();

    for (const Params& bad : {Params{}, Params{{"videoMeeting", "yes"}}, Params{{"object", "slideSO"}},
                              Params{{"videoMeeting", "1"}, {"videoSurveillance", "2"}}})
        EXPECT_TRUE(refused("mode", bad)) << bad.size();
}

// An intercom call's slots say so, and the client's stream of it is an intercom stream; the flag
// ends with the call.
TEST_F(SessionControls, anIntercomPublishMarksTheSlotsAndTheStreamUntilItCloses) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(media().joinAccount("1008", "102"));
    ASSERT_TRUE(enterFollowing());
    ASSERT_TRUE(control("publish", {{"user", "103"}, {"intercom", "1"}, {"track", "microphone"}}));
    ASSERT_TRUE(runUntil([&] { return streamOf(103) && streamOf(103)->hasAudio(); }, 15000));
    EXPECT_TRUE(streamOf(103)->isIntercom());
    EXPECT_FALSE(streamOf(103)->hasVideo());
    EXPECT_TRUE(slot("nsa_103")["intercomMode"].truthy());
    EXPECT_FALSE(media().publishIntercom(103, true)) << "already published";

    // Both tracks: the camera's slot, written first, says it too.
    ASSERT_TRUE(control("publish", {{"user", "102"}, {"intercom", "1"}}));
    ASSERT_TRUE(runUntil([&] { return streamOf(102) && streamOf(102)->hasAudio(); }, 15000));
    EXPECT_TRUE(streamOf(102)->isIntercom());
    EXPECT_TRUE(slot("nsv_102")["intercomMode"].truthy());

    ASSERT_TRUE(control("unpublish", {{"user", "103"}}));
    ASSERT_TRUE(runUntil([&] { return !streamOf(103); }, 15000));
    ASSERT_TRUE(control("publish", {{"user", "103"}}));
    ASSERT_TRUE(runUntil([&] { return streamOf(103) && streamOf(103)->hasAudio(); }, 15000));
    EXPECT_FALSE(streamOf(103)->isIntercom());
    EXPECT_FALSE(slot("nsa_103")["intercomMode"].truthy());
    EXPECT_FALSE(slot("nsv_103")["intercomMode"].truthy());

    for (const Params& bad : {Params{{"user", "103"}, {"intercom", "1"}, {"track", "camera"}},
                              Params{{"user", "103"}, {"intercom", "1"}, {"width", "320"}, {"height", "180"}}})
        EXPECT_TRUE(refused("publish", bad));
    for (std::uint32_t user : {102u, 103u}) (void)media().unpublishTestStream(user);
}

// A telephone participant dials in, is muted and unmuted, hangs up (a hung-up line is muted
// whatever the control says) and dials in again, the client following the server's record.
TEST_F(SessionControls, thePhoneAndMuteControlsPlayTheLineAsTheServerKeepsIt) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(enterFollowing());
    struct Step {
        std::string control;
        Params params;
        bool usingPhone, muted;
    };
    const std::vector<Step> steps{
        {"phone", {{"using", "1"}, {"muted", "0"}}, true, false},
        {"mute", {}, true, true},
        {"mute", {{"muted", "0"}}, true, false},
        {"phone", {{"using", "0"}, {"muted", "0"}}, false, true},
        {"phone", {{"using", "1"}, {"muted", "0"}}, true, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.control + " " + (step.usingPhone ? "on" : "off") + (step.muted ? " muted" : ""));
        Params params = step.params;
        params.emplace("user", "103");
        ASSERT_TRUE(control(step.control, params));
        ASSERT_TRUE(runUntil([&] {
            const auto* user = users().get(103, false);
            return user && user->usingPhone() == step.usingPhone && user->muted() == step.muted;
        }));
        EXPECT_EQ(media().member(103)->muted, step.muted);
    }
}

// The controls the session flows drive, each with what the client must then hold: rights and
// role, state, connection figures, chat permissions, the animator, break-out rooms and a private
// message.
TEST_F(SessionControls, eachFlowsControlReachesTheClient) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(enterFollowing());
    std::vector<std::string> messages;
    auto sub = activity().subscribe(core::sync::activity::events::ActivityEvent::MESSAGE,
                                    [&](core::sync::activity::events::ActivityEvent& e) {
                                        const auto* m = e.message();
                                        messages.push_back(std::to_string(m->fromUser ? m->fromUser->id() : 0) + " " +
                                                           m->message);
                                    });
    auto& me = *sync().myUser();
    struct Row {
        const char* flow;
        std::string control;
        Params params;
        std::function<bool()> holds;
    };
    const std::vector<Row> rows{
        {"rights", "right", {{"user", "101"}, {"right", "camera"}, {"flag", "0"}}, [&] { return !me.rights().camera; }},
        {"rights", "right", {{"user", "all"}, {"activity", "1008"}, {"right", "camera"}},
         [&] { return me.rights().camera; }},
        {"role", "role", {{"user", "101"}, {"type", "presentateur"}}, [&] { return me.type() == EUserType::PRESENTER; }},
        {"role", "role", {{"user", "101"}, {"type", "animateur"}}, [&] { return me.type() == EUserType::ANIMATOR; }},
        {"state", "state", {{"user", "103"}, {"state", "away"}}, [&] { return users().get(103)->state() == EUserState::AWAY; }},
        {"quality", "stats", {{"user", "101"}, {"in", "nan"}, {"out", "1536"}, {"ping", "1200"}},
         [&] { return std::isnan(me.stats().bw_in) && me.stats().bw_out == 1536 && me.connectionStatus() == EUserConnectionStatus::POOR; }},
        {"chat", "chatrights", {{"public", "0"}}, [&] { return !sync().chat()->publicChatPermitted(); }},
        {"chat", "chatrights", {{"public", "1"}, {"private", "0"}},
         [&] { return sync().chat()->publicChatPermitted() && !sync().chat()->privateChatPermitted(); }},
        {"animator", "animator", {{"user", "101"}}, [&] { return activity().animatorID() == 101; }},
        {"break-out", "breakout", {{"activity", "1008"}, {"room", "2"}, {"users", "101,103"}},
         [&] { return activity().breakOutActive() && activity().activeRoom() == 2; }},
        {"room change", "breakout", {{"activity", "1008"}, {"room", "3"}, {"users", "101,103"}},
         [&] { return activity().activeRoom() == 3; }},
        {"break-out end", "breakout", {{"activity", "1008"}, {"room", "0"}, {"users", ""}},
         [&] { return !activity().breakOutActive(); }},
        {"private message", "call",
         {{"name", "receiveMessage"}, {"user", "101"}, {"arg", "N:103"}, {"arg", "S:<b>psst</b>"}},
         [&] { return messages == std::vector<std::string>{"103 <b>psst</b>"}; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.flow) + ": " + row.control);
        ASSERT_TRUE(control(row.control, row.params));
        EXPECT_TRUE(runUntil(row.holds));
    }
    (void)media().setStats(101, 0, 0, 0);
    media().setActiveAnimator(std::nullopt);
    media().setChatPermitted("slideSO", true, true);
}

// A dropped connection is a network fault, not a leave: the room's script plays on and the
// client comes back to the same participants; a refused return is refused with its code.
TEST_F(SessionControls, aDroppedClientComesBackToTheScriptStillPlaying) {
    media().setScripts(true);
    records = std::make_unique<kel::test::sync::SessionRecords>(sim->mediaPort(), 1, "sessions/1001");
    ASSERT_TRUE(enterFollowing());
    ASSERT_TRUE(runUntil([&] { return users().get(102) != nullptr; }, 10000));
    const std::string room1001 = media().roomOf("1001");

    ASSERT_TRUE(control("reject", {{"code", "reconnectNotAllowed"}, {"count", "1"}}));
    ASSERT_TRUE(control("drop", {{"user", "101"}}));
    ASSERT_TRUE(saw("ConnectionLost"));
    ASSERT_NE(media().member(102), nullptr) << "the script's participant stays";
    std::string failure;
    auto sub = sync().ncKEL()->subscribe(base::net::RTMPConnectionEvent::CONNECTION_FAILED,
                                         [&](base::net::RTMPConnectionEvent& e) {
                                             failure = e.info()["application"].getString("id");
                                         });
    sync().ncKEL()->reconnect();
    ASSERT_TRUE(runUntil([&] { return !failure.empty(); }));
    EXPECT_EQ(failure, "reconnectNotAllowed");

    sync().ncKEL()->reconnect();
    ASSERT_TRUE(runUntil([&] { return seen().count("Ready") == 2; }));
    EXPECT_NE(users().get(102), nullptr);
    // The script went on: Carol, who joins at 4 s, is there.
    ASSERT_TRUE(runUntil([&] { return users().get(103) != nullptr; }, 10000));

    sync().unload();
    ASSERT_TRUE(runUntil([&] { return media().members(room1001).empty(); }, 5000)) << "a leave ends the script";
}

}  // namespace
