#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/geom/Padding.h"
#include "base/geom/Size.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ListDataItem.h"
#include "platform/display/TextField.h"
#include "platform/events/Subscription.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Timer.h"
#include "platform/value/Value.h"

namespace base::ui::mobile {
class ViewMobile;
}

namespace base::ui::mobile::lists {

class ListWindow;

// The toolkit's drop-down selector for touch screens. Closed, it shows the selected item's label
// ("-" for none) on a skinned background, with a skinned arrow at its right. A click opens, 100 ms
// later, a list window over the top screen (the active screen of the application's screen area)
// with one row per item; choosing a row closes the window and selects the item, a press outside
// closes it without a change. A second click within the delay leaves the box closed.
//
// The box has no skins of its own: its creator gives the skin classes and text formats. The items
// list given is used as it is, and shared with the window. Every list box shares the window last
// opened by any of them, held weakly.
class ListBox : public UISprite {
public:
    static constexpr std::string_view EVENT_ENABLED = "enabled";
    static constexpr std::string_view EVENT_DISABLED = "disabled";
    static constexpr std::string_view CHANGE = "change";
    static constexpr std::string_view NO_SELECTION_LABEL = "-";
    static constexpr std::string_view kSkinError = "The supplied skin class must be a UISprite";
    static constexpr std::string_view kRemoveError = "Aucun item à supprimer à l'index ";
    static constexpr std::string_view kOpenError =
        "Impossible d'ouvrir la liste car une erreur est survenue à la récupération de la vue principale ViewMobile: ";

    // The four box skins are required (std::invalid_argument with kSkinError otherwise).
    ListBox(ListDataItemsPtr items, int selectedIndex, std::optional<geom::Size> size,
            std::optional<TextFormatMobile> labelFormat, GraphicClass bgSkin, GraphicClass bgSkinOver,
            GraphicClass arrowSkin, GraphicClass arrowSkinOver, GraphicClass windowSkin = {}, GraphicClass itemSkin = {},
            GraphicClass itemSelectedSkin = {}, GraphicClass thumbSkin = {},
            std::optional<TextFormatMobile> itemTextFormat = std::nullopt);
    ~ListBox() override;

    // The window last opened by any box, while it lives and is not unloaded.
    [[nodiscard]] static ListWindow* listWindow();

    [[nodiscard]] double disabledAlpha() const { return _disabledAlpha; }
    void setDisabledAlpha(double alpha) { _disabledAlpha = alpha; }
    [[nodiscard]] std::uint32_t delayedClickDelay() const { return _delayedClickDelay; }
    void setDelayedClickDelay(std::uint32_t ms);
    [[nodiscard]] bool enabled() const { return mouseEnabled(); }
    // Fires "enabled" or "disabled" first when it changes.
    void setEnabled(bool on);
    [[nodiscard]] bool isOpened() const { return _isOpened; }

    [[nodiscard]] std::size_t length() const { return _items->size(); }
    [[nodiscard]] const ListDataItemsPtr& items() const { return _items; }
    // The selected item's label, else what the label shows.
    [[nodiscard]] std::string label() const;
    // The selected item's data, else none.
    [[nodiscard]] platform::Value data() const;
    [[nodiscard]] const ListDataItem* item() const;
    [[nodiscard]] int selectedIndex() const { return _selectedIndex; }
    // A different value is stored, shown and told with "change".
    void setSelectedIndex(int index);

    [[nodiscard]] geom::Size size() const override { return _size.copy(); }
    [[nodiscard]] double width() const override { return _size.width(); }
    [[nodiscard]] double height() const override { return _size.height(); }
    void setWidth(double w) override;
    void setHeight(double h) override;
    using UISprite::setSize;
    // Lays the box out: the arrow as high as the box at its own proportions, at the right of the
    // background, and the label within the padding, up to 2 pixels from the arrow.
    void setSize(double width, double height) override;

