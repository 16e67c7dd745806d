/*
 * Keeps the frame number of a symbol artwork in range and hands real changes on to showFrame.
 */
#include "core/sync/module/board/Symbol.h"

#include <algorithm>

#include "core/sync/module/board/Artwork.h"

namespace core::sync::module::board {

// A count of 0 becomes 1, because std::clamp in gotoAndStop needs an upper bound that is not below
// its lower bound.
Symbol::Symbol(std::uint32_t totalFrames) : _totalFrames(std::max<std::uint32_t>(totalFrames, 1)) {}

void Symbol::gotoAndStop(std::uint32_t frame) {
    frame = std::clamp<std::uint32_t>(frame, 1, _totalFrames);
    if (frame == _currentFrame) return;
    _currentFrame = frame;
    showFrame(frame);
}

AnnotationStatus Symbol::colorize(std::int32_t color) {
    platform::display::DisplayObject* part = getChildByName(Artwork::TINT_PART);
    if (!part) return AnnotationStatus::failure("colorize: the symbol artwork has no part named 'color'");
    Artwork::tint(*part, color);
    return {};
}

}  // namespace core::sync::module::board
