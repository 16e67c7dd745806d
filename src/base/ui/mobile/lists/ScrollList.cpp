/*
 * Scrolls a line of rows by moving one content layer under a mask. While a finger drags, stage
 * moves set the layer's position; at release the last step becomes inertia, which _tick() spends
 * while it also draws content back from beyond its ends. Rows are kept as entries that may be
 * built only when needed, and band() holds on display just those near the view. Operations on rows
 * mark the places after them stale through changedFrom(), then renew band, mask and bar. The timer
 * stops at rest and wake() starts it again.
 */
#include "base/ui/mobile/lists/ScrollList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/events/Events.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/log/Guard.h"
#include "base/ui/mobile/lists/ScrollListEvent.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "platform/display/Matrix.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/TimerEvent.h"
#include "platform/tween/NodeTween.h"
#include "platform/tween/Tweener.h"

namespace base::ui::mobile::lists {

using platform::display::DisplayObject;
using platform::display::Point;
using platform::input::MouseEvent;
using platform::tween::NodeTween;
using platform::tween::Tweener;

namespace {
const log::ConsoleChannelORU& channel() {
    static const log::ConsoleChannelORU c("ScrollList");
    return c;
}
}  // namespace

ScrollList::ScrollList(double width, double height, Direction direction, bool inverted)
    : _direction(direction), _inverted(inverted), _listWidth(width), _listHeight(height), _scrollAreaWidth(width),
      _scrollAreaHeight(height) {
    _background = &addChild(std::make_unique<UISprite>());
    drawBackground();
    _lifetime += subscribe(MouseEvent::MOUSE_DOWN, [this](MouseEvent& e) { pressHandler(e); });
    _listTimer = std::make_unique<platform::runtime::Timer>(double(kStyle.tickMs));
    _lifetime += _listTimer->subscribe(platform::runtime::TimerEvent::TIMER, [this] { _tick(); });
    _listTimer->start();
    creatList();
    // Made after the content layer, so that the bar lies above the rows.
    createScrollBar();
}

ScrollList::~ScrollList() = default;

void ScrollList::drawBackground() {
    if (!_background) return;
    auto& g = _background->graphics();
    g.clear();
    // A fill of alpha 0 gives the background the whole area of the list without showing.
    g.beginFill(0x000000, 0);
    g.drawRect(0, 0, _listWidth, _listHeight);
    g.endFill();
}

void ScrollList::creatList() {
    if (!_listMask) _listMask = &addChild(std::make_unique<platform::display::Shape>());
    _drawMask();
    _list = &addChild(std::make_unique<platform::display::Sprite>());
    _list->setMask(_listMask);
}

// Measured from the rows' lengths as they are placed, unlike extent(), which sums the sizes
// recorded when rows came in; the two differ when a row was added with a size of its own.
double ScrollList::contentHeight() const {
    if (!_list || _itemsList.empty()) return 0;
    place(_itemsList.size());
    return _itemsList.back()->at + _itemsList.back()->length;
}

platform::display::Sprite* ScrollList::list() const {
    // The caller may move the layer it gets, which a stopped timer would not notice.
    wake();
    return _list;
}

bool ScrollList::ticking() const { return _listTimer && _listTimer->running(); }

void ScrollList::wake() const {
    // Forces one full pass of _tick() even if the position is unchanged, so that the visibility of
    // the rows is worked out again.
    _stirred = true;
    if (!_listTimer || _listTimer->running()) return;
    _listTimer->start();
}

double ScrollList::along(const DisplayObject& node) const { return vertical() ? node.y() : node.x(); }

void ScrollList::setAlong(DisplayObject& node, double value) const {
    if (vertical())
        node.setY(value);
    else
        node.setX(value);
}

double ScrollList::sizeAlong(const DisplayObject& node) const { return vertical() ? node.height() : node.width(); }

// Zero at the start and negative once scrolled: content moved on by 120 stands at −120.
double ScrollList::position() const { return _list ? along(*_list) : 0; }

void ScrollList::setPosition(double value) {
    if (_list && along(*_list) != value) setAlong(*_list, value);
}

void ScrollList::setExtent(double value) {
    if (vertical())
        _scrollListHeight = value;
    else
        _scrollListWidth = value;
}

// The position is left as it is. If the content now ends too early, the ticks started by wake()
// draw it back.
void ScrollList::resize(double width, double height) {
    _listWidth = _scrollAreaWidth = width;
    _listHeight = _scrollAreaHeight = height;
    drawBackground();
    _drawMask();
    createScrollBar();
    band();
    wake();
}

void ScrollList::_drawMask() {
    if (!_listMask) return;
    // Only a horizontal list with content narrower than itself gets a smaller mask: 100 of rows in
    // a width of 300 give 100.
    const double w = vertical() || _scrollListWidth > _listWidth ? _listWidth : _scrollListWidth;
    // Drawn again only when its box changes: a new drawing of the mask repaints all it shows.
    if (!_maskDrawn || _maskDrawn->width() != w || _maskDrawn->height() != _listHeight) {
        auto& g = _listMask->graphics();
        g.clear();
        g.beginFill(0x000000);
        g.drawRect(0, 0, w, _listHeight);
        g.endFill();
        _maskDrawn = geom::Size(w, _listHeight);
    }
    _listMask->setX(_listWidth - w);
    if (_list) _list->setMask(_listMask);
}

// The bar's length is to the view as the view is to the extent: a view of 200 over 800 gives 200 /
// 800 × 200 = 50. Content that fits leaves the bar cleared and undrawn.
void ScrollList::createScrollBar() {
    if (!_scrollBar) _scrollBar = &addChild(std::make_unique<platform::display::Shape>());
    auto& g = _scrollBar->graphics();
    g.clear();
    const double E = extent();
    if (vertical()) {
        _scrollBar->setX(_listWidth - kStyle.barInset);
        if (_scrollAreaHeight < E) {
            g.lineStyle(kStyle.barLine, kStyle.verticalBarLine, kStyle.barAlpha);
            g.beginFill(kStyle.verticalBarFill, kStyle.barAlpha);
            g.drawRoundRect(0, 0, kStyle.barThickness, _scrollAreaHeight / E * _scrollAreaHeight, kStyle.barCorner,
                            kStyle.barCorner);
            g.endFill();
            // A redrawn bar starts hidden. Zero steps also mean "not scrolling" to itemPressed()
            // and itemSelected().
            _barSteps = 0;
            _scrollBar->setAlpha(0);
        }
    } else {
        _scrollBar->setY(_listHeight - kStyle.barInset);
        if (_scrollAreaWidth < E) {
            g.lineStyle(kStyle.barLine, kStyle.horizontalBarLine, kStyle.barAlpha);
            g.beginFill(kStyle.horizontalBarFill, kStyle.barAlpha);
            g.drawRoundRect(0, 0, _scrollAreaWidth / E * _scrollAreaWidth, kStyle.barThickness, kStyle.barCorner,
                            kStyle.barCorner);
            g.endFill();
            _barSteps = 0;
            _scrollBar->setAlpha(0);
        }
    }
}

void ScrollList::barUp() {
    _barSteps = std::min(kStyle.barSteps, _barSteps + 1);
    if (_scrollBar) _scrollBar->setAlpha(double(_barSteps) / kStyle.barSteps);
}

void ScrollList::barDown() {
    if (_barSteps <= 0) return;
    --_barSteps;
    if (_scrollBar) _scrollBar->setAlpha(double(_barSteps) / kStyle.barSteps);
}

void ScrollList::placeBar() {
    if (!_scrollBar) return;
    const double E = extent();
    // An empty list has nothing to measure the bar against: it stays at the start.
    const double at = E > 0 ? viewLength() * std::min(1.0, -position() / E) : 0;
    setAlong(*_scrollBar, at);
}

// --- rows ---

int ScrollList::entryIndex(const IScrollListItem& row) const {
    // The index the row was last given is right unless rows moved since.
    const int hint = row.index();
    // Each lookup compares the row itself, so a stale index costs time but cannot name a wrong
    // row. The id index is tried next, and a scan of the whole list last.
    if (hint >= 0 && std::size_t(hint) < _itemsList.size() && _itemsList[std::size_t(hint)]->row == &row) return hint;
    if (const int at = indexedAt(row.id()); at >= 0 && _itemsList[std::size_t(at)]->row == &row) return at;
    for (std::size_t i = 0; i < _itemsList.size(); ++i)
        if (_itemsList[i]->row == &row) return int(i);
    return -1;
}

// Works out start and index of the entries up to the given one, going on from the last that is
// still right. Lengths 50, 30 and 40 give starts 0, 50 and 80. Entries before _placedUpTo are
// taken as correct, so whoever changes order or length must call changedFrom().
void ScrollList::place(std::size_t index) const {
    for (; _placedUpTo <= index && _placedUpTo < _itemsList.size(); ++_placedUpTo) {
        const std::size_t i = _placedUpTo;
        _itemsList[i]->at = i == 0 ? 0 : _itemsList[i - 1]->at + _itemsList[i - 1]->length;
        _itemsList[i]->pos = i;
    }
}

int ScrollList::indexedAt(std::string_view id) const {
    const auto it = _byId.find(std::string(id));
    // A null entry marks an id that several rows have shared; −1 sends the caller to a scan.
    if (it == _byId.end() || !it->second) return -1;
    place(_itemsList.size());
    const std::size_t at = it->second->pos;
    return at < _itemsList.size() && _itemsList[at].get() == it->second && idAt(at) == id ? int(at) : -1;
}

// The row must carry its new id already. The old key goes only if it points to this very entry, so
// a mark for a shared id stays; a new id that is known already becomes such a mark.
void ScrollList::idChanged(std::string_view was, IScrollListItem& row) {
    const int i = entryIndex(row);
    if (i < 0) return;
    Entry* entry = _itemsList[std::size_t(i)].get();
    if (const auto it = _byId.find(std::string(was)); it != _byId.end() && it->second == entry) _byId.erase(it);
    const auto [known, fresh] = _byId.try_emplace(row.id(), entry);
    if (!fresh) known->second = nullptr;
}

void ScrollList::forget(const Entry& entry) {
    // An entry not yet built is known by its own id, a built one by its row's.
    const auto it = _byId.find(std::string(entry.row ? std::string_view(entry.row->id()) : std::string_view(entry.id)));
    if (it != _byId.end() && it->second == &entry) _byId.erase(it);
}

void ScrollList::changedFrom(std::size_t index) {
    // Lowered only, so that an earlier change still waiting to be worked out is not lost.
    _placedUpTo = std::min(_placedUpTo, index);
    wake();
}

ScrollList::Entry& ScrollList::made(std::size_t index) const {
    Entry& entry = *_itemsList[index];
    // The maker runs once: it is cleared after use, and from then on the id is the row's own.
    if (entry.row || !entry.make) return entry;
    Made m = entry.make();
    entry.make = nullptr;
    entry.id.clear();
    entry.row = m.row;
    entry.held = std::move(m.node);
    entry.row->setList(const_cast<ScrollList*>(this));
    entry.row->setIndex(int(index));
    // Hidden until _updateItemsVisibility() finds the row in view, which also lets it fade in.
    entry.held->setVisible(false);
    // relay() could not subscribe while there was no row, so it is called again now.
    if (entry.mouseEnabled) const_cast<ScrollList*>(this)->relay(entry);
    return entry;
}

IScrollListItem* ScrollList::handOut(std::size_t index) const {
    if (index >= _itemsList.size()) return nullptr;
    Entry& entry = made(index);
    // band() renews place and index only for rows near the view, so one handed out from elsewhere
    // is brought up to date here.
    place(index);
    entry.row->setIndex(int(index));
    setAlong(entry.row->display(), entry.at);
    return entry.row;
}

std::string_view ScrollList::idAt(std::size_t index) const {
    if (index >= _itemsList.size()) return {};
    const Entry& entry = *_itemsList[index];
    return entry.row ? std::string_view(entry.row->id()) : std::string_view(entry.id);
}

bool ScrollList::isMade(std::size_t index) const { return index < _itemsList.size() && _itemsList[index]->row; }

std::size_t ScrollList::firstEndingAfter(double along) const {
    place(_itemsList.size());
    // A binary search, which needs the rows' ends in rising order and so up-to-date places. With
    // rows of 50 and a limit of 100, rows 0 and 1 are passed over and the result is 2.
    auto it = std::partition_point(_itemsList.begin(), _itemsList.end(),
                                   [along](const std::unique_ptr<Entry>& e) { return e->at + e->length <= along; });
    return std::size_t(it - _itemsList.begin());
}

void ScrollList::attach(Entry& entry) const {
    // The entry owns the node while it is off the display and the content layer owns it otherwise,
    // so an empty held means there is nothing to attach.
    if (!entry.held) return;
    _list->addChild(std::move(entry.held));
}

void ScrollList::detach(Entry& entry) {
    if (entry.held || !entry.row) return;
    DisplayObject& node = entry.row->display();
    Tweener::get().killTweensOf(node);
    entry.fade.cancel();
    // Off the display a row counts as out of view, so that it fades in when it comes back.
    node.setVisible(false);
    if (node.parent() == _list) entry.held = _list->removeChild(node);
}

void ScrollList::band() {
    if (!_list) return;
    const double p = -position(), V = viewLength();
    // Each pass has its own number. An entry shown before that does not get the new number has
    // left the band and is detached.
    const std::uint64_t pass = ++_bandPass;
    std::vector<Entry*> shown;
    if (!_itemsList.empty()) {
        // The band reaches one view length before and after the view. With a view of 200 scrolled
        // to 600 it runs from 400 to 1000, which for rows of 50 is rows 8 to 19.
        const std::size_t first = firstEndingAfter(p - V);
        for (std::size_t i = first; i < _itemsList.size() && _itemsList[i]->at < p + 2 * V; ++i) {
            Entry& entry = made(i);
            entry.band = pass;
            entry.row->setIndex(int(i));
            setAlong(entry.row->display(), entry.at);
            shown.push_back(&entry);
        }
    }
    for (Entry* entry : _shown)
        if (entry->band != pass) detach(*entry);
    for (Entry* entry : shown) attach(*entry);
    _shown = std::move(shown);
}

void ScrollList::insertRow(std::unique_ptr<DisplayObject> node, IScrollListItem& row, bool mouseEnabled,
                           std::optional<geom::Size> itemSize, bool scroll, int index) {
    row.setList(this);
    auto entry = std::make_unique<Entry>();
    entry->row = &row;
    entry->mouseEnabled = mouseEnabled;
    entry->length = sizeAlong(*node);
    // The size counts towards the extent, while the length, measured on the node, places the rows
    // that follow.
    entry->size = itemSize ? (vertical() ? itemSize->height() : itemSize->width()) : entry->length;
    entry->held = std::move(node);
    if (mouseEnabled) relay(*entry);
    insertEntry(std::move(entry), scroll, index);
}

void ScrollList::insertLazy(std::string id, double size, std::function<Made()> make, bool mouseEnabled, bool scroll,
                            int index) {
    auto entry = std::make_unique<Entry>();
    entry->id = std::move(id);
    entry->make = std::move(make);
    entry->mouseEnabled = mouseEnabled;
    // There is no node to measure yet, so the given size also places the following rows; it should
    // match the row that will be made.
    entry->size = entry->length = size;
    insertEntry(std::move(entry), scroll, index);
}

void ScrollList::insertEntry(std::unique_ptr<Entry> entry, bool scroll, int index) {
    const double size = entry->size;
    std::size_t at = _itemsList.size();
    // An index of −1, or of 9 in a list of 4, appends.
    if (index >= 0 && std::size_t(index) < _itemsList.size()) at = std::size_t(index);
    if (entry->row) entry->row->setIndex(int(at));
    Entry& added = *entry;
    const auto [known, fresh] = _byId.try_emplace(std::string(added.row ? std::string_view(added.row->id()) : std::string_view(added.id)), &added);
    // The id was known already, so it no longer stands for one row and is marked as shared.
    if (!fresh) known->second = nullptr;
    _itemsList.insert(_itemsList.begin() + std::ptrdiff_t(at), std::move(entry));
    changedFrom(at);
    setExtent(extent() + size);
    band();
    // Out of the band it counts as out of view already.
    if (added.held && added.row) added.held->setVisible(false);
    _drawMask();
    // Slides along the list's own axis to the end of the whole extent.
    const double area = vertical() ? _scrollAreaHeight : _scrollAreaWidth;
    // A view of 200 over an extent of 800 slides to −600. During a drag there is no slide, as both
    // would set the position.
    if (!_isTouching && scroll && extent() > area)
        _slide = NodeTween::to(*_list, kStyle.slideToEndSeconds, {{vertical() ? "y" : "x", area - extent()}});
    createScrollBar();
    wake();
}

void ScrollList::relay(Entry& entry) {
    entry.mouseEnabled = true;
    IScrollListItem* row = entry.row;
    if (!row) return;  // relayed once made
    // The handlers keep the row and not the entry; the entry owns the subscriptions, so dropRow()
    // ends them with it.
    entry.pressed = row->display().subscribe(ScrollListItemEvent::ITEM_PRESS, [this, row] { itemPressed(*row); });
    entry.selected = row->display().subscribe(ScrollListItemEvent::ITEM_SELECTED, [this, row] { itemSelected(*row); });
}

void ScrollList::itemPressed(IScrollListItem& row) {
    if (_selectedItem) _selectedItem->unselectItem();
    _selectedItem = &row;
    // While the bar still shows, the list is moving or has just stopped, and the press is not
    // passed on.
    if (_barSteps != 0) return;
    ScrollListItemEvent relayed(ScrollListItemEvent::ITEM_PRESS, &row);
    (void)fire(relayed);
}

void ScrollList::itemSelected(IScrollListItem& row) {
    _selectedItem = &row;
    if (_barSteps == 0) {
        // The list leaves no highlight of its own; a listener to the relayed event may set one.
        row.unselectItem();
        ScrollListItemEvent relayed(ScrollListItemEvent::ITEM_SELECTED, &row);
        // After a false result no member is touched.
        if (!fire(relayed)) return;
    }
    positionToSelection();
}

void ScrollList::enableMouse(IScrollListItem& row) {
    const int i = entryIndex(row);
    if (i < 0 || _itemsList[std::size_t(i)]->mouseEnabled) return;
    relay(*_itemsList[std::size_t(i)]);
}

void ScrollList::disableMouse(IScrollListItem& row) {
    const int i = entryIndex(row);
    if (i < 0) return;
    Entry& entry = *_itemsList[std::size_t(i)];
    entry.pressed.reset();
    entry.selected.reset();
    entry.mouseEnabled = false;
}

void ScrollList::updateItemSize(IScrollListItem& row) {
    const int i = entryIndex(row);
    if (i < 0) return;
    Entry& entry = *_itemsList[std::size_t(i)];
    const double now = sizeAlong(row.display());
    if (now == entry.length) return;
    // From 50 to 80 an extent of 400 becomes 430. Size and length are then equal, so that a later
    // removal takes off what was counted here.
    setExtent(extent() - entry.size + now);
    entry.size = entry.length = now;
    // The row's own start does not change, only those after it.
    changedFrom(std::size_t(i) + 1);
    band();
    _drawMask();
    createScrollBar();
}

IScrollListItem* ScrollList::getListItemById(std::string_view id) const {
    const int i = getListItemIndex(id);
    return i < 0 ? nullptr : handOut(std::size_t(i));
}

int ScrollList::getListItemIndex(std::string_view id) const {
    // An id that the index finds is the first with it: the index holds the ids of one row only.
    const auto it = _byId.find(std::string(id));
    if (it != _byId.end() && it->second) {
        if (const int at = indexedAt(id); at >= 0) return at;
    }
    // An id that is shared or not indexed is looked for from the start, so the first row with it
    // is found; −1 means that none has it.
    for (std::size_t i = 0; i < _itemsList.size(); ++i)
        if (idAt(i) == id) return int(i);
    return -1;
}

IScrollListItem* ScrollList::getListItemAt(std::size_t index) const { return handOut(index); }

void ScrollList::setListItemAt(std::string_view id, int index) {
    const int from = getListItemIndex(id);
    if (from < 0) return;
    const std::size_t count = _itemsList.size();
    std::unique_ptr<Entry> moved = std::move(_itemsList[std::size_t(from)]);
    _itemsList.erase(_itemsList.begin() + from);
    // The target counts in the list without the moved row: A moved to 2 in A, B, C, D gives B, C,
    // A, D. A negative or too large index puts it at the end.
    std::size_t to = _itemsList.size();
    if (index >= 0 && std::size_t(index) < count) to = std::size_t(index);
    _itemsList.insert(_itemsList.begin() + std::ptrdiff_t(to), std::move(moved));
    changedFrom(std::min(std::size_t(from), to));
    band();
    _drawMask();
    createScrollBar();
}

void ScrollList::dropRow(Entry& entry) {
    entry.pressed.reset();
    entry.selected.reset();
    entry.fade.cancel();
    if (!entry.row) return;  // never made
    DisplayObject& node = entry.row->display();
    Tweener::get().killTweensOf(node);
    // Destroyed on a later turn: the row may be going from inside its own handler.
    if (entry.held)
        platform::runtime::Runtime::get().deleteLater(std::move(entry.held));
    else if (node.parent() == _list)
        platform::runtime::Runtime::get().deleteLater(_list->removeChild(node));
    // The node is only due for deletion, so the row can still be unloaded here.
    entry.row->unload();
}

bool ScrollList::removeListItemById(std::string_view id) {
    const int i = getListItemIndex(id);
    if (i < 0) return false;
    removeAt(std::size_t(i));
    return true;
}

void ScrollList::removeListItem(IScrollListItem& row) {
    const int i = entryIndex(row);
    if (i >= 0) removeAt(std::size_t(i));
}

void ScrollList::removeAt(std::size_t i) {
    std::unique_ptr<Entry> entry = std::move(_itemsList[i]);
    // Needs the row's id, so it comes before the row is dropped.
    forget(*entry);
    _itemsList.erase(_itemsList.begin() + std::ptrdiff_t(i));
    // _shown holds bare pointers, and band() below would read this one after the entry has left
    // the list.
    std::erase(_shown, entry.get());
    // The size recorded when the row came in, so that the extent stays the sum of the rows'.
    setExtent(extent() - entry->size);
    changedFrom(i);
    if (entry->row && _selectedItem == entry->row) _selectedItem = nullptr;
    dropRow(*entry);
    band();
    _drawMask();
    createScrollBar();
}

void ScrollList::removeListItems() {
    _isTouching = false;
    _scrollListWidth = _scrollListHeight = 0;
    std::vector<std::unique_ptr<Entry>> entries;
    // The entries are taken out first, so that whatever a row sets off while it goes finds the
    // list empty.
    entries.swap(_itemsList);
    _byId.clear();
    _shown.clear();
    _placedUpTo = 0;
    _selectedItem = nullptr;
    for (auto& entry : entries) {
        base::log::guard(channel(), "removeListItems", [&] { dropRow(*entry); });
    }
    // Takes away what else was put on the layer through list() too.
    if (_list)
        while (_list->numChildren() > 0)
            platform::runtime::Runtime::get().deleteLater(_list->removeChildAt(_list->numChildren() - 1));
    _drawMask();
    createScrollBar();
    // The layer keeps its position here; the ticks bring it back to 0, as for other content
    // shorter than the view.
    wake();
}

// Rows A, B, C, D with the ids C, A become C, A, B, D: rows not named follow in their old order,
// and unknown ids are skipped. Rows that share an id move together at its first mention.
void ScrollList::reorderList(const std::vector<std::string>& ids) {
    std::vector<std::unique_ptr<Entry>> ordered;
    ordered.reserve(_itemsList.size());
    std::vector<bool> taken(_itemsList.size(), false);
    std::unordered_multimap<std::string_view, std::size_t> byId;
    byId.reserve(_itemsList.size());
    for (std::size_t i = 0; i < _itemsList.size(); ++i) byId.emplace(idAt(i), i);
    for (const std::string& id : ids) {
        auto [from, to] = byId.equal_range(id);
        std::vector<std::size_t> found;
        for (; from != to; ++from) found.push_back(from->second);
        // The map promises no order among equal ids, so the list's own order is restored.
        std::sort(found.begin(), found.end());
        for (std::size_t i : found)
            if (!taken[i]) {
                taken[i] = true;
                ordered.push_back(std::move(_itemsList[i]));
            }
    }
    for (std::size_t i = 0; i < _itemsList.size(); ++i)
        if (!taken[i]) ordered.push_back(std::move(_itemsList[i]));
    _itemsList = std::move(ordered);
    changedFrom(0);
    band();
    _drawMask();
    createScrollBar();
}

void ScrollList::positionToSelection() {
    if (!_selectedItem) return;
    const int i = entryIndex(*_selectedItem);
    if (i < 0) return;
    place(std::size_t(i));
    const Entry& entry = *_itemsList[std::size_t(i)];
    // Moves no further than needed. In a view of 200 at position 0, a row at 250 of length 50 ends
    // at 300, so the position becomes −100. From −100, a row at 50 starts before the view, and the
    // position becomes −50.
    const double s = entry.at, l = entry.length, p = position(), V = viewLength();
    if (s + l > std::abs(p) + V)
        setPosition(V - s - l);
    else if (p < 0 && s < -p)
        setPosition(-s);
    band();
    wake();
}

void ScrollList::addItemWidth(std::uint32_t width) {
    // Widens the horizontal extent without a row behind it; removeItemWidth() has to take off the
    // same amount.
    _scrollListWidth += width;
    _drawMask();
    createScrollBar();
    wake();
}

void ScrollList::removeItemWidth(std::uint32_t width) {
    _scrollListWidth -= width;
    _drawMask();
    createScrollBar();
    wake();
}

// --- touch ---

void ScrollList::follow(bool on) {
    _moves.reset();
    _release.reset();
    _pressed = false;
    platform::display::Stage* s = stage();
    if (!on || !s) return;
    // Heard on the stage, so that a drag goes on outside the list and its release is not missed
    // there.
    _moves = s->subscribe(MouseEvent::MOUSE_MOVE, [this](MouseEvent& e) { moveHandler(e); });
    _release = s->subscribe(MouseEvent::MOUSE_UP, [this](MouseEvent& e) { releaseHandler(e); });
    _pressed = true;
}

void ScrollList::pressHandler(MouseEvent& event) {
    // A press while one is already being followed would reset the start of the drag.
    if (_pressed || _unloaded) return;
    const Point local = event.pointIn(*this);
    if (_listMask && local.x < _listMask->x()) return;
    follow(true);
    wake();
    // The finger holds the content: a slide to the end stops where it is.
    _slide.cancel();
    _inertia = 0;
    _first = _last = local;
    _listStart = position();
    const double V = viewLength(), E = extent();
    // The limits are offsets from where the drag began. With a view of 200, an extent of 800 and a
    // start at −100 they are −500 and 100. Content of 100 starting at 0 has both at 0.
    _min = std::min(-_listStart, V - E - _listStart);
    _max = -_listStart;
}

void ScrollList::moveHandler(MouseEvent& event) {
    const Point local = event.pointIn(*this);
    const double before = position();
    _total = local - _first;
    double offset = along(_total);
    // Until the threshold is passed the content stays still, and the release then leaves no
    // inertia. Once set, the flag holds until the release, even if the finger comes back.
    if (std::abs(offset) > kStyle.dragThreshold) _isTouching = true;
    if (_isTouching) {
        _diff = along(local) - along(_last);
        _last = local;
        // Past a limit the content follows by the square root of the excess: with a limit of 100,
        // an offset of 125 becomes 105.
        if (offset < _min)
            offset = _min - std::sqrt(_min - offset);
        else if (offset > _max)
            offset = _max + std::sqrt(offset - _max);
        setPosition(_listStart + offset);
    }
    // Reported only when the position rounds to another whole pixel.
    if (hasEventListener(ScrollListEvent::SCROLLING) && std::round(position()) != std::round(before)) {
        ScrollListEvent scrolling(ScrollListEvent::SCROLLING);
        (void)fire(scrolling);
    }
}

void ScrollList::releaseHandler(MouseEvent&) {
    follow(false);
    if (!_isTouching) return;
    _isTouching = false;
    // The last step of the drag becomes the distance of the first gliding tick.
    _inertia = _diff;
}

// --- tick ---

void ScrollList::_tick() {
    const double before = position();
    // At rest nothing would change until a press, a row operation or a move of the content
    // layer, each of which wakes the list.
    if (!_pressed && !_isTouching && _inertia == 0 && _barSteps == 0 && before == _tickedAt && !_slide.active() && !_stirred) {
        const double V = viewLength(), E = extent();
        // Rest also needs the content within its limits: between view minus extent and 0, or
        // exactly at 0 when it is shorter than the view.
        if (before <= 0 && (E >= V ? before >= V - E : before >= 0)) {
            _listTimer->stop();
            return;
        }
    }
    // During a drag moveHandler() sets the position, and the tick only brings the bar up.
    if (_isTouching) {
        barUp();
        placeBar();
    } else {
        const double V = viewLength(), E = extent();
        double p = before;
        if (p > 0) {
            // Beyond an end there is no gliding. The distance is scaled at each tick, and its last
            // pixel is dropped so that the position lands on 0.
            _inertia = 0;
            p *= kStyle.startReturn;
            if (p < 1) p = 0;
        } else if (E >= V && p < V - E) {
            _inertia = 0;
            // What is missing at the end: at −640 with the limit at −600 the gap is 40. A part of
            // it is made up at each tick, and the last pixel in one step.
            double gap = V - E - p;
            if (gap > 1) gap *= vertical() ? kStyle.endReturnVertical : kStyle.endReturnHorizontal;
            p += gap;
        } else if (E < V && p < 0) {
            _inertia = 0;
            p *= kStyle.shortReturn;
            if (p > -1) p = 0;
        }
        // Steps of a pixel or less are cut to 0, because decay alone would leave a remainder that
        // keeps the timer running.
        if (std::abs(_inertia) > 1) {
            p += _inertia;
            _inertia *= kStyle.inertiaDecay;
        } else {
            _inertia = 0;
        }
        setPosition(p);
        if (_inertia != 0) {
            barUp();
            placeBar();
        } else {
            barDown();
        }
        if (hasEventListener(ScrollListEvent::SCROLL) && std::round(p) != std::round(before)) {
            ScrollListEvent scroll(ScrollListEvent::SCROLL);
            // A listener may have unloaded the list, so the rest of the tick is given up.
            if (!fire(scroll) || _unloaded) return;
        }
    }
    // The next tick compares with this, and so notices a move made between the two.
    _tickedAt = position();
    _stirred = false;
    _updateItemsVisibility();
}

void ScrollList::_updateItemsVisibility() {
    if (!_listMask || _itemsList.empty()) return;
    // Brings _shown up to date first; the rows in it are built and on the layer, as the loop
    // needs.
    band();
    const DisplayObject& space = top();
    const platform::display::Rectangle view = _listMask->getBounds(space);
    // The rows' boxes in the space of the top of the tree, as getBounds() gives them, with the way
    // up from the content layer worked out once for all of them.
    const auto fromTop = space.concatenatedMatrix().inverted();
    const platform::display::Matrix toTop = fromTop ? *fromTop * _list->concatenatedMatrix() : platform::display::Matrix{};
    for (Entry* shown : _shown) {
        Entry& entry = *shown;
        DisplayObject& node = entry.row->display();
        const auto box = node.boundsUnder(toTop * node.matrix(), true);
        const bool inView = box && box->intersects(view);
        // Only a change of state goes on, so a fade already running is not started again at each
        // tick.
        if (node.visible() == inView) continue;
        Tweener::get().killTweensOf(node);
        entry.fade.cancel();
        node.setVisible(inView);
        if (inView && _useFadeIn) {
            node.setAlpha(0);
            entry.fade = NodeTween::to(node, kStyle.fadeInSeconds, {{"alpha", 1}});
        }
    }
}

void ScrollList::unload() {
    if (_unloaded) return;
    removeListItems();
    _unloaded = true;
    follow(false);
    _isTouching = false;
    _slide.cancel();
    // Stopped after removeListItems(), which wakes the timer.
    if (_listTimer) {
        _listTimer->stop();
        _listTimer.reset();
    }
    _lifetime.release();
    auto takeOff = [this](auto*& part) {
        if (part && part->parent() == this) platform::runtime::Runtime::get().deleteLater(removeChild(*part));
        // Position, mask and bar methods test these pointers, so a later call finds null and
        // leaves the part alone.
        part = nullptr;
    };
    takeOff(_scrollBar);
    takeOff(_list);
    takeOff(_listMask);
    if (!unloadChildren(*this)) return;
    events::Events::removeAllListeners(this);
}

}  // namespace base::ui::mobile::lists
