#include "core/sync/DefaultModules.h"

#include "base/log/ConsoleChannelORU.h"
#include "base/net/SharedObjectManager.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/survey/Survey.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/sharedObject/chat/ChatSO.h"

namespace core::sync {

namespace {

const base::log::ConsoleChannelORU& channel() {
    static const base::log::ConsoleChannelORU c("DefaultModules");
    return c;
}

// The activity shared object until it is read: connected and cleared as asked.
class ActivitySO final : public base::net::SharedObjectManager, public sharedObject::activity::IActivitySO {
public:
    explicit ActivitySO(net::KelNetConnection* connection)
        : SharedObjectManager(connection, "slideSO", connection ? connection->uri() : std::string()) {}

    void connect() override { SharedObjectManager::connect(); }
    void close(bool forRemoval = false) override { SharedObjectManager::close(forRemoval); }
    void unload() override { SharedObjectManager::unload(); }
    platform::events::EventDispatcher& events() override { return *this; }
};

class Streams final : public module::streams::IStreams {
public:
    explicit Streams(bool audioEnabled) : _audioEnabled(audioEnabled) {}

    bool mayPublishCamera() const override { return _mayPublishCamera; }
    void setMayPublishCamera(bool may) override { _mayPublishCamera = may; }
    bool mayPublishMicrophone() const override { return _mayPublishMicrophone; }
    void setMayPublishMicrophone(bool may) override { _mayPublishMicrophone = may; }
    bool audioEnabled() const override { return _audioEnabled; }
    void setAudioEnabled(bool enabled) override {
        if (enabled == _audioEnabled) return;
        _audioEnabled = enabled;
        platform::events::Event e(enabled ? AUDIO_ENABLED : AUDIO_DISABLED);
        dispatchEvent(e);
    }
    void publishMicrophone() override { channel().warn("publishMicrophone: pas encore de publication."); }
    void unpublishMicrophone() override {}
    void publishCamera() override { channel().warn("publishCamera: pas encore de publication."); }
    void unpublishCamera() override {}
    bool publishingMicrophone() const override { return false; }
    bool microphoneIsActive() const override { return false; }
    bool cameraIsActive() const override { return false; }
    void unload() override { removeAllEventListeners(); }

private:
    bool _mayPublishCamera = true;
    bool _mayPublishMicrophone = true;
    bool _audioEnabled;
};

class Documents final : public module::documents::IDocuments {
public:
    void unload() override {}
};

class AppSharing final : public module::appSharing::IAppSharing {
public:
    void unload() override {}
};

}  // namespace

std::unique_ptr<module::survey::ISurvey> DefaultModules::survey(KelSync& sync) {
    return std::make_unique<module::survey::Survey>(sync.ncKEL(), *sync.myUser());
}

std::unique_ptr<sharedObject::chat::IChatSO> DefaultModules::chatSO(KelSync& sync) {
    return std::make_unique<sharedObject::chat::ChatSO>(sync.ncKEL(), *sync.users());
}

std::unique_ptr<module::chat::IChat> DefaultModules::chat(KelSync& sync) {
    return std::make_unique<module::chat::Chat>(&sync.chatSO()->events(), *sync.users());
}

std::unique_ptr<sharedObject::activity::IActivitySO> DefaultModules::activitySO(KelSync& sync) {
    return std::make_unique<ActivitySO>(sync.ncKEL());
}

std::unique_ptr<module::streams::IStreams> DefaultModules::streams(KelSync&, bool audioEnabled) {
    return std::make_unique<Streams>(audioEnabled);
}

std::unique_ptr<module::documents::IDocuments> DefaultModules::documents(KelSync&) {
    return std::make_unique<Documents>();
}

std::unique_ptr<module::appSharing::IAppSharing> DefaultModules::appSharing(KelSync&, const std::string&) {
    return std::make_unique<AppSharing>();
}

}  // namespace core::sync
