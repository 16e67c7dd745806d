#pragma once

#include <string>

#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/lists/ListBox.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/mobile/lists/ScrollListSelectableItem.h"

namespace kel::gallery {

// The lists page: a vertical list of 500 rows whose taps select a row, a horizontal strip of
// tiles, and a drop-down box of the months, "March" chosen, whose list window opens over the
// screen and whose choice shows in the toast. Everything is drawn with the gallery's skins.
class ListsPage : public base::ui::mobile::ViewMobile {
public:
    static constexpr int kRows = 500;
    static constexpr int kTiles = 30;

    ListsPage(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);

    [[nodiscard]] base::ui::mobile::lists::ScrollList& rows() const { return *_rows; }
    [[nodiscard]] base::ui::mobile::lists::ScrollList& strip() const { return *_strip; }
    [[nodiscard]] base::ui::mobile::lists::ListBox& box() const { return *_box; }
    void unload() override;

private:
    void choose(base::ui::mobile::lists::IScrollListItem* row);

    base::ui::mobile::lists::ScrollList* _rows = nullptr;
    base::ui::mobile::lists::ScrollList* _strip = nullptr;
    base::ui::mobile::lists::ListBox* _box = nullptr;
    base::ui::mobile::lists::ScrollListSelectableItem* _chosen = nullptr;
    double _pressedAt = 0;
};

}  // namespace kel::gallery
