#include "ui/buttons/ButtonLabel.h"

#include "base/app/App.h"
#include "base/devices/HostDevice.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "ui/buttons/ButtonLook.h"

namespace ui::buttons {

using base::ui::mobile::TextFormatMobile;

platform::display::TextFormat ButtonLabel::defaultTextFormat() {
    const double points = base::app::App::host().display().isTablet() ? 18 : 16;
    return TextFormatMobile(TextFormatMobile::FONTS_GENERAL, points, 0xFFFFFF, true, false,
                            platform::display::TextAlign::Center);
}

ButtonLabel::ButtonLabel(std::string_view label, std::optional<base::geom::Size> size, bool emphasized,
                         std::optional<platform::display::TextFormat> textFormat, base::ui::GraphicClass iconSkin,
                         std::optional<base::geom::Size> iconSize, bool autoCenter)
    : ButtonMobile(label, ButtonLook::labelled(ButtonLook::Column::Label,
                                               textFormat ? *textFormat : ButtonLabel::defaultTextFormat(),
                                               ButtonLook::shadowB(), iconSkin, iconSize, autoCenter)) {
    setEmphasized(emphasized);
    ButtonLook::applyLabelSize(*this, size);
}

}  // namespace ui::buttons
