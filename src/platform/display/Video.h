#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

// A surface for decoded video pictures: the latest picture, stretched over the node's box
// (320 × 240 unless told). The media layer hands each picture over on the loop thread.
class Video : public DisplayObject {
public:
    explicit Video(int width = 320, int height = 240);

    // Copies one picture: rows of native-endian premultiplied 0xAARRGGBB words (Cairo's ARGB32;
    // BGRA bytes on little-endian machines). A picture over BitmapData's limits is dropped.
    void setFrame(const std::uint8_t* pixels, int width, int height, int stride);
    // Shows nothing until the next picture.
    void clear();
    // The size of the last picture, 0 without one.
    [[nodiscard]] int videoWidth() const { return _frame ? _frame->width() : 0; }
    [[nodiscard]] int videoHeight() const { return _frame ? _frame->height() : 0; }
    [[nodiscard]] bool smoothing() const { return _smoothing; }
    void setSmoothing(bool on);

    [[nodiscard]] std::optional<Rectangle> selfBounds(bool withStrokes) const override;
    void renderSelf(const RenderContext& context, double alpha) const override;
    [[nodiscard]] bool paintsOnce() const override { return true; }

private:
    double _boxWidth, _boxHeight;
    std::unique_ptr<BitmapData> _frame;
    bool _smoothing = false;
};

}  // namespace platform::display
