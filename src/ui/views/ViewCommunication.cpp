/*
 * Runs the live-session screen: content layers at the bottom, a side column over them and a top
 * bar above both. The constructor builds these in that order, mounts the modules, follows their
 * events, connects the shared objects, then opens the entry warnings and lays everything out.
 * Module events end in showModules(), which decides which layers are visible and how they stack. A
 * lost connection or a request to quit closes what is open and puts a window in front. Unloading
 * releases the subscriptions before the children go, and a flag stops handlers that still run.
 */
#include "ui/views/ViewCommunication.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "AppInvokeAction.h"
#include "IShell.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/UISprite.h"
#include "base/ui/UISpriteTransparentRect.h"
#include "base/ui/Unloadable.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/api/API.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/activity/ERoomType.h"
#include "core/sync/activity/IActivity.h"
#include "core/sync/config/Config.h"
#include "core/sync/config/SessionSyncConfig.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/info/ExitInfo.h"
#include "core/sync/module/streams/IStreams.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/UserAPI.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/UserEvent.h"
#include "core/sync/net/KelNetConnection.h"
#include "core/sync/sharedObject/activity/ActivitySO.h"
#include "core/sync/sharedObject/activity/IActivitySO.h"
#include "core/sync/sharedObject/chat/IChatSO.h"
#include "events/KelMobileEvent.h"
#include "platform/display/Sprite.h"
#include "platform/events/Weak.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/buttons/ButtonTab.h"
#include "ui/views/AppContext.h"
#include "ui/views/HomeArtwork.h"
#include "ui/views/UIModule.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/ViewDisconnection.h"
#include "ui/views/Sync/ConnectionStatus.h"
#include "ui/views/Sync/SessionBarArtwork.h"
#include "ui/views/Sync/ViewHeadsetWarning.h"
#include "ui/views/Sync/ViewQuit.h"
#include "ui/views/Sync/ViewReconnection.h"
#include "ui/views/Sync/ViewRoleWarning.h"
#include "ui/views/Sync/appSharing/AppSharingModule.h"
#include "ui/views/Sync/appSharing/AppSharingModuleEvent.h"
#include "ui/views/Sync/cameras/CamerasModule.h"
#include "ui/views/Sync/participants/ParticipantsModule.h"
#include "ui/views/Sync/cameras/events/CamerasModuleEvent.h"
#include "ui/views/Sync/cameras/ModeNoticeArtwork.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/settings/ViewDisconnectionSettings.h"
#include "ui/windows/WindowPopMessageSettings.h"
#include "ui/windows/WindowSettings.h"

