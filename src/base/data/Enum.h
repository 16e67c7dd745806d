#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace base::data {

// The conversions shared by every enumeration: values are unsigned numbers from 1 (from 0 in the
// zero-based form) in the order of a list of keys; the key is what travels as text. Values and
// texts that match nothing fall back to the given default with a warning on the channel "Enum".
// An enumeration class derives from EnumOf, which forwards its own keys and default.
class Enum {
public:
    using Keys = std::span<const std::string_view>;

    // The value when it lies within the keys' range, else the default.
    [[nodiscard]] static std::uint32_t fromValue(std::uint32_t value, Keys keys, std::uint32_t defaultValue,
                                                 bool zeroBased = false);
    // The key of the value; an empty text (with a warning) for a value outside the range.
    [[nodiscard]] static std::string toString(std::uint32_t value, Keys keys, bool zeroBased = false);
    // The value of the first key equal to the text without regard to case, else the default.
    // No text, an empty one and "null" match nothing.
    [[nodiscard]] static std::uint32_t fromString(std::optional<std::string_view> text, Keys keys,
                                                  std::uint32_t defaultValue, bool zeroBased = false);

    // The keys joined by "," (as the warnings list them).
    [[nodiscard]] static std::string joinKeys(Keys keys);
};

}  // namespace base::data
