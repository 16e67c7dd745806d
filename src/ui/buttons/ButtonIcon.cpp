#include "ui/buttons/ButtonIcon.h"

#include <vector>

#include "ui/buttons/ButtonLook.h"

namespace ui::buttons {

namespace {
base::ui::Styles iconStyles(const base::ui::GraphicClass& iconSkin, const std::optional<base::geom::Size>& iconSize,
                            bool autoWidth) {
    base::ui::Styles s{
        {"icon", iconSkin},
        {"iconFilters", std::vector<platform::display::Filter>{ButtonLook::shadowC()}},
        {"iconSize", ButtonLook::iconSize(iconSize)},
        {"autoWidth", autoWidth},
        {"padding", base::geom::Padding(8)},
    };
    for (auto& skin : ButtonLook::skins(ButtonLook::Column::Icon)) s.push_back(std::move(skin));
    return s;
}
}  // namespace

ButtonIcon::ButtonIcon(base::ui::GraphicClass iconSkin, bool toggle, bool emphasized,
                       std::optional<base::geom::Size> size, std::optional<base::geom::Size> iconSize, bool autoWidth)
    : ButtonMobile("", iconStyles(iconSkin, iconSize, autoWidth), true, toggle) {
    setEmphasized(emphasized);
    if (size) setSize(size->width(), size->height());
}

}  // namespace ui::buttons
