#pragma once

#include <optional>
#include <string_view>

#include "base/ui/UISprite.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "platform/display/TextFormat.h"

namespace base::ui::mobile {

// The header's back (or forward) button: a label with an engraved shadow, asymmetric paddings and
// an automatic width, measured at once. A skin left out keeps the button's default one.
class ButtonMobileBack : public ButtonMobile {
public:
    explicit ButtonMobileBack(bool forward = false, std::string_view label = "Back", GraphicClass upSkin = {},
                              GraphicClass overSkin = {}, GraphicClass upForwardSkin = {},
                              GraphicClass overForwardSkin = {},
                              std::optional<platform::display::TextFormat> textFormat = std::nullopt);

private:
    static Styles backStyles(bool forward, const GraphicClass& upSkin, const GraphicClass& overSkin,
                             const GraphicClass& upForwardSkin, const GraphicClass& overForwardSkin,
                             std::optional<platform::display::TextFormat> textFormat);
};

}  // namespace base::ui::mobile
