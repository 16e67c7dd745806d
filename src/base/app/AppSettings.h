#pragma once

#include <cstdint>

namespace base::app {

// The interface timings.
struct AppSettings {
    // Two taps within this window make a double tap.
    std::uint32_t doubleClickDelay = 300;
    // How long buttons and some list rows wait before they act on a click.
    std::uint32_t clickDelay = 0;
    bool useAnimation = true;
};

}  // namespace base::app
