#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views::Sync::cameras {

// The header icon of the camera-mode notices.
class IconCamera : public base::ui::SvgGraphic {
public:
    IconCamera() : SvgGraphic("assets/skins/sync/IconCamera.svg") {}
};

}  // namespace ui::views::Sync::cameras
