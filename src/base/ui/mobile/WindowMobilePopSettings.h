#pragma once

#include <optional>
#include <string>

#include "base/geom/Size.h"
#include "base/ui/mobile/WindowMobileSettings.h"
#include "platform/display/DisplayObject.h"
#include "platform/events/Weak.h"

namespace base::ui::mobile {

// A pop-over's record: a mobile window of the given size that points at a target with an arrow
// (drawn by `arrowSkinUp` below the target, `arrowSkinDown` above it), never shows its header
// button at opening, never has a header icon and never locks its screen; with `closeOnClickOut`
// a press outside it and outside its target closes it.
class WindowMobilePopSettings : public WindowMobileSettings {
public:
    explicit WindowMobilePopSettings(std::string title = "", platform::display::DisplayObject* target = nullptr,
                                     std::optional<geom::Size> size = std::nullopt, bool closeOnClickOut = false,
                                     GraphicClass bodySkin = {}, GraphicClass headerSkin = {},
                                     CloseButtonClass closeButton = {}, std::string closeLabel = "",
                                     views::ViewClass initView = {}, views::ViewSettingsPtr initViewSettings = nullptr,
                                     GraphicClass arrowSkinUp = {}, GraphicClass arrowSkinDown = {});

    platform::events::Weak<platform::display::DisplayObject> target;
    bool closeOnClickOut;
    GraphicClass arrowSkinUp;
    GraphicClass arrowSkinDown;
};

}  // namespace base::ui::mobile