namespace ui::views {

namespace {

using platform::display::Sprite;
using base::ui::windows::WindowClass;
using core::sync::activity::EAudioType;
using core::sync::module::users::EUserType;
using core::sync::module::users::UserEvent;

std::unique_ptr<Sprite> named(const char* name) {
    auto s = std::make_unique<Sprite>();
    s->setName(name);
    return s;
}

// The top bar's background: it takes the screen's width and keeps its own height.
class HeaderFull : public base::ui::UISprite {
public:
    // The height comes already scaled and stays fixed; a resize changes the width alone.
    explicit HeaderFull(double height) : _height(height) { setName("HeaderFull"); }
    void setBarWidth(double width) {
        using Style = ViewCommunicationStyle;
        constexpr Style style{};
        // The bar is redrawn at each layout, so the former fills must go first or they would pile
        // up.
        graphics().clear();
        graphics().beginFill(style.barColor, 1);
        graphics().drawRect(0, 0, width, _height);
        graphics().endFill();
        graphics().beginFill(style.barLineColor, 1);
        // The line lies inside the bar, on its last unit: a bar of 44 has it from 43 to 44, so the
        // content can start exactly at the bar's height.
        graphics().drawRect(0, _height - 1, width, 1);
        graphics().endFill();
    }
    [[nodiscard]] double barHeight() const { return _height; }

private:
    double _height;
};

}  // namespace

const char* ViewCommunication::layerName(Layer which) {
    // The value of Layer is the index here, so the names must stay in its order. They serve both
    // as sprite names and in the debug log.
    static constexpr const char* kNames[kLayers] = {"appSharingLayer", "documentsLayer", "boardLayer", "touchLayer",
                                                    "camerasLayer"};
    return kNames[std::size_t(which)];
}

ViewCommunication::ViewCommunication(base::ui::views::Views& manager, const std::string& id,
                                     base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    const AppContext& app = AppContext::of(context());
    IShell* shell = &app.shell();
    _sync = app.kel().syncController();
    // Read before the bar and enter(), which both depend on the role. With no session, no
    // configuration or another kind of session, the member keeps its initial value.
    if (_sync && _sync->config())
        if (const auto* session = dynamic_cast<const core::sync::config::SessionSyncConfig*>(&_sync->config()->session()))
            _entryUserType = session->userType();
    if (auto* bg = shell->bg()) bg->changeTo(ViewBackground::CONTENT, false);
    // An invitation that arrives while the screen is up goes through the same request as the quit
    // button, but with true, so that the pending invitation is taken into account.
    _lifetime += shell->dispatcher().subscribe(events::KelMobileEvent::INVOKE, [this] { quitRequest(true); });

    // The content layers first, so that everything else lies above them.
    for (std::size_t i = 0; i < kLayers; ++i) _layers[i] = &addChild(named(layerName(Layer(i))));
    // Added after the layers and before the bar, so that it covers the content and the bar's
    // buttons stay above it.
    _side = &addChild(named("sideColumn"));

    // A failure here is logged and the modules are still mounted. Buttons not yet built stay null,
    // one reason why the code that uses them tests them first.
    try {
        buildTopBar();
        setUpButtons();
    } catch (...) {
        _log.catchError("Initialisation des boutons");
    }

    // A throw skips the rest of this block: if mountCameras() fails, application sharing isn't
    // mounted and the first synchronisation isn't armed. The subscriptions after the block are
    // still made.
    try {
        // moduleArea() subtracts the bar's height, so the bar has to be built before this.
        _touch = &layer(Layer::Touch)->addChild(std::make_unique<base::ui::TouchSurface>(moduleArea()));
        _touch->setName("touchSurface");
        mountDocuments();
        mountBoard();
        mountCameras();
        mountAppSharing();
        mountSurvey();
        // Looks the modules up in their layers, so it must follow the mounts; a module it doesn't
        // find is skipped.
        followContent();
        followModes();
        if (videoMeeting()) showModules({Layer::Cameras});
        // Armed before connecting, so that a synchronisation fired during the connection isn't
        // missed.
        armFirstSync();
        connectSharedObjects();
    } catch (...) {
        _log.catchError("Initialisation des modules");
    }
    if (_sync) {
        // Connects again at each APP_READY, which also covers shared objects that weren't there
        // when the screen was built.
        _lifetime += _sync->subscribe(core::sync::events::KelSyncEvent::APP_READY, [this] { connectSharedObjects(); });
        _lifetime += _sync->subscribe(core::sync::events::KelSyncEvent::CONNECTION_LOST, [this] { onConnectionLost(); });
    }
    _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this] { layout(); }, platform::events::Capture::No, 1);

    enter();
    layout();
    // Goes through the button rather than showParticipants(), so that the tab's selected state and
    // the column agree.
    if (_participantsButton) _participantsButton->click();
}

ViewCommunication::~ViewCommunication() = default;

double ViewCommunication::scale() const { return context().nativeScale(); }

double ViewCommunication::barHeight() const {
    // Without a header the height is 0 and the modules get the full screen. The cast holds because
    // buildTopBar() stores a HeaderFull in this member.
    return _header ? static_cast<const HeaderFull*>(_header)->barHeight() : 0;
}

base::geom::Size ViewCommunication::moduleArea() const {
    // A screen lower than the bar gives a height of 0, not a negative one: 30 with a bar of 44
    // gives 0.
    return base::geom::Size(width(), std::max(0.0, height() - barHeight()));
}

