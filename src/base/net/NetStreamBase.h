#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/net/IMediaStream.h"
#include "platform/events/EventDispatcher.h"
#include "platform/value/Value.h"

namespace platform::rtmp {
class Connection;
}

namespace base::net {

class RTMPConnection;

// What play2() plays: a stream name from `start` for `len` seconds (see doPlay).
struct NetStreamPlayOptions {
    std::string streamName;
    double start = -2;
    double len = -1;
};

// The media stream of the system, played or published: a live stream, a recorded one or a
// progressive download over HTTP (a stream over a connection opened to no server), with a
// quick-start buffer, the presence and reception of its audio and video, the H.264 capability of
// the platform, and NetStreamEvents for every change. Every status of the runtime stream reaches
// _netStatusHandler first and is passed on as "NetStream.Status".
//
// A play of length -1 over RTMP never counts as played: a later doPlay or resume plays anew.
class NetStreamBase : public platform::events::EventDispatcher {
public:
    // Over the connection's runtime stream: an RTMP stream, or a download when the connection
    // was opened to no server.
    explicit NetStreamBase(platform::rtmp::Connection* connection);
    explicit NetStreamBase(RTMPConnection& connection);
    ~NetStreamBase() override;

    // Properties.
    [[nodiscard]] virtual bool receivingVideo() const { return _receivingVideo; }
    [[nodiscard]] virtual bool receivingAudio() const { return _receivingAudio; }
    [[nodiscard]] virtual bool playing() const { return _playing && !_paused; }
    [[nodiscard]] virtual bool paused() const { return _paused; }
    [[nodiscard]] virtual const std::optional<std::string>& source() const { return _source; }
    // The source names an H.264 stream ("mp4:").
    [[nodiscard]] virtual bool isH264() const;
    // Publishing, an H.264-capable platform, a web address or a stream that is not H.264.
    [[nodiscard]] virtual bool videoPlaybackSupported() const;
    [[nodiscard]] virtual bool h264PlaybackCapable() const { return _h264PlaybackCapable; }
    [[nodiscard]] virtual bool played() const { return _played; }
    [[nodiscard]] virtual bool publishing() const { return _publishing; }
    [[nodiscard]] virtual bool hasAudio() const { return _hasAudio; }
    [[nodiscard]] virtual bool hasVideo() const { return _hasVideo; }
    [[nodiscard]] virtual std::uint32_t videoWidth() const { return _videoWidth; }
    [[nodiscard]] virtual std::uint32_t videoHeight() const { return _videoHeight; }
    [[nodiscard]] virtual bool isProgressive() const { return _progressive; }
    [[nodiscard]] virtual platform::rtmp::Connection* connection() const { return _connection; }
    // 0 to 1; values outside are brought to the nearest bound.
    [[nodiscard]] virtual double volume() const;
    virtual void setVolume(double volume);
    [[nodiscard]] virtual bool useQuickStartBuffer() const { return _useQuickStartBuffer; }
    virtual void setUseQuickStartBuffer(bool on) { _useQuickStartBuffer = on; }
    // Seconds: the buffer each playback starts with, and the tolerance of seek().
    [[nodiscard]] virtual double quickStartBuffer() const { return _quickStartBuffer; }
    virtual void setQuickStartBuffer(double seconds);
    // The buffer wanted once playback has started; reads the runtime stream's.
    [[nodiscard]] virtual double bufferTime() const;
    virtual void setBufferTime(double seconds);
    [[nodiscard]] virtual double firstSeekTime() const { return _firstSeekTime; }
    [[nodiscard]] virtual bool bufferFilled() const { return _bufferFilled; }
    [[nodiscard]] virtual double length() const { return _length; }
    [[nodiscard]] virtual double start() const { return _start; }
    // Seconds on the scale of the whole stream.
    [[nodiscard]] virtual double time() const;

    // Called by the runtime stream.
    virtual void onMetaData(const platform::Value& info);
    virtual void onPlayStatus(const platform::Value& info);

    virtual void receiveVideo(bool flag);
    virtual void receiveAudio(bool flag);
    // The play operation: start and len as for RTMP play (start -2 live or recorded, -1 live
    // only, >= 0 recorded from there; len -1 to the end, 0 one frame, > 0 that long). Plays anew
    // when the source changes, nothing has played yet, or a single frame was shown last.
    virtual void doPlay(bool hasVideo, bool hasAudio, bool autoReceiveVideo = true, bool autoReceiveAudio = true,
                        double start = -2, double len = -1, std::optional<std::string> source = std::nullopt);
    // doPlay with both present and received; `reset` is accepted and ignored.
    virtual void play(const std::string& name, double start = -2, double len = -1, bool reset = true);
    virtual void play2(const NetStreamPlayOptions& options);
    // Removes audio and video presence (with their events), clears the pause and stops.
    virtual void close();
    virtual void stop();
    // No name: stops publishing. The type defaults to "live".
    virtual void publish(std::optional<std::string> name = std::nullopt, std::optional<std::string> type = std::nullopt);
    virtual void pause();
    virtual void pauseAt(double offset);
    // Nothing when `offset` lies within quickStartBuffer() of time().
    virtual void seek(double offset);
    virtual void togglePause();
    virtual void resume();
    virtual void updateVideoStatus(bool hasVideo, bool forceReception = true);
    virtual void updateAudioStatus(bool hasAudio, bool forceReception = true);
    virtual void setVideoSize(std::uint32_t width, std::uint32_t height);
    // Forgets the connection, closes and releases the runtime stream (never raising), and drops
    // the stream's listeners from the registry.
    virtual void unload();

    // The runtime stream under this one.
    [[nodiscard]] IMediaStream& mediaStream() const { return *_stream; }

protected:
    // Over a given runtime stream (tests, and streams made elsewhere); none: the connection's own.
    NetStreamBase(platform::rtmp::Connection* connection, std::unique_ptr<IMediaStream> stream);

    virtual void _netStatusHandler(const platform::Value& info);
    // Dispatches a NetStreamEvent; false when a listener destroyed or unloaded the stream.
    bool _fire(const char* type, platform::Value info = {});
    [[nodiscard]] bool _isWebSource() const;

    bool _receivingVideo = true;
    bool _receivingAudio = true;
    bool _playing = false;
    bool _paused = false;
    bool _realPaused = false;
    std::optional<std::string> _source;
    bool _played = false;
    bool _publishing = false;
    bool _hasAudio = false;
    bool _hasVideo = false;
    std::uint32_t _videoWidth = 0;
    std::uint32_t _videoHeight = 0;
    platform::rtmp::Connection* _connection;
    bool _useQuickStartBuffer = false;
    double _quickStartBuffer = 2;
    double _bufferTime = 10;
    double _firstSeekTime = 0;
    bool _bufferFilled = false;
    double _length = -1;
    double _start = 0;
    bool _h264PlaybackCapable;
    bool _progressive;
    bool _unloaded = false;

private:
    void attach();

    std::unique_ptr<IMediaStream> _stream;
};

}  // namespace base::net
