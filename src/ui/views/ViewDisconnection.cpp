/*
 * Offers a way to disconnect and, where the application can exit, also to quit it. The constructor
 * builds the text and buttons from the settings, then init clears _quitChosen. That flag and the
 * window's return value let unload tell a dismissal with the close button from other endings,
 * since only the dismissal cancels the pending invitation.
 */
#include "ui/views/ViewDisconnection.h"

#include "IShell.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/windows/Window.h"
#include "base/xml/TextsXML.h"
#include "platform/runtime/NativeApplication.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/IntroText.h"
#include "ui/views/settings/ViewDisconnectionSettings.h"
#include "ui/views/AppContext.h"

namespace ui::views {

using settings::ViewDisconnectionSettings;

ViewDisconnection::ViewDisconnection(base::ui::views::Views& manager, const std::string& id,
                                     base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    build();
    init(this->settings());
}

ViewDisconnection::~ViewDisconnection() = default;

void ViewDisconnection::build() {
    const auto* s = settingsAs<ViewDisconnectionSettings>();
    // Without settings of the expected type the view behaves as for QUIT.
    const std::string action = s ? s->action : ViewDisconnectionSettings::QUIT;
    // Both conditions are needed: a QUIT request where the application cannot exit shows no quit
    // button and falls through to the plain "disconnection" text below.
    const bool quitVariant = context().canExit() && action == ViewDisconnectionSettings::QUIT;
    base::xml::TextsXML& texts = context().texts();
    const double w = width();
    const char* key = quitVariant                                          ? "disconnectOrQuit"
                      : action == ViewDisconnectionSettings::ACCESS_ACTIVITY ? "disconnectToAccessActivity"
                      : action == ViewDisconnectionSettings::DO_LOGIN        ? "disconnectToLogin"
                                                                             : "disconnection";
    _infoText = &addChild(IntroText::make(w));
    _infoText->setText(texts.getText(std::string("views.viewDisconnection.") + key));
    // y is the running top edge: each element is placed at it, and the quit button pushes it down
    // by its own height and a gap. Without that button the disconnection button takes its place.
    double y = _infoText->height() + kTextGap;
    if (quitVariant) {
        _quitBtn = &addChild(std::make_unique<buttons::ButtonLabel>(texts.getText("views.viewDisconnection.quitBtn"),
                                                                     base::geom::Size(w, kButtonHeight), true));
        _quitBtn->setY(y);
        y += _quitBtn->height() + kButtonGap;
        _lifetime += _quitBtn->subscribe(base::ui::ButtonEvent::CLICK,
                                         [] { platform::runtime::NativeApplication::get().exit(kQuitExitCode); });
    }
    _disconnectionBtn = &addChild(std::make_unique<buttons::ButtonLabel>(
        texts.getText("views.viewDisconnection.disconnectionBtn"), base::geom::Size(w, kButtonHeight),
        !context().canExit()));
    _disconnectionBtn->setY(y);
    _lifetime += _disconnectionBtn->subscribe(base::ui::ButtonEvent::CLICK, [this] {
        // Set before accessHome, which may lead to unload, where the flag must already be
        // readable.
        _quitChosen = true;
        AppContext::of(context()).shell().accessHome();
    });
    // The window is fitted to end at the lower edge of the last button; a view outside a window
    // skips this.
    if (base::ui::windows::Window* win = parentWindow())
        win->setContentSize(
            base::geom::Size(_disconnectionBtn->width(), _disconnectionBtn->y() + _disconnectionBtn->height()));
}

void ViewDisconnection::init(base::ui::views::ViewSettingsPtr settings) {
    _quitChosen = false;
    View::init(std::move(settings));
}

void ViewDisconnection::unload() {
    // A repeated call stops here, so the invitation cannot be cancelled a second time.
    if (unloaded()) return;
    // Only the user's own close drops the invitation: a newer one's window, which replaces this
    // one before it unloads, must keep its own.
    const base::ui::windows::Window* win = parentWindow();
    // The type is tested before the text is read, as a window may close with a value that is not a
    // string or with none.
    const bool closedByUser =
        win && win->returnValue().isString() &&
        win->returnValue().asString() == base::ui::mobile::WindowMobile::CLOSE_BUTTON_VALUE;
    if (!_quitChosen && closedByUser)
        if (const AppContext* app = AppContext::find(context())) app->shell().cancelPendingInvoke();
    // Comes last, after the window and the context have been consulted.
    View::unload();
}

}  // namespace ui::views
