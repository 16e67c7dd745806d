#include "platform/rtmp/FaultLog.h"

namespace platform::rtmp {

void FaultLog::note(LogLevel level, const std::string& kind, const std::string& line) {
    auto [it, first] = _kinds.try_emplace(kind, Repeats{level, 0});
    if (first)
        log(level, _prefix + line);
    else
        ++it->second.count;
}

void FaultLog::flush() {
    for (auto& [kind, repeats] : _kinds)
        if (repeats.count > 0)
            log(repeats.level, _prefix + kind + ": " + std::to_string(repeats.count) + " more");
    _kinds.clear();
}

}  // namespace platform::rtmp
