// The application-sharing viewer playing a 1920 × 1080 share at 15 fps in a 1024 × 700 content
// area, with 60 cursor events a second (a click every fourth, so the click and badge clips run)
// and the stage drawn after each picture, beside libavcodec decoding the same frames alone and
// decoding them and drawing each picture scaled into the same area with Cairo. The three run in
// the same round, so that the load of a shared machine weighs on all alike. One figure a line,
// in milliseconds per shared picture, and the viewer's ratio to the plain decode-and-draw.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "base/log/ConsoleChannelORU.h"
#include "base/net/RTMPConnection.h"
#include "base/stageVideo/StageVideoManager.h"
#include "base/ui/TouchSurface.h"
#include "core/sync/config/KSSConfig.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/appSharing/AppSharingCursor.h"
#include "core/sync/module/appSharing/AppSharingCursorEvent.h"
#include "core/sync/module/appSharing/AppSharingEvent.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "platform/display/Stage.h"
#include "platform/display/Video.h"
#include "platform/media/StreamPlayer.h"
#include "platform/media/TestPattern.h"
#include "platform/media/VideoEncoder.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Runtime.h"
#include "support/DecodeH264.h"
#include "support/MillisecondReporter.h"
#include "ui/views/Sync/appSharing/AppSharingModule.h"

namespace {

using namespace core::sync::module::appSharing;
using namespace platform::media;

// One benchmark makes three timed passes per iteration over the same cached list of encoded tags:
// through ViewerRig and a StreamPlayer, through decodeH264 alone, and through decodeH264 with
// PlainDraw::paint called on each picture. The rig builds a real model with one user and drives
// the viewer purely by dispatching events on that model, while the pictures come from the player
// attached to the viewer's video. viewerRound adds up its own clock readings and leaves the
// averages in the global figures. main prints them, so it has to run the benchmarks before it
// reads them.
constexpr int kWidth = 1920, kHeight = 1080, kFrames = 15;  // one second
constexpr int kAreaWidth = 1024, kAreaHeight = 700;
constexpr int kCursorEventsPerFrame = 4;  // 60 a second

// Encoded on the first call and kept in a static. viewerRound calls this before it starts a clock,
// so the encoder's cost enters none of the figures.
const std::vector<EncodedTag>& shareTags() {
    static const std::vector<EncodedTag> tags = [] {
        VideoEncoderSettings s;
        s.codec = VideoCodec::H264;
        s.width = kWidth;
        s.height = kHeight;
        s.bandwidth = 400000;
        s.keyFrameInterval = 75;
        auto encoder = VideoEncoder::create(s);
        std::vector<EncodedTag> out;
        for (int i = 0; i < kFrames; ++i) {
            VideoFrame f;
            f.width = kWidth;
            f.height = kHeight;
            drawTestPattern(f, static_cast<std::uint64_t>(i));
            // Timestamps step by a whole 66 ms, close to 1000 / 15, so the last picture stands at
            // 14 × 66 = 924. One frame may give more than one tag; all are kept in order, because
            // viewerRound matches the index of a tag to the count of pictures shown.
            for (auto& t : encoder->encode(f, static_cast<std::uint32_t>(i * 66))) out.push_back(t);
        }
        return out;
    }();
    return tags;
}

// Fractional milliseconds from a clock that never goes backwards, so a change of the system time
// can't spoil a figure or the wait for a picture.
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Assigned, not added to, at the end of viewerRound: the library may call that function several
// times while it looks for an iteration count, and the last call's averages stand. They stay 0 if
// the benchmark is filtered out.
struct Figures {
    double viewer = 0, decoded = 0, drawn = 0;
} figures;

// The decoded picture converted to Cairo's pixels and painted, fitted, into the area.
struct PlainDraw {
    SwsContext* sws = nullptr;
    // One picture at the full shared size, 1920 × 1080 × 4 = 8,294,400 bytes, reused for every
    // frame. Cairo does the scaling afterwards.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight * 4);
    cairo_surface_t* area = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kAreaWidth, kAreaHeight);

