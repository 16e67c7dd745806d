/*
 * Turns changes in the user's rights, the activity's modes and incoming messages into stream
 * switches, module layouts, windows and notifications. followModes makes the subscriptions, and
 * the handlers for rights and camera modes then read the current state from the models instead of
 * the event. _modeWindows holds the subscription to the window of whichever camera mode is on, and
 * is released before a new one is added or the window is closed by code. _enterTime silences the
 * messages about rights at first, and _tearingDown stops the handlers once the view is being
 * dismantled.
 */
#include "ui/views/ViewCommunication.h"

#include <cmath>
#include <memory>
#include <string>

#include "base/ui/Notification.h"
#include "base/ui/NotificationPicture.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/SvgGraphic.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/TouchSurfaceEvent.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/Windows.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/xml/TextsXML.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/activity/ActivityRecordStatus.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/activity/ERoomType.h"
#include "core/sync/activity/events/ActivityEvent.h"
#include "core/sync/activity/events/ActivityMessage.h"
#include "core/sync/activity/events/ActivityRecordStatusEvent.h"
#include "core/sync/config/Config.h"
#include "core/sync/config/SessionConfig.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/MultimediaDocument.h"
#include "core/sync/module/streams/IStreams.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUser.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/UserEvent.h"
#include "platform/display/HtmlText.h"
#include "platform/display/Sprite.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/views/AppContext.h"
#include "ui/views/Sync/appSharing/AppSharingModule.h"
#include "ui/views/Sync/cameras/CamerasModule.h"
#include "ui/views/Sync/cameras/ModeNoticeArtwork.h"
#include "ui/views/Sync/cameras/ViewVideoMeetingActivation.h"
#include "ui/views/Sync/cameras/ViewVideoSurveillanceActivation.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/Sync/participants/ParticipantItemUI.h"

namespace ui::views {

namespace {

using core::sync::activity::events::ActivityEvent;
using core::sync::module::users::EUserType;
using core::sync::module::users::UserEvent;

// Counted from _enterTime with an inclusive end: a right changed at 1999 ms is applied silently,
// one changed at 2000 ms is also announced.
constexpr std::int64_t kGraceMs = 2000;

// The break-out notices' icon.
class IconBreakout : public base::ui::SvgGraphic {
public:
    IconBreakout() : SvgGraphic("assets/skins/sync/IconBreakout.svg") {}
};

// Only the first mark is replaced and the inserted text is not searched again, so a user name that
// itself contains the mark stays as typed. A text without the mark comes back unchanged.
std::string replaceFirst(std::string text, std::string_view mark, std::string_view by) {
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), by);
    return text;
}

// Also false while there is no configuration; the callers then start the microphone only for a
// user on the phone.
bool voiceIp(const core::sync::KelSync& sync) {
    return sync.config() && sync.config()->session().audioType() == core::sync::activity::EAudioType::VOICEIP;
}

}  // namespace

bool ViewCommunication::afterGrace() const { return platform::runtime::getTimer() - _enterTime >= kGraceMs; }

// A share viewer that is mounted but inactive does not count as sharing.
bool ViewCommunication::sharing() const {
    const auto* viewer = moduleIn<Sync::appSharing::AppSharingModule>(Layer::AppSharing);
    return viewer && viewer->isActive();
}

// The cast yields null both for no active document and for one of another kind, so each of these
// cases answers false.
bool ViewCommunication::audioDocument() const {
    const auto* documents = _sync ? _sync->documents() : nullptr;
    const auto* media = documents ? dynamic_cast<const core::sync::module::documents::MultimediaDocument*>(
                                        documents->activeDocument())
                                  : nullptr;
    return media && media->isAudio();
}

