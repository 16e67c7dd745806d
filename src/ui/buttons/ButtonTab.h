#pragma once

#include <optional>
#include <string_view>

#include "base/geom/Size.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "platform/display/TextFormat.h"

namespace ui::buttons {

// The app's tab: a toggle with the labelled buttons' text, shadows under its label and icon, the
// tab skins and room below the label. A size is applied as given; no size, the width follows the
// label.
class ButtonTab : public base::ui::mobile::ButtonMobile {
public:
    explicit ButtonTab(std::string_view label = "", std::optional<base::geom::Size> size = std::nullopt,
                       bool emphasized = false, std::optional<platform::display::TextFormat> textFormat = std::nullopt,
                       base::ui::GraphicClass iconSkin = {}, std::optional<base::geom::Size> iconSize = std::nullopt);
};

}  // namespace ui::buttons
