/*
 * Builds the record of a drop-down window, filling in the parts of the base record that are the
 * same for each such window.
 */
#include "base/ui/mobile/lists/ListWindowSettings.h"

#include "base/ui/UISpriteTransparentRect.h"
#include "base/ui/mobile/lists/DefaultBodySkin.h"
#include "base/ui/mobile/lists/ListBox.h"

namespace base::ui::mobile::lists {

// Only an absent value is replaced: no padding becomes 5, while a given Padding(0) stays 0. The
// body skin is tested before it is moved, and an unset one becomes DefaultBodySkin.
ListWindowSettings::ListWindowSettings(ListBox* hostList, geom::RectSize position, views::ViewClass initView,
                                       views::ViewSettingsPtr initViewSettings,
                                       std::optional<std::vector<platform::display::Filter>> filters,
                                       GraphicClass bodySkin, std::optional<geom::Padding> bodyPadding,
                                       bool closeOnClickOut)
    : WindowSettings("", position, bodySkin ? std::move(bodySkin) : GraphicClass::of<DefaultBodySkin>(),
                     GraphicClass::of<UISpriteTransparentRect>(), std::nullopt, geom::Padding(0),
                     bodyPadding.value_or(geom::Padding(5)), false, true, std::move(initView),
                     std::move(initViewSettings), {}, nullptr, std::move(filters)),
      closeOnClickOut(closeOnClickOut), _hostList(hostList) {}

ListBox* ListWindowSettings::hostList() const { return _hostList.get(); }

platform::display::DropShadowFilter ListWindowSettings::shadow() {
    // Built afresh at each call, so a caller may change its copy without touching other windows.
    platform::display::DropShadowFilter f;
    f.distance = 6;
    f.angle = 45;
    f.color = 0x000000;
    f.alpha = 0.5;
    f.blurX = f.blurY = 10;
    return f;
}

}  // namespace base::ui::mobile::lists
