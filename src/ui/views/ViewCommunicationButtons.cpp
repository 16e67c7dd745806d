// The session screen's top-bar buttons: their pop-ups, the LED, the connection-problem message,
// the own stream's emphasis, the intercom bell, the state button and the audio action at entry.
#include <memory>
#include <string>

#include "AudioActivityIndicator.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/UISprite.h"
#include "base/ui/UIStyle.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/WindowOpenerOptions.h"
#include "base/ui/windows/Windows.h"
#include "base/xml/TextsXML.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/config/Config.h"
#include "core/sync/config/SessionSyncConfig.h"
#include "core/sync/module/streams/IStreams.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "core/sync/module/users/EUserConnectionStatus.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/UserEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/views/FormArtwork.h"
#include "ui/views/Sync/ConnectionStatus.h"
#include "ui/views/Sync/DevicePops.h"
#include "ui/views/Sync/SessionPopupArtwork.h"
#include "ui/views/Sync/SoundIntercom.h"
#include "ui/views/Sync/ViewAudio.h"
#include "ui/views/Sync/ViewAudioChoice.h"
#include "ui/views/Sync/ViewInfo.h"
#include "ui/views/Sync/ViewStates.h"
#include "ui/views/Sync/cameras/ViewCamera.h"
#include "ui/views/ViewCommunication.h"

