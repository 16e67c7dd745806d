#pragma once

#include <cstdint>
#include <string>

#include "base/geom/Size.h"
#include "base/ui/mobile/WindowMobilePopSettings.h"

namespace ui::windows {

// The record of the self-closing message pop-over (opened with WindowMobilePop): a headerless
// bubble showing ViewMessage, which shrinks it to the text and closes it after `duration` ms. The
// message is HTML of the display's subset: callers escape names and server texts in it.
class WindowPopMessageSettings : public base::ui::mobile::WindowMobilePopSettings {
public:
    static constexpr std::uint32_t kDefaultDuration = 5000;

    WindowPopMessageSettings(std::string htmlMessage, platform::display::DisplayObject* target, base::geom::Size size,
                             std::uint32_t duration = kDefaultDuration);
};

}  // namespace ui::windows
