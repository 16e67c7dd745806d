/*
 * Builds the contents of the camera pop-over from the current rights, camera names and stream
 * state, and rebuilds them when the camera right changes. draw() first clears the old children,
 * then creates the controls, sizes the preview in the room they leave and calls layout(), which
 * stacks everything and resizes the window. Capture waits for a timer started on activation,
 * unless draw() is asked to attach at once. Subscriptions live in two groups: _drawn goes with
 * each set of children, while _always lasts until unload(). The handlers capture this and read the
 * child pointers, so subscriptions are released before the children go.
 */
#include "ui/views/Sync/cameras/ViewCamera.h"

#include <algorithm>
#include <cmath>

#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/UserEvent.h"
#include "platform/runtime/Runtime.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/lists/ListBox.h"
#include "ui/views/Sync/DeviceList.h"
#include "ui/views/Sync/DevicePops.h"
#include "ui/views/Sync/cameras/CameraPreview.h"

namespace ui::views::Sync::cameras {

using core::sync::module::streams::Streams;
using core::sync::module::streams::StreamsEvent;

namespace {

// Null when there is no sync app or when its streams object is not a Streams, so callers test the
// result. It is looked up afresh rather than stored in the view.
Streams* streamsOf() {
    core::sync::KelSync* sync = core::Kel::syncApp();
    return sync ? dynamic_cast<Streams*>(sync->streams()) : nullptr;
}

bool surveillance() {
    core::sync::KelSync* sync = core::Kel::syncApp();
    return sync && sync->activity() && sync->activity()->videoSurveillanceMode();
}

// A missing app or user counts as having no right, which leads draw() to the text-only branch
// unless surveillance mode is on.
bool cameraRight() {
    core::sync::KelSync* sync = core::Kel::syncApp();
    return sync && sync->myUser() && sync->myUser()->rights().camera;
}

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF, which a plain char can hold for non-ASCII device names.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    return s;
}

}  // namespace

ViewCamera::ViewCamera(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    // A standard exception during setup is logged and does not leave the constructor. The view may
    // then be only partly drawn, one reason why the other methods test the child pointers before
    // use.
    try {
        // Kept in _always because the handler calls draw(), whose clear() releases _drawn; a
        // subscription held there would be dropped by its own first redraw.
        if (core::sync::KelSync* sync = core::Kel::syncApp(); sync && sync->myUser())
            _always += sync->myUser()->subscribe(core::sync::module::users::UserEvent::RIGHT_CAMERA, [this] {
                base::log::guard(c, "_cameraRightHandler", [&] {
                    c.info("_cameraRightHandler: ", cameraRight() ? "true" : "false");
                    // A redrawn preview attaches at once: the opening's tick may be long past.
                    if (!surveillance()) draw(true);
                });
            });
        // An interval is used as a one-shot: tick() cancels it on its first run. The constructor's
        // draw(false) has already made the preview by then, but has not attached the camera.
        _always += subscribe(base::ui::views::ViewEvent::ACTIVATED, [this] {
            _timer = context().runtime().setInterval(kStyle.previewDelayMs, [this] {
                base::log::guard(c, "_autoPreviewTimerHandler", [&] { tick(); });
            });
        });
        draw(false);
    } catch (const std::exception& e) {
        c.catchError("constructor", e);
    }
}

// Returns the view to its empty state, and does nothing harmful when nothing has been drawn. The
// children leave the display list at once, while their destruction is left to the runtime's
// deleteLater. Each pointer is then nulled, since draw() can return early and leave some of them
// unset.
void ViewCamera::clear() {
    _drawn.release();
    if (_camera) {
        _camera->unload();
        context().runtime().deleteLater(removeChild(*_camera));
    }
    for (platform::display::DisplayObject* d : std::initializer_list<platform::display::DisplayObject*>{
             _stateLabel, _turnButton, _activationButton, _devicesLabel, _devicesList})
        if (d) context().runtime().deleteLater(removeChild(*d));
    _camera = nullptr;
    _stateLabel = nullptr;
    _turnButton = _activationButton = nullptr;
    _devicesLabel = nullptr;
    _devicesList = nullptr;
}

