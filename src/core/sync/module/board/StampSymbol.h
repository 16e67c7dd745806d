#pragma once

#include <cstdint>

#include "platform/display/Sprite.h"

namespace core::sync::module::board {

class AnnotationHolder;

// The base of every stamp artwork: a display node whose own origin is placed at the stamp's
// point. A child named "color" is the part that takes a tint; without one the whole artwork does.
class StampSymbol : public platform::display::Sprite {
public:
    StampSymbol() = default;

    // Tints the artwork, its shape and transparency kept; COLOR_NATURAL (-1) gives back its own
    // colours. The holder is not read.
    void colorize(AnnotationHolder* holder, std::int32_t color);
};

}  // namespace core::sync::module::board
