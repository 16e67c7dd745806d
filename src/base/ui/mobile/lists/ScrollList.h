#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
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
// either end and an eased return into range, driven by a tick every 33 ms while anything moves.
// A thin bar shows while the content moves and fades out after; a tap is relayed only while the
// bar is fully faded, so a tap that ends a scroll is swallowed. At rest (nothing moving, the bar
// faded) the tick stops; a press, a row operation, a resize or a call of list() starts it again.
//
// Rows are virtual: only those within one view's length of the view (the band) are children of
// the content layer; the others are held off the display, hidden. Each tick hides the rows of the
// band whose box on the stage leaves the view and shows (fading in) those that come back. A row
// is placed, numbered and given its box only while it is in the band or handed out by a look-up,
// so that changes in the middle of a long list cost what the band holds. A row's size along the
// axis is measured once, when it is added (updateItemSize() measures it again).
//
// The owner makes each row and adds it, or gives the list a maker and the row's size
// (addLazyListItem): the list then makes the row the first time it comes near the view or is
// looked up, and keeps it. The list never recycles or takes off a row for being out of view.
// Row i has index i, rows follow each other from 0 along the axis, and the extent is the sum of
// the sizes recorded when they were added (apart from what addItemWidth() and removeItemWidth()
// declare).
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
    // The content layer. Its caller may move it: the list wakes to follow.
    [[nodiscard]] platform::display::Sprite* list() const;
    [[nodiscard]] platform::display::Shape* scrollBar() const { return _scrollBar; }
    [[nodiscard]] UISprite* background() const { return _background; }
    [[nodiscard]] double listWidth() const { return _listWidth; }
    [[nodiscard]] double listHeight() const { return _listHeight; }
    [[nodiscard]] double scrollAreaWidth() const { return _scrollAreaWidth; }
    [[nodiscard]] double scrollAreaHeight() const { return _scrollAreaHeight; }
    // The extents along each axis.
    [[nodiscard]] double scrollListWidth() const { return _scrollListWidth; }
    [[nodiscard]] double scrollListHeight() const { return _scrollListHeight; }
    // The displayed length of every row along the axis, stacked.
    [[nodiscard]] double contentHeight() const;
    [[nodiscard]] std::size_t length() const { return _itemsList.size(); }
    // Whether the tick runs (it stops at rest).
    [[nodiscard]] bool ticking() const;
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
    // A row made by `make` only when it first comes near the view or is looked up; `size` is its
    // length along the axis, which the made row is expected to have.
    template <class T>
        requires(std::is_base_of_v<platform::display::DisplayObject, T> && std::is_base_of_v<IScrollListItem, T>)
    void addLazyListItem(std::string id, double size, std::function<std::unique_ptr<T>()> make,
                         bool mouseEnabled = false, bool scroll = true, int index = -1) {
        insertLazy(std::move(id), size,
                   [make = std::move(make)]() -> Made {
                       std::unique_ptr<T> row = make();
                       IScrollListItem* item = row.get();
                       return {std::unique_ptr<platform::display::DisplayObject>(row.release()), item};
                   },
                   mouseEnabled, scroll, index);
    }
    // The id of row `index` without making it; empty beyond the last.
    [[nodiscard]] std::string_view idAt(std::size_t index) const;
    // Whether row `index` is made (a lazy row that never came near the view is not).
    [[nodiscard]] bool isMade(std::size_t index) const;
    // Told by a listed row whose id changed, for the look-ups by id.
    void idChanged(std::string_view was, IScrollListItem& row);
    // Measures a listed row's size along the axis again: the rows after it move and the extent
    // follows the difference.
    void updateItemSize(IScrollListItem& row);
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
    struct Made {
        std::unique_ptr<platform::display::DisplayObject> node;
        IScrollListItem* row = nullptr;
    };
    struct Entry {
        IScrollListItem* row = nullptr;  // none until a lazy row is made
        std::function<Made()> make;
        std::string id;                  // of a lazy row until it is made
        // The row's node while it is off the content layer.
        std::unique_ptr<platform::display::DisplayObject> held;
        bool mouseEnabled = false;
        // The size along the axis as recorded when the row was added (the extent's share), and
        // the one it is stacked by.
        double size = 0;
        double length = 0;
        // Its start along the axis and its index, valid below _placedUpTo.
        double at = 0;
        std::size_t pos = 0;
        // The band pass that last found it in the band.
        std::uint64_t band = 0;
        platform::events::Subscription pressed;
        platform::events::Subscription selected;
        platform::runtime::Handle fade;
    };

    void insertRow(std::unique_ptr<platform::display::DisplayObject> node, IScrollListItem& row, bool mouseEnabled,
                   std::optional<geom::Size> itemSize, bool scroll, int index);
    void insertLazy(std::string id, double size, std::function<Made()> make, bool mouseEnabled, bool scroll, int index);
    void insertEntry(std::unique_ptr<Entry> entry, bool scroll, int index);
    // Makes a lazy row; the row is then held off the content layer until the band takes it.
    Entry& made(std::size_t index) const;
    // The row of `index`, made, numbered and placed.
    IScrollListItem* handOut(std::size_t index) const;
    // Brings the starts up to date through `index`.
    void place(std::size_t index) const;
    void changedFrom(std::size_t index);
    // Puts the rows of the band on the content layer, in place and numbered, and takes the others
    // off (hidden).
    void band();
    void attach(Entry& entry) const;
    void detach(Entry& entry);
    void wake() const;
    [[nodiscard]] std::size_t firstEndingAfter(double along) const;
    // The index of an entry known by id, checked against the id it has now (a row may change
    // its id); -1 when the look-up must go through the rows.
    [[nodiscard]] int indexedAt(std::string_view id) const;
    void forget(const Entry& entry);
    void creatList();
    void drawBackground();
    [[nodiscard]] int entryIndex(const IScrollListItem& row) const;
    void relay(Entry& entry);
    void itemPressed(IScrollListItem& row);
    void itemSelected(IScrollListItem& row);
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
    void dropRow(Entry& entry);
    void removeAt(std::size_t index);

    Direction _direction;
    bool _inverted;
    bool _useFadeIn = true;
    bool _unloaded = false;
    double _listWidth, _listHeight;
    double _scrollAreaWidth, _scrollAreaHeight;
    double _scrollListWidth = 0, _scrollListHeight = 0;
    UISprite* _background = nullptr;
    platform::display::Shape* _listMask = nullptr;
    std::optional<geom::Size> _maskDrawn;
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
    // Entries are held by pointer so that an insertion moves pointers only. Look-ups make and
    // place rows, hence mutable.
    mutable std::vector<std::unique_ptr<Entry>> _itemsList;
    mutable std::size_t _placedUpTo = 0;
    // The entry of each id as it was added; none for an id that more than one row had.
    std::unordered_map<std::string, Entry*> _byId;
    // The rows on the content layer.
    std::vector<Entry*> _shown;
    std::uint64_t _bandPass = 0;
    // The position the last tick left, to tell a list at rest.
    double _tickedAt = 0;
    // Something changed since the last full tick.
    mutable bool _stirred = true;
    std::unique_ptr<platform::runtime::Timer> _listTimer;
    platform::runtime::Handle _slide;
    platform::events::Subscription _moves;
    platform::events::Subscription _release;
    platform::events::Lifetime _lifetime;
};

}  // namespace base::ui::mobile::lists
