#include "ui/buttons/ButtonNavigation.h"

#include "base/ui/mobile/TextFormatMobile.h"
#include "ui/buttons/ButtonLook.h"

namespace ui::buttons {

using base::ui::mobile::TextFormatMobile;

ButtonNavigation::ButtonNavigation(std::string_view label, std::optional<base::geom::Size> size, bool emphasized,
                                   std::optional<platform::display::TextFormat> textFormat,
                                   base::ui::GraphicClass iconSkin, std::optional<base::geom::Size> iconSize,
                                   bool autoCenter)
    : ButtonMobile(label,
                   ButtonLook::labelled(
                       ButtonLook::Column::Navigation,
                       textFormat ? *textFormat : TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 12, 0xFFFFFF, true),
                       ButtonLook::shadowA(), iconSkin, iconSize, autoCenter)) {
    setEmphasized(emphasized);
    ButtonLook::applyLabelSize(*this, size);
}

}  // namespace ui::buttons
