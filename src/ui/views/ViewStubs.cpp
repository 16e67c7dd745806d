/*
 * Runs the signed-in screen: a corner button to sign out, and a reaction to links that arrive
 * meanwhile. Both lead to openDisconnection(), whose action string tells the sign-out window what
 * is to follow. onInvoke() reads the pending request from the shell and compares its server and
 * user with the current session to choose between entering an activity, asking to sign out and
 * doing nothing.
 */
#include "ui/views/ViewStubs.h"

#include "AppInvoke.h"
#include "AppInvokeAction.h"
#include "IShell.h"
#include "base/app/App.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/windows/WindowOpenerOptions.h"
#include "base/ui/windows/Windows.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "events/KelMobileEvent.h"
#include "platform/display/TextField.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/HomeArtwork.h"
#include "ui/views/PlainScreen.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/ViewDisconnection.h"
#include "ui/views/settings/ViewDisconnectionSettings.h"
#include "ui/windows/WindowSettings.h"

namespace ui::views {

using settings::ViewDisconnectionSettings;

namespace {

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

// --- activities ---

ViewActivitiesStub::ViewActivitiesStub(base::ui::views::Views& manager, const std::string& id,
                                       base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    IShell* shell = IShell::current();
    if (auto* bg = shell->bg()) bg->changeTo(ViewBackground::LIST, false);
    _disconnectBtn = &addChild(PlainScreen::cornerButton(shell->texts().getText("views.viewDisconnection.title")));
    _lifetime += _disconnectBtn->subscribe(base::ui::ButtonEvent::CLICK,
                                           [this] { openDisconnection(ViewDisconnectionSettings::QUIT); });
    _lifetime += shell->dispatcher().subscribe(events::KelMobileEvent::INVOKE, [this] { onInvoke(); });
    PlainScreen::layout(*this, nullptr, _disconnectBtn);
    // The button is placed again at each resize, since its position comes from the view's current
    // size.
    _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this] { PlainScreen::layout(*this, nullptr, _disconnectBtn); });
}

ViewActivitiesStub::~ViewActivitiesStub() = default;

void ViewActivitiesStub::openDisconnection(const std::string& action) {
    base::xml::TextsXML& texts = IShell::current()->texts();
    // Other windows are closed first, so a link arriving while the sign-out window is open
    // replaces it rather than stacking a second one.
    windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    // Design pixels become native ones here: at a scale of 2, the 340 by 270 window is opened at
    // 680 by 540.
    const double s = base::app::App::nativeScale();
    auto record = std::make_shared<ui::windows::WindowSettings>(
        texts.getText("views.viewDisconnection.title"),
        base::geom::RectSize(0, 0, kDisconnectionWidth * s, kDisconnectionHeight * s),
        base::ui::GraphicClass::of<IconSignOut>(), base::ui::views::ViewClass::of<ViewDisconnection>(),
        std::make_shared<ViewDisconnectionSettings>(action), true, texts.getText("views.viewDisconnection.backBtn"),
        false, true);
    windows().open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(), record, kDisconnectionWindow);
}

void ViewActivitiesStub::onInvoke() {
    IShell* shell = IShell::current();
    const AppInvoke* pending = shell->invokePendingSettings();
    if (!pending) return;
    // Without an API there is no server to match, so sameServer is false and an activity or login
    // link goes to the sign-out window.
    const core::api::API* api = core::Kel::api();
    const bool sameServer =
        api && withoutTrailingSlash(pending->serverURL) == withoutTrailingSlash(api->serverURL());
    const std::uint32_t action = pending->action;
    const bool activity = action == AppInvokeAction::USER_ACTIVITY || action == AppInvokeAction::SSO_USER_ACTIVITY;
    if (activity && sameServer)
        shell->accessInvokedActivity();
    else if (activity || action == AppInvokeAction::GUEST_ACTIVITY)
        openDisconnection(ViewDisconnectionSettings::ACCESS_ACTIVITY);
    else if (action == AppInvokeAction::USER_LOGIN &&
             (pending->userName != shell->invokeSettings().userName || !sameServer))
        openDisconnection(ViewDisconnectionSettings::DO_LOGIN);
}

void ViewActivitiesStub::unload() {
    if (unloaded()) return;
    // This screen has no text field, so a null pointer fills that argument of release().
    platform::display::TextField* none = nullptr;
    PlainScreen::release(*this, none, _disconnectBtn);
    ViewMobile::unload();
}

}  // namespace ui::views
