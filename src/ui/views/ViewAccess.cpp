/*
 * Takes the user from a chosen activity into its session, or explains how a session ended. The
 * first status decides which parts build() makes. On entry, activation asks the back end for
 * access, and its answer leads to _startSyncApp(), whose listeners on the controller and the
 * connection report through _changeStatus(). That records the status; _applyStatus() then acts on
 * it or has _drawView() rewrite the texts, icon and buttons, and layout() places them. Back end,
 * controller and connection listeners are held apart so that one group can be replaced without the
 * others.
 */
#include "ui/views/ViewAccess.h"

#include <algorithm>

#include "AppInvoke.h"
#include "IShell.h"
#include "base/devices/HostDevice.h"
#include "base/html/HTMLTools.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/views/ViewEvent.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/KelSync.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/info/ExitInfo.h"
#include "base/net/RTMPConnectionEvent.h"
#include "events/KelMobileEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"
#include "ui/buttons/ButtonBack.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/views/AccessArtwork.h"
#include "ui/views/AppContext.h"
#include "ui/views/UIModuleStatus.h"
#include "ui/views/UISuggestionLink.h"
#include "ui/views/ViewAccessActivityInfo.h"
#include "ui/views/ViewBackground.h"

namespace ui::views {

using base::net::RTMPConnectionEvent;
using core::events::KelCoreEvent;
using core::sync::events::KelSyncEvent;
using core::sync::info::ExitInfo;
using platform::display::TextField;
using settings::ViewAccessSettings;

namespace {

// The phone size replaces only the style's size; the other settings are shared with the tablet.
std::unique_ptr<TextField> screenText(bool phone, const base::ui::mobile::LabelStyle& style, double phoneSize) {
    return base::ui::mobile::makeLabel(phone ? style.sized(phoneSize) : style);
}

}  // namespace

ViewAccess::ViewAccess(base::ui::views::Views& manager, const std::string& id,
                       base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    _record = std::dynamic_pointer_cast<ViewAccessSettings>(this->settings());
    // Settings that are missing or of another type give an empty record, so _record is never null
    // and the code below reads it without a test.
    if (!_record) _record = std::make_shared<ViewAccessSettings>();
    IShell& shell = AppContext::of(context()).shell();
    if (ViewBackground* bg = shell.bg()) bg->changeTo(ViewBackground::CONTENT, true);
    // Must be set before build(), which chooses the parts to make by the status.
    _status = _record->status.empty() ? LOADING : _record->status;
    _lifetime += shell.dispatcher().subscribe(::events::KelMobileEvent::INVOKE, [this] { leave(); });
    _lifetime += subscribe(base::ui::views::ViewEvent::ACTIVATED, [this] { onActivated(); });
    _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this] { layout(); });
    build();
    // Drawn directly rather than through _changeStatus(), so the first state does not wait for the
    // timer.
    _drawView();
}

ViewAccess::~ViewAccess() = default;

bool ViewAccess::afterSession() const { return _status == ACTIVITYENDED || _status == KICKED; }

