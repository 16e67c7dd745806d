#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/input/StageHost.h"
#include "platform/runtime/Handle.h"

namespace platform::input {

// How a run shows itself: --headless (no window, frames kept in memory), --frames N (end after
// N frames) and --snapshot FILE (write the last frame as a PNG when the run ends; one frame
// unless told otherwise). Other arguments are left alone.
struct RunOptions {
    bool headless = false;
    int frames = 0;  // 0: until the window closes
    std::string snapshot;

    // None, with the reason in `error`, for a malformed value.
    [[nodiscard]] static std::optional<RunOptions> fromArguments(const std::vector<std::string>& args,
                                                                 std::string& error);
    // The stage of the pretended screen (the host's); a desktop's own screen gives a window of a
    // usual size, and a headless run the tablet's screen.
    [[nodiscard]] StageHost::Options stageOptions(std::string title) const;
    // After the frames asked for, writes the snapshot of the stage and ends the run: exit code 1
    // when the snapshot cannot be written. Does nothing without a frame count.
    [[nodiscard]] runtime::Handle finishOn(display::Stage& stage, const std::string& program) const;
};

}  // namespace platform::input
