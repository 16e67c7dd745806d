#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ui/UIStyle.h"
#include "base/ui/views/Views.h"
#include "platform/display/Stage.h"

namespace kel::gallery {

// The pages of the toolkit gallery: "buttons" (every button class and state), "toast" (the
// toast with an icon, and buttons that show others), "touch" (a grid moved by a touch surface,
// its zoom in a toast), "windows" (a mobile screen with its windows: a closable one over the
// veil with an icon and two screens, one shown without animation, two locking ones), "lists" (a
// list of 500 rows, a horizontal strip, a drop-down box whose choice shows in the toast),
// "widgets" (the app's own buttons in every state, text boxes, drop-down box, pop-overs and
// message bubble), "media"
// (kel-sim's clips in media players; a double tap maximises the video) and "pictures" (the seed's
// photos in picture loaders, a missing one, one in a toast; these two start an in-process
// kel-sim) and "activities" (the activity list pane and the empty activity pane on a week of
// March 2013). Each page is a screen of a top-level screen area over the stage with the
// application's 0.3 s slide, sized by App::nativeScale(); the left and right keys slide to the
// previous and next page.
[[nodiscard]] const std::vector<std::string>& pages();
// The screen class of a page; none for a page that does not exist.
[[nodiscard]] base::ui::views::ViewClass pageClass(std::string_view page);

// The toast at the bottom of the stage, as wide as it less 60.
void placeToast(const platform::display::Stage& stage);

// The control styles the document viewer gives its media player: its icons, its text formats
// and a padding of 8 at the design scale.
[[nodiscard]] base::ui::Styles viewerStyles();

// The timings the main class sets: click delay 100 ms, double tap 600 ms.
void applyAppSettings();

// Puts the screen area on the stage and shows the page in it; none for a page that does not exist.
base::ui::views::Views* build(std::string_view page, platform::display::Stage& stage);

}  // namespace kel::gallery