// Makes one of two sets of parts. After a session there is a suggestion link and an exit timer,
// and the function returns early, so _info and _cancelButton stay null. On entry it is _link that
// stays null. _drawView() and layout() test these pointers for that reason.
void ViewAccess::build() {
    const AppContext& app = AppContext::of(context());
    base::xml::TextsXML& texts = app.texts();
    _header = &addChild(std::make_unique<Header>());
    const bool phone = !app.tablet();
    _headerTitle = &addChild(screenText(phone, kStyle.headerTitle, kStyle.phoneTitleSize));
    _title = &addChild(screenText(phone, kStyle.title, kStyle.phoneTitleSize));
    _prompt = &addChild(screenText(phone, kStyle.prompt, kStyle.phonePromptSize));
    for (TextField* f : {_title, _prompt}) f->setFilters({UIModuleStatus::statusShadow()});
    _indicator = &addChild(std::make_unique<IconAccessLoading>());
    _indicator->stop();
    _indicator->setVisible(false);

    auto quit = std::make_unique<buttons::ButtonNavigation>(
        texts.getText("views.viewAccess.quitBtn"),
        base::geom::Size(kStyle.quitWidth * app.nativeScale(), kStyle.quitHeight), true);
    _quitButton = &addChild(std::move(quit));
    _lifetime += _quitButton->subscribe(base::ui::ButtonEvent::CLICK, [this] { leave(); });

    if (afterSession()) {
        _link = &addChild(std::make_unique<UISuggestionLink>(app, UISuggestionLink::LAYOUT_ACCESS));
        // A tap on the link keeps the screen until the user leaves it.
        _lifetime += _link->subscribe(platform::input::MouseEvent::CLICK, [this] { _autoExitTimer.cancel(); });
        // An interval repeats, so its first tick cancels it and leave() is called once, 10 seconds
        // after the screen was built.
        _autoExitTimer = app.runtime().setInterval(kAutoExitDelay, [this] {
            _autoExitTimer.cancel();
            leave();
        });
        return;
    }
    std::string presenter = base::html::HTMLTools::getHTMLText(texts.getText("views.viewAccess.presenter"));
    const std::string mark = "%presenter%";
    // Only the first mark is replaced, and a text without the mark is kept whole. "With
    // %presenter%" and the name "Ana" give "With Ana".
    if (const auto at = presenter.find(mark); at != std::string::npos)
        presenter.replace(at, mark.size(), _record->activityPresenter);
    // Created with no height of its own; layout() sets the width and then reads the height.
    _info = &addChild(std::make_unique<ViewAccessActivityInfo>(base::geom::Size(width(), 0),
                                                               _record->activityPresenterPicture,
                                                               _record->activityTitle, presenter));
    core::Kel& kel = app.kel();
    _backEnd += kel.subscribe(KelCoreEvent::ACCESSCONFIG_SUCCESS, [this] { onAccessConfigSuccess(); });
    _backEnd += kel.subscribe(KelCoreEvent::ACCESSCONFIG_ERROR, [this](KelCoreEvent& e) {
        // Stored before the status changes, because _drawView() picks the error text from it.
        _errorCode = e.message();
        _changeStatus(ERROR);
    });
    _cancelButton = &addChild(std::make_unique<buttons::ButtonBack>(false, texts.getText("views.viewAccess.cancelBtn")));
    _lifetime += _cancelButton->subscribe(base::ui::ButtonEvent::CLICK, [this] { leave(); });
}

void ViewAccess::onActivated() {
    // Only a screen still loading asks for access; the screens shown after a session have nothing
    // to request.
    if (_status != LOADING) return;
    _log.info("Accès à l'activité: " + _record->activityID);
    AppContext::of(context()).kel().accessActivity(_record->activityID);
}

void ViewAccess::onAccessConfigSuccess() {
    const auto* access = AppContext::of(context()).kel().accessInfo();
    // Only the exact text "1" means waiting, and missing access information counts as no wait. The
    // waiting branch starts no session here: _applyStatus() does so when it applies WAITING.
    if (access && access->MustWait == "1") {
        _changeStatus(WAITING);
        return;
    }
    _startSyncApp(false);
    _changeStatus(LOADING);
}

// Counts only while the status is WAITING or LOADING, so a late failure cannot replace a refusal,
// an earlier error or a session that is ready. Without a code, the one already stored is kept.
void ViewAccess::onFailure(std::optional<std::string> code) {
    if (!entering()) return;
    if (code) _errorCode = std::move(code);
    _changeStatus(ERROR);
}

// With the timer idle, a change at 0 ms starts it. Another at 400 ms only replaces _status, and
// the tick at 1000 ms applies that second one; whatever _applyStatus() would have done for the
// first never happens. A change at 1200 ms then starts a new wait that ends at 2200 ms.
void ViewAccess::_changeStatus(std::string newStatus, bool delayedApply) {
    _status = std::move(newStatus);
    if (!delayedApply) {
        _applyStatus();
        return;
    }
    if (_screenTimer.active()) return;
    _screenTimer = context().runtime().setInterval(kMinDisplayTime, [this] {
        // Cancelled before applying, because _applyStatus() can lead back to _changeStatus(),
        // which would start no new wait while this timer is active.
        _screenTimer.cancel();
        _applyStatus();
    });
}

void ViewAccess::_applyStatus() {
    base::log::guard(_log, "_applyStatus", [&] {
        // ACCESSGRANTED is never drawn. It connects the session and passes straight to LOADING,
        // whose immediate apply comes back through this function and draws.
        if (_status == ACCESSGRANTED) {
            _connectSyncApp();
            _changeStatus(LOADING, false);
        } else if (_status == WAITING) {
            // The session is started first so that the listeners for the grant and the refusal are
            // in place when the waiting screen appears.
            _startSyncApp(true);
            _drawView();
        } else if (_status == LOADINGDONE) {
            // The session screen replaces this one.
            AppContext::of(context()).shell().showSyncApp();
        } else {
            _drawView();
        }
    });
}

