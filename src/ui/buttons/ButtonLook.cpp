#include "ui/buttons/ButtonLook.h"

#include <vector>

#include "base/app/App.h"
#include "ui/buttons/ButtonSkins.h"

namespace ui::buttons {

using base::ui::GraphicClass;
using platform::display::DropShadowFilter;

namespace {
DropShadowFilter shadow(double distance, double angle, std::uint32_t color, double alpha, double blur) {
    DropShadowFilter f;
    f.distance = distance;
    f.angle = angle;
    f.color = color;
    f.alpha = alpha;
    f.blurX = f.blurY = blur;
    f.strength = 1;
    f.quality = 1;
    return f;
}

template <class Up, class Over, class Down, class SelUp, class SelOver, class SelDown, class EmUp, class EmOver,
          class EmDown, class EmSelUp, class EmSelOver, class EmSelDown>
base::ui::Styles column() {
    return {{"upSkin", GraphicClass::of<Up>()},
            {"overSkin", GraphicClass::of<Over>()},
            {"downSkin", GraphicClass::of<Down>()},
            {"selectedUpSkin", GraphicClass::of<SelUp>()},
            {"selectedOverSkin", GraphicClass::of<SelOver>()},
            {"selectedDownSkin", GraphicClass::of<SelDown>()},
            {"emphasizedUpSkin", GraphicClass::of<EmUp>()},
            {"emphasizedOverSkin", GraphicClass::of<EmOver>()},
            {"emphasizedDownSkin", GraphicClass::of<EmDown>()},
            {"emphasizedSelectedUpSkin", GraphicClass::of<EmSelUp>()},
            {"emphasizedSelectedOverSkin", GraphicClass::of<EmSelOver>()},
            {"emphasizedSelectedDownSkin", GraphicClass::of<EmSelDown>()}};
}
}  // namespace

DropShadowFilter ButtonLook::shadowA() { return shadow(1, -90, 0x000000, 0.9, 1); }
DropShadowFilter ButtonLook::shadowB() { return shadow(1, 90, 0x000000, 0.9, 1); }
DropShadowFilter ButtonLook::shadowC() { return shadow(2, 55, 0x223D54, 0.6, 3); }

base::ui::Styles ButtonLook::skins(Column c) {
    switch (c) {
        case Column::Navigation:
            return column<ButtonNavigationSkin, ButtonNavigationOverSkin, ButtonNavigationOverSkin,
                          ButtonNavigationDownSkin, ButtonNavigationDownSkin, ButtonNavigationSkin,
                          ButtonNavigationActiveSkin, ButtonNavigationActiveOverSkin, ButtonNavigationActiveOverSkin,
                          ButtonNavigationActiveSkin, ButtonNavigationActiveOverSkin,
                          ButtonNavigationActiveOverSkin>();
        case Column::Label:
            return column<ButtonSkin, ButtonOverSkin, ButtonOverSkin, ButtonDownSkin, ButtonDownSkin, ButtonSkin,
                          ButtonActiveSkin, ButtonActiveOverSkin, ButtonActiveOverSkin, ButtonActiveSkin,
                          ButtonActiveOverSkin, ButtonActiveOverSkin>();
        case Column::Icon:
            return column<TransparentSkin, ButtonOverSkin, ButtonOverSkin, ButtonDownSkin, ButtonSkin, ButtonSkin,
                          ButtonActiveSkin, ButtonActiveDownSkin, ButtonActiveDownSkin, ButtonActiveDownSkin,
                          ButtonActiveOverSkin, ButtonActiveOverSkin>();
        case Column::Tab:
            return column<ButtonTabSkin, ButtonTabOverSkin, ButtonTabOverSkin, ButtonTabDownSkin, ButtonTabDownSkin,
                          ButtonTabSkin, ButtonEmphasizedTabSkin, ButtonEmphasizedTabOverSkin,
                          ButtonEmphasizedTabOverSkin, ButtonEmphasizedTabDownSkin, ButtonEmphasizedTabDownSkin,
                          ButtonEmphasizedTabSkin>();
    }
    return {};
}

base::geom::Padding ButtonLook::unscaled(double top, double left, double bottom, double right) {
    const double s = base::app::App::nativeScale();
    return base::geom::Padding(top / s, left / s, bottom / s, right / s);
}

base::ui::StyleValue ButtonLook::iconSize(const std::optional<base::geom::Size>& size) {
    if (!size) return {};
    return *size;
}

base::ui::Styles ButtonLook::labelled(Column column, platform::display::TextFormat textFormat,
                                      DropShadowFilter textShadow, const GraphicClass& iconSkin,
                                      const std::optional<base::geom::Size>& size, bool autoCenter) {
    base::ui::Styles s{
        {"icon", iconSkin},
        {"iconSize", iconSize(size)},
        {"padding", unscaled(4, 14, 4, 14)},
        {"autoCenter", autoCenter},
        {"textFormat", std::move(textFormat)},
        {"textFilters", std::vector<platform::display::Filter>{textShadow}},
    };
    for (auto& skin : skins(column)) s.push_back(std::move(skin));
    return s;
}

void ButtonLook::applyLabelSize(base::ui::Button& button, const std::optional<base::geom::Size>& size) {
    if (!size) {
        button.setStyle("autoWidth", true);
        return;
    }
    base::geom::Size copy = size->copy();
    copy.setHeight(copy.height() * base::app::App::nativeScale());
    button.setSize(copy.width(), copy.height());
    if (copy.width() == 0) button.setStyle("autoWidth", true);
}

}  // namespace ui::buttons
