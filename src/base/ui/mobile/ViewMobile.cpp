/*
 * Gives a mobile screen its two managers and takes them down again. The constructor reads the
 * settings record back through the base class, which has taken it over, and hands the openers on
 * as they are. From then on the pop-over manager belongs to the screen, which unloads it ahead of
 * everything else.
 */
#include "base/ui/mobile/ViewMobile.h"

#include <stdexcept>

#include "base/ui/mobile/ViewMobileSettings.h"
#include "base/ui/windows/WindowOpenerSlide.h"
#include "base/ui/windows/Windows.h"
#include "platform/runtime/Runtime.h"

namespace base::ui::mobile {

using windows::WindowOpenerClass;
using windows::WindowOpenerSlide;
using windows::WindowOpenerSlideSettings;

ViewMobile::ViewMobile(views::Views& manager, const std::string& id, views::ViewSettingsPtr settings)
    : ViewExtended(manager, id, std::move(settings)) {
    if (const auto* own = settingsAs<ViewMobileSettings>()) {
        if (own->useWindows) initWindows(own->windowOpener, own->windowOpenerSettings);
        if (own->usePopups) initPopups(own->popupOpener, own->popupOpenerSettings);
    } else {
        // A call to initPopups() from this constructor runs this class's version, even when the
        // object is of a derived class that overrides it.
        initWindows(WindowOpenerClass::of<WindowOpenerSlide>(), std::make_shared<WindowOpenerSlideSettings>());
        initPopups(WindowOpenerClass::of<WindowOpenerSlide>(), ViewMobileSettings::popupSlide(false, 20));
    }
}

ViewMobile::~ViewMobile() = default;

windows::Windows& ViewMobile::popups() const {
    if (!_popups) throw std::logic_error(std::string(kNoPopups));
    return *_popups;
}

void ViewMobile::initPopups(WindowOpenerClass opener, std::shared_ptr<windows::WindowOpenerSettings> openerSettings) {
    if (!_popups) _popups = std::make_unique<windows::Windows>(*this, std::move(opener), std::move(openerSettings));
}

void ViewMobile::unload() {
    if (unloaded()) return;
    // The pop-over manager goes first, then the window manager (ViewExtended).
    if (_popups) {
        _popups->unload();
        // Destruction is put off, so a call still running inside the manager can return first.
        platform::runtime::Runtime::get().deleteLater(std::move(_popups));
    }
    ViewExtended::unload();
}

}  // namespace base::ui::mobile
