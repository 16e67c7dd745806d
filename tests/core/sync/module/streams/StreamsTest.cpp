/*
 * Checks the streams model by feeding it data events and reading back two records: the events it
 * fires, kept in heard, and the calls its streams make on fake runtime streams. Users arrive
 * through one dispatcher that feeds the users list, slots through another that feeds the model, so
 * a test decides which of the two comes first. Dispatch is synchronous, so results are read
 * straight after a call, while the deletion of dropped streams waits for a poll of the runtime.
 * Taking either record empties it, so the tests take() before the step they mean to judge.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/net/NetStreamEvent.h"
#include "base/net/RTMPConnection.h"
#include "base/net/RTMPConnectionEvent.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/streams/Stream.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/streams/StreamUserData.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/streams/StreamsDataEvent.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "support/FakeMediaStream.h"
#include "support/LogCapture.h"

using namespace core::sync::module::streams;
using core::sync::config::MediaProfileConfig;
using core::sync::module::users::IUser;
using core::sync::module::users::User;
using core::sync::module::users::UserCurrent;
using core::sync::module::users::Users;
using core::sync::module::users::UsersDataEvent;
using kel::test::FakeMediaStream;
using platform::Value;
using platform::events::Event;
using platform::events::EventDispatcher;
using platform::events::Weak;
using Lines = std::vector<std::string>;

namespace {

// The local user's id: its stream is ns_10 and its sources start with 10/.
constexpr std::uint32_t kMe = 10;

enum Track { Audio, Video };

// The model as the session makes it, over fake runtime streams, fed by a plain producer with the
// data events of the activity object. Its events are heard as "code id" (or the type alone).
class StreamsTest : public ::testing::Test {
protected:
    // The users list takes its calls from server and must exist before make(), which hands the
    // model a reference to it.
    StreamsTest() {
        Users::Records records;
        auto me = std::make_unique<UserCurrent>();
        me->setId(kMe);
        records.push_back(std::move(me));
        users = std::make_unique<Users>(std::move(records), kMe);
        users->addDataSource(&server);
        make();
    }
    // The model goes first, while the users, profile and connection it was given still exist. The
    // poll then runs the stream deletions left to the loop, so none of them reaches the next test.
    ~StreamsTest() override {
        model.reset();
        platform::runtime::Runtime::get().poll();
    }

    // Builds a fresh model over the same users, profile and connection. A test may call it again
    // for each row: the old model is destroyed once the new one is built, while users, heard and
    // fakes carry over. audioEnabled is the position the model's audio switch starts in, and the
    // factory notes the fake's address before it gives ownership away.
    void make(bool audioEnabled = true) {
        model = std::make_unique<Streams>(connection, profile, *users, nullptr, &activity, audioEnabled, [this] {
            auto fake = std::make_unique<FakeMediaStream>();
            fakes.push_back(fake.get());
            return fake;
        });
        for (const char* type :
             {StreamsEvent::STREAM_STATUS, StreamsEvent::AUDIO_ENABLED, StreamsEvent::AUDIO_DISABLED})
            model->addEventListener(type, platform::events::Listener::of(this, type, [this](Event& e) {
                                        const auto& s = static_cast<StreamsEvent&>(e);
                                        // The audio switch's events carry no code and are written
                                        // as their type, such as Streams.AudioDisabled. The stream
                                        // is read only when there is a code, as in
                                        // "Stream.AudioAdded ns_20".
                                        heard.push_back(s.code() ? *s.code() + " " + s.stream()->id() : e.type());
                                    }));
    }

    // A server call about users, as the controller forwards it.
    void userCall(std::string_view name, std::vector<Value> args) {
        auto event = UsersDataEvent::fromCall(name, args, kMe, channel);
        // A call that gives no event ends this helper, not the test that called it.
        ASSERT_TRUE(event) << name;
        server.dispatchEvent(*event);
    }
    // An ordinary participant as addUser and initAllUsers carry it; only the id varies.
    static Value person(std::uint32_t id) {
        return Value::object({{"uID", Value(id)},
                              {"gender", "male"},
                              {"type", "participant"},
                              {"status", "normal"},
                              {"userMode", "normal"}});
    }
    // The users list keeps ownership of the user returned; the tests pass the pointer on as the
    // user of an announced stream.
    IUser* join(std::uint32_t id) {
        userCall("addUser", {person(id)});
        return users->get(id, false);
    }

    // A slot written or deleted, as the activity object reports it.
    void added(std::uint32_t userID, Track track, const std::string& source, IUser* user, bool intercom = false) {
        addedAs(Stream::userStreamId(userID), track, source, user, intercom);
    }
    // Takes id, source and user apart, so that a test can announce a stream that does not match
    // its user or has no source. Exactly one of the two track flags is set, so the audio and video
    // of one stream need two events.
    void addedAs(const std::string& id, Track track, std::optional<std::string> source, IUser* user,
                 bool intercom = false) {
        StreamsDataEvent e(StreamsDataEvent::STREAM_ADDED,
                           std::make_unique<StreamUserData>(id, std::move(source), track == Audio, track == Video, 320,
                                                            240, true, false, user, intercom));
        activity.dispatchEvent(e);
    }
    // A removal names the stream by its id and track alone, with no source and no user.
    void removed(std::uint32_t userID, Track track) {
        StreamsDataEvent e(StreamsDataEvent::STREAM_REMOVED,
                           std::make_unique<StreamData>(Stream::userStreamId(userID), std::nullopt, track == Audio,
                                                        track == Video, 160, 120));
        activity.dispatchEvent(e);
    }
    void allRemoved() {
        StreamsDataEvent e(StreamsDataEvent::STREAM_ALLREMOVED);
        activity.dispatchEvent(e);
    }

    // The model listens to the connection it was built over, so the loss is fired there and not at
    // the producer.
    void loseConnection() {
        base::net::RTMPConnectionEvent e(base::net::RTMPConnectionEvent::CONNECTION_LOST,
                                         platform::events::Cancelable::No, Value(), &connection);
        connection.dispatchEvent(e);
    }

    // The stream must not be null, and a runtime stream that is not a fake makes the cast throw.
    static FakeMediaStream& fakeOf(const Stream* stream) {
        return dynamic_cast<FakeMediaStream&>(stream->mediaStream());
    }
    // Looks the stream up in the model at each call, so it works only while the stream is listed.
    // To read the calls after a removal, take the reference beforehand.
    FakeMediaStream& fake(std::uint32_t userID) { return fakeOf(model->get(Stream::userStreamId(userID))); }
    Lines take() { return std::exchange(heard, {}); }

    base::log::ConsoleChannelORU channel{"StreamsTest"};
    base::net::RTMPConnection connection;
    MediaProfileConfig profile;
    // The source of the server's user calls; the users list listens here.
    EventDispatcher server;
    // Plays the activity object; the model listens here for streams added and removed.
    EventDispatcher activity;
    std::unique_ptr<Users> users;
    // Borrowed pointers in order of creation. Entries stay when their stream is deleted, so one
    // must not be used after that.
    std::vector<FakeMediaStream*> fakes;
    Lines heard;
    // Declared after all that it refers to, so that it is the first member destroyed.
    std::unique_ptr<Streams> model;
};

// Audio gate

TEST_F(StreamsTest, audioFollowsBothTheStreamsRequestAndTheModelsSwitch) {
    // heardNow is the result once the request is made under the starting switch,
    // heardAfterSwitchOn the result after the switch went off and on. With the request on and the
    // switch off, the fake is silent at first and sounds once the switch comes on. With the
    // request off it is silent both times, since the switch does not alter the request.
    struct Row {
        bool requested, switchOn;
        bool heardNow, heardAfterSwitchOn;
    };
    for (const Row row : {Row{true, true, true, true}, Row{true, false, false, true}, Row{false, true, false, false},
                          Row{false, false, false, false}}) {
        SCOPED_TRACE(std::string("requested ") + (row.requested ? "on" : "off") + ", switch " +
                     (row.switchOn ? "on" : "off"));
        make(row.switchOn);
        IUser* user = join(20);
        added(20, Audio, "20/Stream_1", user);
        Stream* stream = model->get("ns_20");
        ASSERT_TRUE(stream);
        // Made with the switch's reception; its own request stays on.
        EXPECT_EQ(fake(20).audio, row.switchOn);
        EXPECT_TRUE(stream->receivingAudio());

        stream->receiveAudio(row.requested);
        EXPECT_EQ(fake(20).audio, row.heardNow);
        EXPECT_EQ(stream->receivingAudio(), row.requested);

        model->setAudioEnabled(false);
        EXPECT_FALSE(fake(20).audio);
        model->setAudioEnabled(true);
        EXPECT_EQ(fake(20).audio, row.heardAfterSwitchOn);
        EXPECT_EQ(stream->requestedAudioReception(), row.requested);
        // The users list outlives make(), so user 20 leaves before the next row joins it again.
        userCall("removeUser", {Value(20)});
    }
}

TEST_F(StreamsTest, theAudioSwitchFiresOnceAfterEveryStreamHasIt) {
    added(20, Audio, "20/Stream_1", join(20));
    added(21, Audio, "21/Stream_1", join(21));
    take();
    std::vector<bool> atEvent;
    // Reading both fakes inside the event proves the order: had it fired between the two streams,
    // one of the values would still be true.
    auto s = model->subscribe(StreamsEvent::AUDIO_DISABLED, [&] {
        for (std::uint32_t id : {20u, 21u}) atEvent.push_back(fake(id).audio);
    });
    // The model was made with the switch on, so this changes nothing and fires nothing.
    model->setAudioEnabled(true);
    EXPECT_TRUE(take().empty());
    model->setAudioEnabled(false);
    EXPECT_EQ(take(), Lines{"Streams.AudioDisabled"});
    EXPECT_EQ(atEvent, (std::vector<bool>{false, false}));
    // The second switch-off is silent, which leaves the event of the switch-on as the only one to
    // read.
    model->setAudioEnabled(false);
    model->setAudioEnabled(true);
    EXPECT_EQ(take(), Lines{"Streams.AudioEnabled"});
}

// Added and removed

TEST_F(StreamsTest, audioThenVideoGiveOneStreamPlayedOnce) {
    IUser* user = join(20);
    added(20, Audio, "20/Stream_1", user);
    EXPECT_EQ(take(), Lines{"Stream.AudioAdded ns_20"});
    // The first track sets the buffer and then starts play. The second one, under the same source,
    // only turns its own reception on, with no second play.
    EXPECT_EQ(fake(20).take(), (Lines{"audio on", "buffer 0", "play 20/Stream_1 -1 -1"}));

    added(20, Video, "20/Stream_1", user);
    EXPECT_EQ(take(), Lines{"Stream.VideoAdded ns_20"});
    EXPECT_EQ(fake(20).take(), Lines{"video on"});

    // The same announcement again changes nothing.
    added(20, Video, "20/Stream_1", user);
    added(20, Audio, "20/Stream_1", user);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(fake(20).take().empty());

    ASSERT_EQ(model->length(), 1u);
    StreamUser* stream = model->getUserStream(20);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream, model->get("ns_20"));
    EXPECT_TRUE(stream->hasAudio() && stream->hasVideo() && stream->playing() && stream->dimmable());
    EXPECT_EQ(stream->user(), user);
    EXPECT_EQ(stream->videoWidth(), 320u);
}

TEST_F(StreamsTest, anotherSourceReplaysTheStreamAndOnlyTellsTheChange) {
    IUser* user = join(20);
    added(20, Audio, "20/Stream_1", user);
    take();
    fake(20).take();
    // A new track under a new source: played again, presence unchanged.
    added(20, Video, "20/Stream_2", user);
    // No Stream.VideoAdded is fired, although the event carried the video flag: a change of source
    // leaves the tracks as they were.
    EXPECT_EQ(take(), Lines{"Stream.SourceChanged ns_20"});
    EXPECT_EQ(fake(20).take(), (Lines{"buffer 0", "play 20/Stream_2 -1 -1"}));
    EXPECT_EQ(model->get("ns_20")->source(), "20/Stream_2");
    EXPECT_FALSE(model->get("ns_20")->hasVideo());
}

TEST_F(StreamsTest, aRemovedTrackIsToldAndTheLastOneDropsTheStream) {
    added(20, Video, "20/Stream_1", join(20));
    take();
    // Turns null when the stream is deleted, which lets the test tell leaving the list from being
    // deleted.
    const Weak<Stream> stream(model->get("ns_20"));
    // Taken now because fake(20) can no longer find the stream once it has left the list. It is
    // read before the poll, while the stream still exists.
    FakeMediaStream& runtime = fake(20);
    runtime.take();

    // A track it never had: told all the same, the stream stays.
    removed(20, Audio);
    EXPECT_EQ(take(), Lines{"Stream.AudioRemoved ns_20"});
    EXPECT_EQ(model->length(), 1u);

    removed(20, Video);
    EXPECT_EQ(take(), Lines{"Stream.VideoRemoved ns_20"});
    EXPECT_EQ(model->length(), 0u);
    EXPECT_EQ(model->get("ns_20"), nullptr);
    EXPECT_EQ(model->getUserStream(20), nullptr);
    EXPECT_EQ(runtime.take(), (Lines{"close", "dispose"}));
    // Unloaded at once, deleted from the loop.
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->manager(), nullptr);
    platform::runtime::Runtime::get().poll();
    EXPECT_FALSE(stream);

    // A removal for an unknown stream does nothing.
    removed(30, Video);
    EXPECT_TRUE(take().empty());
}

TEST_F(StreamsTest, allRemovedAndConnectionLossEmptyTheListLastFirst) {
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "connection lost" : "all removed");
        added(20, Video, "20/Stream_1", join(20));
        added(21, Audio, "21/Stream_1", join(21));
        added(21, Video, "21/Stream_1", users->get(21, false));
        added(kMe, Video, "10/Stream_1", users->myUser());
        ASSERT_TRUE(model->localStream());
        take();
        FakeMediaStream& first = fake(20);
        FakeMediaStream& second = fake(21);
        first.take();
        second.take();

        if (lost) {
            loseConnection();
        } else {
            allRemoved();
        }
        // The list is 20, 21, 10 and is emptied from its end. The own record, 10, has no tracks
        // and goes silently, then 21 loses its audio and its video, then 20 its video.
        EXPECT_EQ(take(),
                  (Lines{"Stream.AudioRemoved ns_21", "Stream.VideoRemoved ns_21", "Stream.VideoRemoved ns_20"}));
        // On a loss, video reception stops first.
        EXPECT_EQ(first.take(), lost ? (Lines{"video off", "close", "dispose"}) : (Lines{"close", "dispose"}));
        EXPECT_EQ(second.take(), lost ? (Lines{"video off", "close", "dispose"}) : (Lines{"close", "dispose"}));
        EXPECT_EQ(model->length(), 0u);
        EXPECT_EQ(model->localStream(), nullptr);
    }
}

// The local user

TEST_F(StreamsTest, theLocalUsersOwnIdNeverTouchesItsStream) {
    added(kMe, Audio, "10/Stream_1", users->myUser());
    auto* local = dynamic_cast<StreamLocalUser*>(model->get("ns_10"));
    ASSERT_TRUE(local);
    EXPECT_EQ(model->localStream(), local);
    EXPECT_EQ(model->getUserStream(kMe), local);
    // A record without tracks, never played.
    EXPECT_FALSE(local->hasAudio() || local->hasVideo() || local->playing());
    // This one call comes from making the record; the stream of another user would go on to set
    // its buffer and play.
    EXPECT_EQ(fakeOf(local).take(), Lines{"audio on"});

    // Another source and a removal for the own id are both ignored: the record stays listed and
    // keeps 10/Stream_1.
    added(kMe, Video, "10/Stream_2", users->myUser());
    removed(kMe, Audio);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(fakeOf(local).take().empty());
    EXPECT_EQ(model->localStream(), local);
    EXPECT_EQ(local->source(), "10/Stream_1");
}

TEST_F(StreamsTest, theLocalStreamPublishesOnceAndClosesWithItsTracks) {
    added(kMe, Audio, "10/Stream_1", users->myUser());
    StreamLocalUser* local = model->localStream();
    ASSERT_TRUE(local);
    FakeMediaStream& runtime = fakeOf(local);
    runtime.take();
    Lines statuses;
    auto s = local->subscribe(base::net::NetStreamEvent::STATUS, [&](base::net::NetStreamEvent& e) {
        statuses.push_back(e.info().getString("code") + " " + e.info().getString("level"));
    });

    // Only the first request reaches the runtime. A repeat on a stream already publishing is
    // answered with a start status and no runtime call, which is why two requests give one status
    // here. The record request below gets its own start status in the same way.
    local->doPublish();
    local->doPublish();
    EXPECT_TRUE(local->publishing());
    EXPECT_EQ(runtime.take(), Lines{"publish 10/Stream_1 live"});
    EXPECT_EQ(statuses, Lines{"NetStream.Publish.Start info"});
    local->doPublish(true, "record");
    EXPECT_EQ(statuses.back(), "NetStream.Record.Start info");
    EXPECT_TRUE(runtime.take().empty());

    // Stopping closes the stream and its tracks, with their events.
    Lines tracks;
    auto t = local->subscribe(base::net::NetStreamEvent::AUDIO_REMOVED, [&] { tracks.emplace_back("audio removed"); });
    // Puts an audio track on the record, so that the stop has one to take away.
    local->updateAudioStatus(true, false);
    local->doPublish(false);
    EXPECT_FALSE(local->publishing() || local->hasAudio());
    EXPECT_EQ(tracks, Lines{"audio removed"});
    EXPECT_EQ(runtime.take(), Lines{"close"});
    // A repeated stop is not swallowed as a repeated publish is: the runtime stream is closed
    // again.
    local->doPublish(false);
    EXPECT_EQ(runtime.take(), Lines{"close"});
}

// Dimming and buffers

TEST_F(StreamsTest, dimmingReachesDimmableStreamsAndThoseThatStartLater) {
    added(20, Audio, "20/Stream_1", join(20));
    // The last argument makes this stream not dimmable, and this plain data carries no user.
    StreamsDataEvent plain(StreamsDataEvent::STREAM_ADDED,
                           std::make_unique<StreamData>("ns_21", "21/Stream_1", true, false, 0, 0, false));
    activity.dispatchEvent(plain);
    Stream* other = model->get("ns_21");
    ASSERT_TRUE(other && !other->dimmable());

    // Without arguments the level is 0. It reaches the dimmable stream, while the other keeps 1.
    model->dimVolume();
    EXPECT_TRUE(model->volumeDimmed());
    EXPECT_EQ(fake(20).level, 0);
    EXPECT_EQ(fakeOf(other).level, 1);

    // The model remembers the level and gives 0.2 to stream 22, which is added while the volume is
    // dimmed. That stream also takes its buffer of 1.5 from the profile; with the profile
    // untouched, as in the other tests, the buffer is 0.
    model->dimVolume(true, 0.2);
    profile.setUseLiveBuffer(true);
    profile.setLivePublisherBufferTime(1.5);
    added(22, Video, "22/Stream_1", join(22));
    EXPECT_EQ(fake(22).level, 0.2);
    EXPECT_EQ(fake(22).buffer, 1.5);

    model->dimVolume(false);
    // No stream was removed in this test, so the pointers in fakes are all still valid.
    for (const FakeMediaStream* f : fakes) EXPECT_EQ(f->level, 1);
}

// Mends

TEST_F(StreamsTest, aStreamAnnouncedBeforeItsUserBecomesTheUsersStream) {
    // A stream announced without a user is found by its id but not by getUserStream(). When the
    // user arrives, a new stream takes its place, so listeners hear both tracks removed and then
    // added again. The rows bring the user by two different server calls.
    struct Row {
        const char* how;
        std::function<void()> arrive;
    };
    const Row rows[] = {
        {"addUser", [this] { (void)join(20); }},
        {"initAllUsers",
         [this] {
             userCall("initAllUsers", {Value::array({person(kMe), person(20)}), Value::array(), Value::array()});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        added(20, Audio, "20/Stream_1", nullptr, true);
        added(20, Video, "20/Stream_1", nullptr, true);
        // A second stream behind the first, so that the index checks can tell keeping the place
        // from being appended.
        StreamsDataEvent first(StreamsDataEvent::STREAM_ADDED,
                               std::make_unique<StreamData>("ns_30", "30/Stream_1", true));
        activity.dispatchEvent(first);
        EXPECT_EQ(model->getUserStream(20), nullptr);
        take();

        row.arrive();
        StreamUser* stream = model->getUserStream(20);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->user(), users->get(20, false));
        EXPECT_TRUE(stream->isIntercom());
        EXPECT_TRUE(stream->hasAudio() && stream->hasVideo() && stream->playing());
        EXPECT_EQ(take(), (Lines{"Stream.AudioRemoved ns_20", "Stream.VideoRemoved ns_20", "Stream.AudioAdded ns_20",
                                 "Stream.VideoAdded ns_20"}));
        // The replaced stream had also logged "video on" for its second track. The shorter list
        // here shows a new runtime stream, played once with both tracks already known.
        EXPECT_EQ(fakeOf(stream).take(), (Lines{"audio on", "buffer 0", "play 20/Stream_1 -1 -1"}));
        // In its place in the list.
        EXPECT_EQ(model->getIndex(stream), 0);
        EXPECT_EQ(model->getIndex(model->get("ns_30")), 1);

        // Leaves no stream and no user 20, so that the next row again announces the stream before
        // its user.
        allRemoved();
        userCall("removeUser", {Value(20)});
        take();
    }
}

TEST_F(StreamsTest, anAnnouncementThatCannotBePlayedIsIgnoredWithAWarning) {
    kel::test::LogCapture log;
    IUser* other = join(20);
    // The id must be the one that belongs to the user, ns_20 for user 20, and the source must be
    // present and not empty. The own user is held to the same rule: ns_21 with user 10 makes no
    // local stream.
    struct Row {
        const char* why;
        std::string id;
        std::optional<std::string> source;
        IUser* user;
        const char* warning;
    };
    const Row rows[] = {
        {"another user's id", "ns_21", "21/Stream_1", other,
         "Streams|Streams.Added ignoré: ns_21 annoncé pour l'utilisateur 20"},
        {"a local stream for someone else", "ns_21", "21/Stream_1", users->myUser(),
         "Streams|Streams.Added ignoré: ns_21 annoncé pour l'utilisateur 10"},
        {"no source", "ns_20", std::nullopt, other, "Streams|Streams.Added ignoré, aucune source à jouer: ns_20"},
        {"an empty source", "ns_20", "", other, "Streams|Streams.Added ignoré, aucune source à jouer: ns_20"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        addedAs(row.id, Audio, row.source, row.user);
        EXPECT_EQ(model->length(), 0u);
        EXPECT_EQ(model->localStream(), nullptr);
        EXPECT_TRUE(log.has(row.warning));
    }
    // The refusal comes before the factory is called, so no runtime stream was made for any row.
    EXPECT_TRUE(fakes.empty());
    EXPECT_TRUE(take().empty());
}

// Life cycle

TEST_F(StreamsTest, unloadEmptiesTheListAndStopsListening) {
    added(20, Audio, "20/Stream_1", join(20));
    added(kMe, Audio, "10/Stream_1", users->myUser());
    take();
    model->unload();
    EXPECT_EQ(model->length(), 0u);
    EXPECT_EQ(model->localStream(), nullptr);
    EXPECT_EQ(model->mediaProfile(), nullptr);
    // Removed without events; nothing reaches the model afterwards.
    added(21, Audio, "21/Stream_1", join(21));
    // The producer and the connection both outlive the unload and still fire; neither may bring a
    // stream or an event back.
    loseConnection();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(model->length(), 0u);
}

// The model can be deleted by a listener while it is still handling an event, so after firing it
// must not touch its own members unless it knows that it still exists.
TEST_F(StreamsTest, aListenerMayDestroyTheModelInsideItsEvents) {
    for (const char* code : {StreamsEvent::streamAudioAdded, StreamsEvent::streamVideoRemoved}) {
        SCOPED_TRACE(code);
        make();
        added(20, Video, "20/Stream_1", join(20));
        added(21, Video, "21/Stream_1", join(21));
        auto s = model->subscribe(StreamsEvent::STREAM_STATUS, [&, code](StreamsEvent& e) {
            // For streamAudioAdded this happens while 22 is announced, and allRemoved() then finds
            // no model listening. For streamVideoRemoved it happens while the list is being
            // emptied: 22 goes first with its audio, then the video of 21 ends the model with 20
            // still listed.
            if (e.code() == code) model.reset();
        });
        added(22, Audio, "22/Stream_1", join(22));
        allRemoved();
        EXPECT_EQ(model, nullptr);
        // Runs the deletions left to the loop now that the model is gone, so they cannot depend on
        // it.
        platform::runtime::Runtime::get().poll();
        // Both passes share the users list, so the three users leave before they are joined again.
        for (std::uint32_t id : {20u, 21u, 22u}) userCall("removeUser", {Value(id)});
    }
}

}  // namespace
