#include "base/ui/Unloadable.h"

#include <vector>

#include "platform/events/Weak.h"

namespace base::ui {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::events::Weak;

bool unloadChildren(DisplayObjectContainer& container) {
    const Weak<DisplayObjectContainer> alive(container);
    std::vector<Weak<DisplayObject>> children;
    children.reserve(container.numChildren());
    for (const auto& child : *container.childList()) children.emplace_back(child.get());
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DisplayObject* child = it->get();
        if (!child || child->parent() != &container) continue;
        if (auto* node = dynamic_cast<Unloadable*>(child)) {
            if (!node->unloaded()) node->unload();
        } else if (auto* inner = dynamic_cast<DisplayObjectContainer*>(child)) {
            (void)unloadChildren(*inner);
        }
        if (!alive) return false;
    }
    return true;
}

}  // namespace base::ui
