#pragma once

#include <optional>

#include "base/geom/Size.h"
#include "base/ui/mobile/ButtonMobile.h"

namespace ui::buttons {

// The app's icon button: an icon with its shadow and no label, nothing behind it at rest, a
// toggle unless told otherwise, padded 8 on every side; with `autoWidth` its width is the icon's
// plus the paddings.
class ButtonIcon : public base::ui::mobile::ButtonMobile {
public:
    explicit ButtonIcon(base::ui::GraphicClass iconSkin, bool toggle = true, bool emphasized = false,
                        std::optional<base::geom::Size> size = std::nullopt,
                        std::optional<base::geom::Size> iconSize = std::nullopt, bool autoWidth = true);
};

}  // namespace ui::buttons
