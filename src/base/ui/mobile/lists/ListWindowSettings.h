#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/geom/Padding.h"
#include "base/geom/RectSize.h"
#include "base/ui/UISprite.h"
#include "base/ui/views/View.h"
#include "base/ui/windows/WindowSettings.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/Filter.h"
#include "platform/events/Weak.h"

namespace base::ui::mobile::lists {

class ListBox;

// The record of a list window: no title, a transparent header without padding, the body skin
// (opaque black when none is given) with its padding (5 when none), one instance, the screen
// below locked, the view shown without transition. The host box is held weakly.
class ListWindowSettings : public windows::WindowSettings {
public:
    ListWindowSettings(ListBox* hostList, geom::RectSize position, views::ViewClass initView = {},
                       views::ViewSettingsPtr initViewSettings = nullptr,
                       std::optional<std::vector<platform::display::Filter>> filters = std::nullopt,
                       GraphicClass bodySkin = {}, std::optional<geom::Padding> bodyPadding = std::nullopt,
                       bool closeOnClickOut = true);

    // The shadow that a list window casts: 6 pixels at 45°, black at 50 %, blurred 10 × 10.
    [[nodiscard]] static platform::display::DropShadowFilter shadow();
    // The box that opened the window, or none (a window opened without one, or a box gone).
    [[nodiscard]] ListBox* hostList() const;
    // Kept with the record; the window closes on every press outside it.
    bool closeOnClickOut;

private:
    platform::events::Weak<ListBox> _hostList;
};

}  // namespace base::ui::mobile::lists
