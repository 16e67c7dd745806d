#pragma once

#include "base/geom/Rectangle.h"
#include "core/sync/module/streams/CamerasLayout.h"

namespace ui::views::Sync::cameras::layouts {

// The camera strip's layout: every tile gets the height of the zone and the width that keeps the
// aspect of the first tile in the chosen order, and the tiles line up from x 0 to the right.
class ScrollLayout : public core::sync::module::streams::CamerasLayout {
public:
    static constexpr const char* TYPE = "Scroll";

    ScrollLayout();

    // Orders the list (a copy of the caller's) and places its tiles; the zone's x, y and width
    // are not used. Returns the common tile width; 0 for an empty list.
    double distribute(Items cameras, const base::geom::Rectangle& availableZone, unsigned itemsGap, Order sort) const;
};

}  // namespace ui::views::Sync::cameras::layouts
