#pragma once

#include "platform/display/Rectangle.h"

namespace base::geom {

// The plain rectangle of the geometry values is the display's.
using Rectangle = platform::display::Rectangle;

}  // namespace base::geom
