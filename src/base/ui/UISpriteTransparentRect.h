#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "base/ui/UISpriteRect.h"

namespace base::ui {

// An invisible rectangle that still takes the pointer: hit zones and invisible skins.
class UISpriteTransparentRect : public UISpriteRect {
public:
    explicit UISpriteTransparentRect(std::uint32_t color = 0xFF0000, std::optional<geom::Size> size = std::nullopt,
                                     double colorAlpha = 0)
        : UISpriteRect(color, std::move(size), colorAlpha) {}
};

}  // namespace base::ui
