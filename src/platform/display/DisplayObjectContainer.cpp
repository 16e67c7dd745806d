#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/events/Event.h"

namespace platform::display {

namespace {
using events::Bubbles;
using events::Event;

void send(DisplayObject& node, std::string_view type, Bubbles bubbles) {
    Event e{std::string(type), bubbles};
    node.dispatchEvent(e);
}
}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children go first, without events, while their parent pointer is still valid.
    while (!_children.empty()) _children.pop_back();
}

void DisplayObjectContainer::broadcast(DisplayObject& root, std::string_view type) {
    std::vector<events::Weak<DisplayObject>> nodes;
    auto collect = [&nodes](auto& self, DisplayObject& n) -> void {
        nodes.emplace_back(&n);
        if (const auto* kids = n.childList())
            for (const auto& k : *kids) self(self, *k);
    };
    collect(collect, root);
    for (auto& node : nodes)
        if (node) send(*node, type, Bubbles::No);
}

void DisplayObjectContainer::insert(std::unique_ptr<DisplayObject> child, std::size_t index) {
    if (!child) throw std::invalid_argument("addChild: no child");
    if (child->isStage()) throw std::invalid_argument("addChild: a stage has no parent");
    if (child->parent()) throw std::invalid_argument("addChild: the child already has a parent");
    for (const DisplayObject* p = this; p; p = p->parent())
        if (p == child.get()) throw std::invalid_argument("addChild: a node cannot hold its ancestor");
    if (index > _children.size()) throw std::out_of_range("addChildAt: index out of range");
    DisplayObject& c = *child;
    c._parent = this;
    _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    // Its place changed, not its content: pixels it keeps with cacheAsBitmap stay good.
    c.placementChanged();
    const events::Weak<DisplayObject> added(&c);
    send(c, ADDED, Bubbles::Yes);
    if (added && c.stage()) broadcast(c, ADDED_TO_STAGE);
}

DisplayObject& DisplayObjectContainer::addChild(DisplayObject& owned) { return addChildAt(owned, numChildren()); }

DisplayObject& DisplayObjectContainer::addChildAt(DisplayObject& owned, std::size_t index) {
    DisplayObjectContainer* from = owned.parent();
    if (!from) throw std::invalid_argument("addChild: the node has no owner to take it from");
    for (const DisplayObject* p = this; p; p = p->parent())
        if (p == &owned) throw std::invalid_argument("addChild: a node cannot hold its ancestor");
    if (from == this) {
        setChildIndex(owned, std::min(index, _children.size() - 1));
        return owned;
    }
    if (index > _children.size()) throw std::out_of_range("addChildAt: index out of range");
    auto taken = from->removeChild(owned);
    if (!taken) throw std::runtime_error("addChild: the node was taken away while it was being moved");
    DisplayObject& ref = *taken;
    insert(std::move(taken), std::min(index, _children.size()));
    return ref;
}

std::unique_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject& child) {
    if (child.parent() != this) throw std::invalid_argument("removeChild: not a child of this container");
    const events::Weak<DisplayObject> removed(&child);
    const events::Weak<DisplayObjectContainer> self(this);
    // A listener of these events may move the child again: that inner removal sends nothing.
    if (!child._removing) {
        child._removing = true;
        send(child, REMOVED, Bubbles::Yes);
        if (removed && child.stage()) broadcast(child, REMOVED_FROM_STAGE);
        if (removed) child._removing = false;
    }
    // Listeners may have moved or destroyed the child, or this container.
    if (!removed || !self || child.parent() != this) return nullptr;
    // Where the child was drawn is drawn again, while the stage can still see it.
    child.placementChanged();
    auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == &child; });
    std::unique_ptr<DisplayObject> out = std::move(*it);
    _children.erase(it);
    out->_parent = nullptr;
    return out;
}

std::unique_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(std::size_t index) {
    return removeChild(getChildAt(index));
}

void DisplayObjectContainer::removeChildren() {
    const events::Weak<DisplayObjectContainer> self(this);
    while (self && !_children.empty()) removeChild(*_children.back());
}

DisplayObject& DisplayObjectContainer::getChildAt(std::size_t index) const {
    if (index >= _children.size()) throw std::out_of_range("getChildAt: index out of range");
    return *_children[index];
}

DisplayObject* DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& c : _children)
        if (c->name() == name) return c.get();
    return nullptr;
}

std::size_t DisplayObjectContainer::getChildIndex(const DisplayObject& child) const {
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == &child) return i;
    throw std::invalid_argument("getChildIndex: not a child of this container");
}

void DisplayObjectContainer::setChildIndex(DisplayObject& child, std::size_t index) {
    const std::size_t from = getChildIndex(child);
    if (index >= _children.size()) throw std::out_of_range("setChildIndex: index out of range");
    if (from == index) return;
    auto moving = std::move(_children[from]);
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(from));
    _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(moving));
    // Only where the child lies can the new order show.
    child.placementChanged();
}

void DisplayObjectContainer::swapChildren(DisplayObject& a, DisplayObject& b) {
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void DisplayObjectContainer::swapChildrenAt(std::size_t a, std::size_t b) {
    if (a >= _children.size() || b >= _children.size()) throw std::out_of_range("swapChildrenAt: index out of range");
    if (a == b) return;
    std::swap(_children[a], _children[b]);
    _children[a]->placementChanged();
    _children[b]->placementChanged();
}

bool DisplayObjectContainer::contains(const DisplayObject& node) const {
    for (const DisplayObject* n = &node; n; n = n->parent())
        if (n == this) return true;
    return false;
}

}  // namespace platform::display
