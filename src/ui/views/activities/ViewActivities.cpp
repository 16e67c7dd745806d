/*
 * Shows the activity list and the current activity side by side under a sign-out button, and ties
 * the activities model to the view's life. The constructor activates the model and fills both
 * panes; each activation resumes the model a frame later and listens for updates, while
 * deactivation and unloading suspend it. Launch requests come through the shell's dispatcher: one
 * for the signed-in server goes back to the shell, others may open the disconnection window. The
 * first update can also reselect the activity named in the launch settings.
 */
#include "ui/views/activities/ViewActivities.h"

#include <algorithm>
#include <cctype>

#include "AppInvoke.h"
#include "AppInvokeAction.h"
#include "IShell.h"
#include "base/app/App.h"
#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/ViewsChangerSlide.h"
#include "base/ui/views/ViewsChangerSlideSettings.h"
#include "base/ui/windows/WindowOpenerOptions.h"
#include "base/ui/windows/Windows.h"
#include "core/Kel.h"
#include "core/activities/Activities.h"
#include "core/activities/events/ActivitiesEvent.h"
#include "core/api/API.h"
#include "events/KelMobileEvent.h"
#include "platform/display/DisplayObject.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/views/activities/ActivitiesArtwork.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/ViewActivitiesList.h"
#include "ui/views/activities/activity/ViewActivity.h"
#include "ui/views/activities/settings/ViewActivitiesListSettings.h"
#include "ui/views/AppContext.h"
#include "ui/views/HomeArtwork.h"
#include "ui/views/ViewDisconnection.h"
#include "ui/views/settings/ViewDisconnectionSettings.h"
#include "ui/windows/WindowSettings.h"

namespace ui::views::activities {

using base::ui::mobile::TextFormatMobile;
using base::ui::views::ViewEvent;
using core::activities::events::ActivitiesEvent;

namespace {

// Returned by reference, so the constructor, the destructor and unload() change the same pointer
// that view() reads.
ViewActivities*& shown() {
    static ViewActivities* view = nullptr;
    return view;
}

struct ServerAddress {
    std::string scheme, host, port, path;
};

// The characters pass as unsigned char because std::tolower is undefined for negative values,
// which UTF-8 bytes above 127 can give where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Reduces a server URL to parts that can be compared directly. Scheme HTTPS, authority Host:443
// and path /api/ become https, host, an empty port and /api. The path keeps its case; scheme and
// host do not.
ServerAddress parse(std::string_view url) {
    ServerAddress a;
    std::string_view rest = url;
    // Without a scheme the field stays empty, so such a URL does not match one that has a scheme,
    // and no default port is dropped from it.
    if (const auto colon = rest.find("://"); colon != std::string_view::npos) {
        a.scheme = lower(rest.substr(0, colon));
        rest.remove_prefix(colon + 3);
    }
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    // Trailing slashes are removed, so a lone slash and no path at all compare as equal.
    a.path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
    while (!a.path.empty() && a.path.back() == '/') a.path.pop_back();
    // User information before the last @ does not take part in the comparison.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // Colons inside the brackets of an IPv6 host are not port separators. In [a::b]:8080 the last
    // colon follows the bracket and gives port 8080; in [a::b] it lies inside, and the port stays
    // empty.
    const auto close = authority.rfind(']');
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
        a.port = std::string(authority.substr(colon + 1));
        authority = authority.substr(0, colon);
    }
    a.host = lower(authority);
    if ((a.scheme == "http" && a.port == "80") || (a.scheme == "https" && a.port == "443")) a.port.clear();
    return a;
}

}  // namespace

bool ViewActivities::sameServer(std::string_view a, std::string_view b) {
    const ServerAddress x = parse(a), y = parse(b);
    // An empty host matches nothing, not even another empty one, so onInvoke() gets false when
    // there is no API client and the signed-in URL is empty.
    if (x.host.empty() || y.host.empty()) return false;
    return x.scheme == y.scheme && x.host == y.host && x.port == y.port && x.path == y.path;
}

ViewActivities* ViewActivities::view() { return shown(); }