bool ViewCommunication::videoMeeting() const {
    return _sync && _sync->activity() && _sync->activity()->videoMeetingMode();
}

void ViewCommunication::buildTopBar() {
    base::xml::TextsXML& texts = context().texts();
    const double s = scale();
    auto header = std::make_unique<HeaderFull>(kStyle.barHeight * s);
    _header = &addChild(std::move(header));
    const double bar = barHeight();
    // The icons follow the bar's height less 4: a bar of 44 gives icons 40 high.
    const base::geom::Size iconSize(kStyle.iconWidth, bar - 4);

    _quitButton = &addChild(std::make_unique<buttons::ButtonNavigation>(
        texts.getText("views.viewCommunication.quitButton"), base::geom::Size(0, kStyle.quitHeight)));
    _quitButton->setName("quitButton");
    _lifetime += _quitButton->subscribe(base::ui::ButtonEvent::CLICK, [this] { quitRequest(false); });
    // layout() aligns this button by its right edge and chains others from its left one, so a
    // rendering that changes its width must place them again.
    _lifetime += _quitButton->subscribe(base::ui::ButtonEvent::RENDERED, [this] { layout(); });

    _connectionStatus = &addChild(std::make_unique<Sync::ConnectionStatus>());
    _connectionStatus->setName("connectionStatus");
    _connectionStatus->move(0, kStyle.buttonTop);

    _infoButton = &addChild(std::make_unique<buttons::ButtonIcon>(base::ui::GraphicClass::of<Sync::IconInfo>(), true,
                                                                   false, iconSize, std::nullopt, false));
    _infoButton->setName("infoButton");

    core::sync::module::users::UserCurrent* me = _sync ? _sync->myUser() : nullptr;
    // The standard room is assumed when there is no configuration.
    std::uint32_t roomType = core::sync::activity::ERoomType::STANDARD;
    if (_sync && _sync->config()) roomType = _sync->config()->session().roomType();
    const bool seminar = roomType == core::sync::activity::ERoomType::SEMINAR;
    // A participant in a seminar gets neither camera nor microphone button, and both pointers stay
    // null. Another role in a seminar gets both, but no state button, which depends on the room
    // alone.
    const bool devices = !(seminar && _entryUserType == EUserType::PARTICIPANT);
    if (devices) {
        const bool camera = me && me->rights().camera;
        _cameraButton = &addChild(std::make_unique<buttons::ButtonIcon>(
            camera ? base::ui::GraphicClass::of<Sync::cameras::IconCamera>()
                   : base::ui::GraphicClass::of<Sync::IconCameraNA>(),
            true, false, iconSize, std::nullopt, false));
        _cameraButton->setName("cameraButton");
        const bool microphone = me && me->rights().microphone;
        _microphoneButton = &addChild(std::make_unique<buttons::ButtonIcon>(
            microphone ? base::ui::GraphicClass::of<Sync::IconMicrophone>()
                       : base::ui::GraphicClass::of<Sync::IconMicrophoneNA>(),
            true, me && me->usingPhone() && !me->muted(), iconSize, std::nullopt, false));
        _microphoneButton->setName("microphoneButton");
        updateCameraIcon();
        // Stricter than the first choice of icon above: the right alone isn't enough, audio must
        // also be enabled or the phone in use.
        updateMicrophoneIcon();
    }
    if (!seminar) {
        _stateButton = &addChild(std::make_unique<buttons::ButtonIcon>(
            base::ui::GraphicClass::of<Sync::IconUserState>(), true, me && me->state() != 1, iconSize, std::nullopt,
            false));
        _stateButton->setName("stateButton");
    }

    _participantsButton = &addChild(std::make_unique<buttons::ButtonTab>(
        "", base::geom::Size(kStyle.iconWidth, bar + 6), false, std::nullopt,
        base::ui::GraphicClass::of<Sync::IconParticipantsList>()));
    _participantsButton->setName("participantsButton");
    _participantsButton->setToggle(true);
    // Unselected, the tab shows only its icon.
    _participantsButton->setStyle("upSkin", base::ui::GraphicClass::of<base::ui::UISpriteTransparentRect>());
    _lifetime += _participantsButton->subscribe(base::ui::ButtonEvent::SELECTED, [this] { showParticipants(true); });
    _lifetime += _participantsButton->subscribe(base::ui::ButtonEvent::DESELECTED, [this] { showParticipants(false); });
    // Hidden until the tab is selected, which the constructor does as its last step.
    _side->setVisible(false);
    mountParticipantsBadge();

}