// Rights, the two camera modes, the zoom, break-out and private-message notices and the recording
// line. The grace that keeps the right messages quiet starts here.
void ViewCommunication::followModes() {
    _enterTime = platform::runtime::getTimer();
    if (_touch) {
        for (std::string_view type : {base::ui::TouchSurfaceEvent::ZOOM, base::ui::TouchSurfaceEvent::QUICK_ZOOM})
            _lifetime += _touch->subscribe(type, [this](platform::events::Event& e) {
                if (!_tearingDown && _touch) notifyZoom(*_touch, e);
            });
    }
    // The zoom notices above need only the touch surface; everything from here on needs the
    // controller.
    if (!_sync) return;
    if (auto* me = _sync->myUser()) {
        _lifetime += me->subscribe(UserEvent::RIGHT_CAMERA, [this] {
            if (!_tearingDown) onRightCamera();
        });
        _lifetime += me->subscribe(UserEvent::RIGHT_MICROPHONE, [this] {
            if (!_tearingDown) onRightMicrophone();
        });
    }
    auto* activity = _sync->activity();
    if (!activity) return;
    _lifetime += activity->subscribe(ActivityEvent::VIDEOMEETING, [this] {
        if (!_tearingDown) onVideoMeeting();
    });
    _lifetime += activity->subscribe(ActivityEvent::VIDEOSURVEILLANCE, [this] {
        if (!_tearingDown) onVideoSurveillance();
    });
    _lifetime += activity->subscribe(ActivityEvent::BREAKOUT, [this](platform::events::Event& e) {
        if (_tearingDown) return;
        try {
            const auto& change = dynamic_cast<const ActivityEvent&>(e);
            const bool on = change.newValue().truthy();
            _log.info("_breakoutHandler: " + std::string(on ? "true" : "false"));
            // An event that repeats the current state is dropped: only a change from off to on, or
            // from on to off, is notified.
            if (on == change.oldValue().truthy()) return;
            base::ui::Notification::show(
                context().texts().getHTMLText(on ? "notifications.breakout.activation"
                                                 : "notifications.breakout.deactivation"),
                base::ui::GraphicClass::of<IconBreakout>());
        } catch (...) {
            _log.catchError("_breakoutHandler");
        }
    });
    _lifetime += activity->subscribe(ActivityEvent::MESSAGE, [this](platform::events::Event& e) {
        if (_tearingDown) return;
        // onPrivateMessage throws for a message without a known sender; catching it here keeps
        // that one message from disturbing the event dispatch.
        try {
            onPrivateMessage(e);
        } catch (...) {
            _log.catchError("_breakoutHandler");
        }
    });
    // The state is only written to the log; nothing on the screen changes here.
    _lifetime += activity->recordStatus().subscribe(
        core::sync::activity::events::ActivityRecordStatusEvent::RECORD_UPDATED, [this, activity] {
            if (_tearingDown) return;
            try {
                _log.info(std::string("Mise à jour de l'état d'enregistrement: ") +
                          (activity->recordStatus().active() ? "actif" : "inactif"));
            } catch (...) {
                _log.catchError("onRecordStatus");
            }
        });
}

// The id forms the text key and is passed on with the message as well: "videoRight" with a granted
// right reads "views.viewCommunication.videoRight.gotRight".
void ViewCommunication::showRightMessage(const char* id, bool right, platform::display::DisplayObject& target) {
    showPopMessage(context().texts().getHTMLText(std::string("views.viewCommunication.") + id + "." +
                                                 (right ? "gotRight" : "gotNoRight")),
                   target, std::string(id));
}

// A withdrawn right unpublishes the camera in every mode and, after the grace, says so; a granted
// one is announced outside video surveillance and, in a video meeting, turns the camera on.
void ViewCommunication::onRightCamera() {
    auto* me = _sync->myUser();
    auto* streams = _sync->streams();
    if (!me || !streams) return;
    const bool right = me->rights().camera;
    // The stream is stopped before the icon is updated, so the icon is refreshed after the change
    // and not before it.
    if (!right && streams->cameraIsActive()) _sync->activateCamera(false);
    updateCameraIcon();
    // Without the button the message has nothing to attach to, and the method ends before the
    // automatic start below too.
    if (!_cameraButton) return;
    const bool surveillance = _sync->activity() && _sync->activity()->videoSurveillanceMode();
    if (afterGrace() && (!right || !surveillance))
        showRightMessage("videoRight", right, *_cameraButton);
    if (right && videoMeeting() && !streams->cameraIsActive()) _sync->activateCamera(true);
}

// Follows the same course as onRightCamera with two differences. Video surveillance does not hold
// back the message, and in a meeting a granted right starts the microphone only when the session's
// audio is VOICEIP or the user is on the phone.
void ViewCommunication::onRightMicrophone() {
    auto* me = _sync->myUser();
    auto* streams = _sync->streams();
    if (!me || !streams) return;
    const bool right = me->rights().microphone;
    if (!right && streams->microphoneIsActive()) _sync->activateMicrophone(false);
    updateMicrophoneIcon();
    if (!_microphoneButton) return;
    if (afterGrace())
        showRightMessage("audioRight", right, *_microphoneButton);
    if (right && videoMeeting() && (voiceIp(*_sync) || me->usingPhone())) _sync->activateMicrophone(true);
}

