#pragma once

#include <memory>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

// Whether a bitmap is moved onto whole pixels of the frame when drawn: never; always while it is
// neither turned nor skewed; or automatically, when besides it is drawn at its own size (scale
// within 0.999 to 1.001), so that it shows sharp instead of blurred between pixels.
enum class PixelSnapping { Never, Always, Auto };

// Shows a BitmapData at its pixel size from the node's origin. Several nodes may share one.
// Without smoothing a scaled bitmap shows its pixels as blocks.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false);
    ~Bitmap() override;

    [[nodiscard]] const std::shared_ptr<BitmapData>& bitmapData() const { return _data; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    [[nodiscard]] bool smoothing() const { return _smoothing; }
    void setSmoothing(bool on);
    [[nodiscard]] PixelSnapping pixelSnapping() const { return _snapping; }
    void setPixelSnapping(PixelSnapping snapping);

    [[nodiscard]] std::optional<Rectangle> selfBounds(bool withStrokes) const override;
    void renderSelf(const RenderContext& context, double alpha) const override;
    [[nodiscard]] bool paintsOnce() const override { return true; }

private:
    friend class BitmapData;
    void bitmapChanged() { contentChanged(); }

    std::shared_ptr<BitmapData> _data;
    bool _smoothing;
    PixelSnapping _snapping = PixelSnapping::Never;
};

}  // namespace platform::display
