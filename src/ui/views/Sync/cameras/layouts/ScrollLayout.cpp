/*
 * Places camera tiles in a single row, all sized from the first tile after sorting.
 */
#include "ui/views/Sync/cameras/layouts/ScrollLayout.h"

#include "core/sync/module/streams/CameraItem.h"

namespace ui::views::Sync::cameras::layouts {

using core::sync::module::streams::CameraItem;

ScrollLayout::ScrollLayout() : CamerasLayout(TYPE) {}

double ScrollLayout::distribute(Items cameras, const base::geom::Rectangle& availableZone, unsigned itemsGap,
                                Order sort) const {
    Items& ordered = sortedBy(cameras, sort);
    if (ordered.empty()) return 0;
    const base::geom::Size first = knownSize(ordered.front()->currentSize());
    const double height = availableZone.height;
    // With a first tile of 640 by 480 and a zone 120 high, the width is 160; a gap of 5 then puts
    // tiles at x 0, 165 and 330.
    const double width = rounded(first.width() * height / first.height());
    double x = 0;
    for (CameraItem* item : ordered) {
        item->setPosition(base::geom::Rectangle{x, 0, width, height});
        x += width + itemsGap;
    }
    return width;
}

}  // namespace ui::views::Sync::cameras::layouts