    // sws is still null if nothing was painted, which sws_freeContext accepts.
    ~PlainDraw() {
        sws_freeContext(sws);
        cairo_surface_destroy(area);
    }
    void paint(AVFrame* f) {
        // The cached context is built for the first picture and reused while size and format stay
        // the same. For a 1920 × 1080 frame source and target sizes are equal, so this step
        // changes only the pixel format.
        sws = sws_getCachedContext(sws, f->width, f->height, AVPixelFormat(f->format), kWidth, kHeight, AV_PIX_FMT_BGRA,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
        std::uint8_t* dst[1] = {pixels.data()};
        const int stride[1] = {kWidth * 4};
        sws_scale(sws, f->data, f->linesize, 0, f->height, dst, stride);
        // This surface wraps the pixels without copying them, so it must not outlive the buffer;
        // it is made and destroyed within each call.
        cairo_surface_t* picture =
            cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
        cairo_t* cr = cairo_create(area);
        // The smaller ratio keeps the whole picture inside the area: 1024 / 1920 = 0.533 against
        // 700 / 1080 = 0.648 gives 0.533, a picture of 1024 × 576, with offsets of 0 across and
        // (700 − 576) / 2 = 62 down. The translation comes before the scale so that these offsets
        // count in area pixels.
        const double s = std::min(double(kAreaWidth) / kWidth, double(kAreaHeight) / kHeight);
        cairo_translate(cr, (kAreaWidth - kWidth * s) / 2, (kAreaHeight - kHeight * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, picture, 0, 0);
        // The filter belongs to the current source pattern, so it has to be set after the source;
        // setting another source would drop it.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(picture);
    }
};

// What the viewer follows of a share, told as the model tells it.
struct ViewerRig {
    // main and users are declared ahead of the model built from them, so they are destroyed after
    // it.
    base::net::RTMPConnection main;
    std::unique_ptr<core::sync::module::users::Users> users;
    std::unique_ptr<AppSharing> model;
    platform::display::Stage stage{kAreaWidth, kAreaHeight};
    base::stageVideo::StageVideoManager planes;
    // touch and viewer point at children the stage owns; they are valid only while the stage holds
    // them.
    base::ui::TouchSurface* touch = nullptr;
    ui::views::Sync::appSharing::AppSharingModule* viewer = nullptr;
    std::unique_ptr<AppSharingCursor> arrow =
        AppSharingCursor::decode("arrow", platform::display::Point{0, 0}, "12;19;FF000000|228");

    ViewerRig() {
        core::sync::module::users::Users::Records records;
        auto me = std::make_unique<core::sync::module::users::UserCurrent>();
        me->setId(1);
        records.push_back(std::move(me));
        // The second argument names the current user and must match the id given to the record
        // above.
        users = std::make_unique<core::sync::module::users::Users>(std::move(records), 1);
        model = std::make_unique<AppSharing>(core::sync::config::KSSConfig{}, "kel/1", false, main, *users);
        touch = &stage.addChild(std::make_unique<base::ui::TouchSurface>(base::geom::Size(kAreaWidth, kAreaHeight)));
        // The touch surface is created first because the viewer is built with it, yet index 0 puts
        // the viewer beneath it.
        viewer = &stage.addChildAt(std::make_unique<ui::views::Sync::appSharing::AppSharingModule>(
                                       base::geom::Size(kAreaWidth, kAreaHeight), *model, *touch, planes, nullptr, nullptr),
                                   0);
        // Sent once the viewer exists, so that it can hear the share start, and in the order of a
        // start: activating, then activated.
        for (const char* type : {AppSharingEvent::ACTIVATING, AppSharingEvent::ACTIVATED}) {
            AppSharingEvent e(type);
            model->dispatchEvent(e);
        }
    }
    // Both are unloaded while all members are still alive, the viewer ahead of the model it
    // follows.
    ~ViewerRig() {
        viewer->unload();
        model->unload();
    }
    // Event 0 activates the cursor and later ones are actions; the action is 2 for n = 3, 7, 11
    // and 1 otherwise. The remainder is taken before the offset is added, so x stays in 100–1799
    // and y in 80–979, inside the shared picture: n = 3 gives (121, 95). The rig keeps ownership
    // of the arrow.
    void cursor(int n) {
        const std::uint32_t action = n % 4 == 3 ? 2 : 1;
        AppSharingCursorEvent e(n == 0 ? AppSharingCursorEvent::ACTIVATED : AppSharingCursorEvent::ACTION, action,
                                arrow.get(), platform::display::Point{double(100 + n * 7 % 1700), double(80 + n * 5 % 900)});
        model->dispatchEvent(e);
    }
};

void viewerRound(benchmark::State& state) {
    const auto& tags = shareTags();
    auto& rt = platform::runtime::Runtime::get();
    double viewer = 0, decoded = 0, drawn = 0;
    for (auto _ : state) {
        {
            ViewerRig rig;
            StreamPlayer player;
            player.attachVideo(rig.viewer->video());
            const auto start = std::chrono::steady_clock::now();
            // Counts on across the tags, so the cursor is activated once per share.
            int events = 0;
            for (std::size_t i = 0; i < tags.size(); ++i) {
                player.feed(9, tags[i].timestamp, tags[i].body);
                // The loop below polls until picture i is shown, which for tag 0 means no wait. It
                // gives up after 2 seconds, so a lost picture can't hang the run; the check after
                // the loop then reports it.
                player.drain();
                // The first tag is the configuration record: tag i brings picture i.
                const auto fed = std::chrono::steady_clock::now();
                while (player.picturesShown() < i && msSince(fed) < 2000) rt.poll();
                for (int k = 0; k < kCursorEventsPerFrame; ++k) rig.cursor(events++);
                rt.poll();
                rig.stage.render();
            }
            // Read before the rig and player are destroyed, and started after they were built, so
            // setup and teardown stay out of the figure.
            viewer += msSince(start);
            if (player.picturesShown() < std::uint64_t(kFrames)) state.SkipWithError("pictures lost");
        }
        auto start = std::chrono::steady_clock::now();
        if (kel::bench::decodeH264(tags) != kFrames) state.SkipWithError("pictures lost");
        decoded += msSince(start);
        // Its buffers are allocated before the clock restarts. The picture count of the next pass
        // goes unused, since the same tags were counted just above.
        PlainDraw plain;
        start = std::chrono::steady_clock::now();
        (void)kel::bench::decodeH264(tags, [&](AVFrame* f) { plain.paint(f); });
        drawn += msSince(start);
    }
    // Each iteration plays the share once, so 30 iterations make 450 pictures.
    const double pictures = double(state.iterations()) * kFrames;
    figures = {viewer / pictures, decoded / pictures, drawn / pictures};
}
BENCHMARK(viewerRound)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter quiet;  // the figures below are the program's own
    benchmark::RunSpecifiedBenchmarks(&quiet);
    std::printf("share 1920 x 1080 at 15 fps, 60 cursor events/s, viewer: %.2f ms per picture\n", figures.viewer);
    std::printf("share 1920 x 1080, libavcodec decode alone: %.2f ms per picture\n", figures.decoded);
    std::printf("share 1920 x 1080, decode and Cairo draw into 1024 x 700: %.2f ms per picture\n", figures.drawn);
    // Above 1 the viewer costs more than the plain drawing. Without a figure for the drawing the
    // ratio prints as 0.
    std::printf("share 1920 x 1080, viewer / decode and draw: %.2f\n",
                figures.drawn > 0 ? figures.viewer / figures.drawn : 0.0);
    return 0;
}
