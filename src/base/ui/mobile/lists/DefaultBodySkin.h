#pragma once

#include <optional>

#include "base/ui/UISpriteRect.h"

namespace base::ui::mobile::lists {

// The list window's body when its box gives none: opaque black.
class DefaultBodySkin : public UISpriteRect {
public:
    DefaultBodySkin() : UISpriteRect(0x000000, std::nullopt, 1) {}
};

}  // namespace base::ui::mobile::lists
