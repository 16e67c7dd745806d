#pragma once

#include "core/sync/KelSyncModules.h"

namespace core::sync {

// The modules a session gets unless it is given others: the chat shared object, the chat model,
// the poll module, the activity shared object, the streams model, the documents model and the
// application sharing.
class DefaultModules final : public KelSyncModules {
public:
    [[nodiscard]] std::unique_ptr<module::survey::ISurvey> survey(KelSync& sync) override;
    [[nodiscard]] std::unique_ptr<sharedObject::chat::IChatSO> chatSO(KelSync& sync) override;
    [[nodiscard]] std::unique_ptr<module::chat::IChat> chat(KelSync& sync) override;
    [[nodiscard]] std::unique_ptr<sharedObject::activity::IActivitySO> activitySO(KelSync& sync) override;
    [[nodiscard]] std::unique_ptr<module::streams::IStreams> streams(KelSync& sync, bool audioEnabled) override;
    [[nodiscard]] std::unique_ptr<module::documents::IDocuments> documents(KelSync& sync) override;
    [[nodiscard]] std::unique_ptr<module::appSharing::IAppSharing> appSharing(KelSync& sync,
                                                                               const std::string& instancePath) override;
};

}  // namespace core::sync
