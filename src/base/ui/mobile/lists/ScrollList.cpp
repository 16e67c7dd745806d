#include "base/ui/mobile/lists/ScrollList.h"

#include <algorithm>
#include <cmath>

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
    createScrollBar();
}

ScrollList::~ScrollList() = default;

void ScrollList::drawBackground() {
    if (!_background) return;
    auto& g = _background->graphics();
    g.clear();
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

double ScrollList::contentHeight() const { return _list ? _list->height() : 0; }

double ScrollList::along(const DisplayObject& node) const { return vertical() ? node.y() : node.x(); }

void ScrollList::setAlong(DisplayObject& node, double value) const {
    if (vertical())
        node.setY(value);
    else
        node.setX(value);
}

double ScrollList::sizeAlong(const DisplayObject& node) const { return vertical() ? node.height() : node.width(); }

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

void ScrollList::resize(double width, double height) {
    _listWidth = _scrollAreaWidth = width;
    _listHeight = _scrollAreaHeight = height;
    drawBackground();
    _drawMask();
    createScrollBar();
}

void ScrollList::_drawMask() {
    if (!_listMask) return;
    const double w = vertical() || _scrollListWidth > _listWidth ? _listWidth : _scrollListWidth;
    auto& g = _listMask->graphics();
    g.clear();
    g.beginFill(0x000000);
    g.drawRect(0, 0, w, _listHeight);
    g.endFill();
    _listMask->setX(_listWidth - w);
    if (_list) _list->setMask(_listMask);
}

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
    for (std::size_t i = 0; i < _itemsList.size(); ++i)
        if (_itemsList[i].row == &row) return int(i);
    return -1;
}

void ScrollList::stackFrom(std::size_t from) {
    for (std::size_t i = from; i < _itemsList.size(); ++i) {
        DisplayObject& node = _itemsList[i].row->display();
        const double at = i == 0 ? 0 : along(_itemsList[i - 1].row->display()) + sizeAlong(_itemsList[i - 1].row->display());
        setAlong(node, at);
        _itemsList[i].row->setIndex(int(i));
    }
}

void ScrollList::insertRow(std::unique_ptr<DisplayObject> node, IScrollListItem& row, bool mouseEnabled,
                           std::optional<geom::Size> itemSize, bool scroll, int index) {
    row.setList(this);
    const double size = itemSize ? (vertical() ? itemSize->height() : itemSize->width()) : sizeAlong(*node);
    Entry entry;
    entry.row = &row;
    entry.mouseEnabled = mouseEnabled;
    entry.size = size;
    if (mouseEnabled) relay(entry);
    if (index >= 0 && std::size_t(index) < _itemsList.size()) {
        _itemsList.insert(_itemsList.begin() + index, std::move(entry));
        stackFrom(std::size_t(index));
    } else {
        _itemsList.push_back(std::move(entry));
        row.setIndex(int(_itemsList.size()) - 1);
        setAlong(*node, extent());
    }
    setExtent(extent() + size);
    _list->addChild(std::move(node));
    _drawMask();
    // Slides along the list's own axis to the end of the whole extent.
    const double area = vertical() ? _scrollAreaHeight : _scrollAreaWidth;
    if (!_isTouching && scroll && extent() > area)
        _slide = NodeTween::to(*_list, kStyle.slideToEndSeconds, {{vertical() ? "y" : "x", area - extent()}});
    createScrollBar();
}

void ScrollList::relay(Entry& entry) {
    IScrollListItem* row = entry.row;
    entry.pressed = row->display().subscribe(ScrollListItemEvent::ITEM_PRESS, [this, row] { itemPressed(*row); });
    entry.selected = row->display().subscribe(ScrollListItemEvent::ITEM_SELECTED, [this, row] { itemSelected(*row); });
    entry.mouseEnabled = true;
}

void ScrollList::itemPressed(IScrollListItem& row) {
    if (_selectedItem) _selectedItem->unselectItem();
    _selectedItem = &row;
    if (_barSteps != 0) return;
    ScrollListItemEvent relayed(ScrollListItemEvent::ITEM_PRESS, &row);
    (void)fire(relayed);
}

void ScrollList::itemSelected(IScrollListItem& row) {
    _selectedItem = &row;
    if (_barSteps == 0) {
        row.unselectItem();
        ScrollListItemEvent relayed(ScrollListItemEvent::ITEM_SELECTED, &row);
        if (!fire(relayed)) return;
    }
    positionToSelection();
}

