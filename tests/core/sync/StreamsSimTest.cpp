// The streams model end to end: Alice in kel-sim's activity 1008 with the activity object
// connected as the session screen does, kel-sim's scripted participants opening and closing their
// synthetic camera and microphone, and the session's own streams model playing what they publish.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <string>
#include <vector>

#include "base/net/NetStreamEvent.h"
#include "support/session/SimSession.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/streams/Stream.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/streams/StreamsDataEvent.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "core/sync/sharedObject/activity/ActivitySO.h"
#include "kel-sim/MediaServer.h"
#include "platform/display/Video.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Weak.h"
#include "support/Loop.h"

using core::sync::events::KelSyncEvent;
using core::sync::module::streams::Stream;
using core::sync::module::streams::Streams;
using core::sync::module::streams::StreamsDataEvent;
using core::sync::module::streams::StreamsEvent;
using core::sync::module::streams::StreamUser;
using kel::test::runUntil;
using Lines = std::vector<std::string>;

namespace {

// Each test's lines: the model's stream codes ("VideoAdded ns_103"), the plays started by the
// server ("Play.Start ns_103") and the activity object's "AllRemoved".
class StreamsSim : public kel::test::sync::SimSession {
protected:
    void TearDown() override {
        life.release();
        SimSession::TearDown();
        media().closeBreakOut(room());
    }

    // Enters as Alice, the activity object connected at each "KelSync.Ready".
    bool enterFollowing() {
        make();
        seen().onEvent = [this](KelSyncEvent& e) {
            if (e.type() != KelSyncEvent::APP_READY) return;
            if (!streams) follow();
            sync().activitySO()->connect();
        };
        sync().makeConnection();
        return saw("Ready") && streams;
    }

    void follow() {
        streams = dynamic_cast<Streams*>(sync().streams());
        auto* so = dynamic_cast<core::sync::sharedObject::activity::ActivitySO*>(sync().activitySO());
        if (!streams || !so) return;
        life += so->subscribe(StreamsDataEvent::STREAM_ALLREMOVED, [this] { lines.push_back("AllRemoved"); });
        life += streams->subscribe(StreamsEvent::STREAM_STATUS, [this](StreamsEvent& e) {
            Stream* s = e.stream();
            const std::string code = e.code().value_or("");
            lines.push_back(code.substr(code.find('.') + 1) + " " + (s ? s->id() : "?"));
            if (!s || code.find("Added") == std::string::npos || followed[s->id()].get() == s) return;
            followed[s->id()] = platform::events::Weak<Stream>(s);
            life += s->subscribe(base::net::NetStreamEvent::STATUS, [this, id = s->id()](base::net::NetStreamEvent& n) {
                if (n.info().getString("code") == "NetStream.Play.Start") lines.push_back("Play.Start " + id);
            });
        });
    }

    bool has(const std::string& line) {
        return runUntil([&] {
            for (const auto& l : lines)
                if (l == line) return true;
            return false;
        });
    }
    bool knows(std::uint32_t user) {
        return runUntil([&] { return users().get(user, false) != nullptr; });
    }
    bool tracks(const std::string& id, bool audio, bool video) {
        return runUntil([&] {
            const Stream* s = streams->get(id);
            return s && s->hasAudio() == audio && s->hasVideo() == video;
        });
    }
    std::size_t count(const std::string& line) const {
        std::size_t n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    static const platform::Value& slot(const std::string& object, const std::string& name) {
        return media().sharedObject(object).get(name);
    }

    Streams* streams = nullptr;
    // Outlives the session's streams, which TearDown unloads.
    platform::display::Video surface{160, 120};
    Lines lines;
    // The stream of each id whose statuses are followed.
    std::map<std::string, platform::events::Weak<Stream>> followed;
    platform::events::Lifetime life;
};

// Camera then microphone give one stream of the user, played once; each slot deleted takes its
// track away, and the last one the stream.
TEST_F(StreamsSim, aParticipantsCameraAndMicrophoneMakeOneStreamUntilTheirSlotsAreDeleted) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(enterFollowing());
    ASSERT_TRUE(knows(103));

    ASSERT_TRUE(media().openCamera(103));
    EXPECT_FALSE(media().openCamera(103)) << "already open";
    ASSERT_TRUE(has("Play.Start ns_103"));
    EXPECT_EQ(lines, (Lines{"VideoAdded ns_103", "Play.Start ns_103"}));
    const platform::Value& video = slot("slideSO", "nsv_103");
    EXPECT_EQ(video.getString("source"), "sim_103");
    EXPECT_EQ(video["userID"].toUint32(), 103u);
    EXPECT_EQ(video["width"].toUint32(), 160u);
    EXPECT_EQ(video["height"].toUint32(), 120u);
    EXPECT_FALSE(video["intercomMode"].truthy());
    ASSERT_EQ(streams->length(), 1u);
    auto* user = dynamic_cast<StreamUser*>(streams->get("ns_103"));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(streams->getUserStream(103), user);
    EXPECT_EQ(user->source(), "sim_103");
    EXPECT_EQ(user->videoWidth(), 160u);
    // The participant's synthetic camera, decoded.
    user->mediaStream().attachVideo(&surface);
    ASSERT_TRUE(runUntil([&] { return surface.videoWidth() == 160; }, 15000));
    EXPECT_EQ(surface.videoHeight(), 120);

    // The microphone through the loopback control: the same stream gains its audio.
    httplib::Client http("127.0.0.1", sim->port());
    ASSERT_EQ(http.Post("/_sim/publish?user=103&track=microphone")->status, 200);
    ASSERT_TRUE(tracks("ns_103", true, true));
    EXPECT_EQ(streams->get("ns_103"), user);
    EXPECT_EQ(slot("slideSO", "nsa_103").getString("source"), "sim_103");
    EXPECT_EQ(http.Post("/_sim/publish?user=103&track=screen")->status, 400);

