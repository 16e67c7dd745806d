#include "platform/rtmp/Log.h"

#include "platform/runtime/Log.h"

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
    runtime::log(static_cast<runtime::LogLevel>(level), "RTMP", line);
}

}  // namespace platform::rtmp
