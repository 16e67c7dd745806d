#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/geom/RectSize.h"
#include "base/geom/Size.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UIComponent.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "platform/events/Subscription.h"
#include "platform/rtmp/Connection.h"

namespace platform::display {
class Video;
}
namespace base::net {
class NetStreamBase;
class RTMPConnection;
}  // namespace base::net
namespace base::stageVideo {
class StageVideoManager;
struct StageVideo;
}  // namespace base::stageVideo

namespace base::ui {
class UISpriteRect;
}

namespace base::ui::mediaPlayer {

class MediaPlayerControls;

// The player of one audio or video medium at a time, under its control bar. A medium is a
// stream of the media server over the owner's RTMP connection, or a file fetched by address
// over HTTP (a stream over a connection opened to no server). Video shows on a hardware plane
// when the stage video manager has a free one, else in a Video node of the display list (always
// on Linux). The player keeps a status (idle, playing, buffering, paused, stopped) and reports
// each change as a MediaPlayerEvent; a double tap on the video, or the bar's toggle, fits the
// video to the player and back.
//
// Playing, pausing, resuming and seeking without a medium throw std::logic_error; stop() then
// does nothing. Errors of the stream reach the owner as STREAM_STATUS events with their code.
class MediaPlayer : public UIComponent {
public:
    static constexpr const char* STATUS_IDLE = "MediaPlayer.Idle";
    static constexpr const char* STATUS_PLAYING = "MediaPlayer.Playing";
    static constexpr const char* STATUS_BUFFERING = "MediaPlayer.Buffering";
    static constexpr const char* STATUS_PAUSED = "MediaPlayer.Paused";
    static constexpr const char* STATUS_STOPPED = "MediaPlayer.Stopped";

    // `connection` carries streamed media; the size is the player's logical size.
    explicit MediaPlayer(const geom::Size& size, net::RTMPConnection* connection = nullptr, Styles controlStyles = {},
                         bool allowMaximize = true);
    ~MediaPlayer() override;

    [[nodiscard]] const std::string& status() const { return _status; }
    [[nodiscard]] bool playing() const { return _playing; }
    [[nodiscard]] bool paused() const { return !_playing; }
    [[nodiscard]] bool hasMedia() const { return _media.has_value(); }
    [[nodiscard]] const MediaPlayerElement* media() const { return _media ? &*_media : nullptr; }
    [[nodiscard]] net::NetStreamBase* stream() const { return _stream.get(); }
    [[nodiscard]] net::RTMPConnection* connection() const { return _connection; }
    [[nodiscard]] const platform::rtmp::Connection& localConnection() const { return _localConnection; }
    [[nodiscard]] bool maximized() const { return _maximized; }
    [[nodiscard]] bool shown() const { return _shown; }
    [[nodiscard]] std::int64_t pauseTime() const { return _pauseTime; }
    // The medium's, 0 without one.
    [[nodiscard]] std::uint32_t duration() const { return _media ? _media->duration() : 0; }
    // The stream's position in seconds, 0 without a stream.
    [[nodiscard]] double time() const;

    [[nodiscard]] const geom::RectSize& mediaSize() const { return _mediaSize; }
    // An owner that lays the video out itself (zoom, pan) sets the rectangle.
    void setMediaSize(const geom::RectSize& rect);
    [[nodiscard]] stageVideo::StageVideoManager* stageVideoManager() const { return _stageVideoManager; }
    void setStageVideoManager(stageVideo::StageVideoManager* manager) { _stageVideoManager = manager; }
    [[nodiscard]] std::int64_t doubleClickDelay() const { return _doubleClickDelay; }
    void setDoubleClickDelay(std::int64_t ms) { _doubleClickDelay = ms; }
    // A video medium is loaded and the owner allows it.
    [[nodiscard]] bool allowMaximize() const;
    void setAllowMaximize(bool allow);

    [[nodiscard]] MediaPlayerControls& controls() const { return *_controls; }
    // The video node once a video medium was shown without a plane, else none.
    [[nodiscard]] platform::display::Video* video() const { return _video; }
    [[nodiscard]] UISprite* background() const { return _bg; }
    [[nodiscard]] UISpriteRect* hitZone() const { return _hitZone; }

    // Replaces the medium and shows it from `seekTime`: playing with `autoPlay`, else one
    // picture, paused. `quickStartBuffer` applies to video (audio starts on 2 seconds).
    void playMedia(const MediaPlayerElement& mediaElement, bool autoPlay = false, double seekTime = -2,
                   double bufferTime = 10, double quickStartBuffer = 2);
    // From `start` (-2: the beginning) for `length` seconds (-1: to the end; 0: the picture at
    // `start`, paused).
    void play(double start = -2, double length = -1);
    // Where it is (offset -1, or any offset on audio), or at `offset`.
    void pause(double offset = -1);
    // With `keepUpWithLive`, plays from where the medium would be had it not paused (stopping
    // when that is past its end).
    void resume(bool keepUpWithLive = false);
    void seek(double offset, bool andPlay = true);
    void stop();
    void clearMedia();
    void maximize(bool maximize);

    void setControlStyle(std::string_view name, StyleValue value, bool validateNow = false);
    [[nodiscard]] const StyleValue& getControlStyle(std::string_view name) const;

    void unload() override;

protected:
    // The stream of a medium over the connection; tests put a fake under it.
    [[nodiscard]] virtual std::unique_ptr<net::NetStreamBase> _newStream(platform::rtmp::Connection* connection);
    void _redraw() override;

private:
    void requireMedia(std::string_view operation) const;
    void initStream(double bufferTime, double quickStartBuffer);
    void onStreamStatus(const std::string& code);
    // False when a listener unloaded or destroyed the player.
    bool setStatus(const char* status);
    [[nodiscard]] const char* playingStatus() const;
    void computeMediaSize();
    void onHitZoneClick();
    void showPlane(bool shown);
    void releasePlane();
    [[nodiscard]] bool isShown(const platform::display::DisplayObject* child) const;
    // Adds a kept child at `index`, or takes a shown one off and keeps it.
    template <class T>
    void put(T* child, std::unique_ptr<T>& spare, std::size_t index);
    template <class T>
    void take(T* child, std::unique_ptr<T>& spare);
    [[nodiscard]] std::size_t aboveBackground() const;

    std::string _status = STATUS_IDLE;
    bool _playing = false;
    std::optional<MediaPlayerElement> _media;
    std::unique_ptr<net::NetStreamBase> _stream;
    platform::events::Subscription _streamStatus;
    net::RTMPConnection* _connection;
    platform::rtmp::Connection _localConnection;
    platform::display::Video* _video = nullptr;
    std::unique_ptr<platform::display::Video> _spareVideo;
    stageVideo::StageVideo* _stageVideo = nullptr;
    stageVideo::StageVideoManager* _stageVideoManager = nullptr;
    UISprite* _bg = nullptr;
    std::unique_ptr<UISprite> _spareBg;
    UISpriteRect* _hitZone = nullptr;
    std::unique_ptr<UISpriteRect> _spareHitZone;
    MediaPlayerControls* _controls = nullptr;
    std::unique_ptr<MediaPlayerControls> _spareControls;
    geom::RectSize _mediaSize;
    bool _maximized = false;
    bool _allowMaximize = true;
    std::int64_t _pauseTime = 0;
    std::optional<std::int64_t> _lastClick;
    std::int64_t _doubleClickDelay;
    bool _shown = true;
    log::ConsoleChannelORU c{"MediaPlayer"};
};

}  // namespace base::ui::mediaPlayer
