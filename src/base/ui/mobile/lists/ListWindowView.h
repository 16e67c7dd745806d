#pragma once

#include <cstdint>
#include <string>

#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/mobile/lists/ScrollListSelectableItem.h"
#include "base/ui/views/View.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Subscription.h"
#include "platform/runtime/Timer.h"

namespace base::ui::mobile::lists {

// The screen of a list window: a kinetic list of one-line rows, one per item, as wide as the view
// and 50 pixels high, refilled (and sized again) at every opening. A tap on a row (the content
// moved less than 5 pixels between its press and its click) highlights it and, 100 ms later,
// closes the window with the row's position as its return value; another choice within those
// 100 ms moves the highlight without delaying the close.
class ListWindowView : public views::View {
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kTapSlop = 5;

    ListWindowView(views::Views& manager, const std::string& id, views::ViewSettingsPtr settings);
    ~ListWindowView() override;

    [[nodiscard]] std::uint32_t delayedClickDelay() const { return _delayedClickDelay; }
    void setDelayedClickDelay(std::uint32_t ms);
    [[nodiscard]] ScrollList* scrollList() const { return _scrollList; }
    // The row chosen last in this opening, or none.
    [[nodiscard]] ScrollListSelectableItem* selectedItem() const { return _selectedItem; }

    // Fills the list from the record and fits the window to the rows.
    void init(views::ViewSettingsPtr settings) override;
    void unload() override;

protected:
    virtual void _itemSelectedHandler(IScrollListItem* row);
    virtual void _delayedClickHandler();

private:
    ScrollList* _scrollList = nullptr;
    std::uint32_t _delayedClickDelay = 100;
    double _listPositionOnItemClick = -1;
    ScrollListSelectableItem* _selectedItem = nullptr;
    platform::runtime::Timer _delayedClickTimer{100, 1};
    // What the rows of this opening are heard for.
    platform::events::Lifetime _rows;
    platform::events::Subscription _listSelected;
    platform::events::Subscription _windowClosed;
    platform::events::Subscription _timer;
};

}  // namespace base::ui::mobile::lists