// Uses the controller that exists or has the shell start one, then listens to it. An existing
// controller is connected at once unless the user must wait; in that case _applyStatus() connects
// it after the grant.
void ViewAccess::_startSyncApp(bool waitingRoom) {
    const AppContext& app = AppContext::of(context());
    IShell& shell = app.shell();
    core::sync::KelSync* sync = app.kel().syncController();
    if (!sync) {
        shell.startSyncApp();
        // Read again because the pointer above was taken before the shell started the session.
        sync = app.kel().syncController();
    } else if (!waitingRoom) {
        _connectSyncApp();
    }
    // Drops the listeners of an earlier call, so that one event is not handled twice.
    _controller.release();
    if (!sync) {
        _log.error("_startSyncApp: aucune session n'a été créée");
        onFailure(std::nullopt);
        return;
    }
    // Grant and refusal matter only to a user in the waiting room; the two listeners after this
    // block serve both ways in.
    if (waitingRoom) {
        _controller += sync->subscribe(KelSyncEvent::ACCESS_GRANTED, [this] { _changeStatus(ACCESSGRANTED); });
        _controller += sync->subscribe(KelSyncEvent::ACCESS_DENIED, [this](KelSyncEvent& e) {
            // Kept now because the event ends here, while the refusal is drawn only at the timer's
            // tick.
            _deniedMessage = e.info().message();
            _changeStatus(ACCESSDENIED);
        });
    }
    _controller += sync->subscribe(KelSyncEvent::APP_READY, [this] { _changeStatus(LOADINGDONE); });
    // The controller gave up (its handshake got no answer, or it cannot enter this session):
    // nothing else would end the wait.
    _controller += sync->subscribe(KelSyncEvent::FAILED, [this](KelSyncEvent& e) { onFailure(e.info().message()); });
    listenToConnection();
}

void ViewAccess::_connectSyncApp() {
    AppContext::of(context()).shell().connectSyncApp();
    // Listens anew, since the controller's connection may not be the one held before connecting.
    listenToConnection();
}

// Can be called several times during one entry. Each call first drops the previous listeners, then
// follows the connection the controller holds at that moment; with no controller or no connection
// it listens to nothing.
void ViewAccess::listenToConnection() {
    _connection.release();
    core::sync::KelSync* sync = AppContext::of(context()).kel().syncController();
    auto* nc = sync ? sync->ncKEL() : nullptr;
    if (!nc) return;
    // A refusal that no one tries again ends in "Connection.Failed" with the same information.
    _connection += nc->subscribe(RTMPConnectionEvent::CONNECTION_FAILED, [this](RTMPConnectionEvent& e) {
        const platform::Value& application = e.info()["application"];
        std::optional<std::string> code;
        // The code is the "id" of the "application" object. If either is absent, the failure is
        // passed on without a code.
        if (application.isObject() && application.has("id")) code = application.getString("id");
        onFailure(std::move(code));
    });
    _connection += nc->subscribe(RTMPConnectionEvent::CONNECTION_CONNECTED, [this] {
        // Only the prompt moves on from "connecting" to "loading"; the status stays the same, so
        // nothing else is redrawn. The new text has another width, hence the layout.
        setText(*_prompt, context().texts().getHTMLText("views.viewAccess.loading.loading"), true, true);
        layout();
    });
}

// An absent code equals none of those tested, so it gets the general error text, as does any code
// not listed here.
std::string ViewAccess::errorTextPath(const std::optional<std::string>& code) {
    if (code == KelCoreEvent::code_invalidActivity) return "views.viewAccess.accessFailed.invalidActivity";
    if (code == KelCoreEvent::code_invalidAccess) return "views.viewAccess.accessFailed.invalidAccess";
    if (code == KelCoreEvent::code_maxUsers) return "views.viewAccess.accessFailed.maxUsers";
    if (code == "activityLocked") return "views.viewAccess.accessFailed.activityLocked";
    return "views.viewAccess.error.prompt";
}

// Hiding a field matters beyond its look: layout() leaves out a hidden title, while it still
// counts the prompt's height.
void ViewAccess::setText(TextField& field, const std::string& text, bool html, bool shown) {
    if (html)
        field.setHtmlText(text);
    else
        field.setText(text);
    field.setVisible(shown);
}

platform::display::DisplayObject* ViewAccess::icon() const {
    if (_indicator && _indicator->visible()) return _indicator;
    return _icon;
}

