#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::sync::config {

// How the configuration reads the texts of the back end's records.
class RecordText {
public:
    // The text cut at every separator, in order; an empty text gives one empty item.
    [[nodiscard]] static std::vector<std::string> split(std::string_view text, char separator = ',');
    // A comma list in which an empty or absent text gives no item.
    [[nodiscard]] static std::vector<std::string> list(const std::optional<std::string>& text);
    // The servers' number rule: the decimal value, white space ignored, the fraction cut off,
    // wrapped to 32 bits; an absent, empty or non-numeric text reads 0.
    [[nodiscard]] static std::uint32_t toUint(std::optional<std::string_view> text);
};

}  // namespace core::sync::config
