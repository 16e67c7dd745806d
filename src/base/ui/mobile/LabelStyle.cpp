#include "base/ui/mobile/LabelStyle.h"

namespace base::ui::mobile {

TextFormatMobile LabelStyle::format() const {
    return TextFormatMobile(fonts == Fonts::Titles ? TextFormatMobile::FONTS_TITLES : TextFormatMobile::FONTS_GENERAL,
                            size, color, bold, italic, align, std::nullopt, leading);
}

std::unique_ptr<platform::display::TextField> makeLabel(const LabelStyle& style) {
    return makeLabel(style.format(), style);
}

std::unique_ptr<platform::display::TextField> makeLabel(const platform::display::TextFormat& format,
                                                        const LabelStyle& style) {
    // A field that centres or right-aligns a single line moves as it lays out: the order of these
    // calls is the one the screens' fields were always built in.
    auto field = std::make_unique<platform::display::TextField>();
    field->setDefaultTextFormat(format);
    field->setMultiline(style.multiline);
    field->setWordWrap(style.wordWrap);
    field->setAutoSize(style.autoSize);
    field->setSelectable(false);
    field->setMouseEnabled(style.mouseEnabled);
    return field;
}

}  // namespace base::ui::mobile