void ViewAccess::_drawView() {
    IShell& shell = AppContext::of(context()).shell();
    base::xml::TextsXML& texts = context().texts();
    // The old icon goes first in every case, since LOADING shows the indicator and sets no icon
    // class to replace it.
    if (_icon) {
        (void)removeChild(*_icon);
        _icon = nullptr;
    }
    base::ui::GraphicClass iconClass;
    bool loading = false;
    // Chooses the header button: the cancel button while entering, the quit button otherwise.
    bool cancel = false;
    std::string header;
    const std::string key = "views.viewAccess.";
    if (_status == LOADING) {
        header = texts.getText(key + "loading.headerTitle");
        loading = cancel = true;
        setText(*_title, "", false, false);
        setText(*_prompt, texts.getHTMLText(key + "loading.connecting"), true, true);
    } else if (_status == WAITING) {
        header = texts.getText(key + "waiting.headerTitle");
        iconClass = base::ui::GraphicClass::of<IconAccessWaiting>();
        cancel = true;
        setText(*_title, "", false, false);
        setText(*_prompt, texts.getHTMLText(key + "waiting.prompt"), true, true);
    } else if (_status == ACCESSDENIED) {
        header = texts.getText(key + "accessDenied.headerTitle");
        iconClass = base::ui::GraphicClass::of<IconAccessDenied>();
        // The refusal's text is the server's: shown as it was typed.
        setText(*_title,
                texts.getHTMLText(key + "accessDenied.prompt") + "<br><br><i>" +
                    base::html::HTMLTools::escapeText(_deniedMessage) + "</i>&nbsp;",
                true, true);
        setText(*_prompt, texts.getHTMLText(key + "accessDenied.thanks"), true, true);
    } else if (_status == ERROR) {
        header = texts.getText(key + "error.headerTitle");
        iconClass = base::ui::GraphicClass::of<IconAccessError>();
        setText(*_title, "", false, false);
        setText(*_prompt, texts.getHTMLText(errorTextPath(_errorCode)), true, true);
    } else if (_status == ACTIVITYENDED) {
        const ExitInfo* exit = shell.exitInfo();
        // Missing exit information is treated as a manual exit. That case uses the
        // "activityExited" texts and hides the prompt; any other code uses "activityEnded" and
        // shows the thanks.
        const bool manual = !exit || exit->code() == ExitInfo::MANUAL;
        const std::string state = manual ? "activityExited." : "activityEnded.";
        header = texts.getText(key + state + "headerTitle");
        iconClass = base::ui::GraphicClass::of<IconAccessEnded>();
        setText(*_title, texts.getText(key + state + "title"), false, true);
        setText(*_prompt, manual ? "" : texts.getText(key + "activityEnded.thanks"), false, !manual);
    } else if (_status == KICKED) {
        header = texts.getText(key + "kicked.headerTitle");
        iconClass = base::ui::GraphicClass::of<IconAccessEnded>();
        setText(*_title, texts.getText(key + "kicked.title"), false, true);
        // The record's own prompt wins; without one the general text for a removal is shown.
        setText(*_prompt, _record->prompt ? *_record->prompt : texts.getHTMLText(key + "kicked.prompt"), true, true);
    } else {
        // An unknown status leaves the title and prompt as they were, clears the header text and
        // shows the quit button.
        _log.warn("_drawView: état inconnu " + _status);
    }
    _headerTitle->setText(header);
    if (iconClass) _icon = &addChild(iconClass.make());
    _indicator->setVisible(loading);
    if (loading)
        _indicator->play();
    else
        _indicator->stop();
    if (_cancelButton) _cancelButton->setVisible(cancel);
    _quitButton->setVisible(!cancel);
    // Can lag behind _status, which changes as soon as an event arrives.
    _drawn = _status;
    layout();
}

