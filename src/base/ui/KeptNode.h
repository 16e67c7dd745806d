#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/display/DisplayObjectContainer.h"

namespace base::ui {

// A display node that its holder keeps while it is off the display: the display list owns the
// node while it has a parent, the holder while it has none. Screens, windows and veils come and
// go from their parent this way without changing owner for good.
template <class T>
class KeptNode {
public:
    KeptNode() = default;
    explicit KeptNode(std::unique_ptr<T> node) : _node(node.get()), _spare(std::move(node)) {}
    KeptNode(KeptNode&&) noexcept = default;
    KeptNode& operator=(KeptNode&&) noexcept = default;

    [[nodiscard]] T* get() const { return _node; }
    T* operator->() const { return _node; }
    T& operator*() const { return *_node; }
    [[nodiscard]] explicit operator bool() const { return _node != nullptr; }

    // Puts the node into `parent`, on top or at `index`, from wherever it is (a node already in
    // `parent` moves).
    T& attachTo(platform::display::DisplayObjectContainer& parent, std::optional<std::size_t> index = std::nullopt) {
        if (_spare) {
            const std::size_t at = index ? *index : parent.numChildren();
            parent.addChildAt(std::move(_spare), at);
        } else if (index) {
            parent.addChildAt(*_node, *index);
        } else {
            parent.addChild(*_node);
        }
        return *_node;
    }
    // Takes the node off its parent and keeps it.
    void detach() {
        if (!_node || _spare || !_node->parent()) return;
        std::unique_ptr<platform::display::DisplayObject> taken = _node->parent()->removeChild(*_node);
        if (taken) _spare.reset(static_cast<T*>(taken.release()));
        else _node = nullptr;  // a listener of "removed" took it away
    }
    // Gives the node up, off the display.
    [[nodiscard]] std::unique_ptr<T> release() {
        detach();
        _node = nullptr;
        return std::move(_spare);
    }

private:
    T* _node = nullptr;
    std::unique_ptr<T> _spare;
};

}  // namespace base::ui