    ASSERT_TRUE(media().openCamera(103, false));
    ASSERT_TRUE(tracks("ns_103", true, false));
    EXPECT_FALSE(media().sharedObject("slideSO").slots().has("nsv_103"));
    EXPECT_EQ(streams->get("ns_103"), user);

    // Leaving deletes the audio slot: the stream goes and is unloaded.
    const platform::events::Weak<Stream> weak(user);
    ASSERT_TRUE(media().leave(103));
    ASSERT_TRUE(runUntil([&] { return !weak; }));
    EXPECT_EQ(streams->length(), 0u);
    EXPECT_EQ(streams->getUserStream(103), nullptr);
    EXPECT_EQ(lines, (Lines{"VideoAdded ns_103", "Play.Start ns_103", "AudioAdded ns_103", "VideoRemoved ns_103",
                            "AudioRemoved ns_103"}));
}

// A break-out room's object has its own slots: moving there removes every stream of the main
// room, then brings those of the room; coming back brings the main room's again.
TEST_F(StreamsSim, aBreakOutRoomRemovesAllStreamsThenBringsItsOwn) {
    for (const char* account : {"102", "103"}) ASSERT_TRUE(media().joinAccount("1008", account));
    ASSERT_TRUE(enterFollowing());
    ASSERT_TRUE(knows(102) && knows(103));
    ASSERT_TRUE(media().publishTestStream(102));
    ASSERT_TRUE(media().openCamera(103));
    ASSERT_TRUE(tracks("ns_102", true, true) && tracks("ns_103", false, true));
    ASSERT_TRUE(has("Play.Start ns_102") && has("Play.Start ns_103"));

    // 103's camera follows it into the room, before Alice is sent there.
    lines.clear();
    media().openBreakOut(room(), 2, {101, 103});
    ASSERT_TRUE(has("Play.Start ns_103"));
    EXPECT_EQ(lines, (Lines{"VideoRemoved ns_103", "AudioRemoved ns_102", "VideoRemoved ns_102", "AllRemoved",
                            "VideoAdded ns_103", "Play.Start ns_103"}));
    EXPECT_TRUE(media().sharedObject("breakSO_2").slots().has("nsv_103"));
    EXPECT_FALSE(media().sharedObject("slideSO").slots().has("nsv_103"));
    EXPECT_EQ(streams->length(), 1u);
    EXPECT_NE(dynamic_cast<StreamUser*>(streams->get("ns_103")), nullptr);

    lines.clear();
    media().closeBreakOut(room());
    ASSERT_TRUE(has("AllRemoved"));
    ASSERT_TRUE(tracks("ns_102", true, true) && tracks("ns_103", false, true));
    EXPECT_EQ(streams->length(), 2u);
    EXPECT_TRUE(media().sharedObject("slideSO").slots().has("nsv_103"));
    EXPECT_FALSE(media().sharedObject("breakSO_2").slots().has("nsv_103"));
}

// The list empties when the connection is cut; the synchronisation after the reconnection
// brings the streams back, played again.
TEST_F(StreamsSim, aCutConnectionEmptiesTheListUntilTheNextSynchronisation) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(media().publishTestStream(103));
    ASSERT_TRUE(enterFollowing());
    ASSERT_TRUE(tracks("ns_103", true, true));
    ASSERT_TRUE(has("Play.Start ns_103"));
    auto* before = streams->get("ns_103");
    EXPECT_NE(dynamic_cast<StreamUser*>(before), nullptr);

    lines.clear();
    ASSERT_TRUE(media().drop(101));
    ASSERT_TRUE(saw("ConnectionLost"));
    ASSERT_TRUE(runUntil([this] { return streams->length() == 0; }));
    EXPECT_EQ(lines, (Lines{"AudioRemoved ns_103", "VideoRemoved ns_103"}));

    kel::test::advance(1000);
    sync().ncKEL()->reconnect();
    ASSERT_TRUE(runUntil([this] { return seen().count("Ready") == 2; }));
    ASSERT_TRUE(tracks("ns_103", true, true));
    ASSERT_TRUE(has("Play.Start ns_103"));
    EXPECT_EQ(streams->length(), 1u);
    EXPECT_NE(dynamic_cast<StreamUser*>(streams->get("ns_103")), nullptr);
    EXPECT_EQ(dynamic_cast<Streams*>(sync().streams()), streams) << "the model outlives the connection";
}

// A slot that arrives before its user is played as a plain stream, which becomes the user's own
// when "addUser" reports the user.
TEST_F(StreamsSim, aSlotWrittenBeforeTheUsersArrivalEndsAsItsStreamUser) {
    ASSERT_TRUE(enterFollowing());
    // A participant nobody was told about yet.
    media().populate(room(), 500, 1);
    ASSERT_TRUE(media().openCamera(500));
    ASSERT_TRUE(has("Play.Start ns_500"));
    ASSERT_NE(streams->get("ns_500"), nullptr);
    EXPECT_EQ(dynamic_cast<StreamUser*>(streams->get("ns_500")), nullptr);
    EXPECT_EQ(streams->getUserStream(500), nullptr);

    lines.clear();
    media().callRoom(room(), "addUser", {media().member(500)->record()});
    ASSERT_TRUE(has("Play.Start ns_500"));
    EXPECT_EQ(lines, (Lines{"VideoRemoved ns_500", "VideoAdded ns_500", "Play.Start ns_500"}));
    auto* user = streams->getUserStream(500);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->user()->id(), 500u);
    EXPECT_TRUE(user->hasVideo());
    EXPECT_EQ(streams->length(), 1u);
}

}  // namespace
