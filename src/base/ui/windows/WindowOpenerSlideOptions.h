#pragma once

#include <cstdint>

#include "base/ui/windows/WindowOpenerOptions.h"

namespace base::ui::windows {

// Options of the slide opener: a direction that replaces its current one, for this call and the
// later calls that give none.
class WindowOpenerSlideOptions : public WindowOpenerOptions {
public:
    static constexpr std::uint32_t DIRECTION_CENTER = 0;
    static constexpr std::uint32_t DIRECTION_DOWN = 1;
    static constexpr std::uint32_t DIRECTION_UP = 2;
    static constexpr std::uint32_t DIRECTION_LEFT = 3;
    static constexpr std::uint32_t DIRECTION_RIGHT = 4;

    explicit WindowOpenerSlideOptions(std::uint32_t animationDirection = DIRECTION_CENTER, bool allowAnimation = true)
        : WindowOpenerOptions(allowAnimation), animationDirection(animationDirection) {}

    std::uint32_t animationDirection;
};

}  // namespace base::ui::windows
