/*
 * Keeps a screen area's logical size and tears the area down once.
 */
#include "ui/views/UIModule.h"

#include "base/events/Events.h"

namespace ui::views {

UIModule::~UIModule() = default;

void UIModule::setSize(double width, double height) {
    _size.setWidth(width);
    _size.setHeight(height);
}

void UIModule::unload() {
    if (_unloaded) return;
    // Set before the teardown, so a nested call returns at once.
    _unloaded = true;
    _size = base::geom::Size();
    _lifetime.release();
    if (!base::ui::unloadChildren(*this)) return;
    base::events::Events::removeAllListeners(this);
}

}  // namespace ui::views
