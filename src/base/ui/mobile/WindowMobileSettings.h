#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ui/ClassOf.h"
#include "base/ui/mobile/ButtonMobileBack.h"
#include "base/ui/windows/WindowSettings.h"

namespace base::ui::mobile {

// The header button's class: made with (forward flag, label).
using CloseButtonClass = ClassOf<ButtonMobileBack, bool, std::string_view>;

// The mobile look of a window: the title in the title fonts (20, white, bold, centred), header
// and body paddings divided by the device's scale as the record is built (so that they stay the
// same in screen pixels), a 0.5 s slide between the window's screens, no filters, and a header
// button (closing the window when `closable`) and icon.
class WindowMobileSettings : public windows::WindowSettings {
public:
    explicit WindowMobileSettings(std::string title = "", std::optional<geom::RectSize> position = std::nullopt,
                                  GraphicClass bodySkin = {}, GraphicClass headerSkin = {},
                                  CloseButtonClass closeButton = {}, GraphicClass headerIcon = {},
                                  views::ViewClass initView = {}, views::ViewSettingsPtr initViewSettings = nullptr,
                                  bool closable = false, std::string closeLabel = "",
                                  bool allowMultipleInstances = false, bool lockView = false);

    // The window shows its header button at every init() and the button closes it.
    bool closable;
    std::string closeLabel;
    // Drawn at the right of the header; none for no icon.
    GraphicClass headerIcon;
    CloseButtonClass closeButton;
};

}  // namespace base::ui::mobile
