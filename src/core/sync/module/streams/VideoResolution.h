#pragma once

#include <string>

#include "base/geom/Size.h"

namespace core::sync::module::streams {

// A capture size of the camera, in pixels, and whether it suits H.264.
class VideoResolution : public base::geom::Size {
public:
    explicit VideoResolution(double width = 0, double height = 0, bool isH264Compatible = false)
        : Size(width, height, 1), isH264Compatible(isH264Compatible) {}

    bool isH264Compatible = false;

    // "[320x240]", or "[640x480, HD]" for an H.264 size.
    [[nodiscard]] std::string toString() const override;
};

}  // namespace core::sync::module::streams
