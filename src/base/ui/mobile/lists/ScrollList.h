#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/geom/Size.h"
#include "base/ui/UISprite.h"
#include "base/ui/Unloadable.h"
#include "base/ui/mobile/lists/IScrollListItem.h"
#include "base/ui/mobile/lists/ScrollListStyle.h"
#include "platform/display/Point.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Subscription.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Timer.h"

namespace base::ui::mobile::lists {

// The touch list: a view over a stack of rows that the finger drags along one axis (top to
// bottom, or left to right), with inertia after the release, a square-root rubber band past
// either end and an eased return into range, all driven by one tick every 33 ms from
// construction to unload(). A thin bar shows while the content moves and fades out after; a tap
// is relayed only while the bar is fully faded, so a tap that ends a scroll is swallowed. Each
// tick hides the rows whose box on the stage leaves the view and shows (fading in) those that
// come back.
//
// The owner makes each row and adds it; the list never makes, recycles or takes off a row for
// being out of view. Row i has index i, rows follow each other from 0 along the axis, and the
// extent is the sum of the sizes recorded when they were added (apart from what addItemWidth()
// and removeItemWidth() declare).
//
// Children, back to front: the background (so that presses on empty parts reach the list), the
// mask, the content layer (`list`, whose y or x is the scroll position: 0 at the start, negative
// towards the end) and the bar. Nothing is scaled by the device's density.
class ScrollList : public platform::display::Sprite, public Unloadable {
public:
    enum class Direction { Vertical, Horizontal };

    static constexpr ScrollListStyle kStyle{};

    ScrollList(double width, double height, Direction direction = Direction::Vertical, bool inverted = false);
    ~ScrollList() override;

    [[nodiscard]] Direction direction() const { return _direction; }
    [[nodiscard]] bool inverted() const { return _inverted; }
    [[nodiscard]] bool vertical() const { return _direction == Direction::Vertical; }
    // None once unloaded.
    [[nodiscard]] platform::display::Shape* listMask() const { return _listMask; }
    [[nodiscard]] platform::display::Sprite* list() const { return _list; }
    [[nodiscard]] platform::display::Shape* scrollBar() const { return _scrollBar; }
    [[nodiscard]] UISprite* background() const { return _background; }
    [[nodiscard]] double listWidth() const { return _listWidth; }
    [[nodiscard]] double listHeight() const { return _listHeight; }
    [[nodiscard]] double scrollAreaWidth() const { return _scrollAreaWidth; }
    [[nodiscard]] double scrollAreaHeight() const { return _scrollAreaHeight; }
    // The extents along each axis.
    [[nodiscard]] double scrollListWidth() const { return _scrollListWidth; }
    [[nodiscard]] double scrollListHeight() const { return _scrollListHeight; }
    // The displayed height of the content layer, every row in it.
    [[nodiscard]] double contentHeight() const;
    [[nodiscard]] std::size_t length() const { return _itemsList.size(); }
    [[nodiscard]] IScrollListItem* selectedItem() const { return _selectedItem; }
    [[nodiscard]] double scrollRatio() const { return kStyle.dragThreshold; }
    [[nodiscard]] bool isTouching() const { return _isTouching; }
    // The velocity along the axis, in pixels a tick.
    [[nodiscard]] double inertia() const { return _inertia; }
    // The content position along the axis.
    [[nodiscard]] double position() const;
    [[nodiscard]] bool useFadeIn() const { return _useFadeIn; }
    void setUseFadeIn(bool on) { _useFadeIn = on; }

    // A new view size; the content position stays.
    void resize(double width, double height);

