#pragma once

#include "platform/display/Point.h"

namespace base::geom {

// The plain point of the geometry values is the display's.
using Point = platform::display::Point;

}  // namespace base::geom
