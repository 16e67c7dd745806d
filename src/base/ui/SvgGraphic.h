#pragma once

#include <string_view>

#include "base/ui/UISprite.h"

namespace base::ui {

// Artwork drawn from an SVG file of the package, kept as vectors in the sprite's own drawing at
// the picture's own size. The picture's element with the id "slicer" (drawn without paint) marks
// the nine-slice grid, so that setSize stretches the middle and keeps the corners. A file that
// cannot be read leaves the sprite empty, with the reason logged.
class SvgGraphic : public UISprite {
protected:
    // `assetPath` is relative to the package folder ("assets/skins/ButtonUpSkin.svg").
    explicit SvgGraphic(std::string_view assetPath);
};

}  // namespace base::ui
