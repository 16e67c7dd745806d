/*
 * Sizes a frame-played clip through its displayed width and height and, once only, releases its
 * children and then its listeners.
 */
#include "base/ui/UIAnimatedClip.h"

#include "base/events/Events.h"

namespace base::ui {

geom::Size UIAnimatedClip::size() const { return geom::Size(width(), height(), scaleX()); }

void UIAnimatedClip::setSize(double width, double height) {
    setWidth(width);
    setHeight(height);
}

void UIAnimatedClip::scaleTo(const geom::Size& targetSize) {
    geom::Size fitted = size();
    fitted.fitIn(targetSize);
    setSize(fitted.width(), fitted.height());
}

void UIAnimatedClip::unload() {
    if (_unloaded) return;
    _unloaded = true;
    // False means the clip itself is gone, so nothing of it is touched after this.
    if (!unloadChildren(*this)) return;
    events::Events::removeAllListeners(this);
}

}  // namespace base::ui
