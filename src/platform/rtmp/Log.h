#pragma once

#include <string>

#include "platform/runtime/Log.h"

namespace platform::rtmp {

// The stack's log lines (dropped calls, ignored messages, protocol faults), on the runtime's log
// under the source "RTMP".
using runtime::LogLevel;

inline void log(LogLevel level, const std::string& line) { runtime::log(level, "RTMP", line); }

}  // namespace platform::rtmp