void ViewAccess::layout() {
    // Nothing can be placed before build() has made the header.
    if (!_header) return;
    const double w = width();
    const double h = height();
    // The gap shrinks as the native scale grows: 10 becomes 5 at a scale of 2.
    const double g = kStyle.gap / context().nativeScale();
    // A phone title of size 16 gives a header 3 x 16 = 48 high; a tablet's is fixed at 44.
    const double headerHeight =
        !context().tablet()
            ? kStyle.phoneHeaderLines * _headerTitle->defaultTextFormat().size.value_or(kStyle.headerFallbackSize)
            : kStyle.tabletHeaderHeight;
    _header->setSize(w, headerHeight);
    _header->move(0, 0);
    _headerTitle->move((w - _headerTitle->width()) / 2, (headerHeight - _headerTitle->height()) / 2);
    if (_cancelButton) _cancelButton->move(kStyle.buttonInset, (headerHeight - _cancelButton->height()) / 2);
    _quitButton->move(w - kStyle.buttonInset - _quitButton->width(), (headerHeight - _quitButton->height()) / 2);

    for (TextField* f : {_title, _prompt}) {
        // Wrapping is switched off first so that textWidth() measures the text unwrapped;
        // otherwise the width set by an earlier layout would count. On a screen 400 wide, a text
        // wider than 320 is then wrapped at 320.
        f->setWordWrap(false);
        f->setAutoSize(platform::display::TextFieldAutoSize::Center);
        if (f->textWidth() > w * kStyle.textRoom) {
            f->setWordWrap(true);
            f->setWidth(w * kStyle.textRoom);
        }
    }
    const bool strip = _info != nullptr;
    const bool title = _title->visible();
    platform::display::DisplayObject* mark = icon();
    // The comma makes setSize() run first, so the height read is the one for the new width.
    const double stripH = strip ? (_info->setSize(w), _info->height()) : 0;
    const double titleH = title ? _title->height() : 0;
    const double iconH = mark ? mark->height() : 0;
    // On entry with no title, a strip of 80, a gap of 10, a prompt of 20 and an indicator of 40
    // give 80 + 30 + 60 = 170. On a screen 480 high the strip starts at 155, the prompt at 255 and
    // the indicator at 285, ending at 325.
    double stack = stripH;
    if (title) stack += titleH + (strip ? 2 * g : 0);
    stack += _prompt->height() + g;
    stack += iconH + 2 * g;

    double y = (h - stack) / 2;
    if (strip) {
        _info->move(0, y);
        y += stripH;
    }
    if (title) {
        if (strip) y += 2 * g;
        _title->move((w - _title->width()) / 2, y);
        y += titleH + g;
    } else if (strip) {
        y += 2 * g;
    }
    _prompt->move((w - _prompt->width()) / 2, y);
    y += _prompt->height() + g;
    if (mark) mark->move((w - mark->width()) / 2, y);
    // The link is tied to the bottom edge, outside the centred stack: 36 high on a screen of 480,
    // its y is 424.
    if (_link) _link->move((w - _link->width()) / 2, h - kStyle.linkBottom - _link->height());
}

void ViewAccess::leave() {
    // Out of the dispatch under way: the shell replaces this screen.
    _leaving = context().runtime().callLater([this] {
        // The view may have been unloaded between the request and this call, in which case the
        // shell is not asked to quit.
        if (!unloaded()) AppContext::of(context()).shell().quit();
    });
}

std::shared_ptr<ViewAccessSettings> ViewAccess::afterSessionSettings(const ExitInfo& exitInfo,
                                                                     const AppInvoke& request,
                                                                     base::xml::TextsXML& texts) {
    const std::uint32_t code = exitInfo.code();
    // Every code other than these two, a manual exit included, becomes ACTIVITYENDED and carries
    // no prompt.
    if (code != ExitInfo::KICKED && code != ExitInfo::ALREADY_CONNECTED)
        return std::make_shared<ViewAccessSettings>(ACTIVITYENDED, request.title, request.presenterName);
    // Stays unset for a removal without a message, which makes _drawView() use its general text. A
    // message is escaped because that prompt is written as HTML. For ALREADY_CONNECTED the message
    // is ignored.
    std::optional<std::string> prompt;
    if (code == ExitInfo::ALREADY_CONNECTED)
        prompt = texts.getHTMLText("views.viewAccess.kicked.alreadyConnected");
    else if (!exitInfo.message().empty())
        prompt = base::html::HTMLTools::escapeText(exitInfo.message());
    return std::make_shared<ViewAccessSettings>(KICKED, request.title, request.presenterName, "", std::move(prompt));
}

void ViewAccess::unload() {
    // A repeated call does nothing.
    if (unloaded()) return;
    // Timers and listeners are stopped before the base class unloads, because their callbacks use
    // this view's fields and its context.
    _screenTimer.cancel();
    _autoExitTimer.cancel();
    _leaving.cancel();
    _connection.release();
    _controller.release();
    _backEnd.release();
    if (_indicator) _indicator->stop();
    ViewMobile::unload();
}

}  // namespace ui::views
