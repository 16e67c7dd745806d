/*
 * Builds the modules of a session out of what the session already holds: its connection, users,
 * activity, media profile and configuration. The session stores each result before it asks for the
 * next, and the later makers read the earlier results back through it. So the chat model needs the
 * chat shared object to exist, the activity shared object takes the chat model, and the documents
 * model and application sharing need the activity shared object.
 */
#include "core/sync/DefaultModules.h"

#include "base/net/SharedObjectManager.h"
#include "core/sync/KelSync.h"
#include "core/sync/config/Config.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/survey/Survey.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/sharedObject/activity/ActivitySO.h"
#include "core/sync/sharedObject/chat/ChatSO.h"

namespace core::sync {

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
    // The chat model follows the permissions when it is this maker's.
    return std::make_unique<sharedObject::activity::ActivitySO>(
        sync.ncKEL(), *sync.users(), *sync.activity(), *sync.mediaProfile(),
        dynamic_cast<module::chat::Chat*>(sync.chatModule()));
}

std::unique_ptr<module::streams::IStreams> DefaultModules::streams(KelSync& sync, bool audioEnabled) {
    auto* activitySO = sync.activitySO();
    // Without an activity shared object both the manager and the event source passed here are
    // null. An object of another class than SharedObjectManager gives a null manager but still
    // supplies its events.
    auto streams = std::make_unique<module::streams::Streams>(
        *sync.ncKEL(), *sync.mediaProfile(), *sync.users(), dynamic_cast<const base::net::SharedObjectManager*>(activitySO),
        activitySO ? &activitySO->events() : nullptr, audioEnabled);
    streams->setActivity(sync.activity());
    return streams;
}

std::unique_ptr<module::documents::IDocuments> DefaultModules::documents(KelSync& sync) {
    return std::make_unique<module::documents::Documents>(&sync.activitySO()->events());
}

std::unique_ptr<module::appSharing::IAppSharing> DefaultModules::appSharing(KelSync& sync,
                                                                            const std::string& instancePath) {
    // A configuration without a KSS part is replaced by a default-constructed one, so the module
    // receives a value in both cases.
    const config::Config& config = *sync.config();
    return std::make_unique<module::appSharing::AppSharing>(config.kss() ? *config.kss() : config::KSSConfig(),
                                                            instancePath, config.session().secure(), *sync.ncKEL(),
                                                            *sync.users(), &sync.activitySO()->events());
}

}  // namespace core::sync
