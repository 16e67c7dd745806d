#include "core/sync/module/board/StampArtwork.h"

#include <array>
#include <memory>
#include <utility>

#include "core/sync/module/board/StampAnnotation.h"

namespace core::sync::module::board {

namespace {
struct Stamp {
    std::string_view style;
    std::string_view artwork;
    Artwork::Parts parts;
};

// Parts bottom first. The check, the cross and the arrow lie on a light outline that keeps them
// visible on any page; the laser's glow takes the tint under a highlight of its own.
const std::array<Stamp, 4>& stamps() {
    static const std::array<Stamp, 4> table{{
        {"check", "StampAnnotationCheck",
         {{"outline", "StampAnnotationCheck.svg"}, {"color", "StampAnnotationCheck.color.svg"}}},
        {"cross", "StampAnnotationCross",
         {{"outline", "StampAnnotationCross.svg"}, {"color", "StampAnnotationCross.color.svg"}}},
        {"arrow", "StampAnnotationArrow",
         {{"outline", "StampAnnotationArrow.svg"}, {"color", "StampAnnotationArrow.color.svg"}}},
        {"laser", "StampAnnotationLaser",
         {{"color", "StampAnnotationLaser.color.svg"}, {"highlight", "StampAnnotationLaser.svg"}}},
    }};
    return table;
}
}  // namespace

StampArtwork::StampArtwork(const Artwork::Parts& parts) { Artwork::addParts(*this, parts); }

const Artwork::Parts* StampArtwork::parts(std::string_view artwork) {
    for (const Stamp& s : stamps())
        if (s.artwork == artwork) return &s.parts;
    return nullptr;
}

void StampArtwork::registerStampTypes() {
    for (const Stamp& s : stamps()) {
        const Artwork::Parts* parts = &s.parts;
        StampAnnotation::addStampType(std::make_shared<StampType>(
            std::string(s.style), [parts] { return std::make_unique<StampArtwork>(*parts); }, true));
    }
}

}  // namespace core::sync::module::board
