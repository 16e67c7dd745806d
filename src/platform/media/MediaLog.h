#pragma once

#include <string>

#include "platform/runtime/Log.h"

namespace platform::media {

// Log lines of the media layer ("media"), on the loop thread.
void log(runtime::LogLevel level, const std::string& line);
// The same from a worker or device thread: the line is handed to the loop first.
void logFromThread(runtime::LogLevel level, std::string line);
// libav's own lines are kept to its errors (a closing encoder's notes are no news).
void quietCodecs();

}  // namespace platform::media
