#pragma once

#include <string>

#include "base/geom/Size.h"
#include "base/ui/mobile/WindowMobilePopSettings.h"

namespace ui::windows {

// The record of every pop-over of the app (opened with WindowMobilePop): the app's body and
// header skins and arrows, ButtonBack as the header button, labelled with "windows.backButton"
// in the language of the moment the record is built.
class WindowPopSettings : public base::ui::mobile::WindowMobilePopSettings {
public:
    WindowPopSettings(std::string title, platform::display::DisplayObject* target, base::geom::Size size,
                      bool closeOnClickOut = false, base::ui::views::ViewClass initView = {},
                      base::ui::views::ViewSettingsPtr initViewSettings = nullptr);
};

}  // namespace ui::windows
