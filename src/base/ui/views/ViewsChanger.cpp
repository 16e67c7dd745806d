/*
 * Swaps two screens within a single call, without animation: activation first, removal after.
 */
#include "base/ui/views/ViewsChanger.h"

#include "base/ui/views/View.h"
#include "base/ui/views/Views.h"
#include "platform/events/Weak.h"

namespace base::ui::views {

ViewsChanger::ViewsChanger(Views& views, std::shared_ptr<ViewsChangerSettings> settings)
    : _views(&views), _settings(std::move(settings)) {}

void ViewsChanger::show(View& newView, View* oldView, bool) {
    // Held weakly because an activation listener may destroy the outgoing screen or unload this
    // changer.
    platform::events::Weak<View> old(oldView);
    ViewEvent activated(ViewEvent::ACTIVATED);
    (void)newView.fire(activated);
    if (_views && old) _views->remove(*old);
}

void ViewsChanger::unload() { _views = nullptr; }

}  // namespace base::ui::views
