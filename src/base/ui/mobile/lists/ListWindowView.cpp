/*
 * Shows the choices of a drop-down as rows and turns a tap into the window's return value. init()
 * rebuilds the rows from the record at each opening. A row's press notes where the list stands,
 * its click compares that with the present position, and a tap makes the row report ITEM_SELECTED.
 * _itemSelectedHandler() then moves the highlight and starts the timer, whose tick closes the
 * window with the index that the list holds as selected.
 */
#include "base/ui/mobile/lists/ListWindowView.h"

#include <algorithm>
#include <cmath>

#include "base/ui/mobile/lists/ListWindowViewSettings.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/WindowEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/TimerEvent.h"

namespace base::ui::mobile::lists {

using platform::input::MouseEvent;

ListWindowView::ListWindowView(views::Views& manager, const std::string& id, views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    _persistent = true;
    // The argument was moved into the base class, so the record is read back from there.
    init(this->settings());
}

ListWindowView::~ListWindowView() = default;

void ListWindowView::setDelayedClickDelay(std::uint32_t ms) {
    if (ms == _delayedClickDelay) return;
    _delayedClickDelay = ms;
    _delayedClickTimer.setDelay(ms);
}

void ListWindowView::init(views::ViewSettingsPtr settings) {
    View::init(std::move(settings));
    const double w = width(), h = height();
    // Sized at every opening: the screen may have turned since the last one.
    if (!_scrollList)
        _scrollList = &addChild(std::make_unique<ScrollList>(w, h, ScrollList::Direction::Vertical));
    else
        _scrollList->resize(w, h);
    _scrollList->setUseFadeIn(false);
    // The row handlers hold bare row pointers, so they go before the rows do; _selectedItem would
    // dangle as well and is cleared below.
    _rows.release();
    _scrollList->removeListItems();
    _selectedItem = nullptr;
    if (const auto* s = settingsAs<ListWindowViewSettings>()) {
        // A copy, so that the loop's indices hold even if the shared list changes meanwhile.
        const ListDataItems items = *s->items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto made = std::make_unique<ScrollListSelectableItem>(geom::Size(w, kRowHeight), s->itemSkin,
                                                                   s->itemSelectedSkin,
                                                                   s->textFormat.value_or(TextFormatMobile()));
            ScrollListSelectableItem* row = made.get();
            row->setData(platform::Value::object({{"label", items[i].label}, {"data", items[i].data}}));
            if (s->selectedIndex != -1 && s->selectedIndex == int(i)) row->selectItem();
            _rows += row->subscribe(MouseEvent::MOUSE_DOWN, [this] { _listPositionOnItemClick = _scrollList->position(); });
            _rows += row->subscribe(MouseEvent::CLICK, [this, row] {
                // Pressed at −100 and clicked at −103, the list moved 3 and the row is chosen;
                // clicked at −120 it was scrolled, and nothing is.
                if (std::abs(_scrollList->position() - _listPositionOnItemClick) < kTapSlop) row->pressItemHandler();
            });
            _rows += row->subscribe(ScrollListItemEvent::ITEM_SELECTED,
                                    [this](ScrollListItemEvent& e) { _itemSelectedHandler(e.renderer()); });
            _scrollList->addListItem(std::move(made), true, row->size(), false);
        }
    }
    if (_scrollList->parent() != this) addChild(*_scrollList);
    // The list takes the highlight off a row before it relays the selection; hearing the relay
    // puts it back.
    _listSelected = _scrollList->subscribe(ScrollListItemEvent::ITEM_SELECTED,
                                           [this](ScrollListItemEvent& e) { _itemSelectedHandler(e.renderer()); });
    if (windows::Window* window = parentWindow()) {
        // Three rows of 50 in a view 400 high give a window content of 150; twenty rows would need
        // 1000 and get 400.
        window->setContentSize(geom::Size(w, std::min(_scrollList->scrollListHeight(), h)));
        _windowClosed = window->subscribe(windows::WindowEvent::CLOSED, [this] {
            // A window closed in another way during the delay must not be closed again by the
            // pending tick.
            _timer.reset();
            _delayedClickTimer.stop();
        });
    }
    _timer = _delayedClickTimer.subscribe(platform::runtime::TimerEvent::TIMER, [this] { _delayedClickHandler(); });
}

void ListWindowView::_itemSelectedHandler(IScrollListItem* row) {
    auto* chosen = dynamic_cast<ScrollListSelectableItem*>(row);
    if (!chosen) return;
    if (_selectedItem) _selectedItem->unselectItem();
    _selectedItem = chosen;
    chosen->selectItem();
    // Row 2 chosen at 0 ms and row 4 at 60 ms close the window at 100 ms with 4.
    if (_delayedClickTimer.running()) return;
    _delayedClickTimer.reset();
    _delayedClickTimer.start();
}

void ListWindowView::_delayedClickHandler() {
    windows::Window* window = parentWindow();
    if (!window) return;
    const IScrollListItem* chosen = _scrollList ? _scrollList->selectedItem() : nullptr;
    window->close(false, chosen ? platform::Value(chosen->index()) : platform::Value());
}

void ListWindowView::unload() {
    if (unloaded()) return;
    _windowClosed.reset();
    _timer.reset();
    _listSelected.reset();
    _delayedClickTimer.stop();
    _rows.release();
    if (_scrollList) {
        ScrollList* list = _scrollList;
        // Cleared first, so that scrollList() gives none while the list unloads.
        _scrollList = nullptr;
        list->unload();
        if (list->parent() == this) platform::runtime::Runtime::get().deleteLater(removeChild(*list));
    }
    _selectedItem = nullptr;
    View::unload();
}

}  // namespace base::ui::mobile::lists
