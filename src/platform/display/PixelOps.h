#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"

namespace platform::display {

// Work on the pixels of Cairo image surfaces (ARGB32 premultiplied, or A8).
class PixelOps {
public:
    static std::uint32_t premultiply(std::uint32_t argb);
    static std::uint32_t unpremultiply(std::uint32_t pixel);
    static void applyColorTransform(cairo_surface_t* surface, const ColorTransform& ct);
    // A box blur of about `sizeX` × `sizeY` pixels, `passes` times, on every channel.
    static void boxBlur(cairo_surface_t* surface, double sizeX, double sizeY, int passes);
    // Multiplies an A8 surface by `factor`, saturating.
    static void scaleAlpha(cairo_surface_t* a8, double factor);
    [[nodiscard]] static cairo_operator_t blendOperator(BlendMode mode);
    // A new transparent ARGB32 surface; null when Cairo refuses the size.
    [[nodiscard]] static cairo_surface_t* createSurface(int width, int height);
};

}  // namespace platform::display
