/*
 * Tints the child of a stamp artwork that is named for tinting, or the whole artwork when it has
 * none.
 */
#include "core/sync/module/board/StampSymbol.h"

#include <string>

#include "core/sync/module/board/Artwork.h"

namespace core::sync::module::board {

void StampSymbol::colorize(AnnotationHolder*, std::int32_t color) {
    platform::display::DisplayObject* part = getChildByName(Artwork::TINT_PART);
    Artwork::tint(part ? *part : *this, color);
}

}  // namespace core::sync::module::board
