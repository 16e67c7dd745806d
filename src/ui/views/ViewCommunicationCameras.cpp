#include <memory>

#include "base/geom/RectSize.h"
#include "base/ui/views/ViewEvent.h"
#include "core/sync/KelSync.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/config/MediaProfileEvent.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/users/UserCurrent.h"
#include "IShell.h"
#include "ui/views/AppContext.h"
#include "ui/views/Sync/cameras/CamerasModule.h"
#include "ui/views/Sync/cameras/CamerasStyle.h"
#include "ui/views/ViewCommunication.h"

namespace ui::views {

// Mounts the camera strip (in Layer::Cameras), with the module area and its strip at the bottom of it.
void ViewCommunication::mountCameras() {
    if (!_sync) return;
    auto* streams = dynamic_cast<core::sync::module::streams::Streams*>(_sync->streams());
    auto* activity = _sync->activity();
    auto* profile = _sync->mediaProfile();
    if (!streams || !activity || !profile) return;
    const double stripHeight = Sync::cameras::kCamerasStyle.stripHeight;
    auto strip = [this, stripHeight] {
        const base::geom::Size area = moduleArea();
        return base::geom::RectSize(0, area.height() - stripHeight, area.width(), stripHeight);
    };
    auto& cameras = layer(Layer::Cameras)->addChild(std::make_unique<Sync::cameras::CamerasModule>(
        moduleArea(), strip(),
        Sync::cameras::CamerasSession{*streams, *activity, *profile, _sync->myUser() ? _sync->myUser()->id() : 0,
                                      &AppContext::of(context()).shell().texts()}));
    cameras.setName("cameras");
    _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED,
                           [this, &cameras, strip] { cameras.setSizes(moduleArea(), strip()); });
    _lifetime += profile->subscribe(core::sync::config::MediaProfileEvent::VIDEO_RESOLUTION,
                                    [&cameras] { cameras.resizeElements(true); });
}

}  // namespace ui::views
