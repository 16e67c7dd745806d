/*
 * Unloads a subtree of display nodes, working from a snapshot of the child list because an unload
 * may change that list; weak pointers tell which nodes are still alive when their turn comes.
 */
#include "base/ui/Unloadable.h"

#include <utility>
#include <vector>

#include "platform/events/Weak.h"

namespace base::ui {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::events::Weak;

bool unloadChildren(DisplayObjectContainer& container) {
    const auto& list = *container.childList();
    if (list.empty()) return true;
    // Only what unloads or holds children: the leaves (texts, shapes, pictures) have nothing to undo.
    std::vector<std::pair<Weak<DisplayObject>, Unloadable*>> children;
    children.reserve(list.size());
    for (const auto& child : list) {
        // A null node with a child list marks a plain container, whose children are walked
        // instead.
        auto* node = dynamic_cast<Unloadable*>(child.get());
        if (node || child->childList()) children.emplace_back(child.get(), node);
    }
    const Weak<DisplayObjectContainer> alive(container);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DisplayObject* child = it->first.get();
        if (!child || child->parent() != &container) continue;
        if (Unloadable* node = it->second) {
            if (!node->unloaded()) node->unload();
        } else {
            (void)unloadChildren(static_cast<DisplayObjectContainer&>(*child));
        }
        // The container went away during that unload, so the rest of the snapshot is not visited.
        if (!alive) return false;
    }
    return true;
}

}  // namespace base::ui