// The rights requests and the warnings of the entry.
void ViewCommunication::enter() {
    if (!_sync) return;
    core::sync::module::users::UserCurrent* me = _sync->myUser();
    // Roles other than participant see the role warning and ask the server for the device rights
    // they lack. Someone who has the microphone but not the camera sends the "camera" call alone.
    // Without a connection object the warning still opens, but nothing is asked.
    if (_entryUserType != EUserType::PARTICIPANT) {
        Sync::ViewRoleWarning::open(*this);
        if (me && _sync->ncKEL()) {
            const platform::Value id(me->id());
            if (!me->rights().microphone) _sync->ncKEL()->call("updateUserRight", {}, {id, "micro", true});
            if (!me->rights().camera) _sync->ncKEL()->call("updateUserRight", {}, {id, "camera", true});
        }
    }
    // Depends on the audio type and not on the role, so a participant gets it too, and another
    // role can get both warnings.
    if (_sync->config() && _sync->config()->session().audioType() == EAudioType::VOICEIP)
        Sync::ViewHeadsetWarning::open(*this);
}

void ViewCommunication::connectSharedObjects() {
    if (!_sync) return;
    // Each object is tested on its own: the chat connects even when there is no activity object.
    if (auto* so = _sync->activitySO()) so->connect();
    if (auto* so = _sync->chatSO()) so->connect();
}

// "sendNewUser" goes once a connection, after the activity object's first synchronisation.
void ViewCommunication::armFirstSync() {
    // Releasing first lets this be called again after a lost connection without leaving two
    // subscriptions, which would send the call twice.
    _firstSync.release();
    if (!_sync || !_sync->activitySO()) return;
    _firstSync += _sync->activitySO()->events().subscribe(
        core::sync::sharedObject::activity::ActivitySO::AFTER_SYNC, [this] {
            // Released at the first event, so that later synchronisations of the same connection
            // send nothing.
            _firstSync.release();
            if (_sync && _sync->ncKEL()) _sync->ncKEL()->call("sendNewUser");
        });
}

void ViewCommunication::onConnectionLost() {
    _log.info("_kelSync: KelSync.ConnectionLost");
    // What is open goes first, so that the reconnection window doesn't share the screen with
    // windows of the lost session.
    popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    windows().closeAll();
    dropParticipants();
    // The next connection has to announce the user again, so the one-time call is armed anew.
    armFirstSync();
    const double s = scale();
    // The size is multiplied by the native scale: at scale 2 the window is 740 by 540. It gets no
    // back label, unlike the quit windows.
    windows().open(WindowClass::of<base::ui::mobile::WindowMobile>(),
                   std::make_shared<ui::windows::WindowSettings>(
                       context().texts().getText("views.viewCommunication.reconnectionWin.title"),
                       base::geom::RectSize(0, 0, 370 * s, 270 * s),
                       base::ui::GraphicClass::of<Sync::IconConnectionProblem>(),
                       base::ui::views::ViewClass::of<Sync::ViewReconnection>(), nullptr, false, "", true, true));
}

// Null settings mean a plain exit; otherwise they carry the action that the quit view is to
// follow. The window takes the kQuitWindow id, by which unload() finds it again.
void ViewCommunication::openQuit(base::ui::views::ViewSettingsPtr settings) {
    base::xml::TextsXML& texts = context().texts();
    const double s = scale();
    windows().open(WindowClass::of<base::ui::mobile::WindowMobile>(),
                   std::make_shared<ui::windows::WindowSettings>(
                       texts.getText("views.viewQuit.title"), base::geom::RectSize(0, 0, 340 * s, 270 * s),
                       base::ui::GraphicClass::of<Sync::IconQuit>(), base::ui::views::ViewClass::of<Sync::ViewQuit>(),
                       std::move(settings), true, texts.getText("views.viewQuit.backBtn"), false, true),
                   std::string(kQuitWindow));
}

