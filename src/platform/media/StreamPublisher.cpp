/*
 * Encodes what the attached devices deliver and passes the tags to a callback. A frame enters
 * picture or sound on the loop, which copy the wanted settings and a timestamp and post them with
 * the frame to that track's worker. The worker opens a new encoder when the settings differ,
 * encodes, and posts the tags back to deliver, which checks their size, counts and sends them.
 * Encoders and their open flags belong to the workers; devices, counters and the error text belong
 * to the loop.
 */
#include "platform/media/StreamPublisher.h"

#include <cmath>

#include "platform/media/Camera.h"
#include "platform/media/MediaLog.h"
#include "platform/media/Microphone.h"
#include "platform/runtime/Runtime.h"

namespace platform::media {

namespace {

// Decides whether the open encoder still fits. A setting left out of this comparison could change
// without the encoder being opened again.
bool sameVideo(const VideoEncoderSettings& a, const VideoEncoderSettings& b) {
    return a.codec == b.codec && a.width == b.width && a.height == b.height && a.fps == b.fps &&
           a.bandwidth == b.bandwidth && a.quality == b.quality && a.keyFrameInterval == b.keyFrameInterval &&
           a.profile == b.profile && a.level == b.level;
}

bool sameAudio(const AudioEncoderSettings& a, const AudioEncoderSettings& b) {
    return a.codec == b.codec && a.sampleRate == b.sampleRate && a.quality == b.quality && a.vad == b.vad &&
           a.framesPerPacket == b.framesPerPacket && a.silenceLevel == b.silenceLevel;
}

}  // namespace

// The clock is read once here, so timestamps count from construction and not from the first frame.
StreamPublisher::StreamPublisher(Send send, std::size_t maxPacketBytes)
    : _send(std::move(send)), _maxPacketBytes(maxPacketBytes), _start(runtime::Runtime::get().now()) {}

// The watches call back into this object, so they end first. The workers are declared after the
// encoders and so are destroyed before them.
StreamPublisher::~StreamPublisher() {
    _cameraWatch.reset();
    _microphoneWatch.reset();
}

void StreamPublisher::attachCamera(Camera* camera) {
    if (camera == _camera) return;
    // The old watch ends before _camera changes, and _camera is set before the new watch begins,
    // because picture reads its settings through it.
    _cameraWatch.reset();
    _camera = camera;
    if (camera) _cameraWatch = camera->watch([this](const VideoFramePtr& f) { picture(f); });
}

void StreamPublisher::attachMicrophone(Microphone* microphone) {
    if (microphone == _microphone) return;
    _microphoneWatch.reset();
    _microphone = microphone;
    if (microphone) _microphoneWatch = microphone->watch([this](const AudioFramePtr& f) { sound(f); });
}

void StreamPublisher::setH264Settings(std::optional<H264Settings> settings) { _h264 = std::move(settings); }

// With _start at 5000, a frame of time 5040 gets 40, and one of 4990 gets 0 instead of wrapping to
// a huge unsigned value.
std::uint32_t StreamPublisher::stamp(std::int64_t time) const {
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, time - _start));
}

VideoEncoderSettings StreamPublisher::videoSettings() const {
    VideoEncoderSettings s;
    s.width = _camera->width();
    s.height = _camera->height();
    s.fps = _camera->fps();
    s.bandwidth = _camera->bandwidth();
    s.quality = _camera->quality();
    s.keyFrameInterval = _camera->keyFrameInterval();
    if (_h264) {
        s.codec = VideoCodec::H264;
        s.profile = _h264->profile;
        s.level = _h264->level;
        // The size is replaced only as a pair: a width of 320 with a height of 0 leaves the
        // camera's own size.
        if (_h264->width > 0 && _h264->height > 0) s.width = _h264->width, s.height = _h264->height;
        if (_h264->fps > 0) s.fps = _h264->fps;
        if (_h264->keyFrameInterval > 0) s.keyFrameInterval = _h264->keyFrameInterval;
    }
    return s;
}

AudioEncoderSettings StreamPublisher::audioSettings() const {
    AudioEncoderSettings s;
    s.codec = _microphone->codec();
    s.sampleRate = Microphone::sampleRateOf(_microphone->rate());
    s.quality = _microphone->encodeQuality();
    s.vad = _microphone->enableVAD();
    s.framesPerPacket = _microphone->framesPerPacket();
    s.silenceLevel = _microphone->silenceLevel();
    return s;
}

void StreamPublisher::picture(const VideoFramePtr& frame) {
    // Read on the loop for each frame, so a changed setting takes effect with the next picture and
    // the worker needs only its copy.
    const VideoEncoderSettings wanted = videoSettings();
    const std::uint32_t at = stamp(frame->time);
    const events::Guard guard(this);
    (void)_videoWorker.post([this, guard, wanted, frame, at] {
        auto& rt = runtime::Runtime::get();
        if (!_videoOpen || !sameVideo(wanted, _videoEncoding)) {
            std::string why;
            _videoEncoder = VideoEncoder::create(wanted, &why);
            _videoEncoding = wanted;
            // Set even when create failed, so the same settings are not tried and reported again
            // with each picture; different settings are.
            _videoOpen = true;
            if (!_videoEncoder) rt.postFromThread(guard, [this, why] { report("video encoder: " + why); });
        }
        if (!_videoEncoder) return;
        auto tags = _videoEncoder->encode(*frame, at);
        if (!tags.empty())
            rt.postFromThread(guard, [this, tags = std::move(tags)]() mutable { deliver(true, std::move(tags)); });
    });
}

void StreamPublisher::sound(const AudioFramePtr& frame) {
    const AudioEncoderSettings wanted = audioSettings();
    const std::uint32_t at = stamp(frame->time);
    const events::Guard guard(this);
    (void)_audioWorker.post([this, guard, wanted, frame, at] {
        auto& rt = runtime::Runtime::get();
        if (!_audioOpen || !sameAudio(wanted, _audioEncoding)) {
            std::string why;
            _audioEncoder = AudioEncoder::create(wanted, &why);
            _audioEncoding = wanted;
            _audioOpen = true;
            if (!_audioEncoder) rt.postFromThread(guard, [this, why] { report("sound encoder: " + why); });
        }
        if (!_audioEncoder) return;
        auto tags = _audioEncoder->encode(*frame, at);
        if (!tags.empty())
            rt.postFromThread(guard, [this, tags = std::move(tags)]() mutable { deliver(false, std::move(tags)); });
    });
}

void StreamPublisher::deliver(bool video, std::vector<EncodedTag> tags) {
    // Tags of a device detached meanwhile are not sent.
    if (video ? !_camera : !_microphone) return;
    for (const auto& tag : tags) {
        // A body of exactly _maxPacketBytes still passes. A larger one is dropped alone, and the
        // rest of the batch goes on.
        if (tag.body.size() > _maxPacketBytes) {
            ++_refused;
            log(runtime::LogLevel::Warn, std::string(video ? "video" : "sound") + " packet of " +
                                             std::to_string(tag.body.size()) + " bytes refused, over " +
                                             std::to_string(_maxPacketBytes));
            continue;
        }
        ++_sent;
        _send(video, tag);
    }
}

void StreamPublisher::report(const std::string& why) {
    // A repeat of the latest text is not logged again.
    if (_error == why) return;
    _error = why;
    log(runtime::LogLevel::Error, why);
}

}  // namespace platform::media
