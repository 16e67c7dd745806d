#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/net/FakeTransport.h"
#include "core/api/APIAccessInfoObject.h"
#include "core/api/APIServerInfoObject.h"
#include "core/sync/KelSync.h"
#include "core/sync/KelSyncModules.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/users/UserAPI.h"
#include "platform/events/Lifetime.h"

namespace kel::test::sync {

using platform::Value;

// The records of a live session whose media server is at 127.0.0.1:port, with four cameras and
// microphones at most.
struct SessionRecords {
    core::api::APIAccessInfoObject access;
    core::api::APIServerInfoObject server;
    core::sync::module::users::UserAPI profile;

    explicit SessionRecords(int port = 1935, unsigned audioType = 1, const std::string& path = "sessions/1001") {
        access.Path = path;
        access.AudioType = std::to_string(audioType);
        access.MaxSimultaneousCamera = "4";
        access.MaxSimultaneousMicrophone = "4";
        access.WebServerDNS = "web.kel.test";
        access.Mode = "1";
        access.RoomType = "1";
        access.MustWait = "0";
        access.VideoQualities = "16384,32768";
        access.AudioQualities = "11,22";
        access.VideoResolutions = "160:120,320:240";
        access.Quality = "1";
        access.Resolution = "1";
        server.flashMedia.serverURL = "127.0.0.1";
        server.flashMedia.application = "kel";
        server.flashMedia.protocols = "rtmp";
        server.flashMedia.rtmpPorts = std::to_string(port);
        profile.setId(101);
        profile.setFirstName("Alice");
        profile.setLastName("Tremblay");
        profile.setJobTitle("Formatrice");
    }
};

// Modules that record what the controller asks of them, in the log of their maker.
struct FakeModules final : core::sync::KelSyncModules {
    struct Log {
        std::vector<std::string> lines;
        [[nodiscard]] std::size_t count(const std::string& line) const {
            std::size_t n = 0;
            for (const auto& l : lines) n += l == line;
            return n;
        }
    };
    std::shared_ptr<Log> log = std::make_shared<Log>();

    struct SharedObject final : core::sync::sharedObject::chat::IChatSO, core::sync::sharedObject::activity::IActivitySO {
        SharedObject(std::shared_ptr<Log> l, std::string n) : log(std::move(l)), name(std::move(n)) {}
        void connect() override { log->lines.push_back(name + ".connect"); }
        void close(bool forRemoval) override { log->lines.push_back(name + (forRemoval ? ".remove" : ".close")); }
        void unload() override { log->lines.push_back(name + ".unload"); }
        platform::events::EventDispatcher& events() override { return dispatcher; }
        std::shared_ptr<Log> log;
        std::string name;
        platform::events::EventDispatcher dispatcher;
    };
    struct Streams final : core::sync::module::streams::IStreams {
        explicit Streams(std::shared_ptr<Log> l, bool audio) : log(std::move(l)), audio(audio) {}
        bool mayPublishCamera() const override { return camera; }
        void setMayPublishCamera(bool may) override { camera = may; }
        bool mayPublishMicrophone() const override { return microphone; }
        void setMayPublishMicrophone(bool may) override { microphone = may; }
        bool audioEnabled() const override { return audio; }
        void setAudioEnabled(bool enabled) override {
            if (enabled == audio) return;
            audio = enabled;
            platform::events::Event e(enabled ? AUDIO_ENABLED : AUDIO_DISABLED);
            dispatchEvent(e);
        }
        void publishMicrophone() override { note("publishMicrophone", publishing = micActive = true); }
        void unpublishMicrophone() override { note("unpublishMicrophone", publishing = micActive = false); }
        void publishCamera() override { note("publishCamera", cameraActive = true); }
        void unpublishCamera() override { note("unpublishCamera", cameraActive = false); }
        bool publishingMicrophone() const override { return publishing; }
        bool microphoneIsActive() const override { return micActive; }
        bool cameraIsActive() const override { return cameraActive; }
        void unload() override { log->lines.push_back("streams.unload"); }
        void note(const std::string& what, bool) { log->lines.push_back("streams." + what); }
        std::shared_ptr<Log> log;
        bool audio, camera = true, microphone = true, publishing = false, micActive = false, cameraActive = false;
    };
    struct Survey final : core::sync::module::survey::ISurvey {
        explicit Survey(std::shared_ptr<Log> l) : log(std::move(l)) {}
        void open(const std::string& id) override { log->lines.push_back("survey.open " + id); }
        void unload() override { log->lines.push_back("survey.unload"); }
        std::shared_ptr<Log> log;
    };
    template <class I>
    struct Plain final : I {
        Plain(std::shared_ptr<Log> l, std::string n) : log(std::move(l)), name(std::move(n)) {}
        void unload() override { log->lines.push_back(name + ".unload"); }
        std::shared_ptr<Log> log;
        std::string name;
    };

