#pragma once

#include <string>

#include "base/ui/mobile/ViewMobile.h"

namespace ui::views {

// The first screen of the application. For now it shows the background's home look and tells
// at once, the first time of a run, that it is ready ("ViewHome.FirstDisplay", fired on itself
// from the loop), which starts a pending link or the remembered sign-in.
class ViewHome : public base::ui::mobile::ViewMobile {
public:
    static constexpr const char* FIRST_DISPLAY = "ViewHome.FirstDisplay";

    ViewHome(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);

    // The product logo's intro ended.
    virtual void kelLogoAnimFinished() {}

    // A new run: its first home screen tells that it is ready again.
    static void newRun();
};

}  // namespace ui::views
