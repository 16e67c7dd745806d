/*
 * Shows the local camera's picture inside a frame, scaled to fit a target size, with a spinner
 * until the first attach and a problem icon when no camera is available. attachCamera(true) clears
 * the previous picture, activates the camera through the streams module and builds a new video
 * object; attachCamera(false) only takes the picture away. The camera belongs to the streams
 * module and may also feed the local stream, so unload() checks that stream before switching it
 * off.
 */
#include "ui/views/Sync/cameras/CameraPreview.h"

#include <algorithm>

#include "base/log/ConsoleChannelORU.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "platform/display/Video.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraView.h"
#include "platform/runtime/Runtime.h"
#include "ui/views/Sync/DevicePops.h"
#include "ui/views/activities/ActivityIndicator.h"

namespace ui::views::Sync::cameras {

using core::sync::module::streams::Streams;

namespace {

// Looked up on each call and not kept. It is null when there is no sync application or its streams
// object has another type, so callers test the result.
Streams* streams() {
    core::sync::KelSync* sync = core::Kel::syncApp();
    return sync ? dynamic_cast<Streams*>(sync->streams()) : nullptr;
}

const base::log::ConsoleChannelORU& channel() {
    static const base::log::ConsoleChannelORU c("CameraPreview");
    return c;
}

}  // namespace

CameraPreview::CameraPreview(base::geom::Size targetSize) : _targetSize(std::move(targetSize)) {
    _frame = &addChild(std::make_unique<base::ui::UISprite>());
    drawFrame(_targetSize.width(), _targetSize.height());
    auto spinner = std::make_unique<ui::views::activities::ActivityIndicator>();
    // Centres the spinner: 40 wide in a target of 200, it goes to x = 80.
    spinner->move((_targetSize.width() - spinner->width()) / 2, (_targetSize.height() - spinner->height()) / 2);
    spinner->play();
    _activityIndicator = &addChild(std::move(spinner));
}

CameraPreview::~CameraPreview() = default;

void CameraPreview::drawFrame(double width, double height) {
    auto& g = _frame->graphics();
    g.clear();
    // The line is 1 wide and centred on its path, so the half-unit inset keeps it inside the
    // bounds: for a width of 100 the path runs from 0.5 to 99.5 and the line covers 0 to 100.
    g.lineStyle(1, kFrameColor, 1);
    g.drawRect(0.5, 0.5, std::max(0.0, width - 1), std::max(0.0, height - 1));
    g.lineStyle();
}

std::optional<std::string> CameraPreview::cameraName() const {
    Streams* s = streams();
    return s ? s->cameraName() : std::nullopt;
}

// An unchanged name does nothing. A new one is passed on at once, but the picture is rebuilt only
// if the camera is already running.
void CameraPreview::setCameraName(std::optional<std::string> name) {
    Streams* s = streams();
    if (!s || s->cameraName() == name) return;
    s->setCameraName(std::move(name));
    if (s->cameraIsActive()) attachCamera(true);
}

void CameraPreview::attachCamera(bool flag) {
    if (!flag) {
        if (!_video) return;
        // The link to the camera is released before the video object it draws into is cleared and
        // removed.
        _shown = {};
        _video->clear();
        // Destruction is put off through the runtime, so the object outlives the current call.
        platform::runtime::Runtime::get().deleteLater(removeChild(*_video));
        _video = nullptr;
        return;
    }
    // The spinner goes at the first attach, whether or not a camera is found, and is not made
    // again.
    if (_activityIndicator) {
        _activityIndicator->stop();
        _activityIndicator->unload();
        platform::runtime::Runtime::get().deleteLater(removeChild(*_activityIndicator));
        _activityIndicator = nullptr;
    }
    // Takes away the previous picture, so there is at most one video object.
    attachCamera(false);
    Streams* s = streams();
    if (s && s->mediaDevices()) {
        const auto names = s->mediaDevices()->cameraNames();
        if (!names.empty()) {
            std::string list;
            for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
            channel().info("Caméras disponibles: ", list);
            s->activateCamera(true);
        }
    }
    // Activation may yield no camera, and one may be present even if no names were listed, so the
    // camera itself decides between picture and icon.
    if (s && s->camera()) {
        if (_problemIcon) {
            platform::runtime::Runtime::get().deleteLater(removeChild(*_problemIcon));
            _problemIcon = nullptr;
        }
        core::sync::KelSync* sync = core::Kel::syncApp();
        const auto resolution = sync && sync->mediaProfile() ? sync->mediaProfile()->videoResolution() : std::nullopt;
        const double rw = resolution ? resolution->width() : 320, rh = resolution ? resolution->height() : 240;
        // The smaller ratio keeps the proportions and fits both sides: 320 by 240 in a target of
        // 200 by 200 gives 0.625, a picture of 200 by 150.
        const double scale = std::min(_targetSize.width() / rw, _targetSize.height() / rh);
        auto video = std::make_unique<platform::display::Video>(int(rw), int(rh));
        _video = &addChildAt(std::move(video), 0);
        _video->setWidth(rw * scale);
        _video->setHeight(rh * scale);
        _shown = platform::media::showCamera(*_video, *s->camera());
        // The frame is redrawn around the picture's real size and raised above it, so the video
        // does not cover the line.
        drawFrame(rw * scale, rh * scale);
        setChildIndex(*_frame, numChildren() - 1);
    } else if (!_problemIcon) {
        // Made only if it is not there yet; it stays through failed attempts until a camera is
        // found.
        auto icon = std::make_unique<IconCameraProblem>();
        icon->move((_targetSize.width() - icon->width()) / 2, (_targetSize.height() - icon->height()) / 2);
        _problemIcon = &addChild(std::move(icon));
    }
}

void CameraPreview::unload() {
    if (unloaded()) return;
    attachCamera(false);
    Streams* s = streams();
    if (s && s->cameraIsActive()) {
        auto* local = s->localStream();
        // The camera is switched off only when the local stream carries no video; otherwise
        // closing the preview would cut the picture being sent.
        if (!local || !local->hasVideo()) s->activateCamera(false);
    }
    if (_activityIndicator) _activityIndicator->unload();
    _activityIndicator = nullptr;
    _problemIcon = nullptr;
    _frame = nullptr;
    base::ui::UISprite::unload();
}

}  // namespace ui::views::Sync::cameras
