#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::input {

// The characters a user may enter in a text field, from a pattern: characters and ranges
// ("A-Za-z0-9") are allowed; after a "^" the characters listed are refused instead, and a
// further "^" lists allowed ones again. A backslash takes the next character as itself ("\-",
// "\^", "\\"). A pattern that begins with "^" allows every character but those refused; an
// empty pattern allows none.
class Restriction {
public:
    explicit Restriction(std::string_view pattern);

    [[nodiscard]] bool allows(char32_t c) const;
    // The text without the characters that are not allowed (UTF-8 in and out).
    [[nodiscard]] std::string filter(std::string_view text) const;

private:
    using Range = std::pair<char32_t, char32_t>;
    std::vector<Range> _allowed;
    std::vector<Range> _refused;
    bool _allowAll = false;
};

}  // namespace platform::input
