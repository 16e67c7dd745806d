/*
 * Passes the caller's title, target, size and view on to the mobile pop-over record and adds the
 * fixed skins, arrows and back button in the positions its constructor expects.
 */
#include "ui/windows/WindowPopSettings.h"

#include "ui/buttons/ButtonBack.h"
#include "ui/windows/WindowSkins.h"
#include "ui/windows/WindowTexts.h"

namespace ui::windows {

using base::ui::GraphicClass;
using base::ui::mobile::CloseButtonClass;

// The label is looked up once, during construction, and is empty when WindowTexts finds no texts;
// set up the shell or register texts beforehand.
WindowPopSettings::WindowPopSettings(std::string title, platform::display::DisplayObject* target, base::geom::Size size,
                                     bool closeOnClickOut, base::ui::views::ViewClass initView,
                                     base::ui::views::ViewSettingsPtr initViewSettings)
    : WindowMobilePopSettings(std::move(title), target, std::move(size), closeOnClickOut,
                              GraphicClass::of<PopWindowBodySkin>(), GraphicClass::of<WindowHeaderSkin>(),
                              CloseButtonClass::of<buttons::ButtonBack>(), WindowTexts::backButton(),
                              std::move(initView), std::move(initViewSettings), GraphicClass::of<PopWindowArrowUp>(),
                              GraphicClass::of<PopWindowArrowDown>()) {}

}  // namespace ui::windows
