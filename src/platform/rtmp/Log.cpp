#include "platform/rtmp/Log.h"

#include <iostream>

namespace platform::rtmp {

namespace {
LogHook& hook() {
    static LogHook h;
    return h;
}
}  // namespace

void setLogHook(LogHook h) { hook() = std::move(h); }

void log(LogLevel level, const std::string& line) {
    if (hook()) return hook()(level, line);
    if (level == LogLevel::Debug) return;
    static const char* names[] = {"debug", "info", "warn", "error"};
    std::cerr << "[rtmp " << names[static_cast<int>(level)] << "] " << line << '\n';
}

}  // namespace platform::rtmp
