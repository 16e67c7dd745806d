#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

typedef struct _RsvgHandle RsvgHandle;

namespace platform::display {

// A vector picture parsed once by librsvg and rendered at any size into bitmap data. References
// to other files resolve only beside a file read from disk; data read from memory stands alone.
class SvgImage {
public:
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

    struct Loaded {
        std::unique_ptr<SvgImage> image;  // none on failure
        std::string error;
    };
    [[nodiscard]] static Loaded fromFile(const std::string& path);
    [[nodiscard]] static Loaded fromData(std::span<const std::uint8_t> bytes);

    ~SvgImage();
    SvgImage(const SvgImage&) = delete;
    SvgImage& operator=(const SvgImage&) = delete;

    // The picture's own size in pixels (from its width and height, else its view box).
    [[nodiscard]] double width() const { return _width; }
    [[nodiscard]] double height() const { return _height; }
    // Where the origin of the picture's own coordinates (0, 0 of its view box) falls in the
    // picture, in pixels from its top-left corner: artwork drawn around a point of its own.
    [[nodiscard]] Point origin() const { return _origin; }
    // A new transparent bitmap of the size with the picture fitted into it as the picture's
    // aspect-ratio rule says; none when the size is outside BitmapData's limits.
    [[nodiscard]] std::shared_ptr<BitmapData> render(int width, int height) const;
    // Draws the picture as vectors through `cr`'s current matrix, fitted into `viewport` as above.
    void draw(cairo_t* cr, const Rectangle& viewport) const;
    // The box of the element with that id, in the picture's own pixels, strokes left out; none
    // when the picture has no such element.
    [[nodiscard]] std::optional<Rectangle> elementBounds(std::string_view id) const;

private:
    explicit SvgImage(RsvgHandle* handle);

    RsvgHandle* _handle;
    double _width = 0, _height = 0;
    Point _origin;
};

}  // namespace platform::display
