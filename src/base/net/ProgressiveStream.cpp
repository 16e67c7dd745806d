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
    _bytes = response.body;
    _loaded = _bytes.size();
    if (_total == 0) _total = _loaded;
    status("NetStream.Buffer.Full", "status");
}

void ProgressiveStream::close() {
    _transfer.cancel();
    _pending.clear();
    _flush.cancel();
    _bytes.clear();
    _loaded = _total = 0;
    _position = 0;
    _paused = false;
}

void ProgressiveStream::pause() {
    _paused = true;
    status("NetStream.Pause.Notify", "status");
}

void ProgressiveStream::resume() {
    _paused = false;
    status("NetStream.Unpause.Notify", "status");
}

void ProgressiveStream::seek(double offset) {
    _position = offset < 0 ? 0 : offset;
    status("NetStream.Seek.Notify", "status");
}

void ProgressiveStream::status(const std::string& code, const std::string& level, const std::string& description) {
    _pending.push_back(platform::rtmp::StatusEvent::makeInfo(code, level, description));
    if (!_flush.active()) _flush = platform::runtime::Runtime::get().setTimeout(0, [this] { flush(); });
}

void ProgressiveStream::flush() {
    const platform::events::Weak<ProgressiveStream> self(this);
    while (!_pending.empty()) {
        Value info = std::move(_pending.front());
        _pending.pop_front();
        if (_handlers.status) _handlers.status(info);
        if (!self) return;
    }
}

}  // namespace base::net
