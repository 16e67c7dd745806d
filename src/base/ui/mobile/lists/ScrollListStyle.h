#pragma once

#include <cstdint>

namespace base::ui::mobile::lists {

// Timings, physics and look of the kinetic list, in the list's own pixels (never scaled).
struct ScrollListStyle {
    std::int64_t tickMs = 33;
    // A drag starts beyond this offset from the press, along the list's axis.
    double dragThreshold = 10;
    // Per tick at rest: what is kept of a pull past the start, what is closed of a gap past the
    // end (vertical, horizontal), what is kept of a short content pushed towards the end, and
    // what is kept of the velocity.
    double startReturn = 0.3;
    double endReturnVertical = 0.3;
    double endReturnHorizontal = 0.1;
    double shortReturn = 0.8;
    double inertiaDecay = 0.9;
    // The bar's opacity moves by one step a tick, between 0 and this many steps (1).
    int barSteps = 10;
    double fadeInSeconds = 0.3;
    double slideToEndSeconds = 0.5;

    // The bar: its distance from the far edge of the view, thickness, corner, outline and opacity.
    double barInset = 5;
    double barThickness = 4;
    double barCorner = 6;
    double barLine = 1;
    double barAlpha = 0.8;
    std::uint32_t verticalBarFill = 0x888888;
    std::uint32_t verticalBarLine = 0xAAAAAA;
    std::uint32_t horizontalBarFill = 0x505050;
    std::uint32_t horizontalBarLine = 0x5C5C5C;
};

}  // namespace base::ui::mobile::lists
