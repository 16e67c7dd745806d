#pragma once

#include <memory>

#include "base/net/IMediaStream.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Weak.h"
#include "platform/rtmp/CallTarget.h"
#include "platform/rtmp/Connection.h"
#include "platform/media/Playout.h"
#include "platform/media/StreamPlayer.h"
#include "platform/media/StreamPublisher.h"
#include "platform/rtmp/Stream.h"

namespace base::net {

// IMediaStream over a stream of the runtime's RTMP connection. A closed runtime stream gives its
// id back to the server, so the next play or publish opens a new one. A recorded stream ("mp4:",
// "mp3:"), which the server sends ahead, is shown on the clock (platform::media::Playout): its
// time is the one shown, and the statuses of its end come once what came before them is out.
class RTMPMediaStream final : public IMediaStream {
public:
    explicit RTMPMediaStream(platform::rtmp::Connection* connection);
    ~RTMPMediaStream() override;

    void setHandlers(Handlers handlers) override { _handlers = std::move(handlers); }
    void play(const std::string& name, double start, double len) override;
    void publish(const std::optional<std::string>& name, const std::string& type) override;
    void close() override;
    void pause() override;
    void resume() override;
    void seek(double offset) override;
    void receiveAudio(bool on) override;
    void receiveVideo(bool on) override;
    [[nodiscard]] double bufferTime() const override { return _bufferTime; }
    void setBufferTime(double seconds) override;
    [[nodiscard]] double time() const override;
    [[nodiscard]] double volume() const override { return _volume; }
    void setVolume(double volume) override;
    void dispose() override;
    void attachCamera(platform::media::Camera* camera) override;
    void attachAudio(platform::media::Microphone* microphone) override;
    void setVideoStreamSettings(std::optional<platform::media::H264Settings> settings) override;
    void attachVideo(platform::display::Video* video) override;
    void detachVideo(const platform::display::Video* video) override;

    // What plays the received media (made by the first play), and what sends the devices (made
    // by each publish); none before.
    [[nodiscard]] platform::media::StreamPlayer* player() const { return _player.get(); }
    [[nodiscard]] platform::media::StreamPublisher* publisher() const { return _publisher.get(); }

    // The runtime stream of the current play or publish, if any (media in and out).
    [[nodiscard]] platform::rtmp::Stream* stream() const { return _stream.get(); }
    // What holds a recorded stream's media until its time; none before a recorded play.
    [[nodiscard]] platform::media::Playout* playout() const { return _playout.get(); }

private:
    platform::rtmp::Stream* ensure();
    // Closes the runtime stream and frees it from the loop: it may be the caller up the stack.
    void retire();
    platform::media::StreamPlayer& ensurePlayer();
    // A status of the runtime stream, or (with `playStatus`) its "onPlayStatus".
    void onStatus(const platform::Value& info, bool playStatus);
    [[nodiscard]] bool paced() const { return _recorded && _playout; }

    platform::events::Weak<platform::rtmp::Connection> _connection;
    Handlers _handlers;
    platform::rtmp::CallTarget _client;
    std::unique_ptr<platform::rtmp::Stream> _stream;
    // Reception as last asked, for the runtime streams opened later.
    bool _receiveAudio = true;
    bool _receiveVideo = true;
    double _bufferTime = 0.1;
    double _volume = 1;
    double _lastTime = 0;
    platform::media::Camera* _camera = nullptr;
    platform::media::Microphone* _microphone = nullptr;
    std::optional<platform::media::H264Settings> _h264;
    // Held while a device is attached: it captures from then on.
    platform::events::Subscription _cameraOpen;
    platform::events::Subscription _microphoneOpen;
    std::unique_ptr<platform::media::StreamPlayer> _player;
    std::unique_ptr<platform::media::Playout> _playout;
    bool _recorded = false;
    std::unique_ptr<platform::media::StreamPublisher> _publisher;
    // The subscription to the current runtime stream.
    platform::events::Lifetime _lifetime;
};

}  // namespace base::net
