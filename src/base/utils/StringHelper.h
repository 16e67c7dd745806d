#pragma once

#include <string>
#include <string_view>

namespace base::utils {

class StringHelper {
public:
    // The text with the accented letters of the table replaced by plain ones (é → e, Ç → C, æ → ae);
    // other characters stay as they are.
    [[nodiscard]] static std::string unaccent(std::string_view text);
    // The first `mark` of the text, if any, replaced by `value`.
    static void replaceFirst(std::string& text, std::string_view mark, std::string_view value);
};

}  // namespace base::utils