// Serves both the start and the end of a meeting, and tells them apart by asking videoMeeting()
// for the present mode.
void ViewCommunication::onVideoMeeting() {
    auto* cameras = moduleIn<Sync::cameras::CamerasModule>(Layer::Cameras);
    // The subscription goes first, so that closing the window from code is not taken for the
    // user's answer in onMeetingWindowClosing.
    const auto closeWindow = [this] {
        _modeWindows.release();
        windows().close(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(),
                        Sync::cameras::ViewVideoMeetingActivation::kWindow.id);
    };
    if (!videoMeeting()) {
        // The lock set at the start of the meeting is lifted before unzoom is called.
        if (cameras) cameras->setZoomLocked(false);
        closeWindow();
        if (cameras && cameras->zoomed()) cameras->unzoom();
        // A viewer left at rest (the screen built during the meeting, or a share ended in it)
        // comes back unless a share runs; its own events then choose the layers.
        auto* documents = moduleIn<Sync::documents::DocumentModule>(Layer::Documents);
        // With no viewer, with one already active or with a share running, restoreContent decides
        // what is shown.
        if (documents && !documents->active() && !sharing())
            documents->activate();
        else
            restoreContent();
        return;
    }
    showModules({Layer::Cameras});
    if (cameras) {
        // The zoom is locked for the whole meeting and set on the animator's camera; the branch
        // above undoes both.
        cameras->setZoomLocked(true);
        cameras->zoom(_sync->activity()->animatorID());
    }
    auto* me = _sync->myUser();
    auto* streams = _sync->streams();
    // A missing configuration counts as not being a seminar. In a seminar the meeting starts
    // without offering the activation window.
    const bool seminar =
        _sync->config() && _sync->config()->session().roomType() == core::sync::activity::ERoomType::SEMINAR;
    if (seminar || !me || !streams) return;
    // The window opens only when it has something to offer, that is a right whose stream is off. A
    // user with the camera right, the camera running and no microphone right is not asked.
    if ((me->rights().microphone && !streams->microphoneIsActive()) ||
        (me->rights().camera && !streams->cameraIsActive())) {
        base::ui::windows::Window& window = Sync::cameras::ViewVideoMeetingActivation::open(*this);
        // Adding without releasing would keep the subscription of an earlier window alive beside
        // the new one.
        _modeWindows.release();
        _modeWindows += window.subscribe(base::ui::windows::WindowEvent::CLOSING, [this](platform::events::Event& e) {
            _modeWindows.release();
            if (_tearingDown) return;
            const auto* closing = dynamic_cast<const base::ui::windows::WindowEvent*>(&e);
            // Only a boolean true is an acceptance. A window closed with a text, such as the close
            // button's value, or with no value at all counts as a refusal.
            const platform::Value& value = closing ? closing->returnValue() : platform::Value();
            onMeetingWindowClosing(value.isBool() && value.truthy());
        });
    }
}

// The rights are read again here because they may have changed while the window was open. A stream
// is requested only if its button is missing or not emphasized, and the microphone also needs
// VOICEIP audio or a user on the phone.
void ViewCommunication::onMeetingWindowClosing(bool accepted) {
    auto* me = _sync ? _sync->myUser() : nullptr;
    if (!accepted || !me) return;
    if (me->rights().microphone && (voiceIp(*_sync) || me->usingPhone()) &&
        !(_microphoneButton && _microphoneButton->emphasized()))
        _sync->activateMicrophone(true);
    if (me->rights().camera && !(_cameraButton && _cameraButton->emphasized())) _sync->activateCamera(true);
}

