#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/geom/Size.h"
#include "platform/display/Rectangle.h"

namespace platform::display {
class Bitmap;
class BitmapData;
class DisplayObject;
class Sprite;
}  // namespace platform::display

namespace base::utils {

// Snapshots of display objects as bitmaps (slide transitions, icons, the board, the document
// view), and bitmaps wrapped in display objects.
class BitmapUtil {
public:
    // A new bitmap of `size` in whole pixels (the object's width and height without one), filled
    // with `fillColor` (0xAARRGGBB; an opaque bitmap takes its colour only), into which the
    // object's content is drawn at the bitmap's origin, without the object's own transform,
    // effects or visibility, clipped to `clipRect` (bitmap pixels), bitmaps inside it scaled
    // smoothly or not. What lies beyond the right and bottom edges is cut.
    //
    // Throws std::invalid_argument, before anything is allocated, for a size below one pixel or
    // over BitmapData's limits. A drawing that fails is logged and leaves the filled bitmap.
    [[nodiscard]] static std::unique_ptr<platform::display::BitmapData> spriteToBitmapData(
        const platform::display::DisplayObject& sprite, const std::optional<geom::Size>& size = std::nullopt,
        bool transparent = true, std::uint32_t fillColor = 0, bool smoothing = true,
        const std::optional<platform::display::Rectangle>& clipRect = std::nullopt);

    // The same snapshot shown by a bitmap node with automatic pixel snapping and the same
    // smoothing. Its fill defaults to white, still fully transparent while `transparent` holds.
    [[nodiscard]] static std::unique_ptr<platform::display::Bitmap> spriteToBitmap(
        const platform::display::DisplayObject& sprite, const std::optional<geom::Size>& size = std::nullopt,
        bool transparent = true, std::uint32_t fillColor = 0xFFFFFF, bool smoothing = true,
        const std::optional<platform::display::Rectangle>& clipRect = std::nullopt);

    // The largest factor, at most 1, by which a bitmap of width × height (whole pixels) fits
    // BitmapData's limits; 0 when there is nothing to draw (a side below one pixel, or not a number).
    [[nodiscard]] static double fitScale(double width, double height);

    // A new sprite holding one bitmap node (automatic pixel snapping) of a copy of `bitmap`.
    [[nodiscard]] static std::unique_ptr<platform::display::Sprite> bitmapToSprite(
        const platform::display::BitmapData& bitmap, bool smoothing = true);
};

}  // namespace base::utils
