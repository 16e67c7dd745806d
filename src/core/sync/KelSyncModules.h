#pragma once

#include <memory>
#include <string>

#include "core/sync/module/appSharing/IAppSharing.h"
#include "core/sync/module/chat/IChat.h"
#include "core/sync/module/documents/IDocuments.h"
#include "core/sync/module/streams/IStreams.h"
#include "core/sync/module/survey/ISurvey.h"
#include "core/sync/sharedObject/activity/IActivitySO.h"
#include "core/sync/sharedObject/chat/IChatSO.h"

namespace core::sync {

class KelSync;

// Makes the session's modules for the controller, which calls each maker once, in the order of
// the declarations below (the poll module at the first "initConnection" answer, the others at
// the first "initAllUsers" answer), and hands itself over: a module reads what it needs from it
// (the main connection, the users model, the live activity, the media profile, the
// configuration and the modules made before it). The board store is made by the controller.
class KelSyncModules {
public:
    virtual ~KelSyncModules() = default;

    [[nodiscard]] virtual std::unique_ptr<module::survey::ISurvey> survey(KelSync& sync) = 0;
    [[nodiscard]] virtual std::unique_ptr<sharedObject::chat::IChatSO> chatSO(KelSync& sync) = 0;
    // After chatSO: the chat model follows the controller's chat shared object.
    [[nodiscard]] virtual std::unique_ptr<module::chat::IChat> chat(KelSync& sync) = 0;
    [[nodiscard]] virtual std::unique_ptr<sharedObject::activity::IActivitySO> activitySO(KelSync& sync) = 0;
    // After activitySO, its data source.
    [[nodiscard]] virtual std::unique_ptr<module::streams::IStreams> streams(KelSync& sync, bool audioEnabled) = 0;
    [[nodiscard]] virtual std::unique_ptr<module::documents::IDocuments> documents(KelSync& sync) = 0;
    [[nodiscard]] virtual std::unique_ptr<module::appSharing::IAppSharing> appSharing(KelSync& sync,
                                                                                       const std::string& instancePath) = 0;
};

}  // namespace core::sync