// For cases where the user must sign out and not just leave the session; the action says what
// comes next. It shares its id with the quit window, but holds another view, so the cast to
// ViewQuit in unload() passes over it.
void ViewCommunication::openDisconnection(const char* action) {
    base::xml::TextsXML& texts = context().texts();
    const double s = scale();
    windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    windows().open(WindowClass::of<base::ui::mobile::WindowMobile>(),
                   std::make_shared<ui::windows::WindowSettings>(
                       texts.getText("views.viewDisconnection.title"), base::geom::RectSize(0, 0, 340 * s, 270 * s),
                       base::ui::GraphicClass::of<IconSignOut>(), base::ui::views::ViewClass::of<ViewDisconnection>(),
                       std::make_shared<settings::ViewDisconnectionSettings>(action), true,
                       texts.getText("views.viewDisconnection.backBtn"), false, true),
                   std::string(kQuitWindow));
}

void ViewCommunication::quitRequest(bool fromInvitation) {
    popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    const AppContext& app = AppContext::of(context());
    // The quit button, or an invitation while nobody is connected, leads to the plain quit window,
    // without reading the pending invitation.
    if (!fromInvitation || !core::Kel::connected()) {
        openQuit(nullptr);
        return;
    }
    AppInvoke* pending = app.shell().invokePendingSettings();
    // With nothing pending, the request has closed the pop-ups and does no more.
    if (!pending) return;
    const core::api::API* api = app.kel().apiClient();
    const std::string signedIn = api ? api->serverURL() : std::string();
    const bool sameServer = activities::ViewActivities::sameServer(pending->serverURL, signedIn);
    const std::uint32_t action = pending->action;
    if (action == AppInvokeAction::USER_ACTIVITY || action == AppInvokeAction::GUEST_ACTIVITY ||
        action == AppInvokeAction::SSO_USER_ACTIVITY) {
        // Someone signed in with an account on the invitation's server need only leave the session
        // to reach the other activity. A guest, or someone on another server, must sign out first.
        if (!core::Kel::userInfo().isGuest && sameServer)
            openQuit(std::make_shared<settings::ViewDisconnectionSettings>(
                settings::ViewDisconnectionSettings::ACCESS_ACTIVITY));
        else
            openDisconnection(settings::ViewDisconnectionSettings::ACCESS_ACTIVITY);
    } else if (action == AppInvokeAction::USER_LOGIN &&
               (pending->userName != app.shell().invokeSettings().userName || !sameServer)) {
        // Reached when the name or the server differs. A login invitation for the same name on the
        // same server opens nothing, and neither does an action outside those tested here.
        openDisconnection(settings::ViewDisconnectionSettings::DO_LOGIN);
    }
}

