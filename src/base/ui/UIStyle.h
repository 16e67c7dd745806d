#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/geom/Padding.h"
#include "base/geom/Size.h"
#include "base/ui/UISprite.h"
#include "platform/display/Filter.h"
#include "platform/display/Point.h"
#include "platform/display/TextFormat.h"

namespace base::ui {

// The value of one style of a component: none, a flag, a number, a text, a graphic class, inner
// margins, a text format, a list of display filters, a point or a size.
using StyleValue = std::variant<std::monostate, bool, double, std::string, GraphicClass, geom::Padding,
                                platform::display::TextFormat, std::vector<platform::display::Filter>,
                                platform::display::Point, geom::Size>;

// Styles as names and values in order; later pairs of a name win when the list is applied.
using Styles = std::vector<std::pair<std::string, StyleValue>>;

}  // namespace base::ui
