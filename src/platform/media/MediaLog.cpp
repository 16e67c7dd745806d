/*
 * Tags lines "media" and, for callers on other threads, posts them to the runtime's io loop, so
 * those are written later than the call.
 */
#include "platform/media/MediaLog.h"

#include <asio/post.hpp>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/runtime/Runtime.h"

namespace platform::media {

void log(runtime::LogLevel level, const std::string& line) { runtime::log(level, "media", line); }

void logFromThread(runtime::LogLevel level, std::string line) {
    asio::post(runtime::Runtime::get().io(), [level, line = std::move(line)] { log(level, line); });
}

void quietCodecs() {
    // The static's initialiser runs once, even when threads race here.
    static const bool once = (av_log_set_level(AV_LOG_ERROR), true);
    (void)once;
}

}  // namespace platform::media
