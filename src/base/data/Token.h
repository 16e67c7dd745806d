#pragma once

#include <cstdint>
#include <string>

#include "base/data/TokenOptions.h"

namespace base::data {

// A random identifier text of the lower-case letters b to y and the digits 1 to 8, each character
// a letter with probability 4/9 and then, with mixed case, upper case with probability 4/9.
// The draws come from the system's cryptographic generator, without modulo bias.
class Token {
public:
    explicit Token(std::uint32_t length = 10);

    [[nodiscard]] const std::string& value() const { return _value; }
    [[nodiscard]] const std::string& toString() const { return _value; }

    [[nodiscard]] static std::string getRandom(const TokenOptions& options = TokenOptions{});
    [[nodiscard]] static std::string getDefaultRandom(std::uint32_t length = 10);

private:
    std::string _value;
};

}  // namespace base::data
