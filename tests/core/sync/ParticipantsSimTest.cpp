#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/session/SimSession.h"
#include "core/sync/module/users/EUserConnectionStatus.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/EventRecorder.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserCurrent.h"
#include "kel-sim/MediaServer.h"
#include "support/Loop.h"

using core::sync::module::users::EUserConnectionStatus;
using core::sync::module::users::EUserState;
using core::sync::module::users::EUserType;
using core::sync::module::users::IUser;
using kel::test::runUntil;

namespace {

// The users model of a client in activity 1008 follows kel-sim's scripted participants: Carol
// (103, a participant of the activity) and Bob (102, not invited, so a participant too).
class ParticipantsSim : public kel::test::sync::SimSession {
protected:
    // Enters as Alice and records the model's list events and the records' own events.
    void enterAndListen() {
        ASSERT_TRUE(enter());
        recorder.listenModel(users());
        recorder.watchAll(users());
    }
    // The ids of the filtered list, in order.
    std::vector<std::uint32_t> ids() {
        std::vector<std::uint32_t> out;
        for (const IUser* u : users().getAll()) out.push_back(u->id());
        return out;
    }
    // Runs until the recorder heard `last`, then gives what it heard since the last call.
    std::vector<std::string> until(const std::string& last) {
        EXPECT_TRUE(runUntil([&] {
            for (const auto& line : recorder.seen)
                if (line == last) return true;
            return false;
        })) << last;
        return recorder.take();
    }
    IUser& user(std::uint32_t id) { return *users().get(id, false); }

    kel::test::EventRecorder recorder;
};

using Lines = std::vector<std::string>;

TEST_F(ParticipantsSim, joinRoleRightsStateAndLeaveReachTheListsInOrder) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    enterAndListen();
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{101, 103}));

    ASSERT_TRUE(media().joinAccount("1008", "102"));
    EXPECT_EQ(until("Users.Added 102"), (Lines{"Users.Added 102", "Users.Populated 101 103 102"}));
    recorder.watch(user(102));

    ASSERT_TRUE(media().setRole(102, "animateur"));
    EXPECT_EQ(until("Users.Type 102"), (Lines{"User.TypeChanged 102", "Users.Type 102"}));
    EXPECT_EQ(user(102).type(), EUserType::ANIMATOR);

    ASSERT_TRUE(media().setRight(103, "annotations", true));
    EXPECT_EQ(until("Users.Rights 103"),
              (Lines{"User.RightAnnotation 103", "User.RightsChanged 103", "Users.Rights 103"}));
    // "all" reaches every animator and participant, the local user too, and no presenter.
    ASSERT_TRUE(media().setRole(102, "presentateur"));
    until("Users.Type 102");
    ASSERT_TRUE(media().setRightOfAll(room(), "camera", false));
    EXPECT_EQ(until("Users.Rights 101 103"), (Lines{"User.RightCamera 101", "User.RightsChanged 101",
                                                    "User.RightCamera 103", "User.RightsChanged 103",
                                                    "Users.Rights 101 103"}));
    EXPECT_FALSE(sync().myUser()->rights().camera);
    EXPECT_TRUE(user(102).rights().camera);
    EXPECT_FALSE(media().setRight(103, "whiteboard", true));

    ASSERT_TRUE(media().raiseHand(103, true));
    EXPECT_EQ(until("Users.State 103"), (Lines{"User.StateChanged 103", "Users.State 103"}));
    EXPECT_EQ(user(103).state(), EUserState::HAND_UP);

    ASSERT_TRUE(media().leave(102));
    EXPECT_EQ(until("Users.Populated 101 103"), (Lines{"Users.Removed 102", "Users.Populated 101 103"}));
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{101, 103}));
}

// Statistics of everyone on the server's timer, the local user's own at once; a round trip
// past 1000 makes a poor connection.
TEST_F(ParticipantsSim, statisticsComeOnATimerAndTheLocalUserHearsItsOwn) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    enterAndListen();
    ASSERT_TRUE(media().setStats(103, 2048, 4096, 1200));
    media().setStatsInterval(5000);
    EXPECT_EQ(until("Users.ConnectionStats 101 103"),
              (Lines{"User.ConnectionStats 103", "User.ConnectionStatus 103", "Users.ConnectionStats 101 103"}));
    EXPECT_EQ(user(103).connectionStatus(), EUserConnectionStatus::POOR);
    EXPECT_EQ(user(103).stats().bw_out, 4096);
    // The same figures again change nothing but are still reported.
    EXPECT_EQ(until("Users.ConnectionStats 101 103"), (Lines{"Users.ConnectionStats 101 103"}));
    media().setStatsInterval(0);

    ASSERT_TRUE(media().setStats(101, 100, 200, 600));
    EXPECT_EQ(until("Users.ConnectionStats 101"),
              (Lines{"User.ConnectionStats 101", "User.ConnectionStatus 101", "Users.ConnectionStats 101"}));
    EXPECT_EQ(sync().myUser()->connectionStatus(), EUserConnectionStatus::AVERAGE);
    EXPECT_EQ(media().journalOf("updateMyStats").size(), 0u);  // a server call, not a client's
}

