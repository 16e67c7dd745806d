#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Filter.h"
#include "platform/display/Forward.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Weak.h"

namespace platform::display {

enum class HitTestMode { Bounds, Shape };

// A node of the retained display list. Its parent owns it (std::unique_ptr) and it keeps a plain
// pointer back, cleared when the parent gives it up, so a propagation path can be walked up from
// any node. Setters only record the change and ask the stage for a redraw at the next frame;
// drawing is a function of the tree, done by the Renderer.
//
// Width and height read the node's bounds in its parent's space (strokes included), and writing
// them changes the scale.
//
// Events sent to a node travel its path: capture listeners from the top of the tree down to
// the parent, the node's own listeners, then, for bubbling events, the parents' listeners back
// up. The path is fixed when the dispatch begins.
class DisplayObject : public events::EventDispatcher {
public:
    // Sent to a node when it joins or leaves a parent, and to every node of its subtree when the
    // subtree joins or leaves a stage. Removal events come before the removal.
    static constexpr std::string_view ADDED = "added";
    static constexpr std::string_view REMOVED = "removed";
    static constexpr std::string_view ADDED_TO_STAGE = "addedToStage";
    static constexpr std::string_view REMOVED_FROM_STAGE = "removedFromStage";
    // At every frame of the runtime, to every node that listens, on the display or not.
    static constexpr std::string_view ENTER_FRAME = "enterFrame";
    // Once after Stage::invalidate(), to the nodes on that stage, just before it is drawn.
    static constexpr std::string_view RENDER = "render";

    DisplayObject();
    ~DisplayObject() override;

    [[nodiscard]] DisplayObjectContainer* parent() const { return _parent; }
    // The stage at the top of the tree, or none while the node is off the display.
    [[nodiscard]] Stage* stage() const;
    // The top of the tree: the stage, or the highest ancestor of a detached subtree.
    [[nodiscard]] const DisplayObject& top() const;

    [[nodiscard]] const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    [[nodiscard]] double x() const { return _x; }
    [[nodiscard]] double y() const { return _y; }
    [[nodiscard]] double scaleX() const { return _scaleX; }
    [[nodiscard]] double scaleY() const { return _scaleY; }
    // Degrees, clockwise, kept within -180..180.
    [[nodiscard]] double rotation() const { return _rotation; }
    [[nodiscard]] double alpha() const { return _alpha; }
    [[nodiscard]] bool visible() const { return _visible; }
    void setX(double v);
    void setY(double v);
    void move(double x, double y);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v);
    void setRotation(double degrees);
    // Kept within 0..1.
    void setAlpha(double v);
    void setVisible(bool v);

    [[nodiscard]] BlendMode blendMode() const { return _blendMode; }
    void setBlendMode(BlendMode mode);
    [[nodiscard]] const ColorTransform& colorTransform() const { return _colorTransform; }
    void setColorTransform(const ColorTransform& ct);
    // Another node whose shape clips this one; the mask itself is not drawn in its own place.
    // A node masks one node at a time. The link is dropped when either dies.
    [[nodiscard]] DisplayObject* mask() const { return _mask; }
    void setMask(DisplayObject* mask);
    [[nodiscard]] const std::vector<Filter>& filters() const { return _filters; }
    void setFilters(std::vector<Filter> filters);
    // Corners outside the grid keep their size when the node's own drawing is scaled.
    [[nodiscard]] const std::optional<Rectangle>& scale9Grid() const { return _scale9Grid; }
    void setScale9Grid(std::optional<Rectangle> grid);
    // Keeps the rendered subtree as pixels, drawn again only when something inside changes or the
    // node is scaled or turned; moves are cheap and snap to whole pixels.
    [[nodiscard]] bool cacheAsBitmap() const { return _cacheAsBitmap; }
    void setCacheAsBitmap(bool on);

    // From this node's space to its parent's.
    [[nodiscard]] Matrix matrix() const;
    // From this node's space to the top of its tree.
    [[nodiscard]] Matrix concatenatedMatrix() const;
    [[nodiscard]] Point localToGlobal(Point p) const;
    [[nodiscard]] Point globalToLocal(Point p) const;
    // Bounds of the node's content in another node's space, strokes included (getRect: without).
    // An empty node gives a box of no size at its origin.
    [[nodiscard]] Rectangle getBounds(const DisplayObject& targetSpace) const;
    [[nodiscard]] Rectangle getRect(const DisplayObject& targetSpace) const;
    [[nodiscard]] virtual double width() const;
    [[nodiscard]] virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // The node's own drawing, under its children, in its own space.
    [[nodiscard]] virtual std::optional<Rectangle> selfBounds(bool withStrokes) const;
    [[nodiscard]] virtual const Graphics* selfGraphics() const { return nullptr; }
    virtual void renderSelf(const RenderContext& context, double alpha) const;
    // True when renderSelf paints in one operation, so that an opacity needs no group.
    [[nodiscard]] virtual bool paintsOnce() const { return false; }
    [[nodiscard]] virtual const std::vector<std::unique_ptr<DisplayObject>>* childList() const { return nullptr; }
    [[nodiscard]] virtual bool isStage() const { return false; }

