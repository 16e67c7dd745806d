#include "ui/views/ViewCommunication.h"

#include <memory>

#include "IShell.h"
#include "core/sync/KelSync.h"
#include "platform/display/Sprite.h"
#include "ui/views/AppContext.h"
#include "ui/views/Sync/appSharing/AppSharingModule.h"
#include "ui/views/Sync/appSharing/AppSharingModuleEvent.h"
#include "core/sync/activity/Activity.h"
#include "ui/views/Sync/documents/DocumentModule.h"

namespace ui::views {

// Mounts the application-sharing viewer (in Layer::AppSharing), given the module area, the application-
// sharing model and the touch surface. While a share shows, the viewer takes the place of the
// document and annotation layers, and the document viewer rests (outside video meetings, where it
// rests anyway).
void ViewCommunication::mountAppSharing() {
    core::sync::KelSync* session = sync();
    if (!session || !session->appSharingModel() || !touchSurface()) return;
    using Sync::appSharing::AppSharingModule;
    using Sync::appSharing::AppSharingModuleEvent;
    auto& viewer = layer(Layer::AppSharing)->addChild(std::make_unique<AppSharingModule>(
        moduleArea(), *session->appSharingModel(), *touchSurface(), AppContext::of(context()).shell().stageVideoManager(),
        &context().texts(), AppContext::of(context()).shell().bg()));
    viewer.setName("appSharing");
    const auto sharing = [this](bool on) {
        core::sync::KelSync* controller = sync();
        const bool meeting = controller && controller->activity() && controller->activity()->videoMeetingMode();
        if (meeting) return;
        layer(Layer::Documents)->setVisible(!on);
        layer(Layer::Board)->setVisible(!on);
        auto* documents = dynamic_cast<Sync::documents::DocumentModule*>(
            layer(Layer::Documents)->getChildByName("documentModule"));
        if (!documents) return;
        if (on)
            documents->deactivate();
        else
            documents->activate();
    };
    lifetime() += viewer.subscribe(AppSharingModuleEvent::ACTIVATED, [sharing] { sharing(true); });
    lifetime() += viewer.subscribe(AppSharingModuleEvent::DEACTIVATED, [sharing] { sharing(false); });
}

}  // namespace ui::views
