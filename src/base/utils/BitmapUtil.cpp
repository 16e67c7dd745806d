#include "base/utils/BitmapUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

namespace base::utils {

namespace {
using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::PixelSnapping;

const log::ConsoleChannelORU& channel() {
    static const log::ConsoleChannelORU log("BitmapUtil");
    return log;
}

// Checked as reals, before any conversion: a NaN or a huge width must not reach an int.
bool allocatable(double width, double height) {
    return width >= 1 && height >= 1 && width <= BitmapData::kMaxSide && height <= BitmapData::kMaxSide &&
           width * height <= double(BitmapData::kMaxPixels);
}

std::string sizeText(double width, double height) {
    char text[64];
    std::snprintf(text, sizeof text, "%g x %g", width, height);
    return text;
}
}  // namespace

std::unique_ptr<BitmapData> BitmapUtil::spriteToBitmapData(const platform::display::DisplayObject& sprite,
                                                           const std::optional<geom::Size>& size, bool transparent,
                                                           std::uint32_t fillColor, bool smoothing,
                                                           const std::optional<platform::display::Rectangle>& clipRect) {
    const double width = std::trunc(size ? size->width() : sprite.width());
    const double height = std::trunc(size ? size->height() : sprite.height());
    if (!allocatable(width, height))
        throw std::invalid_argument("spriteToBitmapData: a bitmap of " + sizeText(width, height) +
                                    " pixels is outside 1 to " + std::to_string(BitmapData::kMaxSide) +
                                    " a side and " + std::to_string(BitmapData::kMaxPixels) + " in all");
    auto data = std::make_unique<BitmapData>(int(width), int(height), transparent, fillColor);
    platform::display::DrawOptions options;
    options.smoothing = smoothing;
    options.clipRect = clipRect;
    try {
        data->draw(sprite, options);
    } catch (const std::exception& e) {
        // What was drawn before the failure goes: the caller gets the filled bitmap.
        channel().catchError("spriteToBitmapData", e);
        data->fillRect(data->rect(), fillColor);
    }
    return data;
}

std::unique_ptr<Bitmap> BitmapUtil::spriteToBitmap(const platform::display::DisplayObject& sprite,
                                                   const std::optional<geom::Size>& size, bool transparent,
                                                   std::uint32_t fillColor, bool smoothing,
                                                   const std::optional<platform::display::Rectangle>& clipRect) {
    auto bitmap = std::make_unique<Bitmap>(
        spriteToBitmapData(sprite, size, transparent, fillColor, smoothing, clipRect), smoothing);
    bitmap->setPixelSnapping(PixelSnapping::Auto);
    return bitmap;
}

double BitmapUtil::fitScale(double width, double height) {
    if (!(width >= 1 && height >= 1)) return 0;
    const double side = double(BitmapData::kMaxSide);
    double factor = std::min({1.0, side / width, side / height,
                              std::sqrt(double(BitmapData::kMaxPixels) / width / height)});
    // Whole pixels of the scaled size must stay within the limits too; shrinking cannot bring a
    // side that rounds to no pixel back.
    auto fits = [&](double f) { return std::trunc(width * f) >= 1 && std::trunc(height * f) >= 1; };
    while (fits(factor) && !allocatable(std::trunc(width * factor), std::trunc(height * factor))) factor *= 0.999;
    return fits(factor) ? factor : 0;
}

std::unique_ptr<platform::display::Sprite> BitmapUtil::bitmapToSprite(const BitmapData& bitmap, bool smoothing) {
    auto sprite = std::make_unique<platform::display::Sprite>();
    auto& node = sprite->addChild(std::make_unique<Bitmap>(std::shared_ptr<BitmapData>(bitmap.clone()), smoothing));
    node.setPixelSnapping(PixelSnapping::Auto);
    return sprite;
}

}  // namespace base::utils
