#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "base/net/IMediaStream.h"
#include "platform/media/FilePlayer.h"
#include "platform/events/Trackable.h"
#include "platform/http/HttpTransfer.h"
#include "platform/runtime/Handle.h"

namespace platform::http {
struct HttpResponse;
}

namespace base::net {

// IMediaStream of a media file downloaded over HTTP or HTTPS, then played from memory (MP4 or
// MP3, platform::media::FilePlayer). Statuses, never from inside the call that causes them:
// "NetStream.Play.Start" when a play begins, "NetStream.Buffer.Full" once the file is in,
// "NetStream.Play.StreamNotFound" when it cannot be had (another scheme, no answer, a status
// other than 2xx, a file beyond the cap), "NetStream.Play.FileStructureInvalid" when it is not a
// file that plays, "NetStream.Seek.Notify" after a seek, "NetStream.Pause.Notify" and
// "NetStream.Unpause.Notify"; at the end of the file the play status "NetStream.Play.Complete",
// then "NetStream.Play.Stop". The position (time) runs with the clock while the file plays, and
// stays where the last play or seek put it otherwise.
class ProgressiveStream final : public IMediaStream, public platform::events::Trackable {
public:
    struct Settings {
        static constexpr std::size_t kDefaultMaxBytes = 256 * 1024 * 1024;
        static constexpr std::int64_t kDefaultTotalTimeoutMs = 10 * 60 * 1000;
        // A larger file is refused.
        std::size_t maxBytes = kDefaultMaxBytes;
        std::int64_t connectTimeoutMs = 10000;
        // For the whole download.
        std::int64_t totalTimeoutMs = kDefaultTotalTimeoutMs;
    };

    ProgressiveStream();
    explicit ProgressiveStream(Settings settings) : _settings(settings) {}

    void setHandlers(Handlers handlers) override { _handlers = std::move(handlers); }
    // `name` is the file's address; the file is always fetched from its beginning.
    void play(const std::string& name, double start, double len) override;
    // Nothing is published by a download.
    void publish(const std::optional<std::string>&, const std::string&) override {}
    void close() override;
    void pause() override;
    void resume() override;
    void seek(double offset) override;
    void receiveAudio(bool on) override;
    void receiveVideo(bool on) override;
    [[nodiscard]] double bufferTime() const override { return _bufferTime; }
    void setBufferTime(double seconds) override { _bufferTime = seconds < 0 ? 0 : seconds; }
    [[nodiscard]] double time() const override;
    [[nodiscard]] double volume() const override { return _volume; }
    void setVolume(double volume) override;
    void dispose() override;
    void attachVideo(platform::display::Video* video) override;
    void detachVideo(const platform::display::Video* video) override;

    // The bytes of the file once it is in.
    [[nodiscard]] const std::string& bytes() const;
    [[nodiscard]] std::uint64_t bytesLoaded() const { return _loaded; }
    // 0 while unknown.
    [[nodiscard]] std::uint64_t bytesTotal() const { return _total; }
    [[nodiscard]] bool paused() const { return _paused; }
    [[nodiscard]] bool receivingAudio() const { return _receiveAudio; }
    [[nodiscard]] bool receivingVideo() const { return _receiveVideo; }
    // What plays the file; none before a surface is attached or a file is in.
    [[nodiscard]] platform::media::FilePlayer* player() const { return _player.get(); }

private:
    void onComplete(const platform::http::HttpResponse& response);
    void status(const std::string& code, const std::string& level, const std::string& description = {});
    void playStatus(const std::string& code);
    void flush();
    platform::media::FilePlayer& ensurePlayer();

    Settings _settings;
    Handlers _handlers;
    platform::http::HttpTransfer _transfer;
    std::string _url;
    std::shared_ptr<const std::string> _bytes;
    std::uint64_t _loaded = 0;
    std::uint64_t _total = 0;
    double _position = 0;
    double _bufferTime = 0.1;
    double _volume = 1;
    bool _paused = false;
    bool _receiveAudio = true;
    bool _receiveVideo = true;
    // Statuses waiting for the loop; true: a play status.
    std::deque<std::pair<bool, platform::Value>> _pending;
    std::unique_ptr<platform::media::FilePlayer> _player;
    platform::runtime::Handle _flush;
};

}  // namespace base::net
