/*
 * Shows the progress and the outcome of a connection attempt. Events from the Kel object drive it:
 * each handler chooses a status and passes it to _updateStatus(), which swaps the text, the
 * indicator or icon and the buttons, then calls layout(). Success starts a timer that ends in
 * autoClose(), while a failure waits for the user to press a button. unload() stops the timer and
 * abandons an attempt that the user has left.
 */
#include "ui/views/ViewAuthentication.h"

#include <algorithm>
#include <cmath>

#include "AppInvokeAction.h"
#include "IShell.h"
#include "base/html/HTMLTools.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/Views.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/api/APIResultErrorMessage.h"
#include "core/events/KelCoreEvent.h"
#include "platform/host/DesktopOpener.h"
#include "platform/runtime/Runtime.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/FormArtwork.h"
#include "ui/views/AppContext.h"
#include "ui/views/activities/ActivityIndicator.h"

namespace ui::views {

using core::events::KelCoreEvent;

namespace {

constexpr double kIndicatorGap = 20;
constexpr double kIconGap = 10;
constexpr double kButtonsGap = 10;
constexpr base::ui::mobile::LabelStyle kStatusLabel{.size = 16, .bold = true, .multiline = true, .wordWrap = true};

}  // namespace

ViewAuthentication::ViewAuthentication(base::ui::views::Views& manager, const std::string& id,
                                       base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    auto text = base::ui::mobile::makeLabel(kStatusLabel);
    _statusText = &addChild(std::move(text));

    core::Kel& kel = AppContext::of(context()).kel();
    _lifetime += kel.subscribe(KelCoreEvent::CONNECTION_SUCCESS, [this] { onConnectionSuccess(); });
    _lifetime += kel.subscribe(KelCoreEvent::AUTHENTICATION_FAILED,
                               [this](KelCoreEvent& e) { onAuthenticationFailed(e); });
    _lifetime += kel.subscribe(KelCoreEvent::USERCONFIG_ERROR, [this](KelCoreEvent& e) {
        // The first failure stays on screen: once FAILED or ERROR is set, this event and
        // CONNECTION_FAILED no longer replace its message.
        if (_status != STATUS_FAILED && _status != STATUS_ERROR) _updateStatus(STATUS_FAILED, e.message());
    });
    _lifetime += kel.subscribe(KelCoreEvent::CONNECTION_FAILED, [this] {
        if (_status != STATUS_FAILED && _status != STATUS_ERROR) _updateStatus(STATUS_FAILED, "failed");
    });
    _lifetime += kel.subscribe(KelCoreEvent::CONNECTION_ERROR, [this] {
        // Weaker than the test above: only FAILED blocks it, so a specific refusal is not
        // overwritten by the general connection text.
        if (_status != STATUS_FAILED) _updateStatus(STATUS_ERROR);
    });
    // The server accepted the sign-in, then the profile's request met a network failure: nothing
    // else would end the wait, so the sign-in shown here ends in the connection error.
    _lifetime += kel.subscribe(KelCoreEvent::NETWORK_ERROR, [this, &kel] {
        if (_status != STATUS_INPROGRESS || !kel.connected()) return;
        // The status changes before the cancel, so a CONNECTION_FAILED raised by the cancel would
        // find ERROR set and be ignored.
        _updateStatus(STATUS_ERROR);
        kel.cancelConnection();
    });
    _updateStatus(STATUS_INPROGRESS);
    init(this->settings());
}

ViewAuthentication::~ViewAuthentication() = default;

base::ui::mobile::WindowMobile* ViewAuthentication::window() const {
    return dynamic_cast<base::ui::mobile::WindowMobile*>(parentWindow());
}

// Turns an error code into the last part of a text path under views.viewAuthentication.status. A
// code not listed here, including an empty one, ends as "failed", so a new code needs a line here
// and a matching text.
std::string ViewAuthentication::statusName(std::string_view code) {
    if (code == KelCoreEvent::code_authBadLogin) return "badLogin";
    if (code == KelCoreEvent::code_authBadActivity) return "badActivity";
    if (code == KelCoreEvent::code_invalidAccess) return "noAccess";
    if (code == KelCoreEvent::code_invalidAccountType) return "invalidAccountType";
    if (code == KelCoreEvent::code_badSSOToken) return "badSSOToken";
    if (code == kNoSignup) return kNoSignup;
    return "failed";
}

// An account login also needs a server API that passes the comparison with version 5.1, and a
// missing client counts as not passing. Other actions skip this test and go straight to success.
void ViewAuthentication::onConnectionSuccess() {
    const AppContext& app = AppContext::of(context());
    const AppInvoke& record = app.shell().invokeSettings();
    const core::api::API* client = app.kel().apiClient();
    if (record.action == AppInvokeAction::USER_LOGIN &&
        (!client || !client->version().isGreaterThan(base::data::Version(5, 1), true))) {
        // FAILED is set before the disconnect, so a failure event caused by it cannot replace the
        // message. The last argument removes the way back to the form.
        _updateStatus(STATUS_FAILED, kNoSignup, false);
        app.kel().disconnect();
        return;
    }
    _updateStatus(STATUS_SUCCESS);
    // The handle is kept because the callback uses this view; unload() cancels it.
    _autoClose = context().runtime().setTimeout(kAutoCloseMs, [this] { autoClose(); });
}

// Unlike the handlers above, this one does not look at the current status, so its result replaces
// an earlier failure. A network failure shows the connection text; otherwise the event's message
// serves as the error code.
void ViewAuthentication::onAuthenticationFailed(KelCoreEvent& e) {
    if (e.networkFailure()) {
        _updateStatus(STATUS_ERROR);
        return;
    }
    _updateStatus(STATUS_FAILED, e.message());
}

// Creates a button the first time it has to be shown and afterwards only switches its visibility.
// Text and emphasis therefore take effect at creation only, and hiding a button that was never
// made does nothing.
void ViewAuthentication::showButton(buttons::ButtonLabel*& button, const char* textPath, bool emphasized, bool shown) {
    if (!shown) {
        if (button) button->setVisible(false);
        return;
    }
    if (!button) {
        auto made = std::make_unique<buttons::ButtonLabel>(context().texts().getText(textPath),
                                                           base::geom::Size(width(), kButtonHeight), emphasized);
        button = &addChild(std::move(made));
        // The parameter is a reference to the member pointer, so after the assignment above this
        // comparison tells which of the two buttons was just created.
        if (button == _finishButton)
            _lifetime += button->subscribe(base::ui::ButtonEvent::CLICK, [this] { finish(); });
        else
            _lifetime += button->subscribe(base::ui::ButtonEvent::CLICK, [this] { moreInfo(); });
    }
    button->setVisible(true);
}

// Sets the status and brings every part of the view in line with it. INPROGRESS returns early with
// the indicator and no buttons; the other states remove the indicator and show an icon. Any status
// other than SUCCESS and FAILED gets the connection error text.
void ViewAuthentication::_updateStatus(std::uint32_t status, const std::string& errorCode, bool mayComeBack) {
    _status = status;
    base::xml::TextsXML& texts = context().texts();
    if (status == STATUS_INPROGRESS) {
        _statusText->setText(texts.getText("views.viewAuthentication.status.inprogress"));
        if (_icon) {
            removeChild(*_icon);
            _icon = nullptr;
            _iconKind.clear();
        }
        if (!_activity) {
            auto& wheel = addChild(std::make_unique<activities::ActivityIndicator>());
            wheel.play();
            _activity = &wheel;
        }
        showButton(_finishButton, "views.viewAuthentication.btn", false, false);
        showButton(_moreInfoButton, "views.viewAuthentication.moreInfoBtn", true, false);
        layout();
        return;
    }
    bool moreInfo = false;
    std::string kind = "denied";
    if (status == STATUS_SUCCESS) {
        _statusText->setText(texts.getText("views.viewAuthentication.status.success"));
        kind = "success";
    } else if (status == STATUS_FAILED) {
        const core::api::API* api = AppContext::of(context()).kel().apiClient();
        const auto& answer = api ? api->authenticationResponse() : std::nullopt;
        const std::string info = answer ? answer->Info.value_or("") : "";
        // The server's own text is used only for BadVersion and only when it is not empty. The
        // more-info button also needs an address, so a text without one is shown with the finish
        // button alone.
        if (errorCode == core::api::APIResultErrorMessage::BadVersion && !info.empty()) {
            // The server's text passes through the display's own subset of HTML only.
            _statusText->setHtmlText(base::html::HTMLTools::getHTMLText(info));
            _infoUrl = answer->InfoUrl.value_or("");
            moreInfo = !_infoUrl.empty();
        } else {
            _statusText->setHtmlText(texts.getHTMLText("views.viewAuthentication.status." + statusName(errorCode)));
        }
    } else {
        _statusText->setText(texts.getText("views.viewAuthentication.status.error") + "\n" +
                             texts.getText("views.viewAuthentication.status.connectionProblem"));
    }
    if (_activity) {
        removeChild(*_activity);
        _activity = nullptr;
    }
    // The icon is replaced only when its kind changes: going from FAILED to ERROR keeps the same
    // denied icon.
    if (kind != _iconKind) {
        if (_icon) removeChild(*_icon);
        _icon = kind == "success" ? &addChild(std::make_unique<IconSuccess>())
                                  : static_cast<base::ui::UISprite*>(&addChild(std::make_unique<IconDenied>()));
        _iconKind = kind;
    }
    const bool failed = status != STATUS_SUCCESS;
    showButton(_finishButton, "views.viewAuthentication.btn", false, failed);
    showButton(_moreInfoButton, "views.viewAuthentication.moreInfoBtn", true, failed && moreInfo);
    // With the header button hidden, finish() closes the window instead of going back, and the
    // finish button is emphasized as the way out.
    if (!mayComeBack) {
        if (base::ui::mobile::WindowMobile* w = window()) w->hideCloseButton();
        if (_finishButton) _finishButton->setEmphasized(true);
    }
    layout();
}

// Centres the mark and the text as a pair, in the height left above the visible buttons. With a
// width of 400, a mark of 40, a gap of 10 and a text field of 160, the pair is 210 wide, so the
// mark goes to 95 and the text to 145.
void ViewAuthentication::layout() {
    const double w = width();
    const double h = height();
    base::ui::UISprite* mark = icon();
    const double gap = _activity ? kIndicatorGap : kIconGap;
    const double markWidth = mark ? mark->width() : 0;
    const double markHeight = mark ? mark->height() : 0;
    const double room = std::max(1.0, w - markWidth - gap);
    // Set twice: the full room first, so the text wraps and can be measured, then the measured
    // width plus the gutters. Without the second step a short text would fill the room and the
    // pair would not look centred.
    _statusText->setWidth(room);
    _statusText->setWidth(std::min(room, std::ceil(_statusText->textWidth()) + 2 * platform::display::TextField::kGutter));
    double bottom = h;
    if (_finishButton && _finishButton->visible()) {
        _finishButton->setX(0);
        _finishButton->setY(std::round(h - _finishButton->height()));
        // Each visible button raises the lower limit. In a height of 300 with buttons 40 high, the
        // limit is 260 for one and 260 - 10 - 40 = 210 for two.
        bottom = _finishButton->y();
        if (_moreInfoButton && _moreInfoButton->visible()) {
            _moreInfoButton->setX(0);
            _moreInfoButton->setY(std::round(bottom - kButtonsGap - _moreInfoButton->height()));
            bottom = _moreInfoButton->y();
        }
    }
    const double pairWidth = markWidth + gap + _statusText->width();
    const double x = std::round((w - pairWidth) / 2);
    if (mark) {
        mark->setX(x);
        mark->setY(std::round((bottom - markHeight) / 2));
    }
    _statusText->setX(x + markWidth + gap);
    _statusText->setY(std::round((bottom - _statusText->height()) / 2));
}

// Returns to the previous view if the header button is shown and acts as back; otherwise it closes
// the window.
void ViewAuthentication::finish() {
    base::ui::mobile::WindowMobile* w = window();
    if (w && w->closeButtonShown() && w->closeAsBack()) {
        if (base::ui::views::Views* views = manager()) views->showPrevious();
        return;
    }
    if (w) w->close(true);
}

void ViewAuthentication::moreInfo() {
    // The address came from the server: only a web address is opened, and a refusal is ignored.
    (void)platform::host::DesktopOpener::openWeb(_infoUrl);
    finish();
}

void ViewAuthentication::autoClose() {
    IShell* shell = &AppContext::of(context()).shell();
    const AppInvoke& record = shell->invokeSettings();
    const bool account = record.action == AppInvokeAction::USER_LOGIN;
    // The action and the ID are taken before the window closes. After close() only these locals
    // and the shell are used, because closing may unload this view and the record may change.
    const std::string activityID = record.activityID;
    if (base::ui::mobile::WindowMobile* w = window()) w->close(true);
    // An account login goes on to the list of activities, any other action to its own activity.
    // With an empty ID the window just closes.
    if (account) shell->accessActivities();
    else if (!activityID.empty()) shell->accessActivity(activityID);
}

// Repeated calls do nothing after the first. The timer is cancelled whatever the status, so
// autoClose() cannot run on an unloaded view.
void ViewAuthentication::unload() {
    if (unloaded()) return;
    _autoClose.cancel();
    // The user went back to the form (the window stays) or closed the window with its header
    // button while the request ran: it is abandoned. A window that the shell closes for another
    // request leaves that one alone.
    if (_status == STATUS_INPROGRESS) {
        const base::ui::mobile::WindowMobile* w = window();
        const platform::Value& returned = w ? w->returnValue() : platform::Value::null();
        const bool closedByUser =
            returned.isString() && returned.asString() == base::ui::mobile::WindowMobile::CLOSE_BUTTON_VALUE;
        if (w && (w->opened() || closedByUser)) {
            if (const AppContext* app = AppContext::find(context())) app->kel().cancelConnection();
        }
    }
    // The base class comes last, since the code above still needs the window and the context.
    View::unload();
}

}  // namespace ui::views
