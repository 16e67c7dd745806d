#pragma once

#include "base/geom/Point.h"
#include "base/geom/Size.h"
#include "base/ui/Unloadable.h"
#include "platform/display/Sprite.h"
#include "platform/events/Lifetime.h"

namespace ui::views {

// A self-contained screen area: a container with a logical size that its owner assigns and in
// which the module lays its children out. The owner places it with move() and resizes it with
// setSize(); the module never reports the bounds of what it draws as its size. Assigning width
// or height changes the logical value only: it neither scales the drawing nor lays out again.
class UIModule : public platform::display::Sprite, public base::ui::Unloadable {
public:
    UIModule() = default;
    ~UIModule() override;

    // The logical size record itself.
    [[nodiscard]] base::geom::Size& size() { return _size; }
    [[nodiscard]] const base::geom::Size& size() const { return _size; }
    [[nodiscard]] base::geom::Point position() const { return {x(), y()}; }
    [[nodiscard]] double width() const override { return _size.width(); }
    [[nodiscard]] double height() const override { return _size.height(); }
    void setWidth(double w) override { _size.setWidth(w); }
    void setHeight(double h) override { _size.setHeight(h); }

    // Subclasses lay out again and call the base first.
    virtual void setSize(double width, double height);
    void setSize(const base::geom::Size& size) { setSize(size.width(), size.height()); }
    // Drops the logical size and the module's lifetime, unloads its children (last first) and
    // removes the listeners recorded for it in the listener registry; once only. Subclasses undo
    // what is not a child first, then call it.
    void unload() override;
    [[nodiscard]] bool unloaded() const override { return _unloaded; }

private:
    bool _unloaded = false;

protected:
    base::geom::Size _size;
    platform::events::Lifetime _lifetime;
};

}  // namespace ui::views