    [[nodiscard]] platform::display::TextField* labelField() const { return _labelField; }
    [[nodiscard]] UISprite* background() const { return _bg; }
    [[nodiscard]] UISprite* arrow() const { return _arrow; }
    [[nodiscard]] const TextFormatMobile& labelFormat() const { return _labelFormat; }
    void setLabelFormat(TextFormatMobile format);
    [[nodiscard]] const GraphicClass& bgSkin() const { return _bgSkin; }
    void setBgSkin(GraphicClass skin);
    [[nodiscard]] const GraphicClass& bgSkinOver() const { return _bgSkinOver; }
    void setBgSkinOver(GraphicClass skin);
    [[nodiscard]] const GraphicClass& arrowSkin() const { return _arrowSkin; }
    void setArrowSkin(GraphicClass skin);
    [[nodiscard]] const GraphicClass& arrowSkinOver() const { return _arrowSkinOver; }
    void setArrowSkinOver(GraphicClass skin);
    // Applies at the next layout.
    [[nodiscard]] const geom::Padding& padding() const { return _padding; }
    void setPadding(geom::Padding padding) { _padding = padding; }
    // What the box hands to its list window.
    [[nodiscard]] const GraphicClass& windowSkin() const { return _windowSkin; }
    void setWindowSkin(GraphicClass skin) { _windowSkin = std::move(skin); }
    [[nodiscard]] const GraphicClass& itemSkin() const { return _itemSkin; }
    void setItemSkin(GraphicClass skin) { _itemSkin = std::move(skin); }
    [[nodiscard]] const GraphicClass& itemSelectedSkin() const { return _itemSelectedSkin; }
    void setItemSelectedSkin(GraphicClass skin) { _itemSelectedSkin = std::move(skin); }
    [[nodiscard]] const GraphicClass& thumbSkin() const { return _thumbSkin; }
    void setThumbSkin(GraphicClass skin) { _thumbSkin = std::move(skin); }
    [[nodiscard]] const TextFormatMobile& itemTextFormat() const { return _itemTextFormat; }
    void setItemTextFormat(TextFormatMobile format) { _itemTextFormat = std::move(format); }
    [[nodiscard]] std::uint32_t openedWidth() const { return _openedWidth; }
    void setOpenedWidth(std::uint32_t width) { _openedWidth = width; }

    void addItem(ListDataItem item);
    void addItems(const ListDataItems& items);
    // −1 or an index past the end appends.
    void addItemAt(ListDataItem item, int index = -1);
    // Removing the selected item selects the one before it (the first stays selected); removing
    // one before it keeps the selection on its item. Throws std::out_of_range (kRemoveError and
    // the index) where there is no item.
    void removeItemAt(std::size_t index);
    // No item, no selection ("-"), without "change".
    void removeAll();
    [[nodiscard]] const ListDataItem* getItemByData(const platform::Value& value) const;
    [[nodiscard]] int getItemIndexByData(const platform::Value& value) const;

    // Removes the items and parts, stops the delay and closes the shared window when this box
    // opened it.
    void unload() override;

protected:
    virtual void _redrawSkin();
    virtual void _redrawSelected();
    virtual void openList();

private:
    void clickHandler();
    void windowClosedHandler(const platform::Value& returnValue);
    // The top screen, or none when the active screen is no mobile screen. Throws when there is no
    // screen area to read it from.
    [[nodiscard]] static ViewMobile* topScreen();
    UISprite* replaceSkin(UISprite* current, const GraphicClass& wanted, std::size_t index, bool& replaced);
    // Nothing opened: the box shows closed again.
    void failedOpening();
    void storeSelectedIndex(int index);
    void fireEvent(std::string_view type);

    double _disabledAlpha = 0.5;
    std::uint32_t _delayedClickDelay = 100;
    platform::runtime::Timer _delayedClickTimer{100, 1};
    int _selectedIndex = -1;
    UISprite* _bg = nullptr;
    UISprite* _arrow = nullptr;
    bool _isOpened = false;
    GraphicClass _bgSkin, _bgSkinOver, _arrowSkin, _arrowSkinOver;
    GraphicClass _windowSkin, _itemSkin, _itemSelectedSkin, _thumbSkin;
    TextFormatMobile _itemTextFormat;
    std::uint32_t _openedWidth = 400;
    ListDataItemsPtr _items;
    geom::Size _size;
    platform::display::TextField* _labelField = nullptr;
    TextFormatMobile _labelFormat;
    geom::Padding _padding{8, 12};
    platform::events::Subscription _windowClosed;
};

}  // namespace base::ui::mobile::lists
