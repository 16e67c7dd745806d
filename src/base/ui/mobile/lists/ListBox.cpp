/*
 * Runs a drop-down selector: a click flips the opened flag and swaps the skins at once, then a
 * one-shot timer calls openList(), which opens or closes the list window according to the flag at
 * that moment. The window's CLOSED event leads back to windowClosedHandler(), which clears the
 * flag, restores the closed skins and applies the returned index. New skins come from
 * replaceSkin() and are placed by setSize(), which also lays out the label. setEnabled() and
 * windowClosedHandler() check a weak reference after firing an event, since a listener may destroy
 * the box.
 */
#include "base/ui/mobile/lists/ListBox.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/geom/RectSize.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/lists/ListBoxEvent.h"
#include "base/ui/mobile/lists/ListWindow.h"
#include "base/ui/mobile/lists/ListWindowSettings.h"
#include "base/ui/mobile/lists/ListWindowView.h"
#include "base/ui/mobile/lists/ListWindowViewSettings.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/Windows.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/TimerEvent.h"

namespace base::ui::mobile::lists {

using platform::input::MouseEvent;

namespace {
const log::ConsoleChannelORU& channel() {
    static const log::ConsoleChannelORU c("ListBox");
    return c;
}

// The list window last opened by any box.
platform::events::Weak<ListWindow>& sharedWindow() {
    static platform::events::Weak<ListWindow> window;
    return window;
}

TextFormatMobile generalFormat(double size) { return TextFormatMobile(TextFormatMobile::FONTS_GENERAL, size, 0xFFFFFF, false); }
}  // namespace

// The skins are made before the label, so the label lies above them. A filled list is adopted by
// pointer, so later additions and removals reach the caller's list too; a null or empty one is
// dropped and the box keeps its own new list.
ListBox::ListBox(ListDataItemsPtr items, int selectedIndex, std::optional<geom::Size> size,
                 std::optional<TextFormatMobile> labelFormat, GraphicClass bgSkin, GraphicClass bgSkinOver,
                 GraphicClass arrowSkin, GraphicClass arrowSkinOver, GraphicClass windowSkin, GraphicClass itemSkin,
                 GraphicClass itemSelectedSkin, GraphicClass thumbSkin, std::optional<TextFormatMobile> itemTextFormat)
    : _bgSkin(std::move(bgSkin)), _bgSkinOver(std::move(bgSkinOver)), _arrowSkin(std::move(arrowSkin)),
      _arrowSkinOver(std::move(arrowSkinOver)), _windowSkin(std::move(windowSkin)), _itemSkin(std::move(itemSkin)),
      _itemSelectedSkin(std::move(itemSelectedSkin)), _thumbSkin(std::move(thumbSkin)),
      _itemTextFormat(itemTextFormat.value_or(generalFormat(18))), _items(std::make_shared<ListDataItems>()),
      _labelFormat(labelFormat.value_or(generalFormat(14))) {
    setButtonMode(true);
    setUseHandCursor(true);
    setMouseChildren(false);
    _lifetime += subscribe(MouseEvent::CLICK, [this] { clickHandler(); });
    _lifetime += _delayedClickTimer.subscribe(platform::runtime::TimerEvent::TIMER, [this] { openList(); });
    // Virtual calls made from the constructor run this class's version, so an override in a
    // derived class takes no part in building the box.
    _redrawSkin();
    auto label = std::make_unique<platform::display::TextField>();
    label->setAutoSize(platform::display::TextFieldAutoSize::None);
    label->setMultiline(false);
    label->setWordWrap(false);
    label->setSelectable(false);
    label->setMouseEnabled(false);
    label->setDefaultTextFormat(_labelFormat);
    _labelField = &addChild(std::move(label));
    if (items && !items->empty()) {
        _items = std::move(items);
        // With items present, -1 means that the caller made no choice and the first item is taken.
        // Without items it stays -1 and the label shows "-".
        if (selectedIndex == -1) selectedIndex = 0;
    }
    // Stored directly rather than through setSelectedIndex(), so building the box fires no
    // "change".
    storeSelectedIndex(selectedIndex);
    _redrawSelected();
    if (size) {
        setSize(size->width(), size->height());
        return;
    }
    // The arrow at its own scale, whatever an earlier layout made of it.
    const platform::display::Rectangle arrow = _arrow->getBounds(*_arrow);
    const double h = std::ceil(_labelField->textHeight() * 1.15 + _padding.vertical());
    const double arrowHeight = std::ceil(arrow.height);
    // The arrow's width follows the box height at its own proportions: an arrow of 15 by 20 in a
    // box 40 high needs 15 * 40 / 20 = 30. An arrow without height gets no width, which avoids a
    // division by zero.
    const double arrowWidth = arrowHeight > 0 ? std::ceil(std::ceil(arrow.width) * h / arrowHeight) : 0;
    setSize(std::ceil(_labelField->textWidth()) + _padding.horizontal() + arrowWidth, h);
}

ListBox::~ListBox() = default;

ListWindow* ListBox::listWindow() {
    ListWindow* window = sharedWindow().get();
    return window && !window->unloaded() ? window : nullptr;
}

void ListBox::setDelayedClickDelay(std::uint32_t ms) {
    if (ms == _delayedClickDelay) return;
    _delayedClickDelay = ms;
    _delayedClickTimer.setDelay(ms);
}

void ListBox::fireEvent(std::string_view type) {
    platform::events::Event e{std::string(type)};
    (void)fire(e);
}

// enabled() reads the mouse flag, so listeners are called while the box still reports its old
// state. The disabled alpha is read here, so changing it on a disabled box shows only when the box
// is next disabled.
void ListBox::setEnabled(bool on) {
    if (on == enabled()) return;
    const platform::events::Weak<ListBox> self(this);
    fireEvent(on ? EVENT_ENABLED : EVENT_DISABLED);
    if (!self) return;
    setAlpha(on ? 1 : _disabledAlpha);
    setMouseEnabled(on);
}

// --- items and selection ---

const ListDataItem* ListBox::item() const {
    // The index is not checked when it is stored, so it is checked here: -1, or 7 in a list of
    // three, gives null. The pointer leads into the list and must not be kept across a change of
    // the items.
    return _selectedIndex >= 0 && std::size_t(_selectedIndex) < _items->size() ? &(*_items)[std::size_t(_selectedIndex)]
                                                                                : nullptr;
}

std::string ListBox::label() const {
    if (const ListDataItem* selected = item()) return selected->label;
    return _labelField ? _labelField->text() : std::string();
}

platform::Value ListBox::data() const {
    const ListDataItem* selected = item();
    return selected ? selected->data : platform::Value();
}

void ListBox::storeSelectedIndex(int index) { _selectedIndex = index; }

// An index outside the list is accepted and shows as "-". The event comes last, so listeners find
// the index and the label already in agreement.
void ListBox::setSelectedIndex(int index) {
    if (index == _selectedIndex) return;
    storeSelectedIndex(index);
    _redrawSelected();
    fireEvent(CHANGE);
}

void ListBox::_redrawSelected() {
    if (!_labelField) return;
    const ListDataItem* selected = item();
    _labelField->setText(selected ? selected->label : std::string(NO_SELECTION_LABEL));
}

void ListBox::addItem(ListDataItem item) { _items->push_back(std::move(item)); }

void ListBox::addItems(const ListDataItems& items) {
    // A copy first: the list given may be the box's own.
    const ListDataItems added = items;
    _items->insert(_items->end(), added.begin(), added.end());
}

void ListBox::addItemAt(ListDataItem item, int index) {
    if (index < 0 || std::size_t(index) >= _items->size())
        _items->push_back(std::move(item));
    else
        _items->insert(_items->begin() + index, std::move(item));
}

// With A, B, C and C selected at 2, removing index 0 stores 1 without "change", as C is still the
// selection. Removing index 2 itself goes through setSelectedIndex(1), which tells the listeners.
void ListBox::removeItemAt(std::size_t index) {
    if (index >= _items->size()) throw std::out_of_range(std::string(kRemoveError) + std::to_string(index));
    _items->erase(_items->begin() + std::ptrdiff_t(index));
    const int removed = int(index);
    if (removed == _selectedIndex) {
        // Removing the selected first item keeps index 0, so control falls through to the redraw
        // below, which shows the item now in first place, or "-" if the list is empty.
        const int before = removed > 0 ? removed - 1 : 0;
        if (before != _selectedIndex) {
            setSelectedIndex(before);
            return;
        }
    } else if (removed < _selectedIndex) {
        // The selection stays on its item, which moved up.
        storeSelectedIndex(_selectedIndex - 1);
    }
    _redrawSelected();
}

// The list is cleared in place, so whoever shares it sees it empty as well.
void ListBox::removeAll() {
    _items->clear();
    storeSelectedIndex(-1);
    _redrawSelected();
}

const ListDataItem* ListBox::getItemByData(const platform::Value& value) const {
    const int i = getItemIndexByData(value);
    return i < 0 ? nullptr : &(*_items)[std::size_t(i)];
}

// Searches from the front, so the first of several items with equal data is found.
int ListBox::getItemIndexByData(const platform::Value& value) const {
    for (std::size_t i = 0; i < _items->size(); ++i)
        if ((*_items)[i].data == value) return int(i);
    return -1;
}

// --- look ---

void ListBox::setLabelFormat(TextFormatMobile format) {
    _labelFormat = std::move(format);
    if (!_labelField) return;
    // The default format serves text set later; the next call restyles the text already shown.
    _labelField->setDefaultTextFormat(_labelFormat);
    _labelField->setTextFormat(_labelFormat);
}

// The background for the closed state is redrawn only while the box is closed; otherwise the class
// waits for the next _redrawSkin(). The other skin setters follow the same rule for the state they
// belong to.
void ListBox::setBgSkin(GraphicClass skin) {
    if (skin == _bgSkin) return;
    _bgSkin = std::move(skin);
    if (!_isOpened) _redrawSkin();
}

void ListBox::setBgSkinOver(GraphicClass skin) {
    if (skin == _bgSkinOver) return;
    _bgSkinOver = std::move(skin);
    if (_isOpened) _redrawSkin();
}

void ListBox::setArrowSkin(GraphicClass skin) {
    if (skin == _arrowSkin) return;
    _arrowSkin = std::move(skin);
    if (!_isOpened) _redrawSkin();
}

void ListBox::setArrowSkinOver(GraphicClass skin) {
    if (skin == _arrowSkinOver) return;
    _arrowSkinOver = std::move(skin);
    if (_isOpened) _redrawSkin();
}

// Returns the sprite for one slot, keeping the current one if it is already of the wanted class.
// The new sprite is made before the old one is removed, so a class that makes nothing throws with
// the slot unchanged. `replaced` is set but never cleared here, so one flag can serve several
// calls.
UISprite* ListBox::replaceSkin(UISprite* current, const GraphicClass& wanted, std::size_t index, bool& replaced) {
    if (current && wanted.isInstance(current)) return current;
    std::unique_ptr<UISprite> made = wanted.make();
    if (!made) throw std::invalid_argument(std::string(kSkinError));
    // The old one is taken off as it is.
    if (current) platform::runtime::Runtime::get().deleteLater(removeChild(*current));
    made->setMouseEnabled(false);
    replaced = true;
    return &addChildAt(std::move(made), std::min(index, numChildren()));
}

// Slot 0 keeps the background beneath the arrow in slot 1. A new sprite has not been sized or
// placed yet, so any replacement repeats the layout at the stored size.
void ListBox::_redrawSkin() {
    bool replaced = false;
    _bg = replaceSkin(_bg, _isOpened ? _bgSkinOver : _bgSkin, 0, replaced);
    _arrow = replaceSkin(_arrow, _isOpened ? _arrowSkinOver : _arrowSkin, 1, replaced);
    if (replaced) setSize(_size.width(), _size.height());
}

void ListBox::setWidth(double w) {
    if (w != _size.width()) setSize(w, _size.height());
}

void ListBox::setHeight(double h) {
    if (h != _size.height()) setSize(_size.width(), h);
}

// In a box of 200 by 40, an arrow of 15 by 20 is scaled by 2 to a width of 30, which leaves 170
// for the background.
void ListBox::setSize(double width, double height) {
    _size.set(width, height, 1);
    // The size is kept even while parts are missing, as during construction, when the first skins
    // are made before the label exists.
    if (!_bg || !_arrow || !_labelField) return;
    _arrow->setHeight(height);
    _arrow->setScaleX(_arrow->scaleY());
    const double bgWidth = std::max(0.0, width - _arrow->width());
    _bg->setSize(bgWidth, height);
    _arrow->setX(bgWidth);
    _labelField->move(_padding.left, _padding.top);
    // The right padding counts for 2 at most: with 170 of background and 12 on both sides, the
    // label gets 170 - 12 - 2 = 156. Narrow boxes stop at zero instead of giving a negative width.
    _labelField->setWidth(std::max(0.0, std::ceil(bgWidth - _padding.left - std::min(_padding.right, 2.0))));
    _labelField->setHeight(std::max(0.0, std::ceil(height - _padding.vertical())));
}

// --- opening and closing ---

void ListBox::clickHandler() {
    // A second click within the delay flips the flag back and finds the timer running, so
    // openList() runs once and takes its closing branch.
    _isOpened = !_isOpened;
    _redrawSkin();
    if (_delayedClickTimer.running()) return;
    // The timer is set for a single run, so its count has to be reset before it can fire again.
    _delayedClickTimer.reset();
    _delayedClickTimer.start();
}

ViewMobile* ListBox::topScreen() {
    views::Views* area = views::Views::topmostInstance();
    if (!area) throw std::runtime_error("aucune zone d'écran principale");
    return dynamic_cast<ViewMobile*>(area->activeView());
}

void ListBox::failedOpening() {
    // A failure while closing finds the flag already down and changes nothing.
    if (!_isOpened) return;
    _isOpened = false;
    _redrawSkin();
}

void ListBox::openList() {
    ViewMobile* top = nullptr;
    try {
        top = topScreen();
    } catch (const std::exception& e) {
        channel().error(std::string(kOpenError) + e.what());
        return failedOpening();
    }
    if (!top) return;
    // A std::exception from either branch is logged here and does not leave the timer's handler.
    try {
        windows::Windows& windows = top->windows();
        if (_isOpened) {
            auto viewSettings = std::make_shared<ListWindowViewSettings>(_items, _selectedIndex, _itemSkin,
                                                                         _itemSelectedSkin, _thumbSkin, _itemTextFormat);
            auto settings = std::make_shared<ListWindowSettings>(
                this, geom::RectSize(0, 0, _openedWidth, top->height()), views::ViewClass::of<ListWindowView>(),
                viewSettings, std::vector<platform::display::Filter>{ListWindowSettings::shadow()}, _windowSkin);
            windows::Window& window = windows.open(windows::WindowClass::of<ListWindow>(), settings);
            // A window of another class gives null here, and listWindow() then returns none.
            sharedWindow() = dynamic_cast<ListWindow*>(&window);
            // Subscribed before OPEN is fired, so a listener that closes the window at once is
            // still heard. The assignment replaces the subscription to an earlier window.
            _windowClosed = window.subscribe(windows::WindowEvent::CLOSED,
                                             [this](windows::WindowEvent& e) { windowClosedHandler(e.returnValue()); });
            fireEvent(ListBoxEvent::OPEN);
        } else {
            windows.close(windows::WindowClass::of<ListWindow>());
            fireEvent(ListBoxEvent::CLOSE);
        }
    } catch (const std::exception& e) {
        channel().catchError("openList", e);
        failedOpening();
    }
}

void ListBox::windowClosedHandler(const platform::Value& returnValue) {
    // The flag drops before the event, so listeners of CLOSE already see the box closed, and a
    // "change" from the choice comes after it.
    _isOpened = false;
    const platform::events::Weak<ListBox> self(this);
    fireEvent(ListBoxEvent::CLOSE);
    // A listener may have destroyed or unloaded the box; going on after an unload would create new
    // skins in it.
    if (!self || unloaded()) return;
    _redrawSkin();
    _windowClosed.reset();
    // A nullish value means that no row was chosen and the selection stays. Index 0 is a real
    // choice and passes this test.
    if (!returnValue.isNullish()) setSelectedIndex(int(returnValue.toUint32()));
}

void ListBox::unload() {
    if (unloaded()) return;
    removeAll();
    // Dropped before the window is closed below, so that close does not come back to
    // windowClosedHandler() in the middle of the unload.
    _windowClosed.reset();
    _delayedClickTimer.stop();
    // The shared window may have been opened by another box, so it is closed only if its host is
    // this one.
    if (ListWindow* window = listWindow(); window && window->opened() && window->hostList() == this) window->close();
    // A part that has been moved to another parent is left there and not deleted.
    for (auto* part : {static_cast<platform::display::DisplayObject*>(_bg), static_cast<platform::display::DisplayObject*>(_arrow),
                       static_cast<platform::display::DisplayObject*>(_labelField)})
        if (part && part->parent() == this) platform::runtime::Runtime::get().deleteLater(removeChild(*part));
    // With the pointers cleared, a later setSize() or _redrawSelected() stops early instead of
    // reaching parts due for deletion.
    _bg = _arrow = nullptr;
    _labelField = nullptr;
    UISprite::unload();
}

}  // namespace base::ui::mobile::lists