namespace ui::views {

namespace {

using base::ui::ButtonEvent;
using base::ui::GraphicClass;
using core::sync::activity::EAudioType;
using core::sync::module::streams::StreamsEvent;
using core::sync::module::users::EUserState;
using core::sync::module::users::UserEvent;
using platform::input::MouseEvent;

constexpr std::int64_t kConnectionProblemDelayMs = 5000;
// Passed to showPopMessage as the duration, in place of its default of 5,000.
constexpr std::uint32_t kConnectionProblemShownMs = 10000;

// A state without a case of its own, NORMAL among them, gets the raised hand. The button at rest
// therefore shows that icon, and updateStateButton adds the emphasis that sets a chosen state
// apart.
GraphicClass stateIcon(std::uint32_t state) {
    switch (state) {
        case EUserState::AGREE: return GraphicClass::of<IconAgree>();
        case EUserState::DESAGREE: return GraphicClass::of<IconDoNotAgree>();
        case EUserState::UNDERSTAND: return GraphicClass::of<Sync::IconUnderstand>();
        case EUserState::NOT_UNDERSTAND: return GraphicClass::of<Sync::IconDoNotUnderstand>();
        case EUserState::AWAY: return GraphicClass::of<Sync::IconAway>();
        case EUserState::BUSY: return GraphicClass::of<Sync::IconBusy>();
        default: return GraphicClass::of<Sync::IconRaiseHand>();
    }
}

// Without a controller or a configuration the answer is VOICEIP, for which startAudio does nothing
// and audioChoiceFirst is false.
std::uint32_t audioTypeOf(const core::sync::KelSync* sync) {
    return sync && sync->config() ? sync->config()->session().audioType() : EAudioType::VOICEIP;
}

// The microphone button's decoration: the sound-activity pulse, playing while it is shown.
class MicrophoneActivity : public base::ui::UISprite {
public:
    MicrophoneActivity() {
        setName("audioActivity");
        _clip = &addChild(std::make_unique<AudioActivityIndicator>());
    }
    // The clip is unloaded before the base class, and the pointer is cleared so that a second call
    // skips it.
    void unload() override {
        if (_clip) _clip->unload();
        _clip = nullptr;
        UISprite::unload();
    }

private:
    // Owned by the child list through addChild; kept here only so that unload can reach it.
    AudioActivityIndicator* _clip = nullptr;
};

}  // namespace

// Called once by the constructor, after the bar is built.
void ViewCommunication::setUpButtons() {
    // A button may be missing, depending on the room type and the entry role, so each block tests
    // its own. Selection opens a pop-up and deselection closes it by the same id.
    if (_cameraButton) {
        _lifetime += _cameraButton->subscribe(ButtonEvent::SELECTED, [this] { togglePop(*_cameraButton, true, Sync::kCameraPop.id); });
        _lifetime += _cameraButton->subscribe(ButtonEvent::DESELECTED, [this] { togglePop(*_cameraButton, false, Sync::kCameraPop.id); });
    }
    if (_stateButton) {
        _lifetime += _stateButton->subscribe(ButtonEvent::SELECTED, [this] { togglePop(*_stateButton, true, Sync::ViewStates::kPopupId); });
        _lifetime += _stateButton->subscribe(ButtonEvent::DESELECTED, [this] { togglePop(*_stateButton, false, Sync::ViewStates::kPopupId); });
    }
    if (_infoButton) {
        _lifetime += _infoButton->subscribe(ButtonEvent::SELECTED, [this] { infoButtonHandler(true); });
        _lifetime += _infoButton->subscribe(ButtonEvent::DESELECTED, [this] { infoButtonHandler(false); });
    }
    if (_microphoneButton) {
        _lifetime += _microphoneButton->subscribe(ButtonEvent::SELECTED, [this] { microphoneButtonHandler(true); });
        _lifetime += _microphoneButton->subscribe(ButtonEvent::DESELECTED, [this] { microphoneButtonHandler(false); });
    }
    // The LED's pointer events reach the information button as copies, so a tap on the LED is a
    // tap on the button.
    if (_connectionStatus) {
        for (std::string_view type : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP,
                                      MouseEvent::MOUSE_OUT, MouseEvent::CLICK}) {
            _lifetime += _connectionStatus->subscribe(type, [this](platform::events::Event& e) {
                const auto& pointer = static_cast<const MouseEvent&>(e);
                if (!_infoButton || _tearingDown) return;
                // The copy takes over the type, the stage point, the button state and the related
                // object; nothing else of the original event reaches the button.
                MouseEvent copy(pointer.type(), pointer.stagePoint(), pointer.buttonDown(), pointer.relatedObject());
                _infoButton->dispatchEvent(copy);
            });
        }
    }
    // Shows the state the user already has; the STATE_CHANGED subscription below covers only later
    // changes.
    updateStateButton();
    // The timer goes with the lifetime, first thing at teardown.
    auto timer = std::make_unique<platform::runtime::Handle>();
    // The raw pointer is taken before the move, which leaves the local one empty. The handle has
    // to exist before the CONNECTION_STATUS subscription is made, as onConnectionStatus does
    // nothing without it.
    _connectionProblemTimer = timer.get();
    _lifetime.add(std::move(timer));

