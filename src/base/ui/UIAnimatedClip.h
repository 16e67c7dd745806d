#pragma once

#include "base/geom/Size.h"
#include "base/ui/Unloadable.h"
#include "platform/display/FrameClip.h"

namespace base::ui {

// The base of animations with numbered frames that the runtime plays, given the size, move,
// scale and release operations of the toolkit's sprites.
class UIAnimatedClip : public platform::display::FrameClip, public Unloadable {
public:
    UIAnimatedClip() = default;

    // The displayed width and height, at the horizontal scale.
    [[nodiscard]] virtual geom::Size size() const;
    // Sets the displayed width and height, which scales the clip.
    virtual void setSize(double width, double height);
    void setSize(const geom::Size& size) { setSize(size.width(), size.height()); }
    // Fits the clip into the box keeping its proportions (a factor of 0.01 at least).
    virtual void scaleTo(const geom::Size& targetSize);
    // Unloads the clip's children and removes the listeners recorded for it in the listener
    // registry; once only.
    void unload() override;
    [[nodiscard]] bool unloaded() const override { return _unloaded; }

private:
    bool _unloaded = false;
};

}  // namespace base::ui
