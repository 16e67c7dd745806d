#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/runtime/Handle.h"

namespace platform::display {

// The orientation the application asks of the device.
enum class StageAspectRatio { Any, Portrait, Landscape };

// The root of the display list and its frame: one image, drawn again after the handlers of each
// frame of the runtime in which something in the tree changed, and only then. A window presents `frame()`;
// headless, the frame stays in memory and `snapshot()` writes it as a PNG.
//
// Only what changed is drawn again: each changed node adds where it was drawn in the last frame
// and where it lands now, and the next drawing covers those boxes and skips the nodes outside
// them. Cairo rasterizes a path under a clip with other rounding than without, so the nodes that
// meet the boxes are drawn whole, unclipped, into a scratch frame, and only the boxes are copied
// from there: their pixels are those of a whole drawing.
// A new size, density or colour draws the whole frame.
//
// The stage also holds what input needs of the whole tree: the node with the key focus and the
// pointer's last position.
class Stage : public DisplayObjectContainer {
public:
    static constexpr std::string_view RESIZE = "resize";
    // The application came to the front, or left it.
    static constexpr std::string_view ACTIVATE = "activate";
    static constexpr std::string_view DEACTIVATE = "deactivate";
    // The window went out of sight (minimised or hidden), or came back.
    static constexpr std::string_view BACKGROUND = "background";
    static constexpr std::string_view FOREGROUND = "foreground";

    Stage(int width, int height, std::uint32_t color = 0xFFFFFF);
    ~Stage() override;

    [[nodiscard]] int stageWidth() const { return _width; }
    [[nodiscard]] int stageHeight() const { return _height; }
    // A new size gives a new frame and sends "resize"; sizes are kept within BitmapData's limits.
    // A size against the aspect ratio asked for is turned (its sides swap), as a device turns.
    void setSize(int width, int height);
    [[nodiscard]] StageAspectRatio aspectRatio() const { return _aspectRatio; }
    // Turns the stage at once when it is held the other way.
    void setAspectRatio(StageAspectRatio ratio);
    // Whether the stage turns with the device; a desktop window never turns by itself.
    [[nodiscard]] bool autoOrients() const { return _autoOrients; }
    void setAutoOrients(bool on) { _autoOrients = on; }
    [[nodiscard]] std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb);
    // Frame pixels per stage unit (2 on a high-density screen); the frame grows with it.
    [[nodiscard]] double contentsScaleFactor() const { return _scale; }
    void setContentsScaleFactor(double scale);

    [[nodiscard]] bool isStage() const override { return true; }

    // Asks for one "render" event, sent to the nodes on the stage just before the next drawing:
    // in the same frame when asked from a frame's handlers. False while that event is being
    // sent, when it is too late for this frame.
    bool invalidate();

    // Draws the frame now when something changed since the last one; true when it drew. The
    // "render" event asked for goes first.
    bool render();
    [[nodiscard]] bool renderPending() const { return _dirty; }
    // Draws the whole frame at the next drawing.
    void redrawAll();
    [[nodiscard]] const BitmapData& frame() const { return *_frame; }
    // Frames drawn so far.
    [[nodiscard]] std::uint64_t renderCount() const { return _renders; }
    // The boxes of frame pixels that the last drawing painted again (the whole frame when it
    // drew all of it).
    [[nodiscard]] const std::vector<Rectangle>& redrawn() const { return _redrawn; }
    // Writes the current frame (drawn first when stale) as a PNG file.
    [[nodiscard]] bool snapshot(const std::string& path);
    // Called after every drawing of the frame (a window presents it).
    void setPresenter(std::function<void(const BitmapData&)> presenter) { _presenter = std::move(presenter); }

    // The node that takes key input, or none (keys then go to the stage). A node that left the
    // stage loses the focus. Changing it sends "focusOut" to the old node, then "focusIn".
    [[nodiscard]] DisplayObject* focus() const;
    void setFocus(DisplayObject* node);
    // Told after every change of focus (input starts and stops text entry with it).
    void setFocusObserver(std::function<void(DisplayObject* from, DisplayObject* to)> observer) {
        _focusObserver = std::move(observer);
    }

    // The pointer's last position in stage coordinates, kept by the input layer.
    [[nodiscard]] Point pointer() const { return _pointer; }
    void setPointer(Point p) { _pointer = p; }

private:
    friend class DisplayObject;
    // Something changed: draw after the handlers of this frame, or the next.
    void requestRender();
    // Ticks at the next frame when not ticking already.
    void wake();
    // The frame's drawing; the tick stops once nothing is left to draw.
    void drawFrame();
    // A node of this stage changed: its old box joins the damage now, its new one at the drawing.
    void nodeChanged(DisplayObject& node);
    void markChanged(DisplayObject& node, int depth);
    void addDamage(const Rectangle& box);
    // The new boxes of the changed nodes below `n`, whose space maps to frame pixels by `m`.
    void collectChanged(const DisplayObject& n, const Matrix& m, bool drawn);
    // Paints the background of `boxes` (frame pixels) and draws the nodes that meet them.
    void draw(BitmapData& into, const std::vector<Rectangle>& boxes, const Rectangle& whole);
    void sendRenderEvent();
    void newFrame();

    int _width;
    int _height;
    std::uint32_t _color;
    double _scale = 1;
    StageAspectRatio _aspectRatio = StageAspectRatio::Any;
    bool _autoOrients = false;
    std::unique_ptr<BitmapData> _frame;
    std::unique_ptr<BitmapData> _scratch;  // where damaged boxes are drawn before they are copied
    bool _dirty = true;
    bool _redrawAll = true;
    std::vector<Rectangle> _damage;
    std::vector<Rectangle> _redrawn;
    bool _renderAsked = false;
    bool _sendingRender = false;
    std::uint64_t _renders = 0;
    runtime::Handle _tick;
    // Frees the renderer's kept group surfaces once the stage has rested a while.
    runtime::Handle _releaseScratch;
    static constexpr std::int64_t kScratchRestMs = 2000;
    std::function<void(const BitmapData&)> _presenter;
    events::Weak<DisplayObject> _focus;
    std::function<void(DisplayObject*, DisplayObject*)> _focusObserver;
    Point _pointer;
};

}  // namespace platform::display
