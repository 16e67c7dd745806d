#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/net/NetResponder.h"
#include "base/net/RTMPConnection.h"
#include "base/net/RTMPConnectionEvent.h"
#include "base/net/SharedObjectManager.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/StreamUserData.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/streams/StreamsDataEvent.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "platform/events/Weak.h"
#include "platform/media/Camera.h"
#include "platform/media/Microphone.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Runtime.h"
#include "support/FakeMediaStream.h"
#include "support/LogCapture.h"
#include "support/Loop.h"

// The streams model of a session over fake runtime streams, fake devices and a recorder of the
// main connection's calls, shared by the publishing tests.
namespace kel::test::publishing {

using namespace core::sync::module::streams;
using core::sync::config::MediaProfileConfig;
using core::sync::module::users::EUserType;
using core::sync::module::users::UserCurrent;
using core::sync::module::users::Users;
using kel::test::FakeMediaStream;
using platform::Value;
using platform::events::Weak;
using Lines = std::vector<std::string>;

constexpr std::uint32_t kMe = 10;

// The main connection as a list of the calls sent, "name arg arg...".
class CallRecorder : public base::net::RTMPConnection {
public:
    Lines calls;
    void call(const std::string& name, base::net::NetResponder, std::vector<Value> params) override {
        std::string line = name;
        for (const auto& p : params) line += " " + p.debugString();
        calls.push_back(line);
    }
    Lines take() { return std::exchange(calls, {}); }
};

// A device whose access the test grants or withdraws.
template <class Base>
class Fake : public Base {
public:
    template <class... A>
    explicit Fake(bool granted, A&&... a) : Base(std::forward<A>(a)...) {
        if (granted) (void)this->setMuted(false);
    }
    void grant() { (void)this->setMuted(false); }
    void deny() { (void)this->setMuted(true); }

protected:
    void startCapture() override {}
    void stopCapture() override {}
};
using FakeCamera = Fake<platform::media::Camera>;
using FakeMicrophone = Fake<platform::media::Microphone>;

class FakeDevices final : public IMediaDevices {
public:
    Lines cameras{"Cam A", "Cam B"};
    Lines microphones{"Mic A", "Mic B"};
    bool granted = true;
    bool opens = true;
    bool enhancedDenied = false;
    Lines opened;
    Weak<FakeCamera> camera_;
    Weak<FakeMicrophone> microphone_;

    Lines cameraNames() override { return cameras; }
    Lines microphoneNames() override { return microphones; }
    std::unique_ptr<platform::media::Camera> camera(const std::optional<std::string>& name) override {
        if (!opens || cameras.empty()) return nullptr;
        const std::string n = name && !name->empty() ? *name : cameras.front();
        opened.push_back(n);
        auto c = std::make_unique<FakeCamera>(granted, n, 0);
        camera_ = c.get();
        return c;
    }
    MicrophoneLookup microphone(const std::optional<std::string>& name) override {
        MicrophoneLookup out;
        if (enhancedDenied) out.status = "EnhancedMicrophone.Denied";
        if (!opens || microphones.empty()) return out;
        const std::string n = name && !name->empty() ? *name : microphones.front();
        opened.push_back(n);
        auto m = std::make_unique<FakeMicrophone>(granted, n, 0, !enhancedDenied);
        microphone_ = m.get();
        out.microphone = std::move(m);
        return out;
    }
};

// The streams model of a session where the local user is 10, over fake runtime streams, fake
// devices and a recorder of the main connection's calls. Its device and stream events are heard
// as "code stream" ("-" for none).
class Publishing : public ::testing::Test {
public:
    Publishing() {
        Users::Records records;
        auto me = std::make_unique<UserCurrent>();
        me->setId(kMe);
        records.push_back(std::move(me));
        users = std::make_unique<Users>(std::move(records), kMe);
        activity = std::make_unique<core::sync::activity::Activity>(*users);
        platform::runtime::Random::setSource([] { return 0.5; });
        make();
    }
    ~Publishing() override {
        model.reset();
        platform::runtime::Random::setSource({});
        platform::runtime::Runtime::get().poll();
    }
    void make() {
        model = std::make_unique<Streams>(connection, profile, *users, &slots, &producer, true, [this] {
            auto fake = std::make_unique<FakeMediaStream>();
            fakes.push_back(fake.get());
            return fake;
        });
        auto d = std::make_unique<FakeDevices>();
        devices = d.get();
        model->setMediaDevices(std::move(d));
        model->setActivity(activity.get());
        for (const char* type : {StreamsEvent::STREAM_STATUS, StreamsEvent::CAMERA_STATUS, StreamsEvent::MICROPHONE_STATUS})
            subscriptions.push_back(model->subscribe(type, [this](StreamsEvent& e) {
                heard.push_back(e.code().value_or("?") + " " + (e.stream() ? e.stream()->id() : "-"));
            }));
    }

    StreamLocalUser* local() const { return model->localStream(); }
    FakeMediaStream& runtime() const { return dynamic_cast<FakeMediaStream&>(local()->mediaStream()); }
    // What the local stream asked of its runtime stream since the last look, its audio reception aside.
    Lines media() {
        Lines out;
        for (auto& c : runtime().take())
            if (!c.starts_with("audio ")) out.push_back(c);
        return out;
    }
    // The server's answer to the local stream's publish.
    void publishStart() { runtime().status("NetStream.Publish.Start"); }
    // The server writes the slot of a track it was told of.
    void slotWritten(const char* prefix) { slots.set(prefix + std::to_string(kMe), Value::object({{"source", "x"}})); }
    Lines take() { return std::exchange(heard, {}); }
    // The runtime calls that publish or close, without the device and settings ones.
    Lines publishes() {
        Lines out;
        for (auto& c : runtime().take())
            if (c.starts_with("publish") || c == "close") out.push_back(c);
        return out;
    }

    // The camera's state among off, pending, held, starting and published.
    std::string cameraState() const {
        if (model->cameraPublishPending()) return "pending";
        if (!model->cameraIsActive()) return "off";
        if (!local() || !local()->hasVideo()) return "held";
        return model->cameraStreamStarting() ? "starting" : "published";
    }
    std::string microphoneState() const {
        if (model->microphonePublishPending()) return "pending";
        if (!model->microphoneIsActive()) return "off";
        if (!local() || !local()->hasAudio()) return "held";
        return model->microphoneStreamStarting() ? "starting" : "published";
    }

    static std::string video(const std::string& source) {
        return "{userID: 10, source: \"" + source + "\", streamName: \"ns_10\"}";
    }
    static std::string audio(const std::string& source) {
        return "{userID: 10, source: \"" + source + "\", streamName: \"ns_10\", intercomMode: false}";
    }
    std::string name() const { return *local()->source(); }

    CallRecorder connection;
    MediaProfileConfig profile;
    platform::events::EventDispatcher producer;
    base::net::SharedObjectManager slots{nullptr, std::string("slideSO")};
    std::unique_ptr<Users> users;
    std::unique_ptr<core::sync::activity::Activity> activity;
    std::vector<FakeMediaStream*> fakes;
    FakeDevices* devices = nullptr;
    Lines heard;
    std::vector<platform::events::Subscription> subscriptions;
    std::unique_ptr<Streams> model;
};


}  // namespace kel::test::publishing
