#pragma once

#include <cairo.h>

#include "platform/display/Filter.h"
#include "platform/display/Rectangle.h"

namespace platform::display {

// Runs filters over a node's rendered pixels. Filter sizes are screen pixels, whatever the node's
// scale.
class FilterEffects {
public:
    // The area a filter's output covers for content within `content`.
    [[nodiscard]] static Rectangle expand(const Rectangle& content, const Filter& filter);
    // Replaces the pixels of an ARGB32 surface by the filter's output.
    static void apply(cairo_surface_t* surface, const Filter& filter);
};

}  // namespace platform::display
