#pragma once

#include <string>

#include "base/geom/RectSize.h"

namespace core::sync::module::documents {

// The zone of the active document or whiteboard that the presenter views. Built from values at
// scale 1, then rescaled: it holds each of them times the scale. The client only stores and
// forwards it.
struct DocumentViewZone : base::geom::RectSize {
    static constexpr const char* MODE_FOLLOW = "follow";
    static constexpr const char* MODE_FREE = "free";

    std::string mode;

    explicit DocumentViewZone(std::string mode_, double x_ = 0, double y_ = 0, double width_ = 0, double height_ = 0,
                              double scale_ = 1)
        : RectSize(x_, y_, width_, height_, 1), mode(std::move(mode_)) {
        scaleTo(scale_);
    }
};

}  // namespace core::sync::module::documents
