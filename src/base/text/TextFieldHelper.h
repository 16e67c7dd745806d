#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/TextFormat.h"

namespace base::text {

class TextFieldHelper {
public:
    // The label, or when it is not narrower than maxWidth a prefix of it followed by "...": one
    // character fewer than the longest prefix whose "..." form fits. A label that no prefix
    // makes fit is returned unchanged. Characters are counted as code points.
    [[nodiscard]] static std::string cropText(std::string_view label, const platform::display::TextFormat& format,
                                              std::uint32_t maxWidth);
};

}  // namespace base::text
