#pragma once

#include <optional>
#include <string_view>

#include "base/geom/Size.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "platform/display/TextFormat.h"

namespace ui::buttons {

// The app's navigation button: a 12-point white bold label with its shadow above, the navigation
// skins. A size's height is taken in design pixels; a width of 0 (or no size) follows the label.
class ButtonNavigation : public base::ui::mobile::ButtonMobile {
public:
    explicit ButtonNavigation(std::string_view label = "", std::optional<base::geom::Size> size = std::nullopt,
                              bool emphasized = false,
                              std::optional<platform::display::TextFormat> textFormat = std::nullopt,
                              base::ui::GraphicClass iconSkin = {},
                              std::optional<base::geom::Size> iconSize = std::nullopt, bool autoCenter = true);
};

}  // namespace ui::buttons