    core::sync::module::users::UserCurrent* me = _sync ? _sync->myUser() : nullptr;
    if (me) {
        _lifetime += me->subscribe(UserEvent::CONNECTION_STATUS, [this] {
            base::log::guard(_log, "_userHandler", [&] { onConnectionStatus(); });
        });
        _lifetime += me->subscribe(UserEvent::STATE_CHANGED, [this] {
            base::log::guard(_log, "_userHandler", [&] { updateStateButton(); });
        });
        _lifetime += me->subscribe(UserEvent::PHONE_USAGE, [this] {
            base::log::guard(_log, "_userHandler", [&] {
                // After the dispatch: the pop-ups that follow the same event close by themselves. The
                // voice-over-IP pop-up turns into the choice in place.
                if (audioChoiceFirst())
                    context().runtime().post(*this, [this] {
                        // Both conditions are tested again because the screen may have started its
                        // teardown, or the user may have joined the audio, between the post and
                        // this step.
                        if (_tearingDown || !audioChoiceFirst()) return;
                        // With one of the two audio pop-ups already open there is nothing to add,
                        // and openAudioChoice would close it first.
                        for (const char* id : {Sync::kAudioPop.id, Sync::kAudioChoicePop.id})
                            if (auto* pop = popups().get({}, std::string(id)); pop && pop->opened()) return;
                        openAudioChoice();
                    });
                // Runs at once, ahead of the posted step above, so the icon does not wait for the
                // pop-up.
                updateMicrophoneIcon();
            });
        });
        _lifetime += me->subscribe(UserEvent::MUTED, [this] {
            base::log::guard(_log, "_myUserHandler", [&] {
                const auto* user = _sync ? _sync->myUser() : nullptr;
                if (!user) return;
                // onOwnStream sets the same emphasis when the audio track comes or goes, so
                // whichever event comes last decides how the button looks.
                if (_microphoneButton) _microphoneButton->setEmphasized(!user->muted());
                _log.info(std::string("_myUserHandler: ") + (user->muted() ? "true" : "false"));
            });
        });
    }
    if (auto* streams = _sync ? _sync->streams() : nullptr) {
        _lifetime += streams->subscribe(StreamsEvent::STREAM_STATUS, [this](platform::events::Event& e) {
            base::log::guard(_log, "_streamsHandler", [&] {
                const auto& s = static_cast<const StreamsEvent&>(e);
                // An event without a code is dropped here, before the code is dereferenced below.
                if (!s.code()) return;
                // The own stream drives the buttons. Another user's stream rings the bell only if
                // it is an intercom one and its audio has just been added, so its video or the end
                // of its audio stays silent.
                if (dynamic_cast<core::sync::module::streams::StreamLocalUser*>(s.stream()))
                    onOwnStream(s.code()->c_str());
                else if (auto* other = dynamic_cast<core::sync::module::streams::StreamUser*>(s.stream());
                         other && other->isIntercom() && *s.code() == StreamsEvent::streamAudioAdded)
                    ringBell();
            });
        });
        _lifetime += streams->subscribe(StreamsEvent::CAMERA_STATUS, [this](platform::events::Event& e) {
            base::log::guard(_log, "_streamsHandler", [&] {
                const auto& s = static_cast<const StreamsEvent&>(e);
                if (_cameraButton && s.code() == StreamsEvent::cameraPublishDenied)
                    showPopMessage(context().texts().getHTMLText("views.viewCommunication.cameraPopup.maxReached"),
                                   *_cameraButton, "cameraMax");
            });
        });
        _lifetime += streams->subscribe(StreamsEvent::MICROPHONE_STATUS, [this](platform::events::Event& e) {
            base::log::guard(_log, "_streamsHandler", [&] {
                const auto& s = static_cast<const StreamsEvent&>(e);
                if (_microphoneButton && s.code() == StreamsEvent::microphonePublishDenied)
                    showPopMessage(context().texts().getHTMLText("views.viewCommunication.audioPopup.maxReached"),
                                   *_microphoneButton, "microMax");
            });
        });
        // Both events lead to the same call, which takes no argument: the icon follows from the
        // current state and not from the event.
        for (std::string_view type : {StreamsEvent::AUDIO_ENABLED, StreamsEvent::AUDIO_DISABLED})
            _lifetime += streams->subscribe(type, [this] { updateMicrophoneIcon(); });
    }
    // The audio action of the entry comes once the construction is over (the participants tab's
    // press, which closes pop-ups, goes first).
    context().runtime().post(*this, [this] {
        if (!_tearingDown) base::log::guard(_log, "startAudio", [&] { startAudio(); });
    });
}

// By the audio type: the microphone button's tap unless the line is already open, or the choice.
void ViewCommunication::startAudio() {
    const std::uint32_t type = audioTypeOf(_sync);
    // Only the three types with a telephone lead to an action at entry; for VOICEIP the user opens
    // the audio pop-up by hand.
    if (type != EAudioType::PHONE && type != EAudioType::PHONE_CUSTOM && type != EAudioType::PHONE_VOICEIP) return;
    if (!_microphoneButton) {
        openAudioChoice();
        return;
    }
    // The click takes the same path as a user's tap, so microphoneButtonHandler decides what
    // opens: with PHONE, no audio enabled and no telephone in use, it is the choice.
    if (!_microphoneButton->emphasized()) _microphoneButton->click();
}

