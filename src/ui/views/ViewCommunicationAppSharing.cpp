#include "ui/views/ViewCommunication.h"

#include <memory>

#include "IShell.h"
#include "core/sync/KelSync.h"
#include "platform/display/Sprite.h"
#include "ui/views/AppContext.h"
#include "ui/views/Sync/appSharing/AppSharingModule.h"
#include "ui/views/Sync/appSharing/AppSharingModuleEvent.h"

namespace ui::views {

// Mounts the application-sharing viewer (in Layer::AppSharing), given the module area, the application-
// sharing model and the touch surface. While a share shows, the viewer takes the place of the
// document and annotation layers.
void ViewCommunication::mountAppSharing() {
    core::sync::KelSync* session = sync();
    if (!session || !session->appSharingModel() || !touchSurface()) return;
    using Sync::appSharing::AppSharingModule;
    using Sync::appSharing::AppSharingModuleEvent;
    auto& viewer = layer(Layer::AppSharing)->addChild(std::make_unique<AppSharingModule>(
        moduleArea(), *session->appSharingModel(), *touchSurface(), AppContext::of(context()).shell().stageVideoManager()));
    viewer.setName("appSharing");
    const auto sharing = [this](bool on) {
        layer(Layer::Documents)->setVisible(!on);
        layer(Layer::Board)->setVisible(!on);
    };
    lifetime() += viewer.subscribe(AppSharingModuleEvent::ACTIVATED, [sharing] { sharing(true); });
    lifetime() += viewer.subscribe(AppSharingModuleEvent::DEACTIVATED, [sharing] { sharing(false); });
}

}  // namespace ui::views
