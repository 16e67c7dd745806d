/*
 * Reads and sets a sprite's displayed size, fits it into a box, turns a marker child into the
 * nine-slice grid, and releases what the sprite holds once only. A fit measures the displayed size
 * first and applies the result through the virtual setSize().
 */
#include "base/ui/UISprite.h"

#include "base/events/Events.h"

namespace base::ui {

using platform::display::DisplayObject;

UISprite::UISprite() { setCacheAsBitmap(true); }

geom::Size UISprite::size() const { return geom::Size(width(), height(), scale()); }

double UISprite::scale() const { return (scaleX() + scaleY()) / 2; }

void UISprite::setSize(double width, double height) {
    DisplayObject::setWidth(width);
    DisplayObject::setHeight(height);
}

void UISprite::scaleTo(const geom::Size& targetSize) {
    geom::Size fitted = size();
    fitted.fitIn(targetSize);
    setSize(fitted.width(), fitted.height());
}

void UISprite::_drawBitmap(std::optional<geom::Size>, bool, std::uint32_t, bool) {}

void UISprite::applySlicer() {
    DisplayObject* slicer = getChildByName(kSlicerName);
    if (!slicer) return;
    try {
        setScale9Grid(slicer->getBounds(*this));
    } catch (const std::exception&) {
        setScale9Grid(std::nullopt);
    }
    // Removed only after its bounds were read in this sprite's coordinates, and also when the grid
    // was refused.
    removeChild(*slicer);
}

void UISprite::unload() {
    if (_unloaded) return;
    _unloaded = true;
    _lifetime.release();
    if (!unloadChildren(*this)) return;
    if (_bitmap) {
        if (const auto& data = _bitmap->bitmapData()) data->dispose();
        // The snapshot may sit under another parent, so it is removed only from this one.
        if (_bitmap->parent() == this) removeChild(*_bitmap);
        _bitmap = nullptr;
    }
    if (!filters().empty()) setFilters({});
    setScale9Grid(std::nullopt);
    setMask(nullptr);
    events::Events::removeAllListeners(this);
}

}  // namespace base::ui
