#pragma once

#include <string>

#include "core/sync/module/board/StampAnnotation.h"

namespace core::sync::module::board {

// The laser pointer of a live session: a stamp at a point, under a fixed id and style, in the
// natural colours of its artwork. A board holds at most one; its copy is a plain stamp.
class LaserAnnotation final : public StampAnnotation {
public:
    static inline std::string UNIQUE_ID = "laser";
    static inline std::string STYLE = "laser";

    LaserAnnotation(double x, double y) : StampAnnotation(UNIQUE_ID, x, y, 1, 1, 0, 1, {}, COLOR_NATURAL, STYLE) {}
};

}  // namespace core::sync::module::board
