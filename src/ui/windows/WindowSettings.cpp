/*
 * Passes the caller's values on to the mobile window record, slipping the two skins and the button
 * class in between position and icon.
 */
#include "ui/windows/WindowSettings.h"

#include "ui/buttons/ButtonBack.h"
#include "ui/windows/WindowSkins.h"

namespace ui::windows {

using base::ui::GraphicClass;
using base::ui::mobile::CloseButtonClass;

// Unlike WindowPopSettings, the button's label comes from the caller and is not looked up. The
// last two flags are both bool, so swapping them still compiles.
WindowSettings::WindowSettings(std::string title, base::geom::RectSize position, GraphicClass headerIcon,
                               base::ui::views::ViewClass initView, base::ui::views::ViewSettingsPtr initViewSettings,
                               bool closable, std::string closeLabel, bool allowMultipleInstances, bool lockView)
    : WindowMobileSettings(std::move(title), std::move(position), GraphicClass::of<WindowBodySkin>(),
                           GraphicClass::of<WindowHeaderSkin>(), CloseButtonClass::of<buttons::ButtonBack>(),
                           std::move(headerIcon), std::move(initView), std::move(initViewSettings), closable,
                           std::move(closeLabel), allowMultipleInstances, lockView) {}

}  // namespace ui::windows