// Any call replaces the whole content. The rows under the preview are created before it because
// their heights limit its size; layout() later puts them in their visual order.
void ViewCamera::draw(bool attachAtOnce) {
    clear();
    base::xml::TextsXML& texts = context().texts();
    const bool tablet = context().tablet();
    const double scale = context().nativeScale();
    const double w = width();
    Streams* streams = streamsOf();
    // The width is set before the text so that the lines wrap within the view, and textHeight(),
    // used for sizing and stacking, reflects the wrapped lines.
    const auto addState = [&](const char* key) {
        base::ui::mobile::LabelStyle style;
        style.size = tablet ? kStyle.tabletLabelSize : kStyle.phoneLabelSize;
        style.multiline = style.wordWrap = true;
        auto label = base::ui::mobile::makeLabel(style);
        label->setWidth(w);
        label->setHtmlText(texts.getHTMLText(key));
        _stateLabel = &addChild(std::move(label));
    };
    // Without the right, the text is the sole content: _camera stays null, so a later tick()
    // attaches nothing. Surveillance mode passes this test even without the right and still gets a
    // preview.
    if (!cameraRight() && !surveillance()) {
        addState("views.viewCommunication.videoRight.noRight");
        layout();
        return;
    }
    const base::geom::Size buttonSize(w, tablet ? kStyle.tabletButtonHeight : kStyle.phoneButtonHeight);
    // Stored in a member because the click and list handlers use the names after draw() has
    // returned.
    _cameraNames = streams && streams->mediaDevices() ? streams->mediaDevices()->cameraNames() : std::vector<std::string>{};
    const bool mobile = context().host().os().isMobile();
    bool pair = false;
    // Two cameras get a simple switch on a mobile system whatever their names; elsewhere one name
    // must contain "rear" and the other "front", in either order and any case. "Rear Cam" with
    // "FRONT Cam" is a pair on a desktop, while "USB 1" with "USB 2" gets the list.
    if (_cameraNames.size() == 2) {
        const std::string a = lower(_cameraNames[0]), b = lower(_cameraNames[1]);
        pair = mobile || (a.find("rear") != std::string::npos && b.find("front") != std::string::npos) ||
               (a.find("front") != std::string::npos && b.find("rear") != std::string::npos);
    }
    const bool active = streams && streams->cameraIsActive();
    if (pair) {
        _turnButton = &addChild(std::make_unique<ui::buttons::ButtonLabel>(
            texts.getText("views.viewCommunication.cameraPopup.turnCameraBtn"), buttonSize, false, std::nullopt,
            base::ui::GraphicClass::of<IconTurnCamera>()));
        _turnButton->setEnabled(active);
        _drawn += _turnButton->subscribe(base::ui::ButtonEvent::CLICK, [this] {
            base::log::guard(c, "_turnHandler", [&] {
                if (!_camera || _cameraNames.size() < 2) return;
                // Anything but the first name leads to the first: with cameras A and B, A goes to
                // B, B goes to A, and a name matching neither goes to A.
                const auto name = _camera->cameraName();
                _camera->setCameraName(name == _cameraNames[0] ? _cameraNames[1] : _cameraNames[0]);
            });
        });
    } else if (_cameraNames.size() > 2 || (_cameraNames.size() == 2 && !mobile)) {
        auto list = makeDeviceList(*this, texts.getText("views.viewCommunication.cameraPopup.devices"),
                                   texts.getText("views.viewCommunication.cameraPopup.deviceAuto"), _cameraNames,
                                   streams ? streams->cameraName() : std::nullopt, w);
        _devicesLabel = list.label;
        _devicesList = list.list;
        listenToDeviceList(*this, *_devicesList, _drawn, [this] {
            if (!_camera || !_devicesList) return;
            const auto name = chosenDevice(*_devicesList, _cameraNames);
            // Choosing the camera already in use stops here, so the preview is not given the same
            // name again.
            if (name == _camera->cameraName()) return;
            c.info("Nouvelle caméra sélectionnée: ", name.value_or("null"), " (", _devicesList->selectedIndex(), ")");
            _camera->setCameraName(name);
        });
    }
    if (surveillance()) {
        addState("views.viewCommunication.videoRight.noRightSurveillance");
    } else {
        _activationButton = &addChild(std::make_unique<ui::buttons::ButtonLabel>(
            texts.getText(active ? "views.viewCommunication.cameraPopup.deactivateBtn"
                                 : "views.viewCommunication.cameraPopup.activateBtn"),
            buttonSize, active));
        _activationButton->setToggle(true);
        _activationButton->setEnabled(active);
        _activationButton->setSelected(active);
        // Both toggle events share this handler. The button's selected state is the request
        // itself: selected asks for the camera to be activated, deselected for it to be stopped.
        // Either way the pop-over closes afterwards.
        const auto tapped = [this] {
            base::log::guard(c, "_activationHandler", [&] {
                if (core::sync::KelSync* s = core::Kel::syncApp()) s->activateCamera(_activationButton->selected());
                closePop(*this);
            });
        };
        _drawn += _activationButton->subscribe(base::ui::ButtonEvent::SELECTED, tapped);
        _drawn += _activationButton->subscribe(base::ui::ButtonEvent::DESELECTED, tapped);
    }

    // The preview's size: the resolution's shape in the width, within the screen's height.
    core::sync::KelSync* sync = core::Kel::syncApp();
    const auto resolution = sync && sync->mediaProfile() ? sync->mediaProfile()->videoResolution() : std::nullopt;
    // Falls back to 4:3 when no resolution is known or its height is not positive, which also
    // avoids a division by zero.
    const double ratio = resolution && resolution->height() > 0 ? resolution->width() / resolution->height() : 4.0 / 3;
    double screenHeight = 0;
    if (auto* pop = parentWindow(); pop && pop->manager() && pop->manager()->view())
        screenHeight = pop->manager()->view()->height();
    // At most one of the turn button and the list exists, and the last row is either the toggle or
    // the state text, so one height is taken for each.
    const double controls = _turnButton ? _turnButton->height() : _devicesList ? _devicesList->height() : 0;
    const double last = _activationButton ? _activationButton->height() : _stateLabel ? _stateLabel->textHeight() : 0;
    // With a width of 401 and 4:3, the height is 400 / (4/3) = 300 and the preview 400 wide. On a
    // screen 600 high at scale 1, with two rows of 30, the limit is 600 - 166 - 30 - 30 - 13 - 18
    // = 343, so 300 stands. The limit applies only when a screen height is known, and the result
    // is kept from going below zero.
    double height = (w - 1) / ratio;
    if (screenHeight > 0)
        height = std::min(height, std::round(screenHeight - kStyle.screenMargin - controls - last -
                                             kStyle.toggleGap / scale - kStyle.controlGap / scale));
    height = std::max(0.0, height);
    _camera = &addChild(std::make_unique<CameraPreview>(base::geom::Size(height * ratio, height)));

    if (streams) {
        _drawn += streams->subscribe(StreamsEvent::CAMERA_STATUS, [this] {
            base::log::guard(c, "_cameraStatusHandler", [&] {
                // The state is asked of the streams again instead of being read from the event; no
                // streams object counts as an inactive camera.
                Streams* s = streamsOf();
                const bool held = s && s->cameraIsActive();
                if (_activationButton) _activationButton->setEnabled(held);
                if (_turnButton && !_turnButton->enabled()) _turnButton->setEnabled(true);
            });
        });
        _drawn += streams->subscribe(StreamsEvent::STREAM_STATUS, [this](platform::events::Event& e) {
            base::log::guard(c, "_streamStatusHandler", [&] {
                const auto& s = static_cast<StreamsEvent&>(e);
                // Events without a code or for a stream other than the local user's are ignored,
                // so another participant's video does not change this button.
                if (!_activationButton || !s.code() ||
                    !dynamic_cast<core::sync::module::streams::StreamLocalUser*>(s.stream()))
                    return;
                const bool added = *s.code() == StreamsEvent::streamVideoAdded;
                if (!added && *s.code() != StreamsEvent::streamVideoRemoved) return;
                _activationButton->setEmphasized(added);
                _activationButton->setLabel(context().texts().getText(
                    added ? "views.viewCommunication.cameraPopup.deactivateBtn"
                          : "views.viewCommunication.cameraPopup.activateBtn"));
            });
        });
        // No choice yet: a phone previews its second camera (the front one); a desktop its first,
        // as a desktop's second is often a stand-in that never opens.
        if (!streams->cameraName() && !_cameraNames.empty()) {
            // A phone with a single camera gives index 1, which is out of range, so no name is
            // set.
            const std::size_t index = mobile ? 1 : 0;
            if (index < _cameraNames.size()) streams->setCameraName(_cameraNames[index]);
        }
    }
    if (attachAtOnce) _camera->attachCamera(true);
    layout();
}

