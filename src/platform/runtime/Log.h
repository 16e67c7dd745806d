#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::runtime {

// Log lines of the runtime's own layers (a failed callback, a socket that cannot be watched, an
// asset that does not render). They go to standard error until the application routes them to
// its log channels, which redact secrets and follow the console switch.
enum class LogLevel { Debug, Info, Warn, Error };
using LogHook = std::function<void(LogLevel, std::string_view source, const std::string& line)>;

void setLogHook(LogHook hook);
void log(LogLevel level, std::string_view source, const std::string& line);

}  // namespace platform::runtime
