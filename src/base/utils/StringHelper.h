#pragma once

#include <string>
#include <string_view>

namespace base::utils {

class StringHelper {
public:
    // The text with the accented letters of the table replaced by plain ones (é → e, Ç → C, æ → ae);
    // other characters stay as they are.
    [[nodiscard]] static std::string unaccent(std::string_view text);
};

}  // namespace base::utils
