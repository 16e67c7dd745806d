#pragma once

#include <memory>

#include "base/geom/Size.h"
#include "base/ui/UISprite.h"

namespace platform::display {
class Shape;
}

namespace base::ui {

class PictureLoader;

// A picture cropped to a small window, for the toast: the picture's box is scaled to the
// window's width and shifted up by a third of what overflows below, which keeps the upper middle
// of a portrait (the face) in view. It measures as its window, whatever the picture draws.
class NotificationPicture : public UISprite {
public:
    NotificationPicture(const geom::Size& size, std::unique_ptr<PictureLoader> picture);
    ~NotificationPicture() override;

    [[nodiscard]] PictureLoader* picture() const { return _picture; }
    [[nodiscard]] double width() const override { return _size.width(); }
    [[nodiscard]] double height() const override { return _size.height(); }

    // Unloads the picture too, which stops a load under way.
    void unload() override;

private:
    PictureLoader* _picture = nullptr;
    platform::display::Shape* _mask = nullptr;
    geom::Size _size;
};

}  // namespace base::ui
