#pragma once

#include "platform/display/Forward.h"
#include "platform/display/Point.h"

namespace platform::display {

// What lies under a point. The pointer's target is found from the top of the drawing down:
// hidden nodes, masks and hit areas are skipped, a point outside a node's mask misses it, a
// sprite with a hit area is hit on that area alone, and a drawing that is not interactive (a
// shape, a bitmap) takes the point for its parent.
class Picker {
public:
    // The interactive node that takes the pointer at a point of the stage: the stage itself
    // when no node does.
    [[nodiscard]] static DisplayObject& target(Stage& stage, Point global);
    // Whether a point in the space of the top of the tree lies on the drawing of a subtree,
    // masks included, visibility aside.
    [[nodiscard]] static bool covers(const DisplayObject& node, Point global);

private:
    // The target within `node` at `local` (node's space), or none; `taken` tells whether the
    // subtree's drawing lies under the point even when it yields no target.
    static DisplayObject* pick(DisplayObject& node, Point local, Point global, bool& taken);
    static bool coversLocal(const DisplayObject& node, Point local, Point global);
};

}  // namespace platform::display
