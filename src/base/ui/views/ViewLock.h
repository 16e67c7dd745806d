#pragma once

#include <memory>

#include "base/geom/Size.h"
#include "base/ui/ClassOf.h"
#include "base/ui/KeptNode.h"
#include "base/ui/Unloadable.h"
#include "base/ui/views/ViewLockSettings.h"
#include "platform/display/Sprite.h"

namespace base::ui::views {

// The veil of a locked screen: a rectangle of the screen's size in the settings' colour and
// opacity that takes every press itself (without a hand cursor), so that nothing under it reacts.
// Its screen keeps it between locks; show() and hide() take that keeper, which holds the veil
// while it is off the display.
class ViewLock : public platform::display::Sprite, public Unloadable {
public:
    explicit ViewLock(const geom::Size& size, std::shared_ptr<ViewLockSettings> settings = nullptr);

    [[nodiscard]] const std::shared_ptr<ViewLockSettings>& settings() const { return _settings; }
    // Redraws at the current size; none stands for black at 0.75.
    void setSettings(std::shared_ptr<ViewLockSettings> settings);
    [[nodiscard]] const geom::Size& size() const { return _size; }
    void setSize(const geom::Size& size);
    // Fills (0, 0, width, height) with the settings' colour and opacity.
    virtual void draw(const geom::Size& size);

    // Applies the settings when given, then puts the veil into `onView` just below `under` when
    // that is a child of `onView`, else on top of its children. `keeper` holds this veil.
    virtual void show(KeptNode<ViewLock>& keeper, platform::display::DisplayObjectContainer& onView,
                      const platform::display::DisplayObject* under = nullptr,
                      std::shared_ptr<ViewLockSettings> settings = nullptr);
    // Takes the veil out of `fromView` when it is a child of it; `keeper` keeps it.
    virtual void hide(KeptNode<ViewLock>& keeper, const platform::display::DisplayObjectContainer& fromView);
    // Drops the settings, the size and the listeners recorded for the veil; once only.
    void unload() override;
    [[nodiscard]] bool unloaded() const override { return _unloaded; }

private:
    bool _unloaded = false;
    geom::Size _size;
    std::shared_ptr<ViewLockSettings> _settings;
};

// A veil class as a value, made with (size, settings).
using ViewLockClass = ClassOf<ViewLock, const geom::Size&, std::shared_ptr<ViewLockSettings>>;

}  // namespace base::ui::views
