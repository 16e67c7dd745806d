#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/events/Subscription.h"
#include "platform/events/Trackable.h"
#include "platform/media/AudioEncoder.h"
#include "platform/media/VideoEncoder.h"
#include "platform/media/Worker.h"

namespace platform::media {

class Camera;
class Microphone;

// The H.264 settings of a published stream; without them the camera is sent in Sorenson.
struct H264Settings {
    std::string profile = "baseline";
    std::string level = "1.3";
    int width = 0;  // 0: the camera's
    int height = 0;
    double fps = 0;
    int keyFrameInterval = 0;  // 0: the camera's
};

// What a published stream sends: the attached camera's pictures and microphone's samples encoded
// on a worker thread with the devices' settings, handed back to the loop as FLV tag bodies stamped
// by the runtime clock from the start of publishing. A packet over `maxPacketBytes` is refused.
class StreamPublisher : public events::Trackable {
public:
    // `video` tells the track of the tag.
    using Send = std::function<void(bool video, const EncodedTag& tag)>;

    StreamPublisher(Send send, std::size_t maxPacketBytes);
    ~StreamPublisher();
    StreamPublisher(const StreamPublisher&) = delete;
    StreamPublisher& operator=(const StreamPublisher&) = delete;

    // None detaches. The devices must outlive their attachment or detach first.
    void attachCamera(Camera* camera);
    void attachMicrophone(Microphone* microphone);
    void setH264Settings(std::optional<H264Settings> settings);
    [[nodiscard]] const std::optional<H264Settings>& h264Settings() const { return _h264; }

    [[nodiscard]] std::uint64_t tagsSent() const { return _sent; }
    [[nodiscard]] std::uint64_t tagsRefused() const { return _refused; }
    // The encoder errors as logged, "" while none.
    [[nodiscard]] const std::string& error() const { return _error; }
    void drain() { _videoWorker.drain(), _audioWorker.drain(); }

private:
    void picture(const VideoFramePtr& frame);
    void sound(const AudioFramePtr& frame);
    [[nodiscard]] VideoEncoderSettings videoSettings() const;
    [[nodiscard]] AudioEncoderSettings audioSettings() const;
    [[nodiscard]] std::uint32_t stamp(std::int64_t time) const;
    void deliver(bool video, std::vector<EncodedTag> tags);
    void report(const std::string& why);

    Send _send;
    std::size_t _maxPacketBytes;
    std::int64_t _start;
    Camera* _camera = nullptr;
    Microphone* _microphone = nullptr;
    std::optional<H264Settings> _h264;
    std::uint64_t _sent = 0;
    std::uint64_t _refused = 0;
    std::string _error;
    // Used only on the workers.
    std::unique_ptr<VideoEncoder> _videoEncoder;
    std::unique_ptr<AudioEncoder> _audioEncoder;
    VideoEncoderSettings _videoEncoding;
    AudioEncoderSettings _audioEncoding;
    bool _videoOpen = false;
    bool _audioOpen = false;
    // Pictures that cannot be encoded in time are dropped; sound never is.
    Worker _videoWorker{4};
    Worker _audioWorker{4096};
    events::Subscription _cameraWatch;
    events::Subscription _microphoneWatch;
};

}  // namespace platform::media
