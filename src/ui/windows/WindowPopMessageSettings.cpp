/*
 * Fills the pop-over record for a bare message: no title, no close button and no label, with the
 * text and its duration wrapped in the settings handed to ViewMessage.
 */
#include "ui/windows/WindowPopMessageSettings.h"

#include <memory>

#include "base/app/App.h"
#include "ui/views/ViewMessage.h"
#include "ui/views/settings/ViewMessageSettings.h"
#include "ui/windows/WindowSkins.h"

namespace ui::windows {

using base::ui::GraphicClass;

// The fixed false is closeOnClickOut, so this record does not ask for closing on an outside click.
WindowPopMessageSettings::WindowPopMessageSettings(std::string htmlMessage, platform::display::DisplayObject* target,
                                                   base::geom::Size size, std::uint32_t duration)
    : WindowMobilePopSettings("", target, std::move(size), false, GraphicClass::of<WindowBodyNoHeaderSkin>(),
                              GraphicClass::of<WindowHeaderlessSkin>(), {}, "",
                              base::ui::views::ViewClass::of<views::ViewMessage>(),
                              std::make_shared<views::settings::ViewMessageSettings>(std::move(htmlMessage), duration),
                              GraphicClass::of<PopWindowHeaderlessArrowUp>(), GraphicClass::of<PopWindowArrowDown>()) {
    const double s = base::app::App::nativeScale();
    // Dividing by the native scale keeps the margins constant in device pixels: at scale 2 they
    // are 7 and 10 units.
    bodyPadding = base::geom::Padding(14 / s, 20 / s, 14 / s, 20 / s);
    headerPadding = base::geom::Padding(0, 0, 0, 0);
}

}  // namespace ui::windows
