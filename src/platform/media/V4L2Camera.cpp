/*
 * Captures pictures from a device node on a separate thread. startCapture hands the thread a copy
 * of the size and rate; capture then opens the device, decodes its packets, scales each picture to
 * BGRA at the wanted size and posts it to the loop, where it is stamped and delivered. State
 * changes are posted to the loop in the same way, with the guard taken at the start. _stop is the
 * signal that ends the reading, and stopCapture waits for the thread.
 */
#include "platform/media/V4L2Camera.h"

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/version.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/media/MediaLog.h"
#include "platform/runtime/Runtime.h"

namespace platform::media {

namespace {
// libavdevice brings some sixty libraries of its own (sound servers, X, cameras): the program
// does not link it, and opens it with the first camera instead, for its V4L2 input.
bool devicesRegistered(std::string& error) {
    // The static initializer runs once, even with several capture threads, and its outcome is
    // kept: a failed load is not tried again by later cameras.
    static const std::string failure = [] {
        // The major version comes from the headers compiled against, so a library with another
        // interface is not picked up. The handle stays open because the registered formats live
        // inside the library.
        const std::string name = "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR);
        void* lib = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = ::dlerror();
            return std::string(why ? why : "cannot open " + name);
        }
        auto registerAll = reinterpret_cast<void (*)()>(::dlsym(lib, "avdevice_register_all"));
        if (!registerAll) return name + " has no avdevice_register_all";
        registerAll();
        return std::string();
    }();
    error = failure;
    return failure.empty();
}
}  // namespace

V4L2Camera::V4L2Camera(std::string name, int index, std::string path)
    : Camera(std::move(name), index), _path(std::move(path)) {}

V4L2Camera::~V4L2Camera() { stopCapture(); }

void V4L2Camera::startCapture() {
    // Assigning to a std::thread that is still joinable would terminate the program, so an earlier
    // thread is joined first. _stop and _guard are set before the new thread starts, since it
    // reads both.
    stopCapture();
    _stop = false;
    _guard = events::Guard(this);
    _thread = std::thread([this, w = width(), h = height(), f = fps()] { capture(w, h, f); });
}

void V4L2Camera::stopCapture() {
    _stop = true;
    // The flag is tested only between reads, so a stop during the opening of the device waits for
    // that to end. The capture thread must not call this, as it would join itself.
    if (_thread.joinable()) _thread.join();
}

void V4L2Camera::capture(int width, int height, double fps) {
    auto muted = [this] { runtime::Runtime::get().postFromThread(_guard, [this] { reportMuted(); }); };
    std::string why;
    if (!devicesRegistered(why)) {
        logFromThread(runtime::LogLevel::Warn, "camera " + _path + " does not open: " + why);
        muted();
        return;
    }
    const AVInputFormat* v4l2 = av_find_input_format("video4linux2");
    AVFormatContext* input = nullptr;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(static_cast<int>(std::lround(fps)));
    // Size and rate, then the size alone, then whatever the device gives.
    for (int attempt = 0; attempt < 3 && !input; ++attempt) {
        AVDictionary* options = nullptr;
        if (attempt < 2) av_dict_set(&options, "video_size", size.c_str(), 0);
        if (attempt < 1) av_dict_set(&options, "framerate", rate.c_str(), 0);
        // avformat_open_input frees the context when it fails, so each attempt needs a new one.
        input = avformat_alloc_context();
        // Without this flag a read could wait for the next picture, and _stop would not be seen
        // meanwhile.
        input->flags |= AVFMT_FLAG_NONBLOCK;
        if (avformat_open_input(&input, _path.c_str(), v4l2, &options) < 0) input = nullptr;
        // Options the device did not take are still in the dictionary and are freed here.
        av_dict_free(&options);
    }
    if (!input || avformat_find_stream_info(input, nullptr) < 0 || input->nb_streams < 1) {
        logFromThread(runtime::LogLevel::Warn, "camera " + _path + " does not open");
        if (input) avformat_close_input(&input);
        muted();
        return;
    }
    AVStream* stream = input->streams[0];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder || avcodec_parameters_to_context(decoder, stream->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0) {
        logFromThread(runtime::LogLevel::Warn, "camera " + _path + ": no decoder for its pictures");
        // The decoder may be null here, when no codec was found; the call accepts that.
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
        muted();
        return;
    }
    const double got = av_q2d(stream->avg_frame_rate);
    runtime::Runtime::get().postFromThread(_guard, [this, got] { setCurrentFPS(got); });
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    SwsContext* scaler = nullptr;
    bool failed = false;
    while (!_stop) {
        const int r = av_read_frame(input, packet);
        if (r == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // An error other than EAGAIN ends the capture, and the loop hears of it after the cleanup.
        // A stop by _stop is not reported as muted.
        if (r < 0) {
            failed = true;
            break;
        }
        if (avcodec_send_packet(decoder, packet) == 0) {
            while (avcodec_receive_frame(decoder, picture) == 0) {
                // The context is kept while the source size and format stay the same and is
                // replaced when they change.
                scaler = sws_getCachedContext(scaler, picture->width, picture->height,
                                              static_cast<AVPixelFormat>(picture->format), width, height,
                                              AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (!scaler) continue;
                auto frame = std::make_shared<VideoFrame>();
                frame->width = width;
                frame->height = height;
                frame->pixels.resize(static_cast<std::size_t>(frame->stride()) * height);
                std::uint8_t* dst[1] = {frame->pixels.data()};
                const int dstStride[1] = {frame->stride()};
                sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, dst, dstStride);
                runtime::Runtime::get().postFromThread(_guard, [this, frame]() mutable {
                    // The time is read on the loop as the picture is delivered, so it is the
                    // runtime's clock and not the device's timestamp.
                    frame->time = runtime::Runtime::get().now();
                    deliver(std::move(frame));
                });
            }
        }
        av_packet_unref(packet);
    }
    // The scaler is still null if no picture arrived, which sws_freeContext accepts.
    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    if (failed) {
        logFromThread(runtime::LogLevel::Warn, "camera " + _path + " stopped");
        muted();
    }
}

}  // namespace platform::media