// Neither voice over IP nor the telephone, in a session that has more than voice over IP: the
// user first chooses how to join the audio.
bool ViewCommunication::audioChoiceFirst() const {
    const auto* me = _sync ? _sync->myUser() : nullptr;
    const auto* streams = _sync ? _sync->streams() : nullptr;
    // A missing streams object or user counts as audio not in use, which leaves the decision to
    // the audio type. Without a controller that type is VOICEIP, so the result is false.
    return !(streams && streams->audioEnabled()) && !(me && me->usingPhone()) &&
           audioTypeOf(_sync) != EAudioType::VOICEIP;
}

// Serves the camera and state buttons. The id is used only for closing; what opens depends on
// which button is passed.
void ViewCommunication::togglePop(buttons::ButtonIcon& button, bool selected, const char* id) {
    if (!selected) {
        popups().close({}, std::string(id));
        return;
    }
    // The other pop-ups are closed before the new one opens; in the reverse order the new one
    // would be closed with them.
    popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    // Every button other than the camera's ends in the states pop-up, so a further button sent
    // through here needs a branch of its own.
    if (&button == _cameraButton)
        Sync::openDevicePop(*this, Sync::kCameraPop, base::ui::views::ViewClass::of<Sync::cameras::ViewCamera>(),
                            &button);
    else
        Sync::ViewStates::open(*this, button);
}

void ViewCommunication::infoButtonHandler(bool selected) {
    // Without a microphone button this one stands in for it: as long as the choice has to come
    // first, a tap leads there and not to the session information.
    if (!_microphoneButton && audioChoiceFirst()) {
        openAudioChoice();
        return;
    }
    if (!selected) {
        popups().close({}, std::string(Sync::ViewInfo::kPopupId));
        return;
    }
    popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    if (_infoButton) Sync::ViewInfo::open(*this, *_infoButton);
}

void ViewCommunication::microphoneButtonHandler(bool selected) {
    if (!selected) {
        // A selection opens one or the other of these two, depending on audioChoiceFirst at that
        // time, so both ids are closed.
        popups().close({}, std::string(Sync::kAudioChoicePop.id));
        popups().close({}, std::string(Sync::kAudioPop.id));
        return;
    }
    // The answer is worked out at each tap, so the same button opens the audio pop-up once the
    // user has joined by either way.
    if (audioChoiceFirst()) {
        openAudioChoice();
        return;
    }
    popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    Sync::openDevicePop(*this, Sync::kAudioPop, base::ui::views::ViewClass::of<Sync::ViewAudio>(), _microphoneButton);
}

void ViewCommunication::openAudioChoice() {
    popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    // The pop-up needs a button to point at; with neither of them, the other pop-ups are closed
    // and nothing opens.
    buttons::ButtonIcon* target = _microphoneButton ? _microphoneButton : _infoButton;
    if (!target) return;
    Sync::openDevicePop(*this, Sync::kAudioChoicePop, base::ui::views::ViewClass::of<Sync::ViewAudioChoice>(), target);
}

