/*
 * Supplies the toolkit's drop-down box with this application's text formats and skins; all
 * behaviour stays in the base class.
 */
#include "ui/lists/ListBox.h"

#include "base/ui/mobile/TextFormatMobile.h"
#include "ui/lists/ListSkins.h"

namespace ui::lists {

using base::ui::GraphicClass;
using base::ui::mobile::TextFormatMobile;

// The skins are told apart by position alone and share one type, so two swapped arguments still
// compile. The empty GraphicClass() holds the place between the arrow and row skins.
ListBox::ListBox(base::ui::mobile::lists::ListDataItemsPtr data, int selectedIndex, std::optional<base::geom::Size> size)
    : base::ui::mobile::lists::ListBox(
          std::move(data), selectedIndex, std::move(size),
          TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 12, 0xFFFFFF, false), GraphicClass::of<ListBoxBgSkin>(),
          GraphicClass::of<ListBoxBgOverSkin>(), GraphicClass::of<ListBoxArrowSkin>(),
          GraphicClass::of<ListBoxArrowOverSkin>(), GraphicClass(), GraphicClass::of<ListRollerItemUpSkin>(),
          GraphicClass::of<ListRollerItemSelectedSkin>(), GraphicClass::of<ListRollerThumb>(),
          TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 18, 0xFFFFFF, false)) {}

}  // namespace ui::lists
