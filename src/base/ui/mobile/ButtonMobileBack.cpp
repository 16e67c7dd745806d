/*
 * Builds the button's whole look as a style list first, hands it to the base constructor, then
 * measures the finished button once to fix its height. The direction picks the paddings and which
 * pair of skins is used.
 */
#include "base/ui/mobile/ButtonMobileBack.h"

#include "base/app/App.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "platform/display/DropShadowFilter.h"

namespace base::ui::mobile {

// Static because it runs while the base class is still unbuilt, so it can depend on its arguments
// alone.
Styles ButtonMobileBack::backStyles(bool forward, const GraphicClass& upSkin, const GraphicClass& overSkin,
                                    const GraphicClass& upForwardSkin, const GraphicClass& overForwardSkin,
                                    std::optional<platform::display::TextFormat> textFormat) {
    if (!textFormat) textFormat = TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 12, 0xFFFFFF, true);
    platform::display::DropShadowFilter engraved;
    engraved.distance = 1;
    engraved.angle = -90;
    engraved.color = 0x000000;
    engraved.alpha = 0.9;
    engraved.blurX = engraved.blurY = 1;
    engraved.strength = 1;
    engraved.quality = 1;
    // The 6 and the 16 trade places with the direction, so one side stays wider than the other.
    Styles styles{
        {"textFormat", *textFormat},
        {"textFilters", std::vector<platform::display::Filter>{engraved}},
        {"padding", forward ? geom::Padding(2, 6, 2, 16) : geom::Padding(2, 16, 2, 6)},
        {"autoWidth", true},
    };
    // Skins given as none would leave the button without a background: the defaults stay.
    const GraphicClass& up = forward ? upForwardSkin : upSkin;
    const GraphicClass& over = forward ? overForwardSkin : overSkin;
    if (up) styles.emplace_back("upSkin", up);
    // The pressed state has no skin parameter of its own and shares the one for hovering.
    if (over) {
        styles.emplace_back("overSkin", over);
        styles.emplace_back("downSkin", over);
    }
    return styles;
}

ButtonMobileBack::ButtonMobileBack(bool forward, std::string_view label, GraphicClass upSkin, GraphicClass overSkin,
                                   GraphicClass upForwardSkin, GraphicClass overForwardSkin,
                                   std::optional<platform::display::TextFormat> textFormat)
    : ButtonMobile(label, backStyles(forward, upSkin, overSkin, upForwardSkin, overForwardSkin, std::move(textFormat))) {
    // Validated first, so that the width and the text height read below come from the label and
    // styles just given.
    validate();
    // The 12 is in design points: a text height of 20 at a scale of 2 gives 20 + 24 = 44.
    setSize(width(), labelField().textHeight() + 12 * app::App::nativeScale());
}

}  // namespace base::ui::mobile
