#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform::display {

// A node that owns an ordered list of children, the first drawn first (at the bottom).
// Misuse (a foreign child, an index out of range, a cycle) throws.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    // Takes ownership; the child goes on top, or at `index` (0 is the bottom).
    template <class T>
    T& addChild(std::unique_ptr<T> child) {
        T& ref = *child;
        insert(std::unique_ptr<DisplayObject>(std::move(child)), _children.size());
        return ref;
    }
    template <class T>
    T& addChildAt(std::unique_ptr<T> child, std::size_t index) {
        T& ref = *child;
        insert(std::unique_ptr<DisplayObject>(std::move(child)), index);
        return ref;
    }
    // Moves a node that another container (or this one) owns to the top of this one, or to `index`.
    DisplayObject& addChild(DisplayObject& owned);
    DisplayObject& addChildAt(DisplayObject& owned, std::size_t index);

    // Gives the child back to the caller; null when a listener of "removed" took it away first.
    std::unique_ptr<DisplayObject> removeChild(DisplayObject& child);
    std::unique_ptr<DisplayObject> removeChildAt(std::size_t index);
    // Removes and destroys every child.
    void removeChildren();

    [[nodiscard]] std::size_t numChildren() const { return _children.size(); }
    [[nodiscard]] DisplayObject& getChildAt(std::size_t index) const;
    [[nodiscard]] DisplayObject* getChildByName(std::string_view name) const;
    // The child's index; throws when it is not a child of this container.
    [[nodiscard]] std::size_t getChildIndex(const DisplayObject& child) const;
    void setChildIndex(DisplayObject& child, std::size_t index);
    void swapChildren(DisplayObject& a, DisplayObject& b);
    void swapChildrenAt(std::size_t a, std::size_t b);
    // True for this container itself and for any node below it.
    [[nodiscard]] bool contains(const DisplayObject& node) const;

    [[nodiscard]] const std::vector<std::unique_ptr<DisplayObject>>* childList() const override { return &_children; }

    [[nodiscard]] bool interactive() const override { return true; }
    // Off: the children are never targets; a point on any of them takes this container.
    [[nodiscard]] bool mouseChildren() const { return _mouseChildren; }
    void setMouseChildren(bool on) { _mouseChildren = on; }

private:
    void insert(std::unique_ptr<DisplayObject> child, std::size_t index);
    // Sends `type` to every node of the subtree that is still alive when its turn comes.
    static void broadcast(DisplayObject& root, std::string_view type);

    std::vector<std::unique_ptr<DisplayObject>> _children;
    bool _mouseChildren = true;
};

}  // namespace platform::display
