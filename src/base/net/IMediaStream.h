#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/media/StreamPublisher.h"
#include "platform/value/Value.h"

namespace platform::display {
class Video;
}
namespace platform::media {
class Camera;
class Microphone;
}  // namespace platform::media

namespace base::net {

// The runtime's media stream under a NetStreamBase: an RTMP stream (RTMPMediaStream) or a
// progressive download (ProgressiveStream); tests put a fake in its place. Times are seconds.
class IMediaStream {
public:
    struct Handlers {
        // Every status of the stream (info with `code` and `level`).
        std::function<void(const platform::Value& info)> status;
        std::function<void(const platform::Value& info)> metaData;
        std::function<void(const platform::Value& info)> playStatus;
    };

    virtual ~IMediaStream() = default;

    virtual void setHandlers(Handlers handlers) = 0;
    // start: -2 live or recorded, -1 live only, >= 0 recorded from there; len: -1 to the end, 0
    // one frame, > 0 that long.
    virtual void play(const std::string& name, double start, double len) = 0;
    // No name: stops publishing.
    virtual void publish(const std::optional<std::string>& name, const std::string& type) = 0;
    virtual void close() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void seek(double offset) = 0;
    virtual void receiveAudio(bool on) = 0;
    virtual void receiveVideo(bool on) = 0;
    [[nodiscard]] virtual double bufferTime() const = 0;
    virtual void setBufferTime(double seconds) = 0;
    [[nodiscard]] virtual double time() const = 0;
    [[nodiscard]] virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
    // Releases what the stream holds; it plays nothing afterwards.
    virtual void dispose() = 0;

    // Publishing: the devices sent (none detaches; a device outlives its attachment) and the H.264
    // settings of the video (none: Sorenson).
    virtual void attachCamera(platform::media::Camera* /*camera*/) {}
    virtual void attachAudio(platform::media::Microphone* /*microphone*/) {}
    virtual void setVideoStreamSettings(std::optional<platform::media::H264Settings> /*settings*/) {}
    // Playing: the surfaces that show the pictures.
    virtual void attachVideo(platform::display::Video* /*video*/) {}
    virtual void detachVideo(const platform::display::Video* /*video*/) {}
};

}  // namespace base::net
