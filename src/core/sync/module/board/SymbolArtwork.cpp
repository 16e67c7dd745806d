/*
 * Shows the SVG parts that belong to the current frame of a symbol, adding them once and then
 * switching them in place.
 */
#include "core/sync/module/board/SymbolArtwork.h"

namespace core::sync::module::board {

SymbolArtwork::SymbolArtwork(std::vector<Artwork::Parts> frames)
    : Symbol(static_cast<std::uint32_t>(frames.size())), _frames(std::move(frames)) {
    // Frame 1 has to be put up here, since gotoAndStop(1) on new artwork returns early without
    // calling showFrame.
    if (!_frames.empty()) Artwork::addParts(*this, _frames.front());
}

void SymbolArtwork::showFrame(std::uint32_t frame) {
    // Frames count from 1 and the vector from 0, so frame 2 is _frames[1]. The check also covers
    // an empty list, for which the base still counts one frame.
    if (frame >= 1 && frame <= _frames.size()) Artwork::showParts(*this, _frames[frame - 1]);
}

}  // namespace core::sync::module::board
