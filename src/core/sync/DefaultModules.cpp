#include "core/sync/DefaultModules.h"

#include "base/net/SharedObjectManager.h"
#include "core/sync/KelSync.h"
#include "core/sync/config/Config.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/appSharing/AppSharingDataEvent.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/survey/Survey.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "platform/rtmp/SyncEvent.h"

namespace core::sync {

namespace {

const base::log::ConsoleChannelORU& channel() {
    static const base::log::ConsoleChannelORU c("DefaultModules");
    return c;
}

// The activity shared object until it is read: connected and cleared as asked; of its slots only
// "sharingApp" is read, into the application-sharing model's data events.
class ActivitySO final : public base::net::SharedObjectManager, public sharedObject::activity::IActivitySO {
public:
    explicit ActivitySO(net::KelNetConnection* connection)
        : SharedObjectManager(connection, "slideSO", connection ? connection->uri() : std::string()) {}

    void connect() override { SharedObjectManager::connect(); }
    void close(bool forRemoval = false) override { SharedObjectManager::close(forRemoval); }
    void unload() override { SharedObjectManager::unload(); }
    platform::events::EventDispatcher& events() override { return *this; }

protected:
    void _syncHandler(platform::rtmp::SyncEvent& event) override {
        for (const auto& change : event.changeList()) {
            if (change.name != kSharingApp) continue;
            auto data = module::appSharing::AppSharingDataEvent::fromSlot(get(kSharingApp));
            if (!fire(*data)) return;
        }
    }

private:
    static constexpr const char* kSharingApp = "sharingApp";
};

class Documents final : public module::documents::IDocuments {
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

std::unique_ptr<module::streams::IStreams> DefaultModules::streams(KelSync& sync, bool audioEnabled) {
    auto* activitySO = sync.activitySO();
    auto streams = std::make_unique<module::streams::Streams>(
        *sync.ncKEL(), *sync.mediaProfile(), *sync.users(), dynamic_cast<const base::net::SharedObjectManager*>(activitySO),
        activitySO ? &activitySO->events() : nullptr, audioEnabled);
    streams->setActivity(sync.activity());
    return streams;
}

std::unique_ptr<module::documents::IDocuments> DefaultModules::documents(KelSync&) {
    return std::make_unique<Documents>();
}

std::unique_ptr<module::appSharing::IAppSharing> DefaultModules::appSharing(KelSync& sync,
                                                                            const std::string& instancePath) {
    const config::Config& config = *sync.config();
    return std::make_unique<module::appSharing::AppSharing>(config.kss() ? *config.kss() : config::KSSConfig(),
                                                            instancePath, config.session().secure(), *sync.ncKEL(),
                                                            *sync.users(), &sync.activitySO()->events());
}

}  // namespace core::sync
