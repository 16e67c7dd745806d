#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/display/DisplayObject.h"
#include "platform/tween/Tweener.h"

namespace platform::tween {

// Tweens of a display node's properties by name on the tween engine: "x", "y", "alpha",
// "scaleX" and "scaleY"; and a colour tint of the node's colour transform. The tween stops with
// the node; killTweensOf(node) stops it too.
class NodeTween {
public:
    using Targets = std::initializer_list<std::pair<std::string_view, double>>;

    // Throws std::invalid_argument for a name it does not know, before anything starts.
    [[nodiscard]] static runtime::Handle to(display::DisplayObject& node, double seconds, Targets targets,
                                            TweenOptions options = {});
    [[nodiscard]] static TweenProperty property(display::DisplayObject& node, std::string_view name, double to);
    // Moves the node's red, green and blue transform from where it stands when the tween begins to
    // the tint of `rgb` (ColorTransform::tint); the alpha transform is left alone. To replace a
    // running tint, kill the node's tweens first: the new one starts from the colour reached.
    [[nodiscard]] static runtime::Handle tint(display::DisplayObject& node, double seconds, std::uint32_t rgb,
                                              TweenOptions options = {});
};

}  // namespace platform::tween
