/*
 * Draws a node into a bitmap with as many pixels as the screen really has, then shrinks the bitmap
 * by the same factor so that the picture measures the same as the node. The pixels are freed by a
 * separate call, which the owner makes before dropping the sprite.
 */
#include "base/ui/views/Snapshot.h"

#include <cmath>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"

namespace base::ui::views {

using platform::display::Bitmap;
using platform::display::BitmapData;

std::unique_ptr<platform::display::Sprite> takeSnapshot(const platform::display::DisplayObject& node, double width,
                                                       double height) {
    auto picture = std::make_unique<platform::display::Sprite>();
    picture->setMouseEnabled(false);
    picture->setMouseChildren(false);
    const platform::display::Stage* stage = node.stage();
    // A node that is on no stage is drawn at one pixel per unit.
    const double density = stage ? stage->contentsScaleFactor() : 1;
    // Rounded up so that a partial pixel at the edge is kept: 100.3 units at density 2 need 200.6
    // pixels and get 201.
    const int w = int(std::ceil(width * density)), h = int(std::ceil(height * density));
    // The result is an empty sprite here, never null, so the caller can place it as usual.
    if (!BitmapData::validSize(w, h)) return picture;
    auto pixels = std::make_shared<BitmapData>(w, h, true, 0);
    platform::display::DrawOptions options;
    options.matrix = platform::display::Matrix::scaling(density, density);
    options.smoothing = true;
    pixels->draw(node, options);
    auto& bitmap = picture->addChild(std::make_unique<Bitmap>(std::move(pixels), true));
    bitmap.setScale(1 / density);
    return picture;
}

void freeSnapshot(platform::display::Sprite& snapshot) {
    // The bitmaps are reached through the sprite, so their pixels go before the children are
    // removed.
    for (std::size_t i = 0; i < snapshot.numChildren(); ++i)
        if (auto* bitmap = dynamic_cast<Bitmap*>(&snapshot.getChildAt(i)))
            if (const auto& pixels = bitmap->bitmapData()) pixels->dispose();
    snapshot.removeChildren();
}

}  // namespace base::ui::views