    // Adds the row at the end, or inserts it at `index` (from 0 to one before the last). The
    // extent grows by `itemSize`, else by the row's displayed size. With `mouseEnabled` the list
    // relays the row's item events. With `scroll`, outside a drag, content longer than the view
    // slides to its end.
    template <class T>
        requires(std::is_base_of_v<platform::display::DisplayObject, T> && std::is_base_of_v<IScrollListItem, T>)
    T& addListItem(std::unique_ptr<T> row, bool mouseEnabled = false, std::optional<geom::Size> itemSize = std::nullopt,
                   bool scroll = true, int index = -1) {
        T& added = *row;
        IScrollListItem& item = added;
        insertRow(std::unique_ptr<platform::display::DisplayObject>(row.release()), item, mouseEnabled,
                  std::move(itemSize), scroll, index);
        return added;
    }
    // Moves the row with that id to `index`, or to the end (−1 or beyond the last); every row is
    // placed again. Nothing happens for an id no row has.
    void setListItemAt(std::string_view id, int index = -1);
    [[nodiscard]] IScrollListItem* getListItemById(std::string_view id) const;
    [[nodiscard]] int getListItemIndex(std::string_view id) const;
    [[nodiscard]] IScrollListItem* getListItemAt(std::size_t index) const;
    // Starts or stops relaying a listed row's item events.
    void enableMouse(IScrollListItem& row);
    void disableMouse(IScrollListItem& row);
    // True when a row had the id.
    bool removeListItemById(std::string_view id);
    // Takes the row off and unloads it; the rows after it close the gap. A row not listed is
    // ignored.
    void removeListItem(IScrollListItem& row);
    // Every row, unloaded in order (a row whose unload fails is logged and the next follows). The
    // content position stays; the tick brings it back into range.
    void removeListItems();
    // Stacks the rows with the ids given first, in that order, then the others in the order they
    // had; the entries and their indices follow.
    void reorderList(const std::vector<std::string>& ids);
    // Scrolls the selected row into view, at once.
    void positionToSelection();
    // What a horizontal owner that lays out its own content inside one row declares of its width.
    void addItemWidth(std::uint32_t width);
    void removeItemWidth(std::uint32_t width);

    // Removes every row, stops the tick and any press under way, takes its parts off, unloads what
    // remains of its children and removes the listeners recorded for it.
    void unload() override;
    [[nodiscard]] bool unloaded() const override { return _unloaded; }

protected:
    virtual void _tick();
    virtual void _updateItemsVisibility();
    virtual void _drawMask();
    virtual void createScrollBar();

private:
    struct Entry {
        IScrollListItem* row = nullptr;
        bool mouseEnabled = false;
        // The size along the axis as recorded when the row was added.
        double size = 0;
        platform::events::Subscription pressed;
        platform::events::Subscription selected;
        platform::runtime::Handle fade;
    };

    void insertRow(std::unique_ptr<platform::display::DisplayObject> node, IScrollListItem& row, bool mouseEnabled,
                   std::optional<geom::Size> itemSize, bool scroll, int index);
    void creatList();
    void drawBackground();
    [[nodiscard]] int entryIndex(const IScrollListItem& row) const;
    void relay(Entry& entry);
    void itemPressed(IScrollListItem& row);
    void itemSelected(IScrollListItem& row);
    // Places the rows from `from` on, each right after the one before it (the first at 0).
    void stackFrom(std::size_t from);
    [[nodiscard]] double along(const platform::display::DisplayObject& node) const;
    void setAlong(platform::display::DisplayObject& node, double value) const;
    [[nodiscard]] double sizeAlong(const platform::display::DisplayObject& node) const;
    [[nodiscard]] double along(platform::display::Point p) const { return vertical() ? p.y : p.x; }
    void setPosition(double value);
    [[nodiscard]] double viewLength() const { return vertical() ? _listHeight : _listWidth; }
    [[nodiscard]] double extent() const { return vertical() ? _scrollListHeight : _scrollListWidth; }
    void setExtent(double value);
    // The bar a step more or less opaque, and placed for the content position.
    void barUp();
    void barDown();
    void placeBar();
    void pressHandler(platform::input::MouseEvent& event);
    void moveHandler(platform::input::MouseEvent& event);
    void releaseHandler(platform::input::MouseEvent& event);
    void follow(bool on);
    void dropRow(platform::display::DisplayObject& node, IScrollListItem& row);

    Direction _direction;
    bool _inverted;
    bool _useFadeIn = true;
    bool _unloaded = false;
    double _listWidth, _listHeight;
    double _scrollAreaWidth, _scrollAreaHeight;
    double _scrollListWidth = 0, _scrollListHeight = 0;
    UISprite* _background = nullptr;
    platform::display::Shape* _listMask = nullptr;
    platform::display::Sprite* _list = nullptr;
    platform::display::Shape* _scrollBar = nullptr;
    // The bar's opacity in steps, so that it comes back to exactly 0.
    int _barSteps = 0;

    // The gesture, along the axis: pointer at the press, at the last dragging move and its last
    // sample; content at the press; velocity; bounds of the drag offset; the offset itself.
    platform::display::Point _first, _last, _total;
    double _diff = 0;
    double _listStart = 0;
    double _inertia = 0;
    double _min = 0, _max = 0;
    bool _pressed = false;
    bool _isTouching = false;

    IScrollListItem* _selectedItem = nullptr;
    std::vector<Entry> _itemsList;
    std::unique_ptr<platform::runtime::Timer> _listTimer;
    platform::runtime::Handle _slide;
    platform::events::Subscription _moves;
    platform::events::Subscription _release;
    platform::events::Lifetime _lifetime;
};

}  // namespace base::ui::mobile::lists
