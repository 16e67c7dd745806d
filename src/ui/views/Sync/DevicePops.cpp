/*
 * Opens the device pop-overs and gives their content the moves it needs: swap to another view,
 * close, read the native scale. The swap goes through the view's manager and the close through its
 * parent window, so a view without one is left as it is. The panel background at the end clears
 * and redraws itself for each size.
 */
#include "ui/views/Sync/DevicePops.h"

#include <memory>

#include "base/geom/Size.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/views/Views.h"
#include "platform/runtime/Runtime.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "base/xml/TextsXML.h"
#include "ui/windows/WindowPopSettings.h"

namespace ui::views::Sync {

base::ui::windows::Window& openDevicePop(base::ui::mobile::ViewMobile& screen, const DevicePop& pop,
                                         const base::ui::views::ViewClass& content,
                                         platform::display::DisplayObject* target) {
    const auto& context = screen.context();
    // An empty key gives an empty title without a text lookup. The key is dereferenced to test
    // this, so it must not be null.
    const std::string title = *pop.titleKey ? context.texts().getText(pop.titleKey) : std::string();
    auto settings = std::make_shared<ui::windows::WindowPopSettings>(
        title, target, base::geom::Size(context.tablet() ? pop.tabletWidth : pop.phoneWidth, pop.height), true,
        content);
    return screen.popups().open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobilePop>(), settings,
                                pop.id);
}

void showInPlaceLater(base::ui::views::View& view, const base::ui::views::ViewClass& next) {
    base::ui::views::Views* manager = view.manager();
    if (!manager) return;
    // `next` is copied into the call, as the caller's reference may be gone when it runs.
    view.context().runtime().post(view, [manager, next] { manager->show(next); });
}

void closePop(base::ui::views::View& view) {
    if (base::ui::windows::Window* pop = view.parentWindow()) pop->close();
}

double nativeScaleOf(const base::ui::views::View& view) { return view.context().nativeScale(); }

void PhoneInfoBackground::setSize(double width, double height) {
    auto& g = graphics();
    g.clear();
    g.beginFill(0x0B1E33, 0.85);
    g.drawRoundRect(0, 0, width, height, 10, 10);
    g.endFill();
    g.beginFill(0x1F4A73, 1);
    g.drawRoundRect(0, 0, width, kBand, 10, 10);
    // Fills the band's lower half square, from 17.5 to 35, so that only its top corners stay
    // rounded.
    g.drawRect(0, kBand / 2, width, kBand / 2);
    g.endFill();
    g.lineStyle(1, 0x3D6F9E, 1);
    // Inset by half a unit, the outline of width 1 covers 0 to 1 and stays inside the box.
    g.drawRoundRect(0.5, 0.5, width - 1, height - 1, 10, 10);
    g.lineStyle();
}

}  // namespace ui::views::Sync
