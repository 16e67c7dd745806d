#pragma once

#include <optional>
#include <string>

#include "base/geom/RectSize.h"
#include "base/ui/mobile/WindowMobileSettings.h"

namespace ui::windows {

// The record of every modal window of the app: its body and header skins and ButtonBack as the
// header button; the rest is the mobile record's. Opened with WindowMobile.
class WindowSettings : public base::ui::mobile::WindowMobileSettings {
public:
    WindowSettings(std::string title, base::geom::RectSize position, base::ui::GraphicClass headerIcon = {},
                   base::ui::views::ViewClass initView = {},
                   base::ui::views::ViewSettingsPtr initViewSettings = nullptr, bool closable = false,
                   std::string closeLabel = "", bool allowMultipleInstances = false, bool lockView = false);
};

}  // namespace ui::windows
