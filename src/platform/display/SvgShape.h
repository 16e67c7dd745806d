#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/DisplayObject.h"

namespace platform::display {

class SvgImage;

// A leaf node that draws one SVG file, sharp at whatever scale it is drawn: each drawing takes
// the picture from SvgCache at the pixel size that it covers there. The origin of the picture's
// own coordinates (SvgImage::origin) is the node's origin, so that artwork drawn around a point
// of its own is placed by that point. A file that cannot be read draws nothing, and is not asked
// for again until the path changes.
class SvgShape : public DisplayObject {
public:
    // The largest side a picture is rendered at; beyond it the picture is scaled up.
    static constexpr int kMaxSide = 2048;

    explicit SvgShape(std::string path = {});

    [[nodiscard]] const std::string& path() const { return _path; }
    void setPath(std::string path);

    [[nodiscard]] std::optional<Rectangle> selfBounds(bool withStrokes) const override;
    [[nodiscard]] bool hitTestSelf(Point local) const override;
    void renderSelf(const RenderContext& context, double alpha) const override;
    [[nodiscard]] bool paintsOnce() const override { return true; }

private:
    [[nodiscard]] std::shared_ptr<const SvgImage> image() const;

    std::string _path;
    mutable bool _unreadable = false;
};

}  // namespace platform::display
