#pragma once

#include <memory>
#include <optional>

#include "base/ui/UISprite.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ListDataItem.h"
#include "base/ui/views/ViewSettings.h"

namespace base::ui::mobile::lists {

// What a list window shows: the items (the list given, not a copy), the one shown selected at the
// opening (−1 for none), the row skins and the rows' text format. The thumb skin is carried for
// the box's sake; the kinetic list draws its own bar.
class ListWindowViewSettings : public views::ViewSettings {
public:
    explicit ListWindowViewSettings(ListDataItemsPtr items, int selectedIndex = -1, GraphicClass itemSkin = {},
                                    GraphicClass itemSelectedSkin = {}, GraphicClass thumbSkin = {},
                                    std::optional<TextFormatMobile> textFormat = std::nullopt)
        : selectedIndex(selectedIndex), itemSkin(std::move(itemSkin)), itemSelectedSkin(std::move(itemSelectedSkin)),
          thumbSkin(std::move(thumbSkin)), textFormat(std::move(textFormat)),
          items(items ? std::move(items) : std::make_shared<ListDataItems>()) {}

    int selectedIndex;
    GraphicClass itemSkin;
    GraphicClass itemSelectedSkin;
    GraphicClass thumbSkin;
    std::optional<TextFormatMobile> textFormat;
    ListDataItemsPtr items;
};

}  // namespace base::ui::mobile::lists
