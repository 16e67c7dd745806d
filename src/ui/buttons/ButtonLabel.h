#pragma once

#include <optional>
#include <string_view>

#include "base/geom/Size.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "platform/display/TextFormat.h"

namespace ui::buttons {

// The app's labelled button: a white bold centred label (18 points on a tablet, 16 on a phone)
// with its shadow below, the plain skins. A size's height is taken in design pixels; a width of 0
// (or no size) follows the label.
class ButtonLabel : public base::ui::mobile::ButtonMobile {
public:
    explicit ButtonLabel(std::string_view label = "", std::optional<base::geom::Size> size = std::nullopt,
                         bool emphasized = false,
                         std::optional<platform::display::TextFormat> textFormat = std::nullopt,
                         base::ui::GraphicClass iconSkin = {}, std::optional<base::geom::Size> iconSize = std::nullopt,
                         bool autoCenter = true);

    // The labelled buttons' default: read from the device at each call.
    [[nodiscard]] static platform::display::TextFormat defaultTextFormat();
};

}  // namespace ui::buttons
