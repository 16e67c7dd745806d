#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/ui/views/ViewExtended.h"

namespace base::ui::mobile {

// A screen of the mobile application: a window manager and a pop-over manager, made at
// construction. A ViewMobileSettings record says which and how they animate; any other record
// (none included) gives both, windows zooming in with the slide's defaults and pop-overs rising
// 20 pixels without fading.
class ViewMobile : public views::ViewExtended {
public:
    static constexpr std::string_view kNoPopups =
        "Le gestionnaire de fenêtre pop-up n'est pas initialisé sur cette vue. Cette fonctionnalité est désactivée "
        "par défaut : activez-la avec la méthode initPopups().";

    ViewMobile(views::Views& manager, const std::string& id, views::ViewSettingsPtr settings);
    ~ViewMobile() override;

    // Throws std::logic_error (kNoPopups) before initPopups().
    [[nodiscard]] windows::Windows& popups() const;
    // Makes the pop-over manager once; later calls change nothing.
    virtual void initPopups(windows::WindowOpenerClass opener = {},
                            std::shared_ptr<windows::WindowOpenerSettings> openerSettings = nullptr);
    // Unloads the pop-over manager, then the window manager and the screen.
    void unload() override;

protected:
    std::unique_ptr<windows::Windows> _popups;
};

}  // namespace base::ui::mobile
