#pragma once

#include <pango/pango.h>

#include <memory>
#include <optional>

#include "platform/display/TextParagraph.h"

namespace platform::display {

// The one Pango context of the display list: 72 dots per inch, so a size in points is a size
// in pixels, and no hinting, so that text measures the same at every scale and on every surface.
class TextEngine {
public:
    struct LayoutDeleter {
        void operator()(PangoLayout* l) const { g_object_unref(l); }
    };
    using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

    [[nodiscard]] static PangoContext* context();
    // A layout of one paragraph; it wraps at `wrapWidth` pixels when given.
    [[nodiscard]] static LayoutPtr layout(const TextParagraph& paragraph, std::optional<double> wrapWidth);
};

}  // namespace platform::display