    // Pointer input. Only interactive nodes (containers and text fields) are targets: the drawing
    // of a shape, a bitmap or a video belongs to its parent and hides what lies below. An
    // interactive node with mouseEnabled off is no target itself and lets the pointer through to
    // what lies below it.
    [[nodiscard]] virtual bool interactive() const { return false; }
    [[nodiscard]] bool mouseEnabled() const { return _mouseEnabled; }
    void setMouseEnabled(bool on) { _mouseEnabled = on; }
    // The pointer's last position on the stage, in this node's space.
    [[nodiscard]] double mouseX() const;
    [[nodiscard]] double mouseY() const;
    // Whether a point in the space of the top of the tree lies in the node's bounds, or on its
    // drawing (children, masks and hit areas included, visibility aside).
    [[nodiscard]] bool hitTestPoint(double x, double y, HitTestMode mode = HitTestMode::Bounds) const;
    // The node's own drawing (not its children's) under a point of its space.
    [[nodiscard]] virtual bool hitTestSelf(Point local) const;
    // The node that this one serves as the pointer area of (Sprite::setHitArea), if any.
    [[nodiscard]] DisplayObject* hitAreaOwner() const { return _hitAreaOwner; }
    [[nodiscard]] DisplayObject* maskOwner() const { return _maskOwner; }

    bool dispatchEvent(events::Event& event) override;
    // Bounds of the subtree under `m` (content space → target space).
    [[nodiscard]] std::optional<Rectangle> boundsUnder(const Matrix& m, bool withStrokes) const;

protected:
    // The node's own content changed: it and every ancestor must be drawn again.
    void contentChanged();
    // The node's place or look in its parent changed, not its content.
    void placementChanged();
    // Where the subtree paints in its own space, with the margin in frame pixels that filters and
    // strokes of a fixed width add around it; no box when it paints nothing.
    struct PaintBounds {
        std::optional<Rectangle> box;
        double reach = 0;
        bool unbounded = false;  // a blend mode that clears what lies outside the node (Alpha)
    };
    [[nodiscard]] const PaintBounds& paintBounds() const;
    void listenerAdded(std::string_view type) override;

private:
    friend class DisplayObjectContainer;
    friend class Graphics;
    friend class Renderer;
    friend class Sprite;
    friend class Stage;
    friend class FrameEvents;

    void setSize(bool horizontal, double value);
    // Marks the caches of every ancestor stale; answers the top of the tree.
    DisplayObject& ancestorsChanged();
    // Sends an event to this node's own listeners alone (frame and render events).
    void sendHere(events::Event& event);

    DisplayObjectContainer* _parent = nullptr;
    std::string _name;
    double _x = 0, _y = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _alpha = 1;
    bool _visible = true;
    BlendMode _blendMode = BlendMode::Normal;
    ColorTransform _colorTransform;
    DisplayObject* _mask = nullptr;
    DisplayObject* _maskOwner = nullptr;  // the node this one masks
    std::vector<Filter> _filters;
    std::optional<Rectangle> _scale9Grid;
    bool _cacheAsBitmap = false;
    bool _mouseEnabled = true;
    DisplayObject* _hitArea = nullptr;       // this sprite's pointer area
    DisplayObject* _hitAreaOwner = nullptr;  // the sprite this node is the pointer area of
    bool _removing = false;  // its removal events are being sent
    mutable bool _cacheStale = true;
    mutable std::unique_ptr<RenderCache> _cache;
    mutable bool _paintStale = true;
    mutable PaintBounds _paint;
    // For the stage's partial redraws: where the subtree was drawn in the last frame (frame
    // pixels; a superset is fine), and whether it or something below it changed since.
    mutable std::optional<Rectangle> _drawn;
    mutable bool _changed = false;
    mutable bool _changedBelow = false;
};

}  // namespace platform::display
