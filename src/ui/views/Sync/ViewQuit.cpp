/*
 * Asks the user to confirm leaving and turns the answer into one call on the shell. init() picks
 * the text from the settings record, and quit() tests the same record through toActivity(), so the
 * words and the action agree. The _quitChosen flag links quit() to unload(): a window that goes
 * without a choice cancels the pending invitation, unless the session itself is ending.
 */
#include "ui/views/Sync/ViewQuit.h"

#include "AppInvoke.h"
#include "AppInvokeAction.h"
#include "IShell.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/windows/Window.h"
#include "base/utils/URLHelper.h"
#include "base/xml/TextsXML.h"
#include "core/sync/info/ExitInfo.h"
#include "platform/display/TextField.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/AppContext.h"
#include "ui/views/IntroText.h"
#include "ui/views/settings/ViewDisconnectionSettings.h"

namespace ui::views::Sync {

using core::sync::info::ExitInfo;
using settings::ViewDisconnectionSettings;

ViewQuit::ViewQuit(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    _text = &addChild(IntroText::make(width()));
    _quitBtn = &addChild(std::make_unique<buttons::ButtonLabel>(
        context().texts().getText("views.viewQuit.quitBtn"), base::geom::Size(width(), kButtonHeight), true));
    _lifetime += _quitBtn->subscribe(base::ui::ButtonEvent::CLICK, [this] { quit(); });
    // The parameter was moved into the base class, so the stored record is read back here. This
    // comes after both children exist, because init() writes the text and places the button.
    init(this->settings());
}

ViewQuit::~ViewQuit() = default;

// A record of another type, or none, counts as a plain quit.
bool ViewQuit::toActivity() const {
    const auto* s = settingsAs<ViewDisconnectionSettings>();
    return s && s->action == ViewDisconnectionSettings::ACCESS_ACTIVITY;
}

void ViewQuit::init(base::ui::views::ViewSettingsPtr settings) {
    View::init(std::move(settings));
    // A new record is a new question: an earlier click must not keep unload() from cancelling the
    // invitation.
    _quitChosen = false;
    if (!_text) return;
    base::xml::TextsXML& texts = context().texts();
    if (!toActivity()) {
        _text->setHtmlText(texts.getHTMLText("views.viewQuit.quitText"));
    } else {
        // The invitation's title and server come from a link: escaped before they join the text.
        const AppContext* app = AppContext::find(context());
        const AppInvoke* invite = app ? app->shell().invokePendingSettings() : nullptr;
        std::string html = texts.getHTMLText("views.viewQuit.quitToAccessActivity");
        // The host goes in before the title, so a title that itself contains "%host%" is left as
        // written. Without an invitation both places become empty.
        html = IntroText::replace(std::move(html), "%host%",
                                  invite ? base::utils::URLHelper::extractDomain(invite->serverURL) : "");
        html = IntroText::replace(std::move(html), "%activity%", invite ? invite->title : "");
        _text->setHtmlText(html);
    }
    layout();
}

// Must run after each text change, since the button hangs from the text's height: a text 60 high
// puts it at 81, and the window's content ends at the button's bottom.
void ViewQuit::layout() {
    _quitBtn->setY(_text->height() + kTextGap);
    if (base::ui::windows::Window* win = parentWindow())
        win->setContentSize(base::geom::Size(_quitBtn->width(), _quitBtn->y() + _quitBtn->height()));
}

void ViewQuit::quit() {
    const AppContext* app = AppContext::find(context());
    if (!app) return;
    // Set before the shell is called, because leaving may unload this view and unload() would then
    // cancel the invitation being followed.
    _quitChosen = true;
    IShell& shell = app->shell();
    if (!toActivity()) {
        shell.quit(ExitInfo(ExitInfo::MANUAL));
        return;
    }
    const AppInvoke* invite = shell.invokePendingSettings();
    // Only a guest invitation goes through the home screen. Any other action, or an invitation
    // that has gone meanwhile, quits with CHANGE_ACTIVITY.
    if (invite && invite->action == AppInvokeAction::GUEST_ACTIVITY)
        shell.accessHome();
    else
        shell.quit(ExitInfo(ExitInfo::CHANGE_ACTIVITY));
}

void ViewQuit::unload() {
    if (unloaded()) return;
    if (!_quitChosen && !_sessionEnding)
        if (const AppContext* app = AppContext::find(context())) app->shell().cancelPendingInvoke();
    View::unload();
}

}  // namespace ui::views::Sync
