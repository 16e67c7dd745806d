#include "ui/views/Sync/SessionPopup.h"

#include <memory>
#include <utility>

#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/windows/Windows.h"
#include "core/Kel.h"
#include "ui/views/AppContext.h"
#include "ui/windows/WindowPopSettings.h"

namespace ui::views::Sync {

base::ui::windows::Window& openSessionPopup(base::ui::mobile::ViewMobile& screen, const std::string& id,
                                            std::string title, platform::display::DisplayObject& target,
                                            base::geom::Size size, base::ui::views::ViewClass content) {
    auto settings = std::make_shared<ui::windows::WindowPopSettings>(std::move(title), &target, size, true,
                                                                     std::move(content));
    return screen.popups().open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobilePop>(), settings, id);
}

core::sync::KelSync* sessionOf(const base::ui::views::ScreenContext& context) {
    const AppContext* app = AppContext::find(context);
    return app ? app->kel().syncController() : nullptr;
}

}  // namespace ui::views::Sync
