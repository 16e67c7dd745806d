#pragma once

namespace platform::display {

// How a node's rendered group is laid over what lies below it.
enum class BlendMode { Normal, Layer, Multiply, Screen, Add, Lighten, Darken, Difference, Overlay, HardLight, Erase, Alpha };

}  // namespace platform::display
