#pragma once

#include <optional>
#include <string>

#include "base/geom/Size.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "platform/display/TextField.h"

namespace base::ui::mobile::lists {

// The toolkit's ready-made row: one line of text from the data's "label", cut with "..." so that
// 42 pixels stay free at the right, over a skin that changes when the row is selected. Its
// children take no pointer, so presses and clicks reach the row itself; its height is its
// background's, so that a label running over does not change the stacking.
class ScrollListSelectableItem : public ScrollListItemBaseRenderer {
public:
    static constexpr double kRightMargin = 42;
    static constexpr double kTabletLabelX = 12;
    static constexpr double kPhoneLabelX = 5;

    ScrollListSelectableItem(const geom::Size& size, GraphicClass skin, GraphicClass selectedSkin,
                             TextFormatMobile textFormat, std::optional<std::string> id = std::nullopt);

    [[nodiscard]] double height() const override;
    [[nodiscard]] platform::display::TextField* labelField() const { return _labelField; }
    [[nodiscard]] UISprite* background() const { return _bg; }

    // Fires "itemSelected" with the row.
    void pressItemHandler();
    void redraw() override;
    void selectItem() override;
    void unselectItem() override;
    void unload() override;

private:
    UISprite* _bg = nullptr;
    GraphicClass _skin;
    GraphicClass _selectedSkin;
    TextFormatMobile _textFormat;
    platform::display::TextField* _labelField = nullptr;
};

}  // namespace base::ui::mobile::lists