// The document, share and camera events choose the content layers. While a share runs only the
// viewer's hiding counts; an audio document shows the viewer and the strip alone.
void ViewCommunication::followContent() {
    using Sync::documents::DocumentModuleEvent;
    namespace cam = Sync::cameras::events;
    if (auto* documents = moduleIn<Sync::documents::DocumentModule>(Layer::Documents)) {
        // Picks the layers for a visible document. The tests go from the strongest: an audio
        // document never gets the board, even on ANNOTABLE; then annotable brings board and touch,
        // and zoomable brings touch alone.
        const auto shown = [this, documents](bool annotable) {
            if (_tearingDown || sharing()) return;
            if (audioDocument())
                showModules({Layer::Documents, Layer::Cameras});
            else if (annotable)
                showModules({Layer::Documents, Layer::Board, Layer::Touch, Layer::Cameras});
            else if (documents->zoomable())
                showModules({Layer::Documents, Layer::Touch, Layer::Cameras});
            else
                showModules({Layer::Documents, Layer::Cameras});
        };
        // Subscribes with a log line before the handler. The type is kept as a bare pointer, so it
        // must be a constant that outlives the subscription.
        const auto follow = [this, documents](const char* type, auto handler) {
            _lifetime += documents->subscribe(type, [this, type, handler] {
                _log.debug(std::string("_documentHandler: ") + type);
                handler();
            });
        };
        follow(DocumentModuleEvent::ANNOTABLE, [shown] { shown(true); });
        follow(DocumentModuleEvent::NOT_ANNOTABLE, [shown] { shown(false); });
        // A document that has just appeared counts as not annotable; an ANNOTABLE event after it
        // adds the board.
        follow(DocumentModuleEvent::SHOW, [shown] { shown(false); });
        // Takes the touch layer away. An audio document is left alone because its layers are
        // already these two.
        follow(DocumentModuleEvent::NOT_ZOOMABLE, [this] {
            if (!_tearingDown && !sharing() && !audioDocument()) showModules({Layer::Documents, Layer::Cameras});
        });
        // The one document event here that acts during a share: it puts the share's layers back on
        // display. Without a share, the cameras remain alone.
        follow(DocumentModuleEvent::HIDE, [this] {
            if (_tearingDown) return;
            if (sharing())
                showModules({Layer::AppSharing, Layer::Touch, Layer::Cameras});
            else
                showModules({Layer::Cameras});
        });
    }
    if (auto* viewer = moduleIn<Sync::appSharing::AppSharingModule>(Layer::AppSharing)) {
        using Sync::appSharing::AppSharingModuleEvent;
        // There is no test for a video meeting here because showModules() then keeps everything
        // but the cameras hidden.
        _lifetime += viewer->subscribe(AppSharingModuleEvent::ACTIVATED, [this] {
            _log.info("Activation du partage d'applications");
            if (!_tearingDown) showModules({Layer::AppSharing, Layer::Touch, Layer::Cameras});
        });
        _lifetime += viewer->subscribe(AppSharingModuleEvent::DEACTIVATED, [this] {
            _log.info("Désactivation du partage d'applications");
            // In a video meeting nothing but the cameras can show, so there is no content to bring
            // back.
            if (!_tearingDown && !videoMeeting()) restoreContent();
        });
    }
    if (auto* cameras = moduleIn<Sync::cameras::CamerasModule>(Layer::Cameras)) {
        _lifetime += cameras->subscribe(cam::CamerasModuleEvent::ZOOM, [this] {
            if (!_tearingDown) showModules({Layer::Cameras});
        });
        // The content is worked out from the present state rather than from the layers shown
        // before the zoom, so a share that ended meanwhile doesn't come back.
        _lifetime += cameras->subscribe(cam::CamerasModuleEvent::UNZOOM, [this] {
            if (!_tearingDown) restoreContent();
        });
    }
}

// The layers of the current content: the share's, an audio document's, or the document layers.
void ViewCommunication::restoreContent() {
    // The share is tested first because it takes precedence over a document that is open at the
    // same time.
    if (sharing())
        showModules({Layer::AppSharing, Layer::Touch, Layer::Cameras});
    else if (audioDocument())
        showModules({Layer::Documents, Layer::Cameras});
    else
        showModules({Layer::Documents, Layer::Board, Layer::Touch, Layer::Cameras});
}

void ViewCommunication::showModules(std::initializer_list<Layer> shown) {
    std::string list;
    for (Layer l : shown) list += std::string(list.empty() ? "" : ", ") + layerName(l);
    _log.debug("_showModules: " + list);
    const bool meeting = videoMeeting();
    // Shown layers take the lowest places in their order; the others rest, hidden, above them
    // (still under the column and the bar), so that their modules keep their place in the tree.
    std::size_t position = 0;
    // The loop follows the order of Layer, so the order in the call doesn't matter. With Documents
    // and Cameras listed, the first goes to index 0 and the second to 1, and the hidden layers are
    // pushed up behind them.
    for (std::size_t i = 0; i < kLayers; ++i) {
        Sprite* l = _layers[i];
        // A layer that now has another parent is left as it is: it has no index among this
        // screen's children.
        if (!l || l->parent() != this) continue;
        const bool listed = std::find(shown.begin(), shown.end(), Layer(i)) != shown.end();
        // During a video meeting a listed layer other than the cameras stays hidden and takes no
        // place: Documents and Cameras then give the cameras alone, at index 0.
        const bool show = listed && (Layer(i) == Layer::Cameras || !meeting);
        l->setVisible(show);
        if (!show) continue;
        if (getChildIndex(*l) != position) setChildIndex(*l, position);
        ++position;
    }
}