void ScrollList::enableMouse(IScrollListItem& row) {
    const int i = entryIndex(row);
    if (i < 0 || _itemsList[std::size_t(i)].mouseEnabled) return;
    relay(_itemsList[std::size_t(i)]);
}

void ScrollList::disableMouse(IScrollListItem& row) {
    const int i = entryIndex(row);
    if (i < 0) return;
    Entry& entry = _itemsList[std::size_t(i)];
    entry.pressed.reset();
    entry.selected.reset();
    entry.mouseEnabled = false;
}

IScrollListItem* ScrollList::getListItemById(std::string_view id) const {
    const int i = getListItemIndex(id);
    return i < 0 ? nullptr : _itemsList[std::size_t(i)].row;
}

int ScrollList::getListItemIndex(std::string_view id) const {
    for (std::size_t i = 0; i < _itemsList.size(); ++i)
        if (_itemsList[i].row->id() == id) return int(i);
    return -1;
}

IScrollListItem* ScrollList::getListItemAt(std::size_t index) const {
    return index < _itemsList.size() ? _itemsList[index].row : nullptr;
}

void ScrollList::setListItemAt(std::string_view id, int index) {
    const int from = getListItemIndex(id);
    if (from < 0) return;
    const std::size_t count = _itemsList.size();
    Entry moved = std::move(_itemsList[std::size_t(from)]);
    _itemsList.erase(_itemsList.begin() + from);
    if (index >= 0 && std::size_t(index) < count)
        _itemsList.insert(_itemsList.begin() + index, std::move(moved));
    else
        _itemsList.push_back(std::move(moved));
    stackFrom(0);
    _drawMask();
    createScrollBar();
}

void ScrollList::dropRow(DisplayObject& node, IScrollListItem& row) {
    Tweener::get().killTweensOf(node);
    // Destroyed on a later turn: the row may be going from inside its own handler.
    if (node.parent() == _list) platform::runtime::Runtime::get().deleteLater(_list->removeChild(node));
    row.unload();
}

bool ScrollList::removeListItemById(std::string_view id) {
    IScrollListItem* row = getListItemById(id);
    if (!row) return false;
    removeListItem(*row);
    return true;
}

void ScrollList::removeListItem(IScrollListItem& row) {
    const int i = entryIndex(row);
    if (i < 0) return;
    const double size = _itemsList[std::size_t(i)].size;
    _itemsList.erase(_itemsList.begin() + i);
    for (std::size_t k = std::size_t(i); k < _itemsList.size(); ++k) _itemsList[k].row->setIndex(int(k));
    // The size recorded when the row came in, so that the extent stays the sum of the rows'.
    setExtent(extent() - size);
    if (std::size_t(i) < _itemsList.size()) stackFrom(std::size_t(i));
    if (_selectedItem == &row) _selectedItem = nullptr;
    dropRow(row.display(), row);
    _drawMask();
    createScrollBar();
}

void ScrollList::removeListItems() {
    _isTouching = false;
    _scrollListWidth = _scrollListHeight = 0;
    std::vector<Entry> entries;
    entries.swap(_itemsList);
    _selectedItem = nullptr;
    for (Entry& entry : entries) {
        entry.pressed.reset();
        entry.selected.reset();
        entry.fade.cancel();
        base::log::guard(channel(), "removeListItems", [&] {
            dropRow(entry.row->display(), *entry.row);
        });
    }
    if (_list)
        while (_list->numChildren() > 0)
            platform::runtime::Runtime::get().deleteLater(_list->removeChildAt(_list->numChildren() - 1));
    _drawMask();
    createScrollBar();
}

void ScrollList::reorderList(const std::vector<std::string>& ids) {
    std::vector<Entry> ordered;
    ordered.reserve(_itemsList.size());
    std::vector<bool> taken(_itemsList.size(), false);
    for (const std::string& id : ids)
        for (std::size_t i = 0; i < _itemsList.size(); ++i)
            if (!taken[i] && _itemsList[i].row->id() == id) {
                taken[i] = true;
                ordered.push_back(std::move(_itemsList[i]));
            }
    for (std::size_t i = 0; i < _itemsList.size(); ++i)
        if (!taken[i]) ordered.push_back(std::move(_itemsList[i]));
    _itemsList = std::move(ordered);
    stackFrom(0);
    _drawMask();
    createScrollBar();
}

