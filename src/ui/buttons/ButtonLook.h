#pragma once

#include <optional>

#include "base/geom/Padding.h"
#include "base/geom/Size.h"
#include "base/ui/Button.h"
#include "base/ui/UIStyle.h"
#include "platform/display/TextFormat.h"
#include "platform/display/DropShadowFilter.h"

namespace ui::buttons {

// What the app's buttons share: their shadows, their skin columns (each button has exactly its
// own, which differ on purpose), the paddings they pass (most divided by the device's scale, so
// that labels keep their margins in screen pixels) and the size rule of the labelled buttons.
class ButtonLook {
public:
    enum class Column { Navigation, Label, Icon, Tab };

    // Above the text.
    [[nodiscard]] static platform::display::DropShadowFilter shadowA();
    // Below the text.
    [[nodiscard]] static platform::display::DropShadowFilter shadowB();
    // Of icons and tabs.
    [[nodiscard]] static platform::display::DropShadowFilter shadowC();

    // The twelve skin styles of the column.
    [[nodiscard]] static base::ui::Styles skins(Column column);
    // Each side divided by App::nativeScale().
    [[nodiscard]] static base::geom::Padding unscaled(double top, double left, double bottom, double right);
    // An icon size as a style value: none when not given.
    [[nodiscard]] static base::ui::StyleValue iconSize(const std::optional<base::geom::Size>& size);
    // The styles of ButtonNavigation and ButtonLabel: icon, paddings 4, 14, 4, 14 ÷ the scale,
    // centring, text format and shadow, and the column's skins.
    [[nodiscard]] static base::ui::Styles labelled(Column column, platform::display::TextFormat textFormat,
                                                   platform::display::DropShadowFilter textShadow,
                                                   const base::ui::GraphicClass& iconSkin,
                                                   const std::optional<base::geom::Size>& iconSize, bool autoCenter);
    // The labelled buttons' rule: a copy of the size with its height times App::nativeScale(), the
    // width following the label when it is 0; no size, the width follows the label.
    static void applyLabelSize(base::ui::Button& button, const std::optional<base::geom::Size>& size);
};

}  // namespace ui::buttons
