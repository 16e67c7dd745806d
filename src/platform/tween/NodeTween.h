#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/display/DisplayObject.h"
#include "platform/tween/Tweener.h"

namespace platform::tween {

// Tweens of a display node's properties by name on the tween engine: "x", "y", "alpha",
// "scaleX" and "scaleY". The tween stops with the node; killTweensOf(node) stops it too.
class NodeTween {
public:
    using Targets = std::initializer_list<std::pair<std::string_view, double>>;

    // Throws std::invalid_argument for a name it does not know, before anything starts.
    [[nodiscard]] static runtime::Handle to(display::DisplayObject& node, double seconds, Targets targets,
                                            TweenOptions options = {});
    [[nodiscard]] static TweenProperty property(display::DisplayObject& node, std::string_view name, double to);
};

}  // namespace platform::tween