    Streams* streamsMade = nullptr;

    std::unique_ptr<core::sync::module::survey::ISurvey> survey(core::sync::KelSync&) override {
        log->lines.push_back("make survey");
        return std::make_unique<Survey>(log);
    }
    std::unique_ptr<core::sync::sharedObject::chat::IChatSO> chatSO(core::sync::KelSync&) override {
        log->lines.push_back("make chatSO");
        return std::make_unique<SharedObject>(log, "chatSO");
    }
    std::unique_ptr<core::sync::module::chat::IChat> chat(core::sync::KelSync& sync) override {
        // The chat model finds the chat shared object on the controller.
        log->lines.push_back(std::string("make chat") + (sync.chatSO() ? "" : " without chatSO"));
        return std::make_unique<Plain<core::sync::module::chat::IChat>>(log, "chat");
    }
    std::unique_ptr<core::sync::sharedObject::activity::IActivitySO> activitySO(core::sync::KelSync&) override {
        log->lines.push_back("make activitySO");
        return std::make_unique<SharedObject>(log, "activitySO");
    }
    std::unique_ptr<core::sync::module::streams::IStreams> streams(core::sync::KelSync&, bool audioEnabled) override {
        log->lines.push_back(std::string("make streams audio=") + (audioEnabled ? "on" : "off"));
        auto s = std::make_unique<Streams>(log, audioEnabled);
        streamsMade = s.get();
        return s;
    }
    std::unique_ptr<core::sync::module::documents::IDocuments> documents(core::sync::KelSync&) override {
        log->lines.push_back("make documents");
        return std::make_unique<Plain<core::sync::module::documents::IDocuments>>(log, "documents");
    }
    std::unique_ptr<core::sync::module::appSharing::IAppSharing> appSharing(core::sync::KelSync&,
                                                                             const std::string& path) override {
        log->lines.push_back("make appSharing " + path);
        return std::make_unique<Plain<core::sync::module::appSharing::IAppSharing>>(log, "appSharing");
    }
};

// A controller whose connections go over fake transports: the test plays the server.
template <class Base>
class OverFakeTransport : public Base {
public:
    using Base::Base;

    kel::test::net::FakeTransport* transport = nullptr;
    int connectionsMade = 0;

protected:
    std::unique_ptr<core::sync::net::KelNetConnection> _createConnection() override {
        auto t = std::make_unique<kel::test::net::FakeTransport>();
        transport = t.get();
        ++connectionsMade;
        const auto* fms = this->config()->fms();
        return std::make_unique<core::sync::net::KelNetConnection>(
            this->appDescriptor(), *this->myUser(), *this->config(), *this->mediaProfile(), *this->activity(),
            fms->getConnectionSequence(false), std::move(t));
    }
};

// The controller's life-cycle events as "Type code message".
struct SyncEvents {
    explicit SyncEvents(core::sync::KelSync& sync) {
        using E = core::sync::events::KelSyncEvent;
        for (const char* type : {E::APP_READY, E::CONNECTION_LOST, E::SESSIONENDED, E::KICKED, E::ACCESS_REQUESTING,
                                 E::ACCESS_GRANTED, E::ACCESS_DENIED, E::FAILED}) {
            life += sync.subscribe(type, [this](E& e) {
                std::string line = e.type().substr(8);
                if (e.info().code() || !e.info().message().empty())
                    line += " " + std::to_string(e.info().code()) + " " + e.info().message();
                lines.push_back(line);
                received.push_back(e.info());
                if (onEvent) onEvent(e);
            });
        }
    }
    [[nodiscard]] bool has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    [[nodiscard]] std::size_t count(const std::string& line) const {
        std::size_t n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    std::vector<std::string> lines;
    std::vector<core::sync::info::ExitInfo> received;
    std::function<void(core::sync::events::KelSyncEvent&)> onEvent;
    platform::events::Lifetime life;
};

}  // namespace kel::test::sync
