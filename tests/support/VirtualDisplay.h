#pragma once

#include <cstdlib>

namespace kel::test {

// Points SDL at the virtual display of this run (KEL_XVFB_DISPLAY, with software drawing so
// that frames read back); false when the run has none and a window test should skip.
inline bool useVirtualDisplay() {
    const char* display = std::getenv("KEL_XVFB_DISPLAY");
    if (!display) return false;
    setenv("DISPLAY", display, 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    return true;
}

}  // namespace kel::test
