/*
 * The constructor fits the picture to the window, makes a rectangle of the window's size its mask
 * and hands both to the display list; unload() takes them apart again, unmasking first.
 */
#include "base/ui/NotificationPicture.h"

#include <utility>

#include "base/ui/PictureLoader.h"
#include "platform/display/Shape.h"

namespace base::ui {

namespace {
// Where the shift stops: a third of the overflow.
constexpr double kShift = 0.33;
}  // namespace

NotificationPicture::NotificationPicture(const geom::Size& size, std::unique_ptr<PictureLoader> picture)
    : _size(size.copy()) {
    // Only the widths set the scale: a 100 × 150 box in a 50 × 50 window gets 0.5, stands 75 high
    // and moves to y = (50 - 75) * 0.33 = -8.25.
    const double scale = _size.width() / picture->dimension().width();
    picture->setScale(scale);
    picture->move(0, (_size.height() - picture->dimension().height() * scale) * kShift);
    auto mask = std::make_unique<platform::display::Shape>();
    mask->graphics().beginFill(0xFF0000);
    mask->graphics().drawRect(0, 0, _size.width(), _size.height());
    mask->graphics().endFill();
    _picture = &addChild(std::move(picture));
    _mask = &addChild(std::move(mask));
    _picture->setMask(_mask);
}

NotificationPicture::~NotificationPicture() = default;

void NotificationPicture::unload() {
    if (unloaded()) return;
    if (_picture) {
        _picture->setMask(nullptr);
        auto picture = removeChild(*_picture);
        // The local owner destroys the picture at the end of this block, after its unload.
        static_cast<PictureLoader&>(*picture).unload();
        _picture = nullptr;
    }
    if (_mask) {
        (void)removeChild(*_mask);
        _mask = nullptr;
    }
    _size.set(0, 0);
    UISprite::unload();
}

}  // namespace base::ui
