#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"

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

private:
    explicit SvgImage(RsvgHandle* handle);

    RsvgHandle* _handle;
    double _width = 0, _height = 0;
    Point _origin;
};

}  // namespace platform::display
