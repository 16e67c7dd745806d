#pragma once

#include <cstdint>

#include "core/sync/module/board/AnnotationResult.h"
#include "platform/display/Sprite.h"

namespace core::sync::module::board {

// The base of every symbol artwork: a display node with numbered frames, from 1, that shows one
// frame at a time, its own origin placed at the annotation's point. A child named "color" is the
// part that takes a tint.
class Symbol : public platform::display::Sprite {
public:
    [[nodiscard]] std::uint32_t totalFrames() const { return _totalFrames; }
    [[nodiscard]] std::uint32_t currentFrame() const { return _currentFrame; }
    // Shows the frame and stays on it: frame 0 shows the first, a frame past the last the last.
    void gotoAndStop(std::uint32_t frame);

    // Tints the "color" part, its shape and transparency kept; COLOR_NATURAL (-1) gives back its
    // own colours. An error when the artwork has no such part.
    AnnotationStatus colorize(std::int32_t color);

protected:
    // The artwork shows frame 1 when it is made.
    explicit Symbol(std::uint32_t totalFrames);
    // Puts the frame on display (from 1 to totalFrames).
    virtual void showFrame(std::uint32_t frame) = 0;

private:
    std::uint32_t _totalFrames;
    std::uint32_t _currentFrame = 1;
};

}  // namespace core::sync::module::board
