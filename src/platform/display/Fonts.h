#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {

// The installed font families (through fontconfig) and how a requested name finds one: by its
// own name in any letter case, through the classic families whose twins are shipped
// ("Helvetica" and "Arial" both give Liberation Sans, before any face the desktop's
// configuration puts in their place), or through the system's strong aliases. What finds
// nothing falls back to DejaVu Sans.
class Fonts {
public:
    static constexpr std::string_view kFallback = "DejaVu Sans";

    // Sorted, each name once.
    [[nodiscard]] static const std::vector<std::string>& families();
    [[nodiscard]] static bool isAvailable(std::string_view name);
    // The installed family that serves `name`, if any.
    [[nodiscard]] static std::optional<std::string> resolve(std::string_view name);
    // The family of the first available name of a comma-separated list, else the fallback.
    [[nodiscard]] static std::string firstAvailable(std::string_view list);
};

}  // namespace platform::display
