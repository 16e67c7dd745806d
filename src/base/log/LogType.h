#pragma once

#include <string_view>

namespace base::log {

// The level words, as they also travel in the server's log call.
struct LogType {
    static constexpr std::string_view INFO = "info";
    static constexpr std::string_view DEBUG = "debug";
    static constexpr std::string_view FATAL = "fatal";
    static constexpr std::string_view ERROR = "error";
    static constexpr std::string_view WARNING = "warn";
};

}  // namespace base::log
