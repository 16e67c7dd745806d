/*
 * Opens and closes a list window on the view that the application's topmost screen area shows.
 * open() finds that screen, puts the rows' look inside the window's settings, opens the window
 * through the screen's manager and turns its CLOSED event into an optional index for the caller.
 * Nothing is remembered between calls: close() looks the screen up again and closes by window
 * class, so it addresses the screen active at that moment, which may differ from the one used by
 * open().
 */
#include "ui/views/activities/RollerList.h"

#include <stdexcept>

#include "base/devices/HostDevice.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/lists/ListWindow.h"
#include "base/ui/mobile/lists/ListWindowSettings.h"
#include "base/ui/mobile/lists/ListWindowView.h"
#include "base/ui/mobile/lists/ListWindowViewSettings.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/Windows.h"
#include "platform/display/DropShadowFilter.h"
#include "ui/lists/ListSkins.h"

namespace ui::views::activities {

using base::ui::GraphicClass;
using namespace base::ui::mobile::lists;

namespace {

// Throws instead of returning null, so open() uses the result unchecked. An area without an active
// view ends in the second throw, since dynamic_cast of a null pointer gives null.
base::ui::mobile::ViewMobile* topScreen() {
    base::ui::views::Views* area = base::ui::views::Views::topmostInstance();
    if (!area) throw std::runtime_error("aucune zone d'écran principale");
    auto* screen = dynamic_cast<base::ui::mobile::ViewMobile*>(area->activeView());
    if (!screen) throw std::runtime_error("l'écran actif n'a pas de fenêtres");
    return screen;
}

}  // namespace

platform::events::Subscription RollerList::open(ListDataItemsPtr items, int selectedIndex, double width,
                                                std::function<void(std::optional<std::size_t>)> closed) {
    base::ui::mobile::ViewMobile* screen = topScreen();
    const bool tablet = screen->context().tablet();
    auto viewSettings = std::make_shared<ListWindowViewSettings>(
        std::move(items), selectedIndex, GraphicClass::of<ui::lists::ListRollerItemUpSkin>(),
        GraphicClass::of<ui::lists::ListRollerItemSelectedSkin>(), GraphicClass::of<ui::lists::ListRollerThumb>(),
        base::ui::mobile::TextFormatMobile(base::ui::mobile::TextFormatMobile::FONTS_GENERAL,
                                           tablet ? kStyle.tabletFont : kStyle.phoneFont, 0xFFFFFF, false));
    // The view settings travel inside the window settings: the outer ones give the frame, its view
    // class and the shadow, the inner ones the rows.
    auto settings = std::make_shared<ListWindowSettings>(
        nullptr, base::geom::RectSize(0, 0, width, screen->height()),
        base::ui::views::ViewClass::of<ListWindowView>(), viewSettings,
        std::vector<platform::display::Filter>{ListWindowSettings::shadow()});
    base::ui::windows::Window& window =
        screen->windows().open(base::ui::windows::WindowClass::of<ListWindow>(), settings);
    return window.subscribe(base::ui::windows::WindowEvent::CLOSED,
                            [closed = std::move(closed)](base::ui::windows::WindowEvent& e) {
                                // Tested before the conversion to a number, so that a close
                                // without a choice stays distinct from index 0, which is a valid
                                // choice.
                                if (e.returnValue().isNullish())
                                    closed(std::nullopt);
                                else
                                    closed(std::size_t(e.returnValue().toUint32()));
                            });
}

// Unlike open(), a missing area or a screen of another type is no error here: the call then does
// nothing.
void RollerList::close() {
    base::ui::views::Views* area = base::ui::views::Views::topmostInstance();
    auto* screen = area ? dynamic_cast<base::ui::mobile::ViewMobile*>(area->activeView()) : nullptr;
    if (screen) screen->windows().close(base::ui::windows::WindowClass::of<ListWindow>());
}

}  // namespace ui::views::activities
