#pragma once

#include <cairo.h>

namespace platform::display {

// The pixels of a node drawn with cacheAsBitmap: its content rendered under the linear part of
// its screen matrix, with the surface's corner at (offsetX, offsetY) from the node's origin.
struct RenderCache {
    RenderCache() = default;
    RenderCache(const RenderCache&) = delete;
    RenderCache& operator=(const RenderCache&) = delete;
    ~RenderCache() {
        if (surface) cairo_surface_destroy(surface);
    }

    cairo_surface_t* surface = nullptr;
    double a = 1, b = 0, c = 0, d = 1;
    int offsetX = 0, offsetY = 0;
};

}  // namespace platform::display