// Cancelling first keeps the interval from firing again.
void ViewCamera::tick() {
    _timer.cancel();
    if (_camera) _camera->attachCamera(true);
    layout();
}

// Stacks the rows from the top, with bottom as the running lower edge. For a view 401 wide at
// scale 1 with a 400 by 300 preview, a turn button 30 high and a toggle 30 high: the preview sits
// at x 1, the turn button at 318, the toggle at 318 + 30 + 13 = 361, and the content height is
// 391.
void ViewCamera::layout() {
    const double scale = context().nativeScale();
    const double w = width();
    double bottom = 0;
    if (_camera) {
        _camera->move(std::round((w - _camera->targetSize().width()) / 2), 0);
        bottom = _camera->targetSize().height();
        platform::display::DisplayObject* control = _turnButton ? static_cast<platform::display::DisplayObject*>(_turnButton)
                                                                : _devicesList;
        if (control) {
            if (_devicesList)
                placeDeviceList(_devicesLabel, *_devicesList, bottom + kStyle.controlGap / scale);
            else
                control->move(0, bottom + kStyle.controlGap / scale);
            // Read back from the control's own position, because placeDeviceList() decides where
            // the list ends up relative to its label.
            bottom = control->y() + control->height() + kStyle.toggleGap / scale;
        } else {
            bottom += kStyle.controlGap / scale;
        }
    }
    if (_activationButton) {
        _activationButton->move(0, bottom);
        bottom += _activationButton->height();
    } else if (_stateLabel) {
        _stateLabel->move(0, bottom);
        bottom += _stateLabel->textHeight();
    }
    if (base::ui::windows::Window* pop = parentWindow()) pop->setContentSize(base::geom::Size(w, bottom));
}

// The timer and the lasting subscriptions stop before the children are cleared, so neither can
// redraw or attach a preview during teardown. A repeated call returns at once.
void ViewCamera::unload() {
    if (unloaded()) return;
    _timer.cancel();
    _always.release();
    clear();
    View::unload();
}

}  // namespace ui::views::Sync::cameras
