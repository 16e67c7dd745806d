#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views::Sync::documents {

// The document viewer's artwork, one SVG file each: the whiteboard's page (stretched to the page)
// and the icons of the welcome and error statuses.
class WhiteBoard_bg : public base::ui::SvgGraphic {
public:
    WhiteBoard_bg() : SvgGraphic("assets/documents/WhiteBoard_bg.svg") {}
};

class IconStatusWelcome : public base::ui::SvgGraphic {
public:
    IconStatusWelcome() : SvgGraphic("assets/documents/IconStatusWelcome.svg") {}
};

class IconStatusError : public base::ui::SvgGraphic {
public:
    IconStatusError() : SvgGraphic("assets/documents/IconStatusError.svg") {}
};

}  // namespace ui::views::Sync::documents
