#include "platform/media/CameraView.h"

#include <memory>

#include "platform/display/Video.h"
#include "platform/events/Weak.h"
#include "platform/media/Camera.h"
#include "platform/media/VideoDecoder.h"
#include "platform/media/VideoEncoder.h"
#include "platform/media/Worker.h"
#include "platform/runtime/Runtime.h"

namespace platform::media {

namespace {

class CameraFeed final : public events::Trackable {
public:
    CameraFeed(display::Video& video, Camera& camera) : _video(&video), _camera(&camera) {
        _watch = camera.watch([this](const VideoFramePtr& frame) { picture(frame); });
    }
    ~CameraFeed() { _watch.reset(); }

private:
    void picture(const VideoFramePtr& frame) {
        Camera* camera = _camera.get();
        if (!camera) return;
        if (!camera->loopback()) return show(*frame);
        VideoEncoderSettings settings;
        settings.width = frame->width;
        settings.height = frame->height;
        settings.fps = camera->fps();
        settings.bandwidth = camera->bandwidth();
        settings.quality = camera->quality();
        settings.keyFrameInterval = camera->keyFrameInterval();
        const events::Guard guard(this);
        (void)_worker.post([this, guard, settings, frame] {
            if (!_encoder || _encoder->settings().width != (settings.width & ~1) ||
                _encoder->settings().height != (settings.height & ~1) ||
                _encoder->settings().bandwidth != settings.bandwidth || _encoder->settings().quality != settings.quality) {
                _encoder = VideoEncoder::create(settings);
                _decoder = std::make_unique<VideoDecoder>();
            }
            if (!_encoder) return;
            for (const auto& tag : _encoder->encode(*frame, 0)) {
                VideoFramePtr decoded = _decoder->decode(tag.body.data(), tag.body.size());
                if (decoded)
                    runtime::Runtime::get().postFromThread(guard, [this, decoded] { show(*decoded); });
            }
        });
    }
    void show(const VideoFrame& frame) {
        if (auto* video = _video.get()) video->setFrame(frame.pixels.data(), frame.width, frame.height, frame.stride());
    }

    events::Weak<display::Video> _video;
    events::Weak<Camera> _camera;
    events::Subscription _watch;
    std::unique_ptr<VideoEncoder> _encoder;
    std::unique_ptr<VideoDecoder> _decoder;
    Worker _worker{2};
};

class FeedLink final : public events::Subscription::Link {
public:
    explicit FeedLink(std::unique_ptr<CameraFeed> feed) : _feed(std::move(feed)) {}
    void release() override { _feed.reset(); }

private:
    std::unique_ptr<CameraFeed> _feed;
};

}  // namespace

events::Subscription showCamera(display::Video& video, Camera& camera) {
    return events::Subscription(std::make_unique<FeedLink>(std::make_unique<CameraFeed>(video, camera)));
}

}  // namespace platform::media
