#pragma once

#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

namespace base::ui::views {

// A picture of a node's content at width × height of the node's units (its own place, effects
// and visibility left out, so that a hidden node pictures as shown), transparent and smoothed,
// drawn at the pixel density of the node's stage. It comes in a sprite of that size that takes no
// pointer, so that presses reach what lies below it. Empty when no bitmap can have that size.
[[nodiscard]] std::unique_ptr<platform::display::Sprite> takeSnapshot(const platform::display::DisplayObject& node,
                                                                     double width, double height);
// Frees the pixels of a picture made by takeSnapshot().
void freeSnapshot(platform::display::Sprite& snapshot);

}  // namespace base::ui::views
