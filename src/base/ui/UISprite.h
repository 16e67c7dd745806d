#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/geom/Size.h"
#include "base/ui/ClassOf.h"
#include "base/ui/Unloadable.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/events/Lifetime.h"

namespace base::ui {

// The visual base of the toolkit: a sprite with a size read as displayed, a resize that scales
// the content, a fit into a box, and unload(), which its owner calls before dropping it. Every
// instance asks the display to cache its rendering as pixels.
//
// Artwork may hold a child named "slicer": applySlicer() (called by the artwork's constructor,
// once its children are built) makes that child's bounds the nine-slice grid and removes it, so
// that the artwork keeps its corners when stretched.
class UISprite : public platform::display::Sprite, public Unloadable {
public:
    static constexpr const char* kSlicerName = "slicer";

    UISprite();

    // The displayed width and height, at the mean of the two scale factors.
    [[nodiscard]] virtual geom::Size size() const;
    [[nodiscard]] virtual double scale() const;
    // The snapshot a subclass made, or none.
    [[nodiscard]] virtual platform::display::Bitmap* bitmap() const { return _bitmap; }
    // Sets the displayed width and height, which rescales the content.
    virtual void setSize(double width, double height);
    void setSize(const geom::Size& size) { setSize(size.width(), size.height()); }
    // Fits the sprite into the box keeping its proportions (a factor of 0.01 at least).
    virtual void scaleTo(const geom::Size& targetSize);
    // Releases the sprite's lifetime, unloads its children (last first, see unloadChildren), frees
    // the snapshot, clears the filters, the grid and the mask and removes the listeners recorded
    // for the sprite in the listener registry; once only. Subclasses undo what neither their
    // lifetime nor their children hold, then call it.
    void unload() override;
    [[nodiscard]] bool unloaded() const override { return _unloaded; }

protected:
    // Where a subclass makes its snapshot; the base makes none.
    virtual void _drawBitmap(std::optional<geom::Size> size = std::nullopt, bool transparent = true,
                             std::uint32_t fillColor = 0, bool smoothing = true);
    // A snapshot child made by a subclass, freed by unload().
    void setBitmap(platform::display::Bitmap* bitmap) { _bitmap = bitmap; }
    void applySlicer();

    // The subscriptions and scheduled calls of the sprite and its subclasses, released by
    // unload() before the sprite's children are unloaded.
    platform::events::Lifetime _lifetime;

private:
    platform::display::Bitmap* _bitmap = nullptr;
    bool _unloaded = false;
};

// The graphic classes of skins, icons and decorations.
using GraphicClass = ClassOf<UISprite>;

}  // namespace base::ui
