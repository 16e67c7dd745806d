#pragma once

#include <memory>
#include <string>

#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobileSettings.h"

namespace kel::gallery {

// The windows page: a mobile screen whose buttons open its windows, drawn with the gallery's
// skins. It opens with the closable window shown over the veil, without animation: a header
// button that closes it, an icon, and two screens (the first moves on to the second, and the
// button then goes back). "No animation" shows a window at once without a veil; "Two locks" a
// locking window that opens a second one, whose close leaves the screen locked.
class WindowsPage : public base::ui::mobile::ViewMobile {
public:
    WindowsPage(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);

    // The records of the page's windows, sized for the device.
    [[nodiscard]] static std::shared_ptr<base::ui::mobile::WindowMobileSettings> closableRecord();
    [[nodiscard]] static std::shared_ptr<base::ui::mobile::WindowMobileSettings> plainRecord();
    [[nodiscard]] static std::shared_ptr<base::ui::mobile::WindowMobileSettings> firstLockRecord();
    [[nodiscard]] static std::shared_ptr<base::ui::mobile::WindowMobileSettings> secondLockRecord();
};

}  // namespace kel::gallery
