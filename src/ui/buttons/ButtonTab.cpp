/*
 * Builds the tab from one list of styles, put together by a free function because it is needed
 * before the base button exists. The base constructor takes that list with the label; emphasis and
 * dimensions are then set on the finished button.
 */
#include "ui/buttons/ButtonTab.h"

#include <vector>

#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonLook.h"

namespace ui::buttons {

namespace {
base::ui::Styles tabStyles(const std::optional<platform::display::TextFormat>& textFormat,
                           const base::ui::GraphicClass& iconSkin, const std::optional<base::geom::Size>& iconSize) {
    base::ui::Styles s{
        {"icon", iconSkin},
        {"iconSize", ButtonLook::iconSize(iconSize)},
        {"iconFilters", std::vector<platform::display::Filter>{ButtonLook::shadowC()}},
        {"padding", ButtonLook::unscaled(4, 4, 20, 4)},
        {"textFormat", textFormat ? *textFormat : ButtonLabel::defaultTextFormat()},
        {"textFilters", std::vector<platform::display::Filter>{ButtonLook::shadowB()}},
    };
    // The tab column's skins go in behind the fixed entries, moved one by one so that each is
    // handed over without a copy.
    for (auto& skin : ButtonLook::skins(ButtonLook::Column::Tab)) s.push_back(std::move(skin));
    return s;
}
}  // namespace

ButtonTab::ButtonTab(std::string_view label, std::optional<base::geom::Size> size, bool emphasized,
                     std::optional<platform::display::TextFormat> textFormat, base::ui::GraphicClass iconSkin,
                     std::optional<base::geom::Size> iconSize)
    : ButtonMobile(label, tabStyles(textFormat, iconSkin, iconSize), true, true, false) {
    setEmphasized(emphasized);
    // A given size sets both dimensions and leaves autoWidth alone; without one, only autoWidth is
    // set here.
    if (size)
        setSize(size->width(), size->height());
    else
        setStyle("autoWidth", true);
}

}  // namespace ui::buttons
