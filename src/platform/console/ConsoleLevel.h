#pragma once

#include <optional>
#include <string_view>

namespace platform::console {

// The level of a console line; its number is the line's priority (0, the default, reads as info).
enum class Level { Info = 0, Debug = 1, Warn = 2, Error = 3, Fatal = 4 };

inline constexpr int kLevelCount = 5;

// A priority outside the known levels reads as info.
[[nodiscard]] constexpr Level levelOf(int priority) {
    return priority >= 0 && priority < kLevelCount ? static_cast<Level>(priority) : Level::Info;
}

[[nodiscard]] constexpr std::string_view levelName(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Warn: return "warn";
        case Level::Error: return "error";
        case Level::Fatal: return "fatal";
        case Level::Info: break;
    }
    return "info";
}

[[nodiscard]] constexpr std::optional<Level> levelNamed(std::string_view name) {
    for (int i = 0; i < kLevelCount; ++i)
        if (levelName(static_cast<Level>(i)) == name) return static_cast<Level>(i);
    return std::nullopt;
}

}  // namespace platform::console
