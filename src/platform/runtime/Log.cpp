#include "platform/runtime/Log.h"

#include <iostream>

namespace platform::runtime {

namespace {
LogHook& hook() {
    static LogHook h;
    return h;
}
}  // namespace

void setLogHook(LogHook h) { hook() = std::move(h); }

void log(LogLevel level, std::string_view source, const std::string& line) {
    if (hook()) return hook()(level, source, line);
    if (level == LogLevel::Debug) return;
    static const char* names[] = {"debug", "info", "warn", "error"};
    std::cerr << '[' << source << ' ' << names[static_cast<int>(level)] << "] " << line << '\n';
}

}  // namespace platform::runtime
