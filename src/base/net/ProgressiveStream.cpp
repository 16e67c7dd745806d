#include "base/net/ProgressiveStream.h"

#include "platform/events/Weak.h"
#include "platform/http/HttpClient.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/runtime/Runtime.h"

namespace base::net {

using platform::Value;
using platform::http::HttpClient;
using platform::http::HttpRequest;
using platform::http::HttpResponse;

namespace {
constexpr const char* kNotFound = "NetStream.Play.StreamNotFound";

bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }
}  // namespace

ProgressiveStream::ProgressiveStream() : ProgressiveStream(Settings{}) {}

void ProgressiveStream::play(const std::string& name, double, double) {
    close();
    _url = name;
    if (!isWebAddress(name)) return status(kNotFound, "error", "not an http or https address");
    status("NetStream.Play.Start", "status", name);
    HttpRequest request = HttpRequest::get(name);
    platform::http::HttpSettings limits = HttpClient::get().defaults();
    limits.maxResponseBytes = _settings.maxBytes;
    limits.connectTimeoutMs = _settings.connectTimeoutMs;
    limits.totalTimeoutMs = _settings.totalTimeoutMs;
    request.settings = limits;
    _transfer = HttpClient::get().send(std::move(request),
                                       {[this](const HttpResponse& r) { onComplete(r); },
                                        [this](std::uint64_t loaded, std::uint64_t total) {
                                            _loaded = loaded;
                                            _total = total;
                                        }});
}

void ProgressiveStream::onComplete(const HttpResponse& response) {
    if (!response.ok()) return status(kNotFound, "error", response.error);
    if (response.status < 200 || response.status >= 300)
        return status(kNotFound, "error", "HTTP " + std::to_string(response.status));
    _bytes = std::make_shared<const std::string>(response.body);
    _loaded = _bytes->size();
    if (_total == 0) _total = _loaded;
    status("NetStream.Buffer.Full", "status");
    platform::media::FilePlayer& player = ensurePlayer();
    if (!player.open(_bytes)) return status("NetStream.Play.FileStructureInvalid", "error", player.error());
    if (_position > 0) player.seek(_position);
    player.setPaused(_paused);
}

platform::media::FilePlayer& ProgressiveStream::ensurePlayer() {
    if (!_player) {
        _player = std::make_unique<platform::media::FilePlayer>([this] {
            playStatus("NetStream.Play.Complete");
            status("NetStream.Play.Stop", "status");
        });
        _player->setVolume(_volume);
        _player->receiveAudio(_receiveAudio);
        _player->receiveVideo(_receiveVideo);
    }
    return *_player;
}

const std::string& ProgressiveStream::bytes() const {
    static const std::string none;
    return _bytes ? *_bytes : none;
}

double ProgressiveStream::time() const { return _player && _player->isOpen() ? _player->time() : _position; }

void ProgressiveStream::close() {
    _transfer.cancel();
    _pending.clear();
    _flush.cancel();
    _bytes.reset();
    _loaded = _total = 0;
    _position = 0;
    _paused = false;
    if (_player) _player->close();
}

void ProgressiveStream::dispose() {
    close();
    _player.reset();
}

void ProgressiveStream::pause() {
    _position = time();
    _paused = true;
    if (_player) _player->setPaused(true);
    status("NetStream.Pause.Notify", "status");
}

void ProgressiveStream::resume() {
    _paused = false;
    if (_player) _player->setPaused(false);
    status("NetStream.Unpause.Notify", "status");
}

void ProgressiveStream::seek(double offset) {
    _position = offset < 0 ? 0 : offset;
    if (_player) _player->seek(_position);
    status("NetStream.Seek.Notify", "status");
}

void ProgressiveStream::receiveAudio(bool on) {
    _receiveAudio = on;
    if (_player) _player->receiveAudio(on);
}

void ProgressiveStream::receiveVideo(bool on) {
    _receiveVideo = on;
    if (_player) _player->receiveVideo(on);
}

void ProgressiveStream::setVolume(double volume) {
    _volume = volume;
    if (_player) _player->setVolume(volume);
}

void ProgressiveStream::attachVideo(platform::display::Video* video) { ensurePlayer().attachVideo(video); }

void ProgressiveStream::detachVideo(const platform::display::Video* video) {
    if (_player) _player->detachVideo(video);
}

void ProgressiveStream::status(const std::string& code, const std::string& level, const std::string& description) {
    _pending.emplace_back(false, platform::rtmp::StatusEvent::makeInfo(code, level, description));
    if (!_flush.active()) _flush = platform::runtime::Runtime::get().setTimeout(0, [this] { flush(); });
}

void ProgressiveStream::playStatus(const std::string& code) {
    _pending.emplace_back(true, platform::rtmp::StatusEvent::makeInfo(code, "status", {}));
    if (!_flush.active()) _flush = platform::runtime::Runtime::get().setTimeout(0, [this] { flush(); });
}

void ProgressiveStream::flush() {
    const platform::events::Weak<ProgressiveStream> self(this);
    while (!_pending.empty()) {
        auto [play, info] = std::move(_pending.front());
        _pending.pop_front();
        const auto& handler = play ? _handlers.playStatus : _handlers.status;
        if (handler) handler(info);
        if (!self) return;
    }
}

}  // namespace base::net