// The LED, and the message after five seconds of a poor connection, once a poor period.
void ViewCommunication::onConnectionStatus() {
    const auto* me = _sync ? _sync->myUser() : nullptr;
    if (!me || !_connectionProblemTimer) return;
    const std::uint32_t status = me->connectionStatus();
    // Set before the tests below, so the LED follows each status even when the message part
    // returns early.
    if (_connectionStatus) _connectionStatus->setStatus(status);
    if (status == core::sync::module::users::EUserConnectionStatus::POOR) {
        // A repeated POOR neither restarts the running timer nor brings a second message. Poor at
        // 0 s and again at 3 s gives one message at 5 s, counted from the first report.
        if (_connectionProblemTimer->active() || _connectionProblemShown) return;
        *_connectionProblemTimer = context().runtime().setInterval(kConnectionProblemDelayMs, [this] {
            base::log::guard(_log, "_connectionProblemHandler", [&] { onConnectionProblem(); });
        });
        return;
    }
    // Any status but POOR ends the period: the wait is dropped and the next period may warn again.
    // Poor at 0 s, better at 4 s and poor at 6 s gives no message at 5 s but one at 11 s, if the
    // connection stays poor.
    _connectionProblemShown = false;
    _connectionProblemTimer->cancel();
}

void ViewCommunication::onConnectionProblem() {
    // The timer is an interval and would fire every five seconds, so its first run stops it.
    _connectionProblemTimer->cancel();
    // Set before the test below, so a message held back by the information pop-up is not tried
    // again in the same poor period.
    _connectionProblemShown = true;
    if (!_infoButton || popups().get({}, std::string(Sync::ViewInfo::kPopupId))) return;
    // The final false leaves the other pop-ups open, since this message comes from a timer and may
    // arrive while the user is working in one of them.
    showPopMessage(context().texts().getHTMLText("views.viewCommunication.connectionProblem.prompt"), *_infoButton,
                   "connectionProblem", std::nullopt, kConnectionProblemShownMs, false);
}

// The own stream's tracks: the buttons' emphasis, and the sound indicator on the microphone.
void ViewCommunication::onOwnStream(const char* code) {
    // Held as a string so that the comparisons below go by content.
    const std::string c = code;
    // The outer test keeps unrelated codes away from the emphasis: an added audio track, for
    // instance, must not switch the camera button off.
    if (_cameraButton && (c == StreamsEvent::streamVideoAdded || c == StreamsEvent::streamVideoRemoved))
        _cameraButton->setEmphasized(c == StreamsEvent::streamVideoAdded);
    if (_microphoneButton && (c == StreamsEvent::streamAudioAdded || c == StreamsEvent::streamAudioRemoved)) {
        const bool added = c == StreamsEvent::streamAudioAdded;
        _microphoneButton->setEmphasized(added);
        if (added) {
            // The placement is set before the decoration itself, so it is already in force when
            // the indicator comes.
            _microphoneButton->setStyle("decorationPosition", std::string("center"));
            _microphoneButton->setStyle("decorationOffset", platform::display::Point{8, 8});
            _microphoneButton->setStyle("decoration", GraphicClass::of<MicrophoneActivity>());
        } else {
            // An empty graphic class replaces the indicator. The position and offset stay behind
            // and are written again with the next audio track.
            _microphoneButton->setStyle("decoration", GraphicClass());
        }
    }
}

void ViewCommunication::ringBell() {
    // Made at the first call and reused for later ones. The lifetime owns the bell, and the member
    // only points to it.
    if (!_messageBell) {
        auto bell = std::make_unique<Sync::SoundIntercom>();
        _messageBell = bell.get();
        _lifetime.add(std::move(bell));
    }
    _messageBell->play();
}

void ViewCommunication::updateStateButton() {
    const auto* me = _sync ? _sync->myUser() : nullptr;
    if (!_stateButton || !me) return;
    const GraphicClass wanted = stateIcon(me->state());
    // The pointer is null when the style holds something other than a graphic class; the icon is
    // then set as if it differed.
    const auto* current = std::get_if<GraphicClass>(&_stateButton->getStyle("icon"));
    if (!current || !(*current == wanted)) _stateButton->setStyle("icon", wanted);
    // Outside the icon test, because the emphasis can change while the icon stays: NORMAL and a
    // raised hand share one icon and differ only here.
    _stateButton->setEmphasized(me->state() != EUserState::NORMAL);
}

}  // namespace ui::views