base::ui::windows::Window& ViewCommunication::showPopMessage(const std::string& htmlMessage,
                                                            platform::display::DisplayObject& target,
                                                            std::optional<std::string> id,
                                                            std::optional<base::geom::Size> size,
                                                            std::uint32_t duration, bool closeOthers) {
    // Closes the other pop-ups before the new one opens, as it would otherwise be closed with
    // them.
    if (closeOthers) popups().closeAll();
    const double s = scale();
    // The default size is scaled, a given one is not: at scale 2 the default is 700 by 100, while
    // a caller with its own size must scale it beforehand.
    const base::geom::Size shown = size ? *size : base::geom::Size(350 * s, 50 * s);
    return popups().open(WindowClass::of<base::ui::mobile::WindowMobilePop>(),
                         std::make_shared<ui::windows::WindowPopMessageSettings>(htmlMessage, &target, shown, duration),
                         std::move(id));
}

void ViewCommunication::updateCameraIcon() {
    if (!_cameraButton) return;
    const auto* me = _sync ? _sync->myUser() : nullptr;
    // Without a session or a user, the icon is the one for no camera.
    const base::ui::GraphicClass wanted = me && me->rights().camera
                                              ? base::ui::GraphicClass::of<Sync::cameras::IconCamera>()
                                              : base::ui::GraphicClass::of<Sync::IconCameraNA>();
    // The style can hold something other than a graphic class; the pointer is then null and the
    // icon is set. When the wanted class is already there, the button is left untouched.
    const auto* current = std::get_if<base::ui::GraphicClass>(&_cameraButton->getStyle("icon"));
    if (!current || !(*current == wanted)) _cameraButton->setStyle("icon", wanted);
}

void ViewCommunication::updateMicrophoneIcon() {
    if (!_microphoneButton) return;
    const auto* me = _sync ? _sync->myUser() : nullptr;
    const auto* streams = _sync ? _sync->streams() : nullptr;
    const bool audio = streams && streams->audioEnabled();
    // The phone stands in for the session's audio: with the right, audio off and the phone in use,
    // the icon is the normal one; without the phone it is the unavailable one.
    const bool allowed = me && me->rights().microphone && (audio || me->usingPhone());
    const base::ui::GraphicClass wanted = allowed ? base::ui::GraphicClass::of<Sync::IconMicrophone>()
                                                  : base::ui::GraphicClass::of<Sync::IconMicrophoneNA>();
    const auto* current = std::get_if<base::ui::GraphicClass>(&_microphoneButton->getStyle("icon"));
    if (!current || !(*current == wanted)) _microphoneButton->setStyle("icon", wanted);
}

bool ViewCommunication::layerShown(Layer which) const {
    const Sprite* l = layer(which);
    // The visible flag isn't enough, since a layer moved to another parent can still carry it.
    return l && l->parent() == this && l->visible();
}

