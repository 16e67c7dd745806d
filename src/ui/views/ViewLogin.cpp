/*
 * Shows the sign-in form and hands what was entered to the shell's login(). The constructor builds
 * hidden fields and calls init(), whose fill() takes the values from the request record, the
 * shell's offered server or the local store. If the record brings a usable password, the form
 * presses its own button once; otherwise the fields appear and validate() enables the button as
 * the user types. submit() puts ViewAuthentication in the window before it starts the login, and
 * the form can be filled again when the user comes back to it.
 */
#include "ui/views/ViewLogin.h"

#include "IShell.h"
#include "base/local/LocalDataStore.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/TextInputMobile.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/Views.h"
#include "base/utils/URLHelper.h"
#include "base/utils/Utf8.h"
#include "base/xml/TextsXML.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/runtime/Runtime.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/ViewAuthentication.h"
#include "ui/views/settings/ViewLoginSettings.h"
#include "ui/views/AppContext.h"

namespace ui::views {

using base::ui::mobile::TextInputMobile;
using base::ui::views::ViewClass;

namespace {

// Counts characters, not bytes, so an accented letter stored in two UTF-8 bytes is not taken for
// two.
std::size_t length(const TextInputMobile* input) {
    return base::utils::utf8::count(input->text());
}

}  // namespace

ViewLogin::ViewLogin(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    IShell* shell = &AppContext::of(context()).shell();
    auto& texts = shell->texts();
    const double w = width();
    auto makeInput = [&](const char* prompt, bool password) {
        auto input = std::make_unique<TextInputMobile>("", texts.getText(prompt), false, password);
        input->setWidth(w);
        input->setVisible(false);
        TextInputMobile& made = addChild(std::move(input));
        _lifetime += made.subscribe(TextInputMobile::CHANGE, [this] { validate(); });
        return &made;
    };
    _serverInput = makeInput("views.viewLogin.serverDefaultPrompt", false);
    _usernameInput = makeInput("views.viewLogin.usernameDefaultPrompt", false);
    _passwordInput = makeInput("views.viewLogin.passwordDefaultPrompt", true);
    // Each field is placed from the height of the one before it, so the three must be made and
    // placed in this order.
    _usernameInput->setY(_serverInput->y() + _serverInput->boxHeight() + kStyle.fieldGap);
    _passwordInput->setY(_usernameInput->y() + _usernameInput->boxHeight() + kStyle.fieldGap);

    auto button = std::make_unique<buttons::ButtonLabel>(texts.getText("views.viewLogin.connectionBtn"),
                                                         base::geom::Size(w, kStyle.buttonHeight), true);
    button->setY(_passwordInput->y() + _passwordInput->boxHeight() + kStyle.buttonGap);
    button->setVisible(false);
    _connectionBtn = &addChild(std::move(button));
    _lifetime += _connectionBtn->subscribe(base::ui::ButtonEvent::CLICK, [this] { submit(); });
    _lifetime += subscribe(platform::input::KeyboardEvent::KEY_DOWN, [this](platform::input::KeyboardEvent& e) {
        // Enter goes through the button's click, and only while it is enabled, so it cannot submit
        // fields that validate() has refused.
        if (e.keyCode() == TextInputMobile::kEnterKey && _connectionBtn && _connectionBtn->enabled())
            _connectionBtn->click();
    });
    // The button is the lowest element, so its bottom edge gives the height of the content.
    if (base::ui::windows::Window* w = parentWindow())
        w->setContentSize(base::geom::Size(_connectionBtn->width(), _connectionBtn->y() + _connectionBtn->height()));

    // Filling needs the fields and the button, so it is started here, once they exist.
    init(this->settings());
    // An automatic submission is coming: the form is not drawn.
    if (!_connectionBtn->enabled()) showFields();
}

ViewLogin::~ViewLogin() = default;

settings::ViewLoginSettings* ViewLogin::mySettings() const { return settingsAs<settings::ViewLoginSettings>(); }

base::ui::mobile::WindowMobile* ViewLogin::window() const {
    return dynamic_cast<base::ui::mobile::WindowMobile*>(parentWindow());
}

void ViewLogin::init(base::ui::views::ViewSettingsPtr settings) {
    View::init(std::move(settings));
    // init() can do nothing useful until the constructor has made the button.
    if (!_connectionBtn) return;
    fill();
}

void ViewLogin::fill() {
    IShell* shell = &AppContext::of(context()).shell();
    base::local::LocalDataStore& store = shell->dataStore();
    base::ui::mobile::WindowMobile* w = window();
    if (w) {
        // Clears an earlier result, because unload() decides from this value whether the user
        // closed the window.
        w->setReturnValue(platform::Value::null());
        // Back from a failed sign-in: the header button closes the window again.
        if (w->closeButtonShown()) w->showCloseButton();
    }
    AppInvoke* record = mySettings() ? mySettings()->invokeSettings : nullptr;

    // The first source that has a server wins: the request, then the shell's offer, then the last
    // stored value. With none of them the field stays empty.
    std::string server;
    if (record && !record->serverURL.empty()) server = record->serverURL;
    else if (!shell->offeredServerURL().empty()) server = shell->offeredServerURL();
    else if (platform::Value stored = store.read("serverURL"); stored.isString()) server = stored.asString();
    _serverInput->setText(server);

    std::string user;
    // User names are stored per server, under its domain followed by "_userName". Without a server
    // there is no key, and even a name in the request is left out.
    if (!server.empty()) {
        if (record && !record->userName.empty()) user = record->userName;
        else if (platform::Value stored = store.read(base::utils::URLHelper::extractDomain(server) + "_userName");
                 stored.isString())
            user = stored.asString();
    }
    _usernameInput->setText(user);
    store.erase("password");

    if (record && !record->userPassword.empty() && _quickAuthenticateAllowed) {
        _passwordInput->setText(record->userPassword);
        // The password moves from the record to the field, so a later fill does not find it there
        // again.
        record->userPassword.clear();
        validate();
        // If a field is too short the button stays disabled, nothing is submitted, and the
        // constructor shows the form with the password already filled in.
        if (_connectionBtn->enabled()) {
            _quickAuthenticate = true;
            _quickAuthenticateAllowed = false;
            // The press is put off so that it comes after the constructor has returned. The handle
            // is kept for unload() to cancel.
            _quickPress = context().runtime().callLater([this] {
                if (_connectionBtn) _connectionBtn->click();
            });
        }
        return;
    }
    // Without an automatic sign-in the password always starts empty, also on the way back from a
    // failed attempt, and the button waits for validate().
    _passwordInput->setText("");
    _connectionBtn->setEnabled(false);
}

void ViewLogin::validate() {
    // The fields report changes from the moment they are made, which is before the button exists.
    if (!_connectionBtn) return;
    _connectionBtn->setEnabled(length(_serverInput) >= kMinLength && length(_usernameInput) >= kMinLength &&
                               length(_passwordInput) >= kMinLength);
}

void ViewLogin::showFields() {
    if (_fieldsShown) return;
    _fieldsShown = true;
    for (platform::display::DisplayObject* o :
         {static_cast<platform::display::DisplayObject*>(_serverInput), static_cast<platform::display::DisplayObject*>(_usernameInput),
          static_cast<platform::display::DisplayObject*>(_passwordInput), static_cast<platform::display::DisplayObject*>(_connectionBtn)})
        o->setVisible(true);
}

std::string ViewLogin::normalizeServerURL(std::string_view typed) {
    std::string url(typed);
    if (url.find("://") == std::string::npos) url = "https://" + url;
    if (url.empty() || url.back() != '/') url += '/';
    const std::size_t slash = url.find('/', url.find("://") + 3);
    return url.substr(0, slash + 1);
}

void ViewLogin::submit() {
    IShell* shell = &AppContext::of(context()).shell();
    // An automatic submission arrives with the form still hidden; it has to be visible if the user
    // returns to it.
    showFields();
    const std::string server = normalizeServerURL(_serverInput->text());
    const std::string user = _usernameInput->text();
    const std::string password = _passwordInput->text();
    if (AppInvoke* record = mySettings() ? mySettings()->invokeSettings : nullptr) {
        // fill() prefers the record, so the form comes back with the server and the name that were
        // just used.
        record->serverURL = server;
        record->userName = user;
        record->userPassword.clear();
    }
    _persistent = true;
    if (base::ui::mobile::WindowMobile* w = window())
        w->showCloseButton(true, shell->texts().getHTMLText("views.viewAuthentication.cancelBtn"));
    // Copied before the flag is reset, because the call to show() below still needs it.
    const bool quick = _quickAuthenticate;
    _quickAuthenticate = false;
    // The shell keeps the password of a sign-in under way in the record: coming back to the form
    // must not send it again by itself.
    _quickAuthenticateAllowed = false;
    if (base::ui::views::Views* views = manager())
        views->show(ViewClass::of<ViewAuthentication>(), nullptr, std::nullopt, false, false, !quick);
    shell->login(server, user, password);
}

void ViewLogin::unload() {
    if (unloaded()) return;
    // The delayed press holds a pointer to this view and must not run after it is gone.
    _quickPress.cancel();
    base::ui::mobile::WindowMobile* w = window();
    const platform::Value& returned = w ? w->returnValue() : platform::Value::null();
    // The password is dropped only when the user closes the window. When ViewHome closes it to
    // open a newer request, the shared record may already hold the password of that request, which
    // the next form needs.
    if (returned.isString() && returned.asString() == base::ui::mobile::WindowMobile::CLOSE_BUTTON_VALUE) {
        if (AppInvoke* record = mySettings() ? mySettings()->invokeSettings : nullptr) record->userPassword.clear();
        if (const AppContext* app = AppContext::find(context())) app->shell().dataStore().erase("password");
    }
    View::unload();
}

}  // namespace ui::views
