/*
 * Opens the session screen's pop-overs and closes them when the local user goes onto the
 * telephone. The session is looked up through the screen's application context, both when
 * subscribing and again at each event, as it may have ended in between. The closing itself is
 * posted to the runtime.
 */
#include "ui/views/Sync/SessionPopup.h"

#include <memory>
#include <utility>

#include "base/log/Guard.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/windows/Windows.h"
#include "base/ui/windows/Window.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/UserEvent.h"
#include "platform/runtime/Runtime.h"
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

platform::events::Subscription closeWhenOnPhone(base::ui::views::View& view, base::log::ConsoleChannelORU& log) {
    core::sync::KelSync* sync = sessionOf(view.context());
    // With no session or user there is nothing to listen to, and the caller gets an empty
    // subscription.
    if (!sync || !sync->myUser()) return {};
    // The view and the log are captured by reference, so both must outlive the subscription.
    return sync->myUser()->subscribe(core::sync::module::users::UserEvent::PHONE_USAGE, [&view, &log] {
        base::log::guard(log, "phoneUsage", [&] {
            const core::sync::KelSync* now = sessionOf(view.context());
            // The handler takes no event argument, so the user's present state decides: a change
            // that leaves the telephone unused closes nothing.
            if (!now || !now->myUser() || !now->myUser()->usingPhone()) return;
            // Not from inside the user's dispatch: closing unloads the pop-up's screens and their
            // subscriptions.
            view.context().runtime().post(view, [&view] {
                // The window is looked up only when the posted call runs, since the view may have
                // left it by then.
                if (base::ui::windows::Window* window = view.parentWindow()) window->close();
            });
        });
    });
}

core::sync::KelSync* sessionOf(const base::ui::views::ScreenContext& context) {
    const AppContext* app = AppContext::find(context);
    return app ? app->kel().syncController() : nullptr;
}

}  // namespace ui::views::Sync