// Watched users (neither presenters nor the active animator) get the notice, their camera off
// while it shows and on at its close, with the right only; everyone gets the notifications.
void ViewCommunication::onVideoSurveillance() {
    auto* activity = _sync->activity();
    auto* me = _sync->myUser();
    auto* streams = _sync->streams();
    if (!activity || !me || !streams) return;
    const bool on = activity->videoSurveillanceMode();
    // The id is widened to 64 bits to match animatorID: a participant with id 7 is watched while
    // animatorID is 3, and no longer when it is 7.
    const bool watched =
        me->type() != EUserType::PRESENTER && static_cast<std::int64_t>(me->id()) != activity->animatorID();
    // The stream is checked after the click, so a camera that still runs, or that runs while its
    // button is absent or unselected, is stopped as well.
    const auto cameraOff = [this, streams] {
        if (_cameraButton && _cameraButton->selected()) _cameraButton->click();
        if (streams->cameraIsActive()) _sync->activateCamera(false);
    };
    if (on) {
        if (watched) {
            cameraOff();
            base::ui::windows::Window& window = Sync::cameras::ViewVideoSurveillanceActivation::open(*this);
            _modeWindows.release();
            // The models are fetched again at the close because the notice can stay open for any
            // length of time. By then the mode may have ended, the right may be gone or the camera
            // may be on already, and in each of these cases nothing is started.
            _modeWindows += window.subscribe(base::ui::windows::WindowEvent::CLOSED, [this] {
                _modeWindows.release();
                if (_tearingDown || !_sync) return;
                auto* a = _sync->activity();
                auto* user = _sync->myUser();
                auto* s = _sync->streams();
                if (a && user && s && a->videoSurveillanceMode() && user->rights().camera && !s->cameraIsActive())
                    _sync->activateCamera(true);
            });
        }
        base::ui::Notification::show(context().texts().getHTMLText("notifications.videoSurveillance.activation"),
                                     base::ui::GraphicClass::of<Sync::cameras::IconCamera>());
        return;
    }
    // Released before the close, so that the CLOSED handler above does not run for a window closed
    // by the end of the mode.
    _modeWindows.release();
    windows().close(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(),
                    Sync::cameras::ViewVideoSurveillanceActivation::kWindow.id);
    // The camera is stopped a second time because closing the notice may have turned it on during
    // the surveillance.
    if (watched) cameraOff();
    base::ui::Notification::show(context().texts().getHTMLText("notifications.videoSurveillance.deactivation"),
                                 base::ui::GraphicClass::of<Sync::cameras::IconCamera>());
}

// The sender's name and the text go in escaped; the picture only from the session's own server.
void ViewCommunication::onPrivateMessage(const platform::events::Event& event) {
    // The reference cast throws for any other event type, just as the next line throws for a
    // missing record or sender; both end in the catch of the MESSAGE subscription.
    const auto* record = dynamic_cast<const ActivityEvent&>(event).message();
    if (!record || !record->fromUser) throw std::runtime_error("expéditeur inconnu");
    const core::sync::module::users::IUser& from = *record->fromUser;
    base::xml::TextsXML& texts = context().texts();
    // The notification is read as HTML, so only the markup written here and in the texts takes
    // effect; a "<b>" typed by the sender appears as plain characters.
    const std::string html =
        "<b>" +
        replaceFirst(texts.getHTMLText("notifications.message.fromUser"), "%userName%",
                     platform::display::HtmlText::escape(from.displayName())) +
        "</b><br>" + platform::display::HtmlText::escape(record->message);
    // Anyone who is neither presenter nor animator gets the participant icon.
    base::ui::GraphicClass fallback = from.type() == EUserType::PRESENTER ? base::ui::GraphicClass::of<base::ui::IconPresenter>()
                                      : from.type() == EUserType::ANIMATOR
                                          ? base::ui::GraphicClass::of<base::ui::IconAnimator>()
                                          : base::ui::GraphicClass::of<base::ui::IconParticipant>();
    // The value can be a full address or a bare picture id. A fetchable one is used as it is, and
    // a non-empty one without a colon is turned into an address through the application context.
    // Anything else, such as an unfetchable value with a scheme, leaves the address empty, and the
    // loader is given the icon to fall back on.
    const std::string& id = from.pictureURL();
    std::string address;
    if (Sync::participants::ParticipantItemUI::fetchable(id))
        address = id;
    else if (!id.empty() && id.find(':') == std::string::npos && AppContext::find(context()))
        address = AppContext::pictureAddressOf(context(), id);
    auto picture = std::make_unique<base::ui::NotificationPicture>(
        base::geom::Size(65, 45),
        std::make_unique<base::ui::PictureLoader>(address, base::geom::Size(65, 84), fallback));
    base::ui::Notification::show(html, {}, std::move(picture));
}

void ViewCommunication::notifyZoom(base::ui::TouchSurface& surface, const platform::events::Event& event) {
    // The offset carried by the event is preferred; an event of another type, or one without an
    // offset, falls back on the surface's own.
    const auto* touch = dynamic_cast<const base::ui::TouchSurfaceEvent*>(&event);
    const base::ui::TouchSurfaceOffset& offset =
        touch && touch->offset() ? *touch->offset() : surface.offset();
    // The scale is a factor and is rounded to a whole percentage: a fixed 1.256 reads "126%". A
    // scale that is not fixed reads "auto", whatever its present value.
    const std::string zoom =
        offset.scaleFixed ? std::to_string(static_cast<long long>(std::lround(offset.scale() * 100))) + "%" : "auto";
    base::ui::Notification::show(
        replaceFirst(context().texts().getHTMLText("views.viewCommunication.document.zoom.prompt"), "%zoom%", zoom), {},
        nullptr, {}, false, std::string("docZoom"));
}

}  // namespace ui::views
