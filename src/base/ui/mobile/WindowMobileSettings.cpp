/*
 * Fills the general window record with the mobile defaults, then stores the fields for the
 * header's button and icon. The paddings are computed from the scale read while the constructor
 * runs, so a record keeps the values of that moment.
 */
#include "base/ui/mobile/WindowMobileSettings.h"

#include "base/app/App.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/views/ViewsChangerSlide.h"

namespace base::ui::mobile {

namespace {
platform::display::TextFormat mobileTitleFormat() {
    return TextFormatMobile(TextFormatMobile::FONTS_TITLES, 20, 0xFFFFFF, true, false, platform::display::TextAlign::Center);
}
}  // namespace

// The native scale is a divisor and must not be zero: at a scale of 2 the body padding of 24
// becomes 12. An empty closeButton is replaced by ButtonMobileBack, while an empty headerIcon is
// kept as it is, because there it means no icon.
WindowMobileSettings::WindowMobileSettings(std::string title, std::optional<geom::RectSize> position,
                                           GraphicClass bodySkin, GraphicClass headerSkin, CloseButtonClass closeButton,
                                           GraphicClass headerIcon, views::ViewClass initView,
                                           views::ViewSettingsPtr initViewSettings, bool closable,
                                           std::string closeLabel, bool allowMultipleInstances, bool lockView)
    : WindowSettings(std::move(title), position, std::move(bodySkin), std::move(headerSkin), mobileTitleFormat(),
                     geom::Padding(11 / app::App::nativeScale(), 5 / app::App::nativeScale(),
                                   13 / app::App::nativeScale(), 10 / app::App::nativeScale()),
                     geom::Padding(24 / app::App::nativeScale()), allowMultipleInstances, lockView, std::move(initView),
                     std::move(initViewSettings), views::ViewsChangerClass::of<views::ViewsChangerSlide>(),
                     std::make_shared<views::ViewsChangerSlideSettings>(0.5), std::vector<platform::display::Filter>{}),
      closable(closable), closeLabel(std::move(closeLabel)), headerIcon(std::move(headerIcon)),
      closeButton(closeButton ? std::move(closeButton) : CloseButtonClass::of<ButtonMobileBack>()) {}

}  // namespace base::ui::mobile
