#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ui/UIStyle.h"
#include "platform/display/Stage.h"

namespace kel::gallery {

// The pages of the toolkit gallery: "buttons" (every button class and state), "toast" (the
// toast with an icon, and buttons that show others), "touch" (a grid moved by a touch surface,
// its zoom in a toast), "media" (kel-sim's clips in media players; a double tap maximises the
// video) and "pictures" (the seed's photos in picture loaders, a missing one, one in a toast).
// Each page fills a stage of the host's screen, sized by App::nativeScale(); the last two start
// an in-process kel-sim.
[[nodiscard]] const std::vector<std::string>& pages();

// The control styles the document viewer gives its media player: its icons, its text formats
// and a padding of 8 at the design scale.
[[nodiscard]] base::ui::Styles viewerStyles();

// The timings the main class sets: click delay 100 ms, double tap 600 ms.
void applyAppSettings();

// Builds the page as the stage's top child; false for a page that does not exist.
bool build(std::string_view page, platform::display::Stage& stage);

}  // namespace kel::gallery
