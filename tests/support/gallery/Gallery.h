#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Stage.h"

namespace kel::gallery {

// The pages of the toolkit gallery: "buttons" (every button class and state), "toast" (the
// toast with an icon, and buttons that show others) and "touch" (a grid moved by a touch surface,
// its zoom in a toast). Each page fills a stage of the host's screen, sized by App::nativeScale().
[[nodiscard]] const std::vector<std::string>& pages();

// The timings the main class sets: click delay 100 ms, double tap 600 ms.
void applyAppSettings();

// Builds the page as the stage's top child; false for a page that does not exist.
bool build(std::string_view page, platform::display::Stage& stage);

}  // namespace kel::gallery
