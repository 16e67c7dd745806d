#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/ColorTransform.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace kel::test::session {

// Queries on a display tree, depth first in drawing order (a parent before its children, bottom
// children first): by name, class, text, tint and mask, and where an object lands on the stage.
class Scene {
public:
    using Object = platform::display::DisplayObject;
    using Match = std::function<bool(const Object&)>;

    explicit Scene(const Object& root) : _root(&root) {}

    // Every object under the root (the root included) that matches, of class T.
    template <class T = Object>
    [[nodiscard]] std::vector<T*> all(const Match& match = {}) const {
        std::vector<T*> out;
        visit(*_root, [&](const Object& o) {
            auto* t = dynamic_cast<T*>(const_cast<Object*>(&o));
            if (t && (!match || match(o))) out.push_back(t);
        });
        return out;
    }
    // The first of them, or none.
    template <class T = Object>
    [[nodiscard]] T* first(const Match& match = {}) const {
        auto list = all<T>(match);
        return list.empty() ? nullptr : list.front();
    }
    template <class T = Object>
    [[nodiscard]] T* named(std::string_view name) const {
        return first<T>([name](const Object& o) { return o.name() == name; });
    }
    // The text fields whose text holds `part` (all of them for "").
    [[nodiscard]] std::vector<platform::display::TextField*> texts(std::string_view part = {}) const {
        return all<platform::display::TextField>([part](const Object& o) {
            return static_cast<const platform::display::TextField&>(o).text().find(part) != std::string::npos;
        });
    }
    // The first field showing exactly `text`, or none.
    [[nodiscard]] platform::display::TextField* text(std::string_view text) const {
        return first<platform::display::TextField>(
            [text](const Object& o) { return static_cast<const platform::display::TextField&>(o).text() == text; });
    }
    // The texts shown (on the display and visible up to the stage), in drawing order.
    [[nodiscard]] std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        for (auto* f : texts())
            if (shown(*f)) out.push_back(f->text());
        return out;
    }

    // Where an object lands on the stage (its bounds in the stage's space); empty off the stage.
    [[nodiscard]] static platform::display::Rectangle worldBounds(const Object& o) {
        const auto* stage = o.stage();
        return stage ? o.getBounds(*stage) : platform::display::Rectangle{};
    }
    // On the stage, with itself and every parent visible.
    [[nodiscard]] static bool shown(const Object& o) {
        if (!o.stage()) return false;
        for (const Object* p = &o; p; p = p->parent())
            if (!p->visible()) return false;
        return true;
    }
    // The colour transform applied to what it draws: its own and its parents', composed.
    [[nodiscard]] static platform::display::ColorTransform worldColor(const Object& o) {
        platform::display::ColorTransform t = o.colorTransform();
        for (const Object* p = o.parent(); p; p = p->parent()) t = p->colorTransform().concat(t);
        return t;
    }
    // The colour its own transform tints to (0xRRGGBB), none when it is no tint.
    [[nodiscard]] static std::optional<std::uint32_t> tint(const Object& o) {
        const auto& c = o.colorTransform();
        if (c.redMultiplier != 0 || c.greenMultiplier != 0 || c.blueMultiplier != 0) return std::nullopt;
        auto byte = [](double v) { return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
        return byte(c.redOffset) << 16 | byte(c.greenOffset) << 8 | byte(c.blueOffset);
    }
    // The mask clipping it: its own, or the nearest parent's.
    [[nodiscard]] static const Object* clippedBy(const Object& o) {
        for (const Object* p = &o; p; p = p->parent())
            if (p->mask()) return p->mask();
        return nullptr;
    }
    // Its index among its parent's children (bottom first), or -1.
    [[nodiscard]] static int depth(const Object& o) {
        const auto* parent = o.parent();
        if (!parent) return -1;
        for (std::size_t i = 0; i < parent->numChildren(); ++i)
            if (&parent->getChildAt(i) == &o) return int(i);
        return -1;
    }

private:
    static void visit(const Object& o, const std::function<void(const Object&)>& f) {
        f(o);
        if (const auto* list = o.childList())
            for (const auto& child : *list) visit(*child, f);
    }

    const Object* _root;
};

}  // namespace kel::test::session
