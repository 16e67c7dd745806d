#pragma once

#include <variant>

#include "platform/display/BlurFilter.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/GlowFilter.h"

namespace platform::display {

using Filter = std::variant<DropShadowFilter, GlowFilter, BlurFilter>;

}  // namespace platform::display
