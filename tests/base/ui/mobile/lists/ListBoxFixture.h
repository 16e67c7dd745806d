/*
 * Gives the list tests a screen to open lists on and short ways to build a box, click it and tap a
 * row. A click or a tap also runs the clock past the delay and the transition, so the result can
 * be read at once. The window, its view and its rows are looked up afresh at each call through the
 * window that the boxes share, so they can be null until a box has been opened.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ListRows.h"
#include "base/ui/ScreenFixture.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/lists/ListBox.h"
#include "base/ui/mobile/lists/ListBoxEvent.h"
#include "base/ui/mobile/lists/ListWindow.h"
#include "base/ui/mobile/lists/ListWindowView.h"
#include "base/ui/mobile/lists/ScrollListSelectableItem.h"
#include "base/ui/windows/Windows.h"

namespace kel::test {

// A mobile screen of 400 × 300 as the application's top screen, with boxes drawn in plain skins
// whose "change", "ListBox.Open" and "ListBox.Close" go to the log.
class ListBoxFixture : public ScreenFixture {
protected:
    using ListBox = base::ui::mobile::lists::ListBox;
    using ListWindow = base::ui::mobile::lists::ListWindow;
    using ListWindowView = base::ui::mobile::lists::ListWindowView;
    using Row = base::ui::mobile::lists::ScrollListSelectableItem;

    ListBoxFixture() {
        top = static_cast<base::ui::mobile::ViewMobile*>(
            screens.show(base::ui::views::ViewClass::of<base::ui::mobile::ViewMobile>()));
    }

    // The value is ten times the index, so items(3) ends with "Item 2" holding 20 and a test can
    // tell an item's value from its index.
    static base::ui::mobile::lists::ListDataItemsPtr items(int n) {
        auto list = std::make_shared<base::ui::mobile::lists::ListDataItems>();
        for (int i = 0; i < n; ++i) list->emplace_back("Item " + std::to_string(i), platform::Value(i * 10));
        return list;
    }
    ListBox& box(base::ui::mobile::lists::ListDataItemsPtr list, int selected = -1,
                 std::optional<base::geom::Size> size = base::geom::Size(200, 40)) {
        using base::ui::GraphicClass;
        auto& b = top->addChild(std::make_unique<ListBox>(
            std::move(list), selected, std::move(size), std::nullopt, GraphicClass::of<BoxSkin>(),
            GraphicClass::of<BoxOpenSkin>(), GraphicClass::of<ArrowSkin>(), GraphicClass::of<ArrowOpenSkin>(),
            GraphicClass::of<WindowSkin>(), GraphicClass::of<RowSkin>(), GraphicClass::of<RowSelectedSkin>()));
        // Each box lands on the same spot; a test that must click the earlier of two has to move
        // the later one away.
        b.move(20, 20);
        watch(b, {ListBox::CHANGE, base::ui::mobile::lists::ListBoxEvent::OPEN,
                  base::ui::mobile::lists::ListBoxEvent::CLOSE});
        return b;
    }
    // A click, then the delay and the window's opening or closing.
    void click(ListBox& b) {
        inject.click(b);
        advance(1000);
    }
    static ListWindow* window() { return ListBox::listWindow(); }
    static ListWindowView* view() {
        auto* w = window();
        return w && w->contents() ? dynamic_cast<ListWindowView*>(w->contents()->activeView()) : nullptr;
    }
    static Row* row(std::size_t i) { return view() ? dynamic_cast<Row*>(view()->scrollList()->getListItemAt(i)) : nullptr; }
    void tap(std::size_t i) {
        // A failed ASSERT leaves this helper only, and the calling test goes on.
        ASSERT_NE(row(i), nullptr) << "row " << i;
        inject.click(*row(i));
        advance(1000);
    }

    // Bound before the constructor's body runs, which already uses it to show the top screen.
    base::ui::views::Views& screens = area();
    base::ui::mobile::ViewMobile* top = nullptr;
};

}  // namespace kel::test