void ViewCommunication::layout() {
    // Nothing to place before the bar is built or once unload() has cleared it. The quit button's
    // rendering can also call this while later buttons are still null.
    if (!_header) return;
    const double w = width(), bar = barHeight(), top = kStyle.buttonTop, space = kStyle.buttonSpace;
    const base::geom::Size area = moduleArea();
    static_cast<HeaderFull*>(_header)->setBarWidth(w);
    // The left group is chained: each part starts at the right edge of the one before, so a wider
    // connection status pushes the rest along.
    if (_infoButton && _connectionStatus)
        _infoButton->move(_connectionStatus->x() + _connectionStatus->width(), top);
    if (_participantsButton && _infoButton)
        _participantsButton->move(_infoButton->x() + _infoButton->width() + space, top);
    // The right group is placed from the edge inwards, this being the left edge of the last button
    // placed. With a quit button at 890, a space of 5 and buttons 40 wide, the camera goes to 845
    // and the microphone to 800. An absent button leaves no gap.
    double left = w;
    if (_quitButton) {
        _quitButton->move(w - _quitButton->width() - kStyle.quitMargin, (bar - _quitButton->height()) / 2);
        left = _quitButton->x();
    }
    for (buttons::ButtonIcon* b : {_cameraButton, _microphoneButton, _stateButton}) {
        if (!b) continue;
        b->move(left - space - b->width(), top);
        left = b->x();
    }
    // Open pop-ups are positioned again because the buttons they may point at have just moved.
    for (base::ui::windows::Window* pop : popups().instances())
        if (pop->opened()) pop->position();

    for (auto* l : _layers) l->move(0, bar);
    if (_touch) _touch->setSize(area.width(), area.height());
    // Only these two layers pass the area on to their modules here; children that aren't a
    // UIModule are skipped.
    for (Layer sized : {Layer::AppSharing, Layer::Documents}) {
        Sprite& l = *layer(sized);
        for (std::size_t i = 0; i < l.numChildren(); ++i)
            if (auto* module = dynamic_cast<UIModule*>(&l.getChildAt(i))) module->setSize(area);
    }
    _side->move(0, bar);
    // The column's list keeps its fixed width and takes the height left under the bar.
    if (_participants) _participants->setSize(Sync::participants::ParticipantsModule::kWidth, area.height());
}

void ViewCommunication::unload() {
    if (unloaded()) return;
    // Nothing the modules fire while they go may reach the screen: its subscriptions, timers and
    // tweens are released first, and the screen is marked as going.
    _tearingDown = true;
    _lifetime.release();
    _firstSync.release();
    _chatFollow.release();
    _modeWindows.release();
    // Unloading a child can destroy this screen, so this is checked after each step. Once it is
    // gone, the method returns without touching a member.
    const platform::events::Weak<ViewCommunication> alive(*this);
    for (Layer l : {Layer::Documents, Layer::Touch, Layer::Board, Layer::Cameras, Layer::AppSharing}) {
        if (!base::ui::unloadChildren(*layer(l)) || !alive) return;
        layer(l)->removeChildren();
    }
    if (!base::ui::unloadChildren(*_side) || !alive) return;
    _side->removeChildren();
    // These pointed into the column just emptied and must not be used again.
    _participants = nullptr;
    _badge = nullptr;
    _chatFollow.release();
    _touch = nullptr;
    // The top bar, in the order it was built.
    std::vector<base::ui::Unloadable*> bar{_header, _connectionStatus, _stateButton, _participantsButton, _infoButton,
                                           _microphoneButton, _cameraButton, _quitButton};
    // The members are cleared before the first part is unloaded, so that a layout or an icon
    // update called meanwhile finds nothing. The local list keeps the pointers for the loop.
    _header = nullptr;
    _connectionStatus = nullptr;
    _stateButton = _infoButton = _microphoneButton = _cameraButton = nullptr;
    _participantsButton = nullptr;
    _quitButton = nullptr;
    for (base::ui::Unloadable* part : bar) {
        // Null for parts that weren't built, such as the device buttons of a seminar participant.
        if (!part) continue;
        part->unload();
        if (!alive) return;
    }
    _sync = nullptr;
    // A quit window may still be open over the screen. Its view is told once the modules and the
    // bar are gone; a window with another view, or with no contents, is left alone.
    if (base::ui::windows::Window* quit = windows().get({}, std::string(kQuitWindow)))
        if (auto* view = quit->contents() ? dynamic_cast<Sync::ViewQuit*>(quit->contents()->activeView()) : nullptr)
            view->sessionEnding();
    // The base class goes last because the lines above still use the window manager through it.
    ViewMobile::unload();
}

}  // namespace ui::views
