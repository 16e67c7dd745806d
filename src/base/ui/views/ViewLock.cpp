/*
 * Paints a rectangle from a stored size and settings, and paints it again whenever either changes.
 * Placing and removing go through the keeper passed in, and nothing moves unless that keeper holds
 * this very veil.
 */
#include "base/ui/views/ViewLock.h"

#include "base/events/Events.h"

namespace base::ui::views {

ViewLock::ViewLock(const geom::Size& size, std::shared_ptr<ViewLockSettings> settings)
    : _size(size), _settings(settings ? std::move(settings) : std::make_shared<ViewLockSettings>()) {
    setName("ViewLock");
    setButtonMode(true);
    setUseHandCursor(false);
    draw(_size);
}

void ViewLock::setSettings(std::shared_ptr<ViewLockSettings> settings) {
    _settings = settings ? std::move(settings) : std::make_shared<ViewLockSettings>();
    draw(_size);
}

void ViewLock::setSize(const geom::Size& size) {
    _size = size;
    draw(_size);
}

void ViewLock::draw(const geom::Size& size) {
    auto& g = graphics();
    g.clear();
    // Settings are replaced by defaults when null is given, so they are missing only after
    // unload(); the drawing then stays empty.
    if (!_settings) return;  // unloaded
    g.beginFill(_settings->color, _settings->opacity);
    g.drawRect(0, 0, size.width(), size.height());
    g.endFill();
}

void ViewLock::show(KeptNode<ViewLock>& keeper, platform::display::DisplayObjectContainer& onView,
                    const platform::display::DisplayObject* under, std::shared_ptr<ViewLockSettings> settings) {
    if (settings) setSettings(std::move(settings));
    if (keeper.get() != this) return;
    if (under && under->parent() == &onView) {
        std::size_t at = onView.getChildIndex(*under);
        // Taking the veil out shifts what lies above it down by one. With the veil at 1 and the
        // child at 4, the child drops to 3, so the veil goes in at 3 and the child ends at 4
        // again.
        if (parent() == &onView && onView.getChildIndex(*this) < at) --at;  // moving up from below
        keeper.attachTo(onView, at);
    } else {
        keeper.attachTo(onView);
    }
}

void ViewLock::hide(KeptNode<ViewLock>& keeper, const platform::display::DisplayObjectContainer& fromView) {
    // A veil that sits in another container, or in none, is left as it is.
    if (keeper.get() == this && parent() == &fromView) keeper.detach();
}

void ViewLock::unload() {
    if (_unloaded) return;
    _unloaded = true;
    _settings.reset();
    _size.set(0, 0, 1);
    events::Events::removeAllListeners(this);
}

}  // namespace base::ui::views
