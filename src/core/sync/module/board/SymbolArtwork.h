#pragma once

#include <cstdint>
#include <vector>

#include "core/sync/module/board/Artwork.h"
#include "core/sync/module/board/Symbol.h"

namespace core::sync::module::board {

// Symbol artwork drawn from SVG parts of the package, one list of parts a frame, the first list
// frame 1. Every frame names the same parts; a frame change shows the frame's files in them, so
// that a tint stays.
class SymbolArtwork : public Symbol {
public:
    explicit SymbolArtwork(std::vector<Artwork::Parts> frames);

private:
    void showFrame(std::uint32_t frame) override;

    std::vector<Artwork::Parts> _frames;
};

}  // namespace core::sync::module::board