TEST_F(ParticipantsSim, aTelephoneUserIsMutedSpeaksAndHangsUp) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    enterAndListen();
    EXPECT_FALSE(user(103).usingPhone());
    EXPECT_FALSE(user(103).isTalking());

    ASSERT_TRUE(media().setPhone(103, true, false));
    EXPECT_EQ(until("Users.PhoneUsage 103"), (Lines{"User.PhoneUsage 103", "User.Muted 103", "Users.PhoneUsage 103"}));
    EXPECT_TRUE(user(103).usingPhone());
    EXPECT_FALSE(user(103).muted());
    ASSERT_TRUE(media().setTalking(103, true));
    EXPECT_EQ(until("Users.Talking 103"), (Lines{"User.Talking 103", "Users.Talking 103"}));
    ASSERT_TRUE(media().setMuted(103, true));
    EXPECT_EQ(until("Users.PhoneMute 103"), (Lines{"User.Muted 103", "Users.PhoneMute 103"}));
    // Leaving the telephone stops the talking first.
    ASSERT_TRUE(media().setPhone(103, false, true));
    EXPECT_EQ(until("Users.PhoneUsage 103"),
              (Lines{"User.Talking 103", "User.PhoneUsage 103", "Users.PhoneUsage 103"}));
    EXPECT_FALSE(user(103).isTalking());

    // The local user's own mute goes through the server and comes back.
    ASSERT_TRUE(media().setPhone(101, true, false));
    until("Users.PhoneUsage 101");
    sync().activateMicrophone(false);
    EXPECT_EQ(until("Users.PhoneMute 101"), (Lines{"User.Muted 101", "Users.PhoneMute 101"}));
    EXPECT_EQ(media().journalOf("muteUser").size(), 1u);
}

// A later list is the whole truth: whoever left while the client was cut off is gone after the
// reconnection, and what changed meanwhile is copied onto the records that stay.
TEST_F(ParticipantsSim, aParticipantWhoLeavesDuringALossIsGoneAfterTheReconnection) {
    ASSERT_TRUE(media().joinAccount("1008", "102"));
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    enterAndListen();
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{101, 102, 103}));

    ASSERT_TRUE(media().drop(101));
    ASSERT_TRUE(saw("ConnectionLost"));
    ASSERT_TRUE(media().leave(102));
    ASSERT_TRUE(media().setState(103, "away"));
    recorder.take();
    kel::test::advance(1000);
    sync().ncKEL()->reconnect();
    ASSERT_TRUE(runUntil([&] { return seen().count("Ready") == 2; }));
    EXPECT_EQ(recorder.take(), (Lines{"User.StateChanged 103", "Users.Updated 101 103", "Users.Removed 102",
                                      "Users.Populated 101 103", "Users.Populated 101 103"}));
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{101, 103}));
    EXPECT_EQ(user(103).state(), EUserState::AWAY);
}

// The same controls from outside the process; parameters that do not fit are refused.
TEST_F(ParticipantsSim, theParticipantControlsOverHttp) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    enterAndListen();
    httplib::Client http("127.0.0.1", sim->port());
    const std::vector<std::pair<std::string, std::string>> steps{
        {"/_sim/role?user=103&type=animateur", "Users.Type 103"},
        {"/_sim/right?user=103&right=micro&flag=0", "Users.Rights 103"},
        {"/_sim/right?user=all&activity=1008&right=annotations", "Users.Rights 101 103"},
        {"/_sim/stats?user=103&in=1&out=2&ping=30", "Users.ConnectionStats 101 103"},
        {"/_sim/phone?user=103&using=1&muted=0", "Users.PhoneUsage 103"},
        {"/_sim/talk?user=103", "Users.Talking 103"},
        {"/_sim/mute?user=103", "Users.PhoneMute 103"},
    };
    for (const auto& [path, heard] : steps) {
        ASSERT_EQ(http.Post(path)->status, 200) << path;
        if (path.rfind("/_sim/stats", 0) == 0) {
            ASSERT_EQ(http.Post("/_sim/stats?every=1000")->status, 200);
        }
        until(heard);
    }
    EXPECT_EQ(user(103).type(), EUserType::ANIMATOR);
    EXPECT_FALSE(user(103).rights().microphone);
    EXPECT_TRUE(sync().myUser()->rights().annotations);
    EXPECT_EQ(user(103).stats().ping_rtt, 30);
    EXPECT_TRUE(user(103).usingPhone());
    EXPECT_TRUE(user(103).isTalking());
    EXPECT_TRUE(user(103).muted());

    for (const char* bad : {"/_sim/role?user=103&type=chef", "/_sim/right?user=103&right=board",
                            "/_sim/right?user=all&right=micro", "/_sim/stats?user=103&in=1&out=2",
                            "/_sim/stats?user=103&in=1&out=2&ping=fast", "/_sim/stats", "/_sim/talk"})
        EXPECT_EQ(http.Post(bad)->status, 400) << bad;
}

}  // namespace
