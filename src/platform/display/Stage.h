#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/runtime/Handle.h"

namespace platform::display {

// The root of the display list and its frame: one image, drawn again at the next frame after
// something in the tree changed, and only then. A window presents `frame()`; headless, the
// frame stays in memory and `snapshot()` writes it as a PNG.
class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height, std::uint32_t color = 0xFFFFFF);
    ~Stage() override;

    [[nodiscard]] int stageWidth() const { return _width; }
    [[nodiscard]] int stageHeight() const { return _height; }
    // A new size gives a new frame; sizes are kept within BitmapData's limits.
    void setSize(int width, int height);
    [[nodiscard]] std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb);

    [[nodiscard]] bool isStage() const override { return true; }

    // Draws the frame now when something changed since the last one; true when it drew.
    bool render();
    [[nodiscard]] bool renderPending() const { return _dirty; }
    [[nodiscard]] const BitmapData& frame() const { return *_frame; }
    // Frames drawn so far.
    [[nodiscard]] std::uint64_t renderCount() const { return _renders; }
    // Writes the current frame (drawn first when stale) as a PNG file.
    [[nodiscard]] bool snapshot(const std::string& path);

private:
    friend class DisplayObject;
    // Something changed: draw at the next frame.
    void requestRender();

    int _width;
    int _height;
    std::uint32_t _color;
    std::unique_ptr<BitmapData> _frame;
    bool _dirty = true;
    std::uint64_t _renders = 0;
    runtime::Handle _nextFrame;
};

}  // namespace platform::display
