/*
 * Sets up the camera strip for tests and gives them short calls to bring users and tracks in and
 * out. User events go out on one dispatcher, which the users model listens to, and track events on
 * another, which is handed to the streams model. The streams model takes its runtime streams from
 * a factory that hands out fakes, and the strip made by make() shows the result as tiles. Call
 * make() before looking up tiles or places, as these read the current strip. Teardown goes the
 * other way: strip, then streams, then the rest.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geom/RectSize.h"
#include "base/net/RTMPConnection.h"
#include "base/ui/UiFixture.h"
#include "base/xml/TextsXML.h"
#include "platform/host/Host.h"
#include <pugixml.hpp>
#include "core/sync/activity/Activity.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/streams/CamerasLayout.h"
#include "core/sync/module/streams/Stream.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/streams/StreamUserData.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/streams/StreamsDataEvent.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "support/FakeMediaStream.h"
#include "support/Loop.h"
#include "ui/views/Sync/cameras/CameraItemUI.h"
#include "ui/views/Sync/cameras/CamerasModule.h"

namespace kel::test::cameras {

using kel::test::advance;

using core::sync::module::streams::Stream;
using core::sync::module::streams::StreamData;
using core::sync::module::streams::StreamsDataEvent;
using core::sync::module::streams::StreamUser;
using core::sync::module::streams::StreamUserData;
using ui::views::Sync::cameras::CameraItemUI;
using ui::views::Sync::cameras::CamerasModule;
using ui::views::Sync::cameras::CamerasSession;

// The session's own user. Letters are numbered from 21 upwards, so nobody joined as A or later
// gets this id.
constexpr std::uint32_t kMe = 10;

// A user's stream outside the model, whose playback this device may not support.
class TestStream : public StreamUser {
public:
    // The stream's id and source are fixed to user 30, which is idOf('J'), so the user passed in
    // should be J. The base class takes over the fake.
    TestStream(base::net::RTMPConnection& c, core::sync::module::streams::Streams& m,
               core::sync::module::users::IUser* user, bool supported, std::unique_ptr<FakeMediaStream> f)
        : StreamUser(c, m, "ns_30", std::string("mp4:30/Stream_1"), false, true, 320, 240, false, false, user, false,
                     std::move(f)),
          supported(supported) {}
    // Reads the field at each call, so a test can change the answer while a tile is showing the
    // stream.
    [[nodiscard]] bool videoPlaybackSupported() const override { return supported; }
    bool supported;
};

// The strip over the real users and streams models, fed as the activity object feeds them, with
// fake runtime streams that record what is asked of them. Users are named by a letter: "A" is
// user 21 (Alice A), "B" 22 and so on.
class CamerasFixture : public UiFixture {
protected:
    CamerasFixture() {
        core::sync::module::users::Users::Records records;
        auto me = std::make_unique<core::sync::module::users::UserCurrent>();
        me->setId(kMe);
        records.push_back(std::move(me));
        users = std::make_unique<core::sync::module::users::Users>(std::move(records), kMe);
        // Without this source the events sent by join() and leave() would not reach the model.
        users->addDataSource(&server);
        activity = std::make_unique<core::sync::activity::Activity>(*users);
        streams = std::make_unique<core::sync::module::streams::Streams>(
            connection, profile, *users, nullptr, &so, true, [this] {
                // The raw pointer is noted before the streams model takes ownership, so an entry
                // in fakes must not be used once its stream is gone.
                auto fake = std::make_unique<FakeMediaStream>();
                fakes.push_back(fake.get());
                return fake;
            });
    }
    // The strip goes first because its tiles refer to streams of the model. The final poll lets
    // the runtime deal with pending work while the connection, the users and the dispatchers are
    // still alive.
    ~CamerasFixture() override {
        drop();
        streams->unload();
        streams.reset();
        platform::runtime::Runtime::get().poll();
    }

    // The English texts, read once.
    static base::xml::TextsXML& texts() {
        // Built on first use and kept for the whole test process. The check inside is an EXPECT
        // because an ASSERT cannot return from a lambda that yields a value; a failed load is
        // therefore reported once, in the test that came first.
        static std::unique_ptr<base::xml::TextsXML> t = [] {
            auto doc = std::make_unique<pugi::xml_document>();
            const std::string path = platform::host::Host::get().packageDir() + "/" +
                                     base::xml::TextsXML::languageFilePath("en-CA");
            EXPECT_TRUE(doc->load_file(path.c_str())) << path;
            return std::make_unique<base::xml::TextsXML>(nullptr, std::move(doc));
        }();
        return *t;
    }

    // "Amélie A", "Bruno B"...
    static std::string firstNameOf(char name) {
        // Covers A to F. Any other letter serves as its own first name, so J becomes "J J" in
        // full.
        static const char* names[] = {"Amélie", "Bruno", "Chloé", "Denis", "Élise", "Félix"};
        const int i = name - 'A';
        return i >= 0 && i < 6 ? names[i] : std::string(1, name);
    }

    static std::uint32_t idOf(char name) { return 21 + std::uint32_t(name - 'A'); }
    // The inverse of idOf(), meant for ids from 21: 23 gives 'C', while the session's own id 10
    // would give the character '6'.
    static char nameOf(std::uint32_t id) { return char('A' + (id - 21)); }

    // Replaces any earlier strip, so references from a previous call end here. The strip is 135 px
    // high along the bottom: a height of 500 puts it at y 365, a height of 300 at 165. With
    // onStage false the module has no parent, spare owns it, and the stage argument is ignored.
    CamerasModule& make(double W = 800, double H = 500, bool onStage = true,
                        platform::display::Stage* on = nullptr) {
        drop();
        auto m = std::make_unique<CamerasModule>(base::geom::Size(W, H), base::geom::RectSize(0, H - 135, W, 135),
                                                 CamerasSession{*streams, *activity, profile, kMe, &texts()});
        if (onStage) {
            module = &(on ? *on : stage).addChild(std::move(m));
        } else {
            spare = std::move(m);
            module = spare.get();
        }
        watch(*module, {"Cameras.Zoom", "Cameras.Unzoom"});
        return *module;
    }
    // Does nothing when there is no strip, so make() and the destructor can both call it. The
    // module unloads before it leaves its parent; spare holds something only for a module made off
    // the stage.
    void drop() {
        if (!module) return;
        module->unload();
        if (module->parent()) module->parent()->removeChild(*module);
        spare.reset();
        module = nullptr;
    }

    // Returns early for a user who is already there, which lets track() call it each time. The
    // type then has no effect: someone who joined as a participant stays one.
    void join(char name, const char* type = "participant") {
        const std::uint32_t id = idOf(name);
        if (users->get(id, false)) return;
        platform::Value person = platform::Value::object({{"uID", platform::Value(id)},
                                                          {"gender", "female"},
                                                          {"type", type},
                                                          {"status", "normal"},
                                                          {"userMode", "normal"},
                                                          {"firstName", firstNameOf(name)},
                                                          {"lastName", std::string(1, name)}});
        std::vector<platform::Value> args{person};
        auto event = core::sync::module::users::UsersDataEvent::fromCall("addUser", args, kMe, channel);
        ASSERT_TRUE(event);
        server.dispatchEvent(*event);
    }
    // Announces only the user's departure. No track is reported as ended; untrack() does that.
    void leave(char name) {
        std::vector<platform::Value> args{platform::Value(idOf(name))};
        auto event = core::sync::module::users::UsersDataEvent::fromCall("removeUser", args, kMe, channel);
        ASSERT_TRUE(event);
        server.dispatchEvent(*event);
    }
    // A track announced for the user, as the activity object does.
    void track(char name, bool video, std::uint32_t w = 320, std::uint32_t h = 240,
               std::optional<std::string> source = std::nullopt, const char* type = "participant") {
        // The user has to exist first, since the stream's data below is built with the user looked
        // up by id.
        join(name, type);
        const std::uint32_t id = idOf(name);
        // Each event carries one kind of track, camera or microphone, so a user with both needs
        // two calls. Without a given source, A's is "21/Stream_1".
        StreamsDataEvent e(StreamsDataEvent::STREAM_ADDED,
                           std::make_unique<StreamUserData>(Stream::userStreamId(id),
                                                            source.value_or(std::to_string(id) + "/Stream_1"), !video,
                                                            video, w, h, true, false, users->get(id, false)));
        so.dispatchEvent(e);
    }
    void camera(char name, std::uint32_t w = 320, std::uint32_t h = 240, const char* type = "participant") {
        track(name, true, w, h, std::nullopt, type);
    }
    void microphone(char name) { track(name, false); }
    // Picks the track by stream id and kind, so a user's camera can end while the microphone
    // stays.
    void untrack(char name, bool video) {
        StreamsDataEvent e(StreamsDataEvent::STREAM_REMOVED,
                           std::make_unique<StreamData>(Stream::userStreamId(idOf(name)), std::nullopt, !video, video,
                                                        160, 120));
        so.dispatchEvent(e);
    }

    StreamUser* streamOf(char name) const { return streams->getUserStream(idOf(name)); }
    // Needs a user who has a stream: a null one is not checked for, and a runtime stream that is
    // no fake throws std::bad_cast.
    FakeMediaStream& fakeOf(char name) const { return dynamic_cast<FakeMediaStream&>(streamOf(name)->mediaStream()); }
    // Null when the user has no stream, so tests can also check for a missing tile.
    CameraItemUI* tile(char name) const {
        StreamUser* s = streamOf(name);
        return s ? module->cameraOf(*s) : nullptr;
    }
    // Gives '?' for a tile that was unloaded or whose user has left.
    static char nameOfTile(const CameraItemUI& t) {
        return t.stream() && t.stream()->user() ? nameOf(t.stream()->user()->id()) : '?';
    }
    // The strip's tiles by their place in the strip (container x plus the tile's x), left first:
    // "C@182 B@362 A@542"; then the zoomed tile and the strip's y.
    std::string places() const {
        // The map sorts the tiles from left to right, whatever order the module lists them in.
        // Tiles at the same x share one entry, and the last one visited is kept.
        std::map<double, char> byX;
        for (CameraItemUI* t : module->cameras()) byX[module->containerX() + t->x()] = nameOfTile(*t);
        std::string out;
        // Positions are cut to whole pixels, so 182.7 reads as 182.
        for (auto [x, n] : byX) out += std::string(out.empty() ? "" : " ") + n + "@" + std::to_string(int(x));
        // A zoomed tile adds its letter at the end, as in "A@0 Z=B".
        if (module->zoomedCamera()) out += std::string(out.empty() ? "" : " ") + "Z=" + nameOfTile(*module->zoomedCamera());
        return out;
    }

    base::log::ConsoleChannelORU channel{"CamerasFixture"};
    base::net::RTMPConnection connection;
    core::sync::config::MediaProfileConfig profile;
    platform::events::EventDispatcher server;
    platform::events::EventDispatcher so;
    // Declared ahead of activity and streams, which are built on it, so that it is destroyed after
    // them.
    std::unique_ptr<core::sync::module::users::Users> users;
    std::unique_ptr<core::sync::activity::Activity> activity;
    std::vector<FakeMediaStream*> fakes;
    std::unique_ptr<core::sync::module::streams::Streams> streams;
    // The current strip, owned by its stage or by spare; null before make() and after drop().
    CamerasModule* module = nullptr;
    std::unique_ptr<CamerasModule> spare;
};

}  // namespace kel::test::cameras
