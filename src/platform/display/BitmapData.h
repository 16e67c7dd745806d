#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Forward.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform::display {

// How BitmapData::draw lays a source into the pixels.
struct DrawOptions {
    Matrix matrix;  // source space → bitmap pixels
    std::optional<ColorTransform> colorTransform;
    BlendMode blendMode = BlendMode::Normal;
    std::optional<Rectangle> clipRect;  // in bitmap pixels
    bool smoothing = false;             // bitmaps in the source are scaled smoothly
};

// A 32-bit ARGB pixel buffer (a Cairo image surface, premultiplied inside; every colour in and out
// of this class is plain 0xAARRGGBB). An opaque bitmap has no alpha channel: its pixels read with
// alpha 0xFF. Bitmap nodes showing it are drawn again whenever it changes.
class BitmapData {
public:
    // Limits of one bitmap; larger sizes are refused.
    static constexpr int kMaxSide = 8192;
    static constexpr std::int64_t kMaxPixels = 16777216;

    // Throws std::invalid_argument for a size below 1 or over the limits.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    [[nodiscard]] static bool validSize(int width, int height);

    // 0 × 0 once disposed.
    [[nodiscard]] int width() const { return _surface ? _width : 0; }
    [[nodiscard]] int height() const { return _surface ? _height : 0; }
    [[nodiscard]] bool transparent() const { return _transparent; }
    [[nodiscard]] Rectangle rect() const { return {0, 0, double(width()), double(height())}; }

    // Outside the bitmap (or once disposed) a pixel reads 0.
    [[nodiscard]] std::uint32_t getPixel32(int x, int y) const;
    [[nodiscard]] std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, std::uint32_t argb);
    void setPixel(int x, int y, std::uint32_t rgb);
    void fillRect(const Rectangle& rect, std::uint32_t argb);
    // Copies a block of `source` to `dest`; with mergeAlpha it is laid over the pixels instead.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point dest, bool mergeAlpha = false);
    // Renders a node's content (its own transform, effects and visibility left out; hidden
    // children stay hidden) into the pixels.
    void draw(const DisplayObject& source, const DrawOptions& options = {});
    void draw(const BitmapData& source, const DrawOptions& options = {});
    [[nodiscard]] std::unique_ptr<BitmapData> clone() const;

    // Frees the pixels at once; the bitmap is then empty.
    void dispose();
    [[nodiscard]] bool disposed() const { return _surface == nullptr; }

    [[nodiscard]] bool writePng(const std::string& path) const;

    // For the renderer and decoders: the surface, and the call to make after writing into it.
    [[nodiscard]] cairo_surface_t* surface() const { return _surface; }
    void markChanged();

private:
    friend class Bitmap;
    void drawWith(const DrawOptions& options, const std::function<void(cairo_t*)>& paint);

    int _width;
    int _height;
    bool _transparent;
    cairo_surface_t* _surface = nullptr;
    std::vector<Bitmap*> _observers;
};

}  // namespace platform::display
