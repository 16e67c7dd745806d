#pragma once

#include <string_view>

#include "core/sync/module/board/Artwork.h"
#include "core/sync/module/board/StampSymbol.h"

namespace core::sync::module::board {

// Stamp artwork drawn from SVG parts of the package, and the four stamps of a live session:
// StampAnnotationCheck, StampAnnotationCross and StampAnnotationArrow, which the shared object's
// stamps pick by style, and StampAnnotationLaser, the laser pointer.
class StampArtwork : public StampSymbol {
public:
    explicit StampArtwork(const Artwork::Parts& parts);

    // The parts of one of the four stamps, by its artwork's name; none for another name.
    [[nodiscard]] static const Artwork::Parts* parts(std::string_view artwork);
    // Registers the types "check", "cross", "arrow" and "laser", all colourisable, in that order.
    // The session screen calls it each time it is built; the registry keeps the first of each id.
    static void registerStampTypes();
};

}  // namespace core::sync::module::board
