#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/ui/KeptNode.h"
#include "base/ui/views/View.h"
#include "base/ui/views/ViewLock.h"
#include "base/ui/views/ViewLockSettings.h"
#include "base/ui/windows/WindowOpener.h"

namespace base::ui::windows {
class Windows;
}

namespace base::ui::views {

// A screen that opens windows: a window manager made on demand (initWindows) and a modal lock,
// a veil that covers the screen just below a given child while a window that asks for it is
// open. The veil is made at the first lock and kept while its class stays the same; it follows
// the screen's size.
class ViewExtended : public View {
public:
    static constexpr std::string_view kNoWindows =
        "Le gestionnaire de fenêtre n'est pas initialisée sur cette vue. Cette fonctionnalité est désactivée par "
        "défaut : activez-la avec la méthode initWindows().";

    // The veil of a lock given no class.
    static inline ViewLockClass defaultLockMaskClass = ViewLockClass::of<ViewLock>();

    ViewExtended(Views& manager, const std::string& id, ViewSettingsPtr settings);
    ~ViewExtended() override;

    // Throws std::logic_error (kNoWindows) before initWindows().
    [[nodiscard]] windows::Windows& windows() const;
    [[nodiscard]] bool locked() const { return _locked; }
    // The veil, shown or kept; none before the first lock.
    [[nodiscard]] ViewLock* lockMask() const { return _lockMask.get(); }

    // Makes the window manager once; later calls change nothing.
    virtual void initWindows(windows::WindowOpenerClass opener = {},
                             std::shared_ptr<windows::WindowOpenerSettings> openerSettings = nullptr);
    // Locks the screen with the veil just below `under` (brought to the top of the screen first)
    // or on top, or unlocks it. A screen has one lock: locking a locked screen changes nothing.
    virtual void lock(bool flag = true, platform::display::DisplayObject* under = nullptr, ViewLockClass lockMaskClass = {},
                      std::shared_ptr<ViewLockSettings> settings = nullptr);
    // Unlocks, unloads the window manager, then the screen.
    void unload() override;

protected:
    // The screen's own "View.Resized": the veil takes the new size.
    virtual void _viewResizeHandler(ViewEvent& event);

    std::unique_ptr<windows::Windows> _windows;
    bool _locked = false;
    KeptNode<ViewLock> _lockMask;

private:
    platform::events::Subscription _resized;
};

}  // namespace base::ui::views
