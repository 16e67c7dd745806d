#pragma once

#include <cstdint>

#include "platform/media/MediaFrames.h"

namespace platform::media {

// The synthetic camera's picture: colour bars that scroll, a white square that crosses the
// picture, and the frame number in large digits at the top left, so that every frame differs.
void drawTestPattern(VideoFrame& frame, std::uint64_t number);

}  // namespace platform::media
