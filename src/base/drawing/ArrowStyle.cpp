/*
 * Builds an ArrowStyle from name and value pairs by looking each name up in a table of member
 * pointers.
 */
#include "base/drawing/ArrowStyle.h"

#include <array>
#include <stdexcept>
#include <string>

namespace base::drawing {

ArrowStyle ArrowStyle::fromValues(std::initializer_list<std::pair<std::string_view, double>> values) {
    using Field = double ArrowStyle::*;
    static constexpr std::array<std::pair<std::string_view, Field>, 8> kFields{{
        {"headWidth", &ArrowStyle::headWidth},
        {"headLength", &ArrowStyle::headLength},
        {"shaftThickness", &ArrowStyle::shaftThickness},
        {"shaftPosition", &ArrowStyle::shaftPosition},
        {"shaftControlPosition", &ArrowStyle::shaftControlPosition},
        {"shaftControlSize", &ArrowStyle::shaftControlSize},
        {"edgeControlPosition", &ArrowStyle::edgeControlPosition},
        {"edgeControlSize", &ArrowStyle::edgeControlSize},
    }};
    // Fields not named keep their defaults. A repeated name is written again, so with headWidth 4
    // and then 6 the result is 6.
    ArrowStyle style;
    for (const auto& [name, value] : values) {
        // Points into the static table, so it stays valid after the search loop ends.
        const Field* field = nullptr;
        for (const auto& [fieldName, member] : kFields)
            if (fieldName == name) field = &member;
        if (!field) throw std::invalid_argument("ArrowStyle has no property '" + std::string(name) + "'");
        style.*(*field) = value;
    }
    return style;
}

}  // namespace base::drawing
