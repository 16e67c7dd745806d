#pragma once

#include <optional>

#include "base/geom/Size.h"
#include "base/ui/mobile/lists/ListBox.h"

namespace ui::lists {

// The app's drop-down box: the toolkit's box with the app's skins, a 12-point white label and
// 18-point white rows.
class ListBox : public base::ui::mobile::lists::ListBox {
public:
    explicit ListBox(base::ui::mobile::lists::ListDataItemsPtr data = nullptr, int selectedIndex = -1,
                     std::optional<base::geom::Size> size = std::nullopt);
};

}  // namespace ui::lists