ViewActivities::ViewActivities(base::ui::views::Views& manager, const std::string& id,
                               base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    // Registered before the try block, so view() finds the view even if the rest of the
    // construction fails. The most recently built view takes the place of an earlier one.
    shown() = this;
    try {
        if (const AppContext* app = AppContext::find(context())) {
            IShell* shell = &app->shell();
            _invoke = shell->dispatcher().subscribe(events::KelMobileEvent::INVOKE, [this](platform::events::Event&) {
                base::log::guard(_log, "invoke", [&] {
                    onInvoke();
                });
            });
            // Must be read before the activation below: it records whether the model was absent
            // when this view was built, and only then may onFirstUpdate() select an activity.
            _firstUpdate = app->kel().activitiesModel() == nullptr;
            app->kel().activateActivities(true, false);
        }

        using namespace base::ui::views;
        const auto changer = ViewsChangerClass::of<ViewsChangerSlide>();
        _listPane = &addChild(std::make_unique<Views>(context(), base::geom::Size(kStyle.listWidth, height()), changer,
                                                      std::make_shared<ViewsChangerSlideSettings>(kStyle.transition)));
        // The list receives the model as it stands after the activation above.
        _listPane->show(ViewClass::of<ViewActivitiesList>(),
                        std::make_shared<ViewActivitiesListSettings>(AppContext::activitiesOf(context())));
        _activityPane = &addChild(std::make_unique<Views>(
            context(), base::geom::Size(std::max(0.0, width() - kStyle.listWidth), height()), changer,
            std::make_shared<ViewsChangerSlideSettings>(kStyle.transition)));

        const bool tablet = context().tablet();
        const std::string label = context().canExit() ? activitiesText("views.viewActivityList.quitBtn")
                                                            : activitiesText("views.viewActivityList.disconnectBtn");
        auto button = std::make_unique<ui::buttons::ButtonNavigation>(
            label, base::geom::Size(0, tablet ? kStyle.tabletButtonHeight : kStyle.phoneButtonHeight), false,
            TextFormatMobile(TextFormatMobile::FONTS_GENERAL, kStyle.buttonFont, 0xFFFFFF, true));
        // The button is created with width 0 and layout() aligns it by its width, so it is
        // validated first.
        button->validate();
        _disconnectBtn = &addChild(std::move(button));
        _lifetime += _disconnectBtn->subscribe(base::ui::ButtonEvent::CLICK, [this](platform::events::Event&) {
            base::log::guard(_log, "disconnectBtn", [&] {
                openDisconnection("Quit");
            });
        });
        layout();

        _lifetime += subscribe(ViewEvent::ACTIVATED, [this](ViewEvent&) { onActivated(); });
        _lifetime += subscribe(ViewEvent::DEACTIVATED, [this](ViewEvent&) { suspendModel(); });
        _lifetime += subscribe(ViewEvent::RESIZED, [this](ViewEvent&) { layout(); });

        _activityPane->show(ViewClass::of<activity::ViewActivity>());
    } catch (const std::exception& e) {
        // The exception stops here, so the view stays constructed with only the children made so
        // far; layout() therefore checks each pointer.
        _log.catchError("constructor", e);
    }
}

ViewActivities::~ViewActivities() {
    // A newer view may have registered before this one is destroyed, and its entry must stay.
    if (shown() == this) shown() = nullptr;
}

void ViewActivities::layout() {
    // The button keeps its margin from the top right corner. Below, the list has a fixed width and
    // the activity pane takes what remains, at least 0 on a screen narrower than the list.
    if (_disconnectBtn)
        _disconnectBtn->move(width() - _disconnectBtn->width() - kStyle.buttonMargin, kStyle.buttonMargin);
    if (_listPane) _listPane->setSize(kStyle.listWidth, height());
    if (_activityPane) {
        _activityPane->setSize(std::max(0.0, width() - kStyle.listWidth), height());
        _activityPane->move(kStyle.listWidth, 0);
    }
}

// Replaces the screen's open windows with the disconnection window. The action tells that window's
// view why it was opened, and is also kept in _disconnectionAction.
void ViewActivities::openDisconnection(const std::string& action) {
    base::ui::windows::Windows& manager = windows();
    manager.closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    _disconnectionAction = action;
    _log.info("Fenêtre de déconnexion: " + action);
    auto settings = std::make_shared<ui::windows::WindowSettings>(
        activitiesText("views.viewDisconnection.title"),
        base::geom::RectSize(0, 0, kStyle.disconnectionWidth * context().nativeScale(),
                             kStyle.disconnectionHeight * context().nativeScale()),
        base::ui::GraphicClass::of<ui::views::IconSignOut>(), base::ui::views::ViewClass::of<ui::views::ViewDisconnection>(),
        std::make_shared<ui::views::settings::ViewDisconnectionSettings>(action), true,
        activitiesText("views.viewDisconnection.backBtn"), false, true);
    manager.open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(), settings, kDisconnectionWindow);
}

