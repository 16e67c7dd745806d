#pragma once

#include <memory>
#include <optional>

#include "base/geom/Point.h"
#include "base/geom/Size.h"
#include "platform/display/Rectangle.h"

namespace platform::display {
class BitmapData;
}
namespace platform::events {
class EventDispatcher;
}

namespace ui::views::Sync::board {

// What the annotation overlay reads of the page under it: the viewer's layout events and
// geometry, and where the annotations go while a gesture moves the page as one picture.
class BoardPage {
public:
    virtual ~BoardPage() = default;

    // Fires the viewer's "Document.*" events.
    [[nodiscard]] virtual platform::events::EventDispatcher& pageEvents() = 0;
    // The page's shown size and its scale.
    [[nodiscard]] virtual base::geom::Size docSize() const = 0;
    [[nodiscard]] virtual base::geom::Point docPosition() const = 0;
    // The part of the page in view, in the viewer's coordinates; none before a layout.
    [[nodiscard]] virtual std::optional<platform::display::Rectangle> docVisibleArea() const = 0;
    // The annotations drawn at `factor` of the page's natural size (below 1 only for a page
    // beyond the bitmap limits), to draw onto the page's snapshot; the page frees it.
    virtual void mergeBoardBitmap(std::unique_ptr<platform::display::BitmapData> bitmap, double factor) = 0;
};

}  // namespace ui::views::Sync::board