void ScrollList::positionToSelection() {
    if (!_selectedItem) return;
    const DisplayObject& node = _selectedItem->display();
    const double s = along(node), l = sizeAlong(node), p = position(), V = viewLength();
    if (s + l > std::abs(p) + V)
        setPosition(V - s - l);
    else if (p < 0 && s < -p)
        setPosition(-s);
}

void ScrollList::addItemWidth(std::uint32_t width) {
    _scrollListWidth += width;
    _drawMask();
    createScrollBar();
}

void ScrollList::removeItemWidth(std::uint32_t width) {
    _scrollListWidth -= width;
    _drawMask();
    createScrollBar();
}

// --- touch ---

void ScrollList::follow(bool on) {
    _moves.reset();
    _release.reset();
    _pressed = false;
    platform::display::Stage* s = stage();
    if (!on || !s) return;
    _moves = s->subscribe(MouseEvent::MOUSE_MOVE, [this](MouseEvent& e) { moveHandler(e); });
    _release = s->subscribe(MouseEvent::MOUSE_UP, [this](MouseEvent& e) { releaseHandler(e); });
    _pressed = true;
}

void ScrollList::pressHandler(MouseEvent& event) {
    if (_pressed || _unloaded) return;
    const Point local = event.pointIn(*this);
    if (_listMask && local.x < _listMask->x()) return;
    follow(true);
    // The finger holds the content: a slide to the end stops where it is.
    _slide.cancel();
    _inertia = 0;
    _first = _last = local;
    _listStart = position();
    const double V = viewLength(), E = extent();
    _min = std::min(-_listStart, V - E - _listStart);
    _max = -_listStart;
}

void ScrollList::moveHandler(MouseEvent& event) {
    const Point local = event.pointIn(*this);
    const double before = position();
    _total = local - _first;
    double offset = along(_total);
    if (std::abs(offset) > kStyle.dragThreshold) _isTouching = true;
    if (_isTouching) {
        _diff = along(local) - along(_last);
        _last = local;
        if (offset < _min)
            offset = _min - std::sqrt(_min - offset);
        else if (offset > _max)
            offset = _max + std::sqrt(offset - _max);
        setPosition(_listStart + offset);
    }
    if (hasEventListener(ScrollListEvent::SCROLLING) && std::round(position()) != std::round(before)) {
        ScrollListEvent scrolling(ScrollListEvent::SCROLLING);
        (void)fire(scrolling);
    }
}

void ScrollList::releaseHandler(MouseEvent&) {
    follow(false);
    if (!_isTouching) return;
    _isTouching = false;
    _inertia = _diff;
}

// --- tick ---

void ScrollList::_tick() {
    const double before = position();
    if (_isTouching) {
        barUp();
        placeBar();
    } else {
        const double V = viewLength(), E = extent();
        double p = before;
        if (p > 0) {
            _inertia = 0;
            p *= kStyle.startReturn;
            if (p < 1) p = 0;
        } else if (E >= V && p < V - E) {
            _inertia = 0;
            double gap = V - E - p;
            if (gap > 1) gap *= vertical() ? kStyle.endReturnVertical : kStyle.endReturnHorizontal;
            p += gap;
        } else if (E < V && p < 0) {
            _inertia = 0;
            p *= kStyle.shortReturn;
            if (p > -1) p = 0;
        }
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
            if (!fire(scroll) || _unloaded) return;
        }
    }
    _updateItemsVisibility();
}

void ScrollList::_updateItemsVisibility() {
    if (!_listMask || _itemsList.empty()) return;
    const DisplayObject& space = top();
    const platform::display::Rectangle view = _listMask->getBounds(space);
    // The rows' boxes in the space of the top of the tree, as getBounds() gives them, with the way
    // up from the content layer worked out once for all of them.
    const auto fromTop = space.concatenatedMatrix().inverted();
    const platform::display::Matrix toTop = fromTop ? *fromTop * _list->concatenatedMatrix() : platform::display::Matrix{};
    for (Entry& entry : _itemsList) {
        DisplayObject& node = entry.row->display();
        const auto box = node.boundsUnder(toTop * node.matrix(), true);
        const bool inView = box && box->intersects(view);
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
    if (_listTimer) {
        _listTimer->stop();
        _listTimer.reset();
    }
    _lifetime.release();
    auto takeOff = [this](auto*& part) {
        if (part && part->parent() == this) platform::runtime::Runtime::get().deleteLater(removeChild(*part));
        part = nullptr;
    };
    takeOff(_scrollBar);
    takeOff(_list);
    takeOff(_listMask);
    events::Events::removeAllListeners(this);
}

}  // namespace base::ui::mobile::lists
