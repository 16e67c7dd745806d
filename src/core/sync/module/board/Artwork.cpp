/*
 * Builds a sprite from SVG files, one named child per part, and later swaps the files or the
 * colour without rebuilding the children.
 */
#include "core/sync/module/board/Artwork.h"

#include "platform/display/SvgShape.h"
#include "platform/host/Host.h"

namespace core::sync::module::board {

std::string Artwork::path(std::string_view file) {
    return platform::host::Host::get().packageDir() + "/assets/board/" + std::string(file);
}

void Artwork::addParts(platform::display::Sprite& artwork, const Parts& parts) {
    for (const Part& part : parts) {
        auto& shape = artwork.addChild(std::make_unique<platform::display::SvgShape>(path(part.file)));
        shape.setName(part.name);
    }
}

// Children are found by the names addParts() gave them; a part without an SvgShape child of its
// name is skipped.
void Artwork::showParts(platform::display::Sprite& artwork, const Parts& parts) {
    for (const Part& part : parts)
        if (auto* shape = dynamic_cast<platform::display::SvgShape*>(artwork.getChildByName(part.name)))
            shape->setPath(path(part.file));
}

void Artwork::tint(platform::display::DisplayObject& target, std::int32_t color) {
    platform::display::ColorTransform ct = target.colorTransform();
    // The natural value needs its own branch, since -1 masked to 24 bits would be 0xFFFFFF, plain
    // white.
    if (color == COLOR_NATURAL) {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1;
        ct.redOffset = ct.greenOffset = ct.blueOffset = 0;
    } else {
        ct.setColor(static_cast<std::uint32_t>(color) & 0xFFFFFF);
    }
    target.setColorTransform(ct);
}

}  // namespace core::sync::module::board
