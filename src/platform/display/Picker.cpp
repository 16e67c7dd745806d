#include "platform/display/Picker.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace platform::display {

namespace {
bool toChild(const DisplayObject& child, Point parentLocal, Point& out) {
    auto inv = child.matrix().inverted();
    if (!inv) return false;
    out = inv->transformPoint(parentLocal);
    return true;
}

bool outsideMask(const DisplayObject& node, Point global) {
    const DisplayObject* mask = node.mask();
    return mask && !Picker::covers(*mask, global);
}
}  // namespace

DisplayObject& Picker::target(Stage& stage, Point global) {
    if (global.x < 0 || global.y < 0 || global.x >= stage.stageWidth() || global.y >= stage.stageHeight()) return stage;
    bool taken = false;
    DisplayObject* t = pick(stage, global, global, taken);
    return t ? *t : stage;
}

bool Picker::covers(const DisplayObject& node, Point global) {
    auto inv = node.concatenatedMatrix().inverted();
    return inv && coversLocal(node, inv->transformPoint(global), global);
}

bool Picker::coversLocal(const DisplayObject& node, Point local, Point global) {
    if (outsideMask(node, global)) return false;
    if (node.hitTestSelf(local)) return true;
    if (const auto* kids = node.childList()) {
        for (const auto& child : *kids) {
            if (child->maskOwner()) continue;  // a mask is not drawn in its own place
            Point cl;
            if (toChild(*child, local, cl) && coversLocal(*child, cl, global)) return true;
        }
    }
    return false;
}

DisplayObject* Picker::pick(DisplayObject& node, Point local, Point global, bool& taken) {
    taken = false;
    if (!node.visible() || node.maskOwner() || node.hitAreaOwner()) return nullptr;
    if (outsideMask(node, global)) return nullptr;
    if (!node.interactive()) {
        taken = node.hitTestSelf(local);
        return nullptr;
    }
    if (const auto* kids = node.childList()) {
        const auto& container = static_cast<const DisplayObjectContainer&>(node);
        if (const auto* sprite = dynamic_cast<const Sprite*>(&node); sprite && sprite->hitArea()) {
            taken = covers(*sprite->hitArea(), global);
            return taken && node.mouseEnabled() ? &node : nullptr;
        }
        const bool children = container.mouseChildren();
        for (auto it = kids->rbegin(); it != kids->rend() && !taken; ++it) {
            DisplayObject& child = **it;
            Point cl;
            if (!toChild(child, local, cl)) continue;
            bool childTaken = false;
            DisplayObject* t = pick(child, cl, global, childTaken);
            if (!children) {
                taken = childTaken || t;
                continue;
            }
            if (t) {
                taken = true;
                return t;
            }
            // A plain drawing hides what lies below; an interactive node that is no target lets
            // the point through.
            if (childTaken && !child.interactive()) taken = true;
        }
    }
    if (!taken) taken = node.hitTestSelf(local);
    return taken && node.mouseEnabled() ? &node : nullptr;
}

}  // namespace platform::display
