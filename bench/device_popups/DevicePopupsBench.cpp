// The camera pop-over: from its opening to the first picture of "Test camera" at 640 × 480 in
// its preview (the pop-over made and drawn, the preview's tick, the device acquired through the
// streams model, the picture shown), beside acquiring the same device alone (opened at that size
// and watched to its first picture) in the same run. Alice in activity 1008 of kel-sim's media
// server in process, on the virtual clock: the 1,000 ms the pop-over waits before its preview
// starts is a fixed delay of the design, left out of the figure. One figure a line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Window.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "core/sync/module/streams/Streams.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Video.h"
#include "platform/host/Host.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraView.h"
#include "platform/media/MediaLog.h"
#include "platform/media/MediaSettings.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"
#include "support/SimSession.h"
#include "ui/views/Sync/DevicePops.h"
#include "ui/views/Sync/cameras/CameraPreview.h"
#include "ui/views/Sync/cameras/ViewCamera.h"

#ifndef KEL_SOURCE_DIR
#define KEL_SOURCE_DIR "."
#endif

namespace {

using platform::media::MediaSettings;
using platform::runtime::Runtime;

constexpr int kWidth = 1280, kHeight = 800;
constexpr int kCameraWidth = 640, kCameraHeight = 480;
// Frames of the loop before a missing picture counts as lost.
constexpr int kFramesAtMost = 300;

void nextFrame() { Runtime::get().advance(1000 / Runtime::kFrameRate + 1); }

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A picture of the camera's size on the surface.
bool shows(const platform::display::Video* video) {
    return video && video->videoWidth() == kCameraWidth && video->videoHeight() == kCameraHeight;
}

// A tablet screen with its pop-over manager over the session, and a top-bar button's stand-in for
// the pop-over to point at.
struct Screen {
    explicit Screen(kel::bench::SimSession& live) : stage(kWidth, kHeight) {
        views = &stage.addChild(std::make_unique<base::ui::views::Views>(live.context, base::geom::Size(kWidth, kHeight)));
        screen = dynamic_cast<base::ui::mobile::ViewMobile*>(
            views->show(base::ui::views::ViewClass::of<base::ui::mobile::ViewMobile>()));
        if (!screen) throw std::runtime_error("no screen");
        auto pin = std::make_unique<platform::display::Sprite>();
        pin->graphics().beginFill(0xFFFFFF, 0.01);
        pin->graphics().drawRect(0, 0, 40, 40);
        pin->graphics().endFill();
        pin->move(kWidth - 200, 10);
        anchor = &screen->addChild(std::move(pin));
        for (int f = 0; f < 30; ++f) nextFrame();
    }
    ~Screen() {
        views->unload();
        stage.removeChild(*views);
        nextFrame();
    }

    platform::display::Stage stage;
    base::ui::views::Views* views = nullptr;
    base::ui::mobile::ViewMobile* screen = nullptr;
    platform::display::Sprite* anchor = nullptr;
};

kel::bench::SimSession* session = nullptr;
Screen* screen = nullptr;

// The pop-over opened and drawn, the clock moved to its preview's tick, then frame by frame until
// the preview shows a picture; closed again outside the timing, its device released.
void cameraPopup(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto& window = ui::views::Sync::openDevicePop(*screen->screen, ui::views::Sync::kCameraPop,
                                                      base::ui::views::ViewClass::of<ui::views::Sync::cameras::ViewCamera>(),
                                                      screen->anchor);
        screen->stage.render();
        Runtime::get().advance(ui::views::Sync::cameras::ViewCamera::kStyle.previewDelayMs);
        bool shown = false;
        for (int f = 0; f < kFramesAtMost && !shown; ++f) {
            nextFrame();
            screen->stage.render();
            auto* view = window.contents()
                             ? dynamic_cast<ui::views::Sync::cameras::ViewCamera*>(window.contents()->activeView())
                             : nullptr;
            shown = view && view->camera() && shows(view->camera()->video());
        }
        state.SetIterationTime(secondsSince(start));
        if (!shown) state.SkipWithError("no picture in the preview");
        window.close();
        for (int f = 0; f < 30; ++f) nextFrame();
        if (session->sync->streams()->cameraIsActive()) state.SkipWithError("the device stayed on");
    }
}
BENCHMARK(cameraPopup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same device opened at the same size and watched on a video surface to its first picture.
void deviceAlone(benchmark::State& state) {
    core::sync::module::streams::MediaDevices devices;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto camera = devices.camera(std::string(MediaSettings::kTestCamera));
        if (!camera) {
            state.SkipWithError("no test camera");
            break;
        }
        camera->setMode(kCameraWidth, kCameraHeight, 15, true);
        platform::display::Video video(kCameraWidth, kCameraHeight);
        auto watching = platform::media::showCamera(video, *camera);
        bool shown = false;
        for (int f = 0; f < kFramesAtMost && !shown; ++f) {
            nextFrame();
            shown = shows(&video);
        }
        state.SetIterationTime(secondsSince(start));
        if (!shown) state.SkipWithError("no picture");
        watching = {};
        camera.reset();
        for (int f = 0; f < 30; ++f) nextFrame();
    }
}
BENCHMARK(deviceAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    platform::media::quietCodecs();
    Runtime::get().setVirtualClock(true);
    MediaSettings::get().testDevices = true;
    platform::host::HostSettings host;
    host.packageDir = KEL_SOURCE_DIR;
    host.device = platform::host::HostSettings::Device::Tablet;
    platform::host::Host::get().configure(host);
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter quiet;  // the figures below are the program's own
    {
        kel::bench::SimSession live("1008", [](kelsim::MediaServer&, core::api::APIAccessInfoObject& access) {
            access.VideoResolutions = std::to_string(kCameraWidth) + ":" + std::to_string(kCameraHeight);
        });
        auto* streams = dynamic_cast<core::sync::module::streams::Streams*>(live.sync->streams());
        if (!streams) return 1;
        streams->setCameraName(std::string(MediaSettings::kTestCamera));
        Screen s(live);
        session = &live;
        screen = &s;
        benchmark::RunSpecifiedBenchmarks(&quiet);
        screen = nullptr;
        session = nullptr;
    }
    quiet.printPair("camera pop-up, Test camera 640x480 to its first picture,", "deviceAlone", "device acquired alone",
                    "cameraPopup", "pop-up opened to the preview", "pop-up / device alone");
    return 0;
}