// Chooses what to do with the pending launch request. A user activity on the signed-in server
// opens within the current session; a guest activity, or one on another server, asks for a
// disconnection first. A login asks for it only if the user or the server differs, so repeating
// the current login does nothing.
void ViewActivities::onInvoke() {
    const AppContext* app = AppContext::find(context());
    if (!app) return;
    IShell* shell = &app->shell();
    AppInvoke* pending = shell->invokePendingSettings();
    if (!pending) return;
    const core::api::API* api = app->kel().apiClient();
    const std::string signedIn = api ? api->serverURL() : std::string();
    const std::uint32_t action = pending->action;
    // This test must come first, since the next branch accepts the same two user actions without
    // comparing servers.
    if ((action == AppInvokeAction::USER_ACTIVITY || action == AppInvokeAction::SSO_USER_ACTIVITY) &&
        sameServer(pending->serverURL, signedIn)) {
        shell->accessInvokedActivity();
    } else if (action == AppInvokeAction::GUEST_ACTIVITY || action == AppInvokeAction::USER_ACTIVITY ||
               action == AppInvokeAction::SSO_USER_ACTIVITY) {
        openDisconnection("AccessActivity");
    } else if (action == AppInvokeAction::USER_LOGIN &&
               (pending->userName != shell->invokeSettings().userName || !sameServer(pending->serverURL, signedIn))) {
        openDisconnection("DoLogin");
    }
}

void ViewActivities::onActivated() {
    // The work waits for the next frame and happens once per activation, as the handler drops its
    // own subscription. A deactivation before that frame cancels it.
    _nextFrame = subscribe(platform::display::DisplayObject::ENTER_FRAME, [this](platform::events::Event&) {
        _nextFrame.reset();
        base::log::guard(_log, "activated", [&] {
            core::activities::Activities* model = AppContext::activitiesOf(context());
            if (!model) return;
            if (model->suspended()) model->activate(true, false);
            // The assignment replaces the subscription of an earlier activation, so repeated
            // activations do not add up handlers.
            _updated = model->subscribe(ActivitiesEvent::UPDATED, [this](platform::events::Event&) {
                base::log::guard(_log, "updated", [&] {
                    onFirstUpdate();
                });
            });
        });
    });
}

void ViewActivities::onFirstUpdate() {
    if (!_firstUpdate) return;
    // Cleared before the checks, so the selection is attempted once: if no activity can be chosen
    // at this update, later ones do not try again.
    _firstUpdate = false;
    core::activities::Activities* model = AppContext::activitiesOf(context());
    const AppContext* app = AppContext::find(context());
    IShell* shell = app ? &app->shell() : nullptr;
    // An activity that is already current is kept rather than replaced by the one from the launch
    // settings.
    if (!model || !shell || model->currentID()) return;
    const AppInvoke& invoke = shell->invokeSettings();
    if (invoke.activityID.empty() || invoke.userName.empty()) return;
    // An id the model does not know leaves the selection empty.
    if (core::activities::Activity* activity = model->get(invoke.activityID)) {
        _log.info("Sélection automatique de la dernière activité: " + activity->id());
        model->setCurrent(activity->id());
    }
}

void ViewActivities::suspendModel() {
    // Dropped before suspending: a frame handler still waiting would otherwise activate the model
    // again.
    _nextFrame.reset();
    if (core::activities::Activities* model = AppContext::activitiesOf(context())) model->suspend();
}

// Runs once; later calls return at the first test. The subscriptions end before the model is
// suspended, so neither a launch request nor an update reaches a view being taken down, and the
// base class unloads last.
void ViewActivities::unload() {
    if (unloaded()) return;
    _nextFrame.reset();
    _invoke.reset();
    _updated.reset();
    suspendModel();
    if (shown() == this) shown() = nullptr;
    ViewMobile::unload();
}

}  // namespace ui::views::activities
