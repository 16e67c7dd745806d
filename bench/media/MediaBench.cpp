// Playing and publishing: 1, 4 and 16 H.264 streams of 320 × 240 at 15 fps decoded on their
// workers and shown in video surfaces, beside libavcodec decoding the same tags alone; one 640 ×
// 480 camera encoded and packed into FLV tags on its worker, beside libx264 encoding the same
// pictures alone. Each figure is for two seconds of media.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/display/Video.h"
#include "platform/media/Camera.h"
#include "platform/media/MediaLog.h"
#include "platform/media/StreamPlayer.h"
#include "platform/media/StreamPublisher.h"
#include "platform/media/TestPattern.h"
#include "platform/media/VideoEncoder.h"
#include "platform/runtime/Runtime.h"
#include "support/H264Tags.h"
#include "support/DecodeH264.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

namespace {

using namespace platform::media;

constexpr int kFrames = 30;  // two seconds at 15 fps

VideoFrame pattern(int width, int height, int number) { return kel::bench::patternFrame(width, height, number); }

const std::vector<EncodedTag>& streamTags() { return kel::bench::h264Tags(); }

const std::vector<VideoFrame>& cameraPictures() {
    static const std::vector<VideoFrame> pictures = [] {
        std::vector<VideoFrame> out;
        for (int i = 0; i < kFrames; ++i) out.push_back(pattern(640, 480, i));
        return out;
    }();
    return pictures;
}

// libavcodec's H.264 decoder over the same tags.
void decodeAlone(benchmark::State& state) {
    const auto& tags = streamTags();
    for (auto _ : state)
        if (kel::bench::decodeH264(tags) != kFrames) state.SkipWithError("pictures lost");
}
BENCHMARK(decodeAlone)->Unit(benchmark::kMillisecond);

// `streams` players fed the same tags, each showing its pictures in a video surface.
void playedIntoVideo(benchmark::State& state) {
    const auto& tags = streamTags();
    const auto streams = static_cast<std::size_t>(state.range(0));
    auto& rt = platform::runtime::Runtime::get();
    for (auto _ : state) {
        std::vector<std::unique_ptr<StreamPlayer>> players;
        std::vector<std::unique_ptr<platform::display::Video>> videos;
        for (std::size_t s = 0; s < streams; ++s) {
            players.push_back(std::make_unique<StreamPlayer>());
            videos.push_back(std::make_unique<platform::display::Video>(320, 240));
            players.back()->attachVideo(videos.back().get());
        }
        for (const auto& t : tags)
            for (auto& p : players) p->feed(9, t.timestamp, t.body);
        // Every picture reaches its surface on the loop.
        for (auto& p : players) p->drain();
        bool all = false;
        for (int turn = 0; turn < 1000 && !all; ++turn) {
            rt.poll();
            all = true;
            for (auto& p : players) all = all && p->picturesShown() >= static_cast<std::uint64_t>(kFrames);
        }
        if (!all || videos.back()->videoWidth() != 320) state.SkipWithError("pictures lost");
    }
}
BENCHMARK(playedIntoVideo)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// libx264 alone over the same pictures, already in its own pixel format.
void encodeAlone(benchmark::State& state) {
    const auto& pictures = cameraPictures();
    std::vector<AVFrame*> yuv;
    SwsContext* sws = sws_getContext(640, 480, AV_PIX_FMT_BGRA, 640, 480, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                     nullptr, nullptr);
    for (const auto& p : pictures) {
        AVFrame* f = av_frame_alloc();
        f->format = AV_PIX_FMT_YUV420P;
        f->width = 640;
        f->height = 480;
        av_frame_get_buffer(f, 0);
        const std::uint8_t* src[1] = {p.pixels.data()};
        const int stride[1] = {p.stride()};
        sws_scale(sws, src, stride, 0, 480, f->data, f->linesize);
        yuv.push_back(f);
    }
    sws_freeContext(sws);
    for (auto _ : state) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        AVCodecContext* c = avcodec_alloc_context3(codec);
        c->width = 640;
        c->height = 480;
        c->time_base = AVRational{1, 15};
        c->framerate = AVRational{15, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = 75;
        c->max_b_frames = 0;
        c->bit_rate = 51200 * 8;
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
        av_opt_set(c->priv_data, "profile", "baseline", 0);
        avcodec_open2(c, codec, nullptr);
        AVPacket* p = av_packet_alloc();
        int packets = 0;
        for (std::size_t i = 0; i < yuv.size(); ++i) {
            yuv[i]->pts = static_cast<std::int64_t>(i);
            avcodec_send_frame(c, yuv[i]);
            while (avcodec_receive_packet(c, p) == 0) ++packets, av_packet_unref(p);
        }
        if (packets != kFrames) state.SkipWithError("packets lost");
        av_packet_free(&p);
        avcodec_free_context(&c);
    }
    for (auto* f : yuv) av_frame_free(&f);
}
BENCHMARK(encodeAlone)->Unit(benchmark::kMillisecond);

// A camera that hands out the pictures it is given.
class BenchCamera final : public Camera {
public:
    BenchCamera() : Camera("bench", 0) {}
    void push(const VideoFrame& frame) { deliver(std::make_shared<const VideoFrame>(frame)); }

protected:
    void startCapture() override {}
    void stopCapture() override {}
};

// The camera encoded and packed by a publisher, its tags handed back to the loop.
void cameraPublished(benchmark::State& state) {
    const auto& pictures = cameraPictures();
    auto& rt = platform::runtime::Runtime::get();
    for (auto _ : state) {
        BenchCamera camera;
        camera.setMode(640, 480, 15);
        camera.setQuality(51200, 0);
        std::size_t tags = 0;
        StreamPublisher publisher([&](bool, const EncodedTag&) { ++tags; }, 8 * 1024 * 1024);
        H264Settings h264;
        h264.keyFrameInterval = 75;
        publisher.setH264Settings(h264);
        publisher.attachCamera(&camera);
        for (const auto& p : pictures) {
            camera.push(p);
            // A live camera gives the encoder its time: one picture at a time.
            publisher.drain();
            rt.poll();
        }
        rt.poll();
        if (tags < static_cast<std::size_t>(kFrames)) state.SkipWithError("tags lost");
        publisher.attachCamera(nullptr);
    }
}
BENCHMARK(cameraPublished)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    quietCodecs();
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
    const double alone = quiet.of("decodeAlone");
    for (int n : {1, 4, 16}) {
        double played = 0;
        for (const auto& [key, value] : quiet.ms)
            if (key == "playedIntoVideo/" + std::to_string(n) || key.starts_with("playedIntoVideo/" + std::to_string(n) + "/"))
                played = value;
        const std::string what = "media " + std::to_string(n) + " H.264 320x240 15 fps stream" + (n > 1 ? "s" : "") +
                                 ", 2 s";
        std::printf("%s played into Video: %.2f ms\n", what.c_str(), played);
        std::printf("%s decoded by libavcodec alone: %.2f ms\n", what.c_str(), alone * n);
        std::printf("%s played / decoded alone: %.2f\n", what.c_str(), alone > 0 ? played / (alone * n) : 0.0);
    }
    quiet.printPair("media one 640x480 camera, 2 s at 15 fps,", "encodeAlone", "libx264 alone", "cameraPublished",
                    "encoded and packed by the publisher", "published / libx264 alone");
    return 0;
}
