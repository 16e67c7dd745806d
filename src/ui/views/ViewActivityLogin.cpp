/*
 * Shows two text fields and an enter button whose meaning depends on the invocation record: guest
 * names, or a user name and password. init() leads to fill(), which drops the current connection,
 * sets the mode and loads the fields, then lays out and validates. Every edit runs validate(),
 * which alone decides whether the button is enabled, and both the return key and the button rely
 * on that state. enter() writes the fields back to the record, starts the connection and hands the
 * window to ViewAuthentication.
 */
#include "ui/views/ViewActivityLogin.h"

#include <cmath>

#include "AppInvokeAction.h"
#include "IShell.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/TextInputMobile.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/Views.h"
#include "base/utils/URLHelper.h"
#include "base/utils/Utf8.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "platform/display/HtmlText.h"
#include "platform/input/KeyboardEvent.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/IntroText.h"
#include "ui/views/ViewAuthentication.h"
#include "ui/views/settings/ViewLoginSettings.h"
#include "ui/views/AppContext.h"

namespace ui::views {

using base::ui::mobile::TextInputMobile;

ViewActivityLogin::ViewActivityLogin(base::ui::views::Views& manager, const std::string& id,
                                     base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    const double w = width();
    _loginGuestText = &addChild(IntroText::make(w));
    for (TextInputMobile** input : {&_firstNameInput, &_lastNameInput}) {
        auto made = std::make_unique<TextInputMobile>();
        made->setWidth(w);
        *input = &addChild(std::move(made));
        // The COMPLETE handler captures this pointer by value, since the loop variable is gone
        // when the event arrives.
        TextInputMobile* field = *input;
        _lifetime += field->subscribe(TextInputMobile::CHANGE, [this] { validate(); });
        _lifetime += field->subscribe(TextInputMobile::COMPLETE, [this, field] { complete(*field); });
    }
    _guestEnterBtn = &addChild(std::make_unique<buttons::ButtonLabel>(
        context().texts().getText("views.activityLogin.enterBtn"), base::geom::Size(w, kStyle.buttonHeight), true));
    _lifetime += _guestEnterBtn->subscribe(base::ui::ButtonEvent::CLICK, [this] { enter(); });
    // Enter typed in a field is its "complete" already: one key, one press.
    _lifetime += subscribe(platform::input::KeyboardEvent::KEY_DOWN, [this](platform::input::KeyboardEvent& e) {
        if (e.keyCode() != TextInputMobile::kEnterKey || !active() || !_guestEnterBtn->enabled()) return;
        // Return pressed inside a field is left to complete(). Handling it here too would act
        // twice on one key press.
        for (TextInputMobile* field : {_firstNameInput, _lastNameInput})
            if (e.target() == &field->inputField()) return;
        _guestEnterBtn->click();
    });
    // enter() gives the close button a cancel caption, so the default one is requested again
    // whenever the form becomes active.
    _lifetime += subscribe(base::ui::views::ViewEvent::ACTIVATED, [this] {
        if (base::ui::mobile::WindowMobile* win = window()) win->showCloseButton();
    });
    // Runs after the controls are built, because fill() writes to all of them.
    init(this->settings());
}

ViewActivityLogin::~ViewActivityLogin() = default;

settings::ViewLoginSettings* ViewActivityLogin::mySettings() const {
    return settingsAs<settings::ViewLoginSettings>();
}

base::ui::mobile::WindowMobile* ViewActivityLogin::window() const {
    return dynamic_cast<base::ui::mobile::WindowMobile*>(parentWindow());
}

// Reading the flag also clears it, so a second call returns false until enter() sets it again. Do
// not call this just to inspect the view: that would use up the one answer meant for the
// replacement.
bool ViewActivityLogin::persistent() const {
    const bool once = _persistOnce;
    _persistOnce = false;
    return once;
}

void ViewActivityLogin::init(base::ui::views::ViewSettingsPtr settings) {
    View::init(std::move(settings));
    // Without the controls there is nothing to fill; the constructor calls init() once they exist.
    if (!_guestEnterBtn) return;
    fill();
}

void ViewActivityLogin::fill() {
    IShell* shell = &AppContext::of(context()).shell();
    shell->kel().disconnect();
    // Stands in when the view has no settings or no record, which gives an empty guest form. It is
    // declared outside the expression because record may refer to it until the end of the
    // function.
    AppInvoke empty;
    const AppInvoke& record = mySettings() && mySettings()->invokeSettings ? *mySettings()->invokeSettings : empty;
    _log.info("login, activity: " + record.activityID);
    base::xml::TextsXML& texts = shell->texts();
    _userMode = record.action == AppInvokeAction::USER_ACTIVITY;

    // The title and the host come from a link: escaped before they join the HTML.
    std::string intro = IntroText::replace(
        texts.getHTMLText(_userMode ? "views.activityLogin.userLoginText" : "views.activityLogin.loginText"),
        "%activity%", record.title);
    if (_userMode) {
        intro += "<br>" + IntroText::replace(texts.getHTMLText("views.activityLogin.passwordHost"), "%host%",
                                             base::utils::URLHelper::extractDomain(record.serverURL));
    }
    _loginGuestText->setHtmlText(intro);

    // Both modes reuse the same two fields, so each branch sets the restriction, limit, prompt and
    // password flag anew. A property set in one branch only would carry over when init() switches
    // the mode.
    if (_userMode) {
        _firstNameInput->setRestrict(std::nullopt);
        _firstNameInput->setMaxChars(kFirstMaxChars);
        _firstNameInput->setPrompt(texts.getText("views.viewLogin.usernameDefaultPrompt"));
        _firstNameInput->setText(record.userName);
        _lastNameInput->setRestrict(std::nullopt);
        _lastNameInput->setPassword(true);
        _lastNameInput->setMaxChars(kPasswordMaxChars);
        _lastNameInput->setPrompt(texts.getText("views.viewLogin.passwordDefaultPrompt"));
        // The password is not refilled from the record, although enter() stores it there; the user
        // types it again.
        _lastNameInput->setText("");
    } else {
        _firstNameInput->setRestrict(std::string(kNameRestriction));
        _firstNameInput->setMaxChars(kFirstMaxChars);
        _firstNameInput->setPrompt(texts.getText("views.activityLogin.firstNameDefaultPrompt"));
        _firstNameInput->setText(record.firstName);
        _lastNameInput->setRestrict(std::string(kNameRestriction));
        _lastNameInput->setPassword(false);
        _lastNameInput->setMaxChars(kSecondMaxChars);
        _lastNameInput->setPrompt(texts.getText("views.activityLogin.lastNameDefaultPrompt"));
        _lastNameInput->setText(record.lastName);
    }
    layout();
    if (base::ui::mobile::WindowMobile* win = window()) win->showCloseButton();
    // Comes after the texts and the password flag are set, since both enter into the result.
    validate();
}

void ViewActivityLogin::layout() {
    _loginGuestText->setY(0);
    _firstNameInput->setY(std::round(_loginGuestText->height() + kStyle.introGap));
    _lastNameInput->setY(_firstNameInput->y() + _firstNameInput->boxHeight() + kStyle.fieldGap);
    _guestEnterBtn->setY(_lastNameInput->y() + _lastNameInput->boxHeight() + kStyle.buttonGap);
    const double bottom = _guestEnterBtn->y() + _guestEnterBtn->height();
    // The offset runs from the bottom of each field to the bottom of the button plus the margin.
    // With a field ending at 120 and the button at 240, it is 120 plus keyboardMargin.
    for (TextInputMobile* field : {_firstNameInput, _lastNameInput})
        field->setSoftKeyboardOffset(static_cast<int>(bottom + kStyle.keyboardMargin - (field->y() + field->boxHeight())));
    if (base::ui::windows::Window* win = parentWindow())
        win->setContentSize(base::geom::Size(_guestEnterBtn->width(), bottom));
}

// A guest needs at least 2 characters in each name; a password needs 3. The lengths come from
// utf8::count and not from size(), which would give 3 bytes for the name "Jö".
void ViewActivityLogin::validate() {
    const std::size_t second = _lastNameInput->password() ? 3 : 2;
    const bool ok = base::utils::utf8::count(_firstNameInput->text()) >= 2 &&
                    base::utils::utf8::count(_lastNameInput->text()) >= second;
    _guestEnterBtn->setEnabled(ok);
    _returnKeyLabel = ok ? "done" : "next";
}

// Submits when the form is valid, otherwise moves the focus to the other field. Return in the
// first field with the second still empty goes to the second, and return there goes back to the
// first if the form is still not valid.
void ViewActivityLogin::complete(TextInputMobile& from) {
    if (_guestEnterBtn->enabled()) {
        _guestEnterBtn->click();
        return;
    }
    (&from == _firstNameInput ? _lastNameInput : _firstNameInput)->focus();
}

void ViewActivityLogin::enter() {
    IShell* shell = &AppContext::of(context()).shell();
    // The record is changed in place through the settings' pointer, so a later fill() finds the
    // names typed here. Without a record the typed values are not stored.
    AppInvoke* record = mySettings() ? mySettings()->invokeSettings : nullptr;
    if (record) {
        if (_userMode) {
            record->userName = _firstNameInput->text();
            record->userPassword = _lastNameInput->text();
        } else {
            record->firstName = _firstNameInput->text();
            record->lastName = _lastNameInput->text();
        }
    }
    shell->connectToActivity(!_userMode);
    // Must be set before show() replaces this view, or persistent() would answer false and the
    // form would not be kept.
    _persistOnce = true;
    if (base::ui::mobile::WindowMobile* win = window())
        win->showCloseButton(true, shell->texts().getHTMLText("views.viewAuthentication.cancelBtn"));
    if (base::ui::views::Views* views = manager())
        views->show(base::ui::views::ViewClass::of<ViewAuthentication>(), nullptr);
}

}  // namespace ui::views
