#pragma once

#include <functional>
#include <string>

namespace platform::rtmp {

// The stack's log lines (dropped calls, ignored messages, protocol faults). They go to standard
// error unless the application routes them elsewhere.
enum class LogLevel { Debug, Info, Warn, Error };
using LogHook = std::function<void(LogLevel, const std::string&)>;

void setLogHook(LogHook hook);
void log(LogLevel level, const std::string& line);

}  // namespace platform::rtmp
