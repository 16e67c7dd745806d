/*
 * Fills in the openers and animation settings that the caller of a mobile screen's settings left
 * out, and builds the slide used by pop-overs. The record shares ownership of the settings it
 * holds until it is unloaded.
 */
#include "base/ui/mobile/ViewMobileSettings.h"

#include "base/ui/windows/WindowOpenerSlide.h"
#include "base/ui/windows/WindowOpenerSlideOptions.h"

namespace base::ui::mobile {

using windows::WindowOpenerSlide;
using windows::WindowOpenerSlideOptions;
using windows::WindowOpenerSlideSettings;

// Each absent argument is replaced on its own: a custom opener given without settings is still
// paired with the slide's settings.
ViewMobileSettings::ViewMobileSettings(bool useWindows, bool usePopups, windows::WindowOpenerClass windowOpener,
                                       std::shared_ptr<windows::WindowOpenerSettings> windowOpenerSettings,
                                       windows::WindowOpenerClass popupOpener,
                                       std::shared_ptr<windows::WindowOpenerSettings> popupOpenerSettings)
    : useWindows(useWindows), usePopups(usePopups),
      windowOpener(windowOpener ? std::move(windowOpener) : windows::WindowOpenerClass::of<WindowOpenerSlide>()),
      windowOpenerSettings(windowOpenerSettings ? std::move(windowOpenerSettings)
                                                : std::make_shared<WindowOpenerSlideSettings>()),
      popupOpener(popupOpener ? std::move(popupOpener) : windows::WindowOpenerClass::of<WindowOpenerSlide>()),
      popupOpenerSettings(popupOpenerSettings ? std::move(popupOpenerSettings) : popupSlide(true, 15)) {}

std::shared_ptr<WindowOpenerSlideSettings> ViewMobileSettings::popupSlide(bool fade, std::int32_t offset) {
    // The same fade and offset serve both halves, so the closing retraces the opening. Each call
    // makes a new record, so changing one leaves the others alone.
    return std::make_shared<WindowOpenerSlideSettings>(WindowOpenerSlideOptions::DIRECTION_UP, 0.5, fade,
                                                       platform::tween::Easing::CubicOut, offset, 1, 0.3, fade,
                                                       platform::tween::Easing::CubicIn, offset, 1,
                                                       WindowOpenerSlideOptions::DIRECTION_DOWN);
}

// The two flags keep their values; settings shared with another holder live on there.
void ViewMobileSettings::unload() {
    views::ViewSettings::unload();
    windowOpener = {};
    windowOpenerSettings.reset();
    popupOpener = {};
    popupOpenerSettings.reset();
}

}  // namespace base::ui::mobile
