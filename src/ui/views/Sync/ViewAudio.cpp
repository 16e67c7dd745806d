/*
 * Shows whether the user's own audio is live and lets them switch it, choose a microphone or leave
 * for the audio-mode choice. The constructor builds the children, subscribes to the session's user
 * and ends in redraw, which derives texts, visibility and positions from the current state.
 * Handlers do not touch the layout themselves: they set the toggle's selected and emphasized flags
 * and call redraw again. The toggle exists just while the user has the microphone right, so
 * enableActivation and disableActivation create and remove it, and the other methods test it for
 * null. Children belong to the display tree and the members are plain pointers into it, which
 * unload clears.
 */
#include "ui/views/Sync/ViewAudio.h"

#include <algorithm>

#include "AudioActivityIndicator.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/mobile/lists/ListBoxEvent.h"
#include "base/ui/windows/Window.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/config/Config.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/UserEvent.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Stage.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/lists/ListBox.h"
#include "ui/views/Sync/DeviceList.h"
#include "ui/views/Sync/DevicePops.h"
#include "ui/views/Sync/ViewAudioChoice.h"

namespace ui::views::Sync {

using core::sync::module::streams::Streams;
using core::sync::module::streams::StreamsEvent;
using core::sync::module::users::UserEvent;

namespace {

const platform::display::DropShadowFilter kShadow{1, 90, 0x000000, 0.7, 2, 2, 1, 1};

// Gives null both without a session and when the session's streams are of another class, so
// callers need one test for the two cases.
Streams* streamsOf(core::sync::KelSync* sync) {
    return sync ? dynamic_cast<Streams*>(sync->streams()) : nullptr;
}

}  // namespace

ViewAudio::ViewAudio(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    // An exception during the build is logged and stops here. Children made before it stay in
    // place, and the members not reached keep their null defaults.
    try {
        core::sync::KelSync* sync = core::Kel::syncApp();
        base::xml::TextsXML& texts = context().texts();
        const double scale = context().nativeScale();
        const double w = width();

        base::ui::mobile::LabelStyle labelStyle;
        labelStyle.size = context().tablet() ? kStyle.tabletLabelSize : kStyle.phoneLabelSize;
        // Wrapping makes the text's height depend on the label's width, which is why redraw sets
        // the width before it reads textHeight.
        labelStyle.multiline = labelStyle.wordWrap = true;
        auto label = base::ui::mobile::makeLabel(labelStyle);
        label->setFilters({kShadow});
        _stateLabel = &addChild(std::move(label));

        auto indicator = std::make_unique<AudioActivityIndicator>();
        indicator->setScaleX(scale);
        indicator->setScaleY(scale);
        platform::display::GlowFilter glow;
        glow.color = kStyle.glow;
        glow.blurX = glow.blurY = kStyle.glowBlur;
        indicator->setFilters({glow});
        // Starts stopped and hidden; redraw at the end of the constructor decides whether it
        // shows.
        indicator->stop();
        indicator->setVisible(false);
        indicator->setX(kStyle.indicatorLeft * scale);
        _activityIndicator = &addChild(std::move(indicator));

        // Creates the toggle before the first redraw, which places it. enableActivation does not
        // redraw by itself, so whoever calls it has to.
        if (sync && sync->myUser() && sync->myUser()->rights().microphone) enableActivation();
        if (sync && sync->myUser()) {
            auto* me = sync->myUser();
            // The handler reads the right again from the session instead of from the event, and a
            // session or user that has gone counts as no right.
            _userListeners += me->subscribe(UserEvent::RIGHT_MICROPHONE, [this] {
                base::log::guard(c, "_microphoneRightHandler", [&] {
                    auto* s = core::Kel::syncApp();
                    const bool right = s && s->myUser() && s->myUser()->rights().microphone;
                    c.info("_microphoneRightHandler: ", right ? "true" : "false");
                    if (right)
                        enableActivation();
                    else
                        disableActivation();
                    redraw();
                });
            });
            // Hanging up gives the place back to ViewAudioChoice, the reverse of what that view
            // does when the telephone is taken up. The start of phone use changes nothing here.
            _userListeners += me->subscribe(UserEvent::PHONE_USAGE, [this] {
                base::log::guard(c, "_phoneUsageHandler", [&] {
                    auto* s = core::Kel::syncApp();
                    const bool onPhone = s && s->myUser() && s->myUser()->usingPhone();
                    c.info("_phoneUsageHandler: ", onPhone ? "true" : "false");
                    if (!onPhone) showInPlaceLater(*this, base::ui::views::ViewClass::of<ViewAudioChoice>());
                });
            });
            _userListeners += me->subscribe(UserEvent::MUTED, [this] {
                base::log::guard(c, "_phoneMutedHandler", [&] {
                    auto* s = core::Kel::syncApp();
                    // With no session or no user the line counts as muted, so the toggle falls
                    // back to its inactive look.
                    const bool muted = !s || !s->myUser() || s->myUser()->muted();
                    c.info("_phoneMutedHandler: ", muted ? "true" : "false");
                    if (!_activationButton) return;
                    // The emphasis is what redraw reads as live besides a published microphone. It
                    // has to be set before redraw, since a telephone line can be open with no
                    // microphone stream published.
                    _activationButton->setEmphasized(!muted);
                    _activationButton->setSelected(!muted);
                    redraw();
                });
            });
        }

        Streams* streams = streamsOf(sync);
        if (streams && streams->mediaDevices()) _microphoneNames = streams->mediaDevices()->microphoneNames();
        // One microphone leaves nothing to choose, so the list needs at least two. More than one
        // name can only have come from streams, which is therefore used below without a test. The
        // names are kept because deviceChanged turns the selected row back into a name with them.
        if (_microphoneNames.size() > 1) {
            auto list = makeDeviceList(*this, texts.getText("views.viewCommunication.audioPopup.devices"),
                                       texts.getText("views.viewCommunication.audioPopup.deviceAuto"), _microphoneNames,
                                       streams->microphoneName(), w);
            _devicesLabel = list.label;
            _devicesList = list.list;
            // The list's listeners join the user's listeners and so end with them in unload.
            listenToDeviceList(*this, *_devicesList, _userListeners, [this] { deviceChanged(); });
        }

        if (base::ui::windows::Window* pop = parentWindow())
            pop->setTitle(texts.getText("views.viewCommunication.audioPopup.title_voip"));

        if (sync && sync->config() && sync->config()->session().audioType() == core::sync::activity::EAudioType::PHONE_VOICEIP) {
            const base::ui::mobile::TextFormatMobile format(base::ui::mobile::TextFormatMobile::FONTS_GENERAL,
                                                            kStyle.changeModeSize, 0xFFFFFF, true, std::nullopt,
                                                            platform::display::TextAlign::Center);
            _changeModeButton = &addChild(std::make_unique<ui::buttons::ButtonNavigation>(
                texts.getText("views.viewCommunication.audioPopup.changeMode"),
                base::geom::Size(w, kStyle.changeModeHeight), false, format));
            _userListeners += _changeModeButton->subscribe(base::ui::ButtonEvent::CLICK, [this] {
                base::log::guard(c, "_changeModeHandler", [&] {
                    showInPlaceLater(*this, base::ui::views::ViewClass::of<ViewAudioChoice>());
                });
            });
        }
        // Comes last, because it lays out whichever of the optional children the steps above have
        // made.
        redraw();
    } catch (const std::exception& e) {
        c.catchError("constructor", e);
    }
}

// Can run again while the toggle exists, for instance when the right is announced twice: the
// button is made once, while its flags are read afresh and the stream listeners replaced.
void ViewAudio::enableActivation() {
    core::sync::KelSync* sync = core::Kel::syncApp();
    Streams* streams = streamsOf(sync);
    if (!_activationButton) {
        auto toggle = std::make_unique<ui::buttons::ButtonLabel>("", base::geom::Size(width(), kStyle.toggleHeight));
        _activationButton = &addChild(std::move(toggle));
        _activationButton->setToggle(true);
        // One handler serves both directions: it passes on the toggle's current selected state,
        // then closes the pop-over.
        const auto tapped = [this] {
            base::log::guard(c, "_activationHandler", [&] {
                if (core::sync::KelSync* s = core::Kel::syncApp()) s->activateMicrophone(_activationButton->selected());
                closePop(*this);
            });
        };
        // Subscribed together with the creation of the button, so a repeated call does not make
        // one tap act twice.
        _toggleListeners += _activationButton->subscribe(base::ui::ButtonEvent::SELECTED, tapped);
        _toggleListeners += _activationButton->subscribe(base::ui::ButtonEvent::DESELECTED, tapped);
    }
    applyToggleEnabled();
    auto* me = sync ? sync->myUser() : nullptr;
    // An unmuted telephone line counts as live whatever the microphone does. Otherwise the two
    // flags can differ: a microphone that is active but not yet published gives selected true and
    // emphasized false, and redraw then still shows the inactive state.
    if (me && me->usingPhone() && !me->muted()) {
        _activationButton->setEmphasized(true);
        _activationButton->setSelected(true);
    } else {
        _activationButton->setSelected(streams && streams->microphoneIsActive());
        _activationButton->setEmphasized(streams && streams->publishingMicrophone());
    }
    // Drops the subscriptions of an earlier call first, or each stream event would be handled
    // twice.
    _streamListeners.release();
    if (streams) {
        _streamListeners += streams->subscribe(StreamsEvent::MICROPHONE_STATUS, [this] {
            base::log::guard(c, "_microphoneStatusHandler", [&] { applyToggleEnabled(); });
        });
        _streamListeners += streams->subscribe(StreamsEvent::STREAM_STATUS, [this](platform::events::Event& e) {
            base::log::guard(c, "_streamStatusHandler", [&] {
                const auto& s = static_cast<StreamsEvent&>(e);
                // Events without a code and those of other people's streams are ignored: the
                // toggle follows the local user's stream.
                if (!_activationButton || !s.code() ||
                    !dynamic_cast<core::sync::module::streams::StreamLocalUser*>(s.stream()))
                    return;
                // Just two codes matter, audio added and audio removed. Any other code leaves the
                // flags as they are instead of passing for a removal.
                const bool added = *s.code() == StreamsEvent::streamAudioAdded;
                if (!added && *s.code() != StreamsEvent::streamAudioRemoved) return;
                _activationButton->setEmphasized(added);
                _activationButton->setSelected(added);
                redraw();
            });
        });
    }
}

// The toggle stays usable when there is either a microphone on the device or a telephone line in
// use. Run on creation and again at each microphone status event.
void ViewAudio::applyToggleEnabled() {
    if (!_activationButton) return;
    core::sync::KelSync* sync = core::Kel::syncApp();
    Streams* streams = streamsOf(sync);
    const bool microphones = streams && streams->mediaDevices() && !streams->mediaDevices()->microphoneNames().empty();
    // The telephone line needs no microphone of the device.
    const bool onPhone = sync && sync->myUser() && sync->myUser()->usingPhone();
    _activationButton->setEnabled(microphones || onPhone);
}

// Stops the listeners before the button goes, so none of them can reach it while it is taken down.
// Does not redraw, because unload uses it too; the handler for a lost right redraws after it.
void ViewAudio::disableActivation() {
    _streamListeners.release();
    _toggleListeners.release();
    if (!_activationButton) return;
    _activationButton->unload();
    // removeChild hands back ownership, which passes to the runtime's deleteLater instead of
    // ending on this line. The member is cleared right after, so redraw and the handlers see no
    // toggle.
    context().runtime().deleteLater(removeChild(*_activationButton));
    _activationButton = nullptr;
}

bool ViewAudio::active() const { return _activityIndicator && _activityIndicator->visible() && _activityIndicator->isPlaying(); }

// Lays the content out from top to bottom: bottom holds the lower edge of the last child placed,
// and each optional child that exists starts from it and moves it down.
void ViewAudio::redraw() {
    base::xml::TextsXML& texts = context().texts();
    const double scale = context().nativeScale();
    const double w = width();
    Streams* streams = streamsOf(core::Kel::syncApp());
    // Either source is enough: a published microphone, or the emphasis that stands for an open
    // telephone line.
    const bool isActive = (streams && streams->publishingMicrophone()) ||
                          (_activationButton && _activationButton->emphasized());
    if (isActive) {
        _activityIndicator->setVisible(true);
        _activityIndicator->play();
        _stateLabel->setHtmlText(texts.getHTMLText("views.viewCommunication.audioPopup.activeLabel"));
        // The text starts right of the indicator. At scale 2 with an indicator 30 wide, x is 14
        // and the gap 20, so left is 64 and a view 300 wide leaves 236 for the label.
        const double left = _activityIndicator->x() + _activityIndicator->width() + kStyle.indicatorGap * scale;
        _stateLabel->setWidth(std::max(0.0, w - left));
        _stateLabel->move(left, 0);
        // Centres the indicator on the text: a text 40 high and an indicator 20 high give 10. A
        // text lower than the indicator would give a negative value and is held at 0.
        _activityIndicator->setY(std::max(0.0, (_stateLabel->textHeight() - _activityIndicator->height()) / 2));
        if (_activationButton) _activationButton->setLabel(texts.getText("views.viewCommunication.audioPopup.deactivateBtn"));
    } else {
        _activityIndicator->stop();
        _activityIndicator->setVisible(false);
        // Without a toggle the user has no microphone right, so the text says that instead of
        // inviting them to activate.
        _stateLabel->setHtmlText(texts.getHTMLText(_activationButton ? "views.viewCommunication.audioPopup.notActiveLabel"
                                                                     : "views.viewCommunication.audioRight.noRight"));
        _stateLabel->setWidth(w);
        _stateLabel->move(0, 0);
        if (_activationButton) _activationButton->setLabel(texts.getText("views.viewCommunication.audioPopup.activateBtn"));
    }
    double bottom = _stateLabel->y() + _stateLabel->textHeight();
    if (_activationButton) {
        // This gap grows with the native scale while the list gaps below do not: at scale 2, a
        // label ending at 40 puts the toggle at 60.
        _activationButton->move(0, bottom + kStyle.toggleGap * scale);
        bottom = _activationButton->y() + _activationButton->height();
    }
    if (_devicesList) {
        placeDeviceList(_devicesLabel, *_devicesList, bottom + kStyle.listGap);
        bottom = _devicesList->y() + _devicesList->height();
    }
    if (_changeModeButton) {
        _changeModeButton->move(0, bottom + kStyle.listGap);
        bottom = _changeModeButton->y() + _changeModeButton->height();
    }
    // The window takes its height from the last child placed, so this must follow all the moves
    // above.
    if (base::ui::windows::Window* pop = parentWindow()) pop->setContentSize(base::geom::Size(w, bottom));
}

// Turns the selected row into a microphone name with the names kept by the constructor, the same
// ones the rows were made from.
void ViewAudio::deviceChanged() {
    Streams* streams = streamsOf(core::Kel::syncApp());
    if (!streams || !_devicesList) return;
    const std::optional<std::string> name = chosenDevice(*_devicesList, _microphoneNames);
    // Choosing the current microphone again changes nothing and does not restart it. An empty
    // optional is compared and passed on like a name, and is logged as null.
    if (name == streams->microphoneName()) return;
    streams->setMicrophoneName(name);
    c.info("Nouveau microphone sélectionné: ", name.value_or("null"), " (", _devicesList->selectedIndex(), ")");
    // A microphone in use is activated again, after the name is set so that the new activation
    // finds it. An inactive one is not switched on by a mere choice of device.
    if (streams->microphoneIsActive()) streams->activateMicrophone(true);
}

// A second call does nothing. Listeners go first, then the toggle while the view still has its
// children, and the base class comes last; clearing the pointers keeps active() and the accessors
// from reaching children that are gone.
void ViewAudio::unload() {
    if (unloaded()) return;
    _userListeners.release();
    disableActivation();
    _stateLabel = nullptr;
    _activityIndicator = nullptr;
    _devicesLabel = nullptr;
    _devicesList = nullptr;
    _changeModeButton = nullptr;
    View::unload();
}

}  // namespace ui::views::Sync
