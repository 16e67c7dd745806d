#include "base/net/NetworkDetector.h"

#include "platform/http/HttpClient.h"
#include "platform/runtime/Runtime.h"

namespace base::net {

using platform::http::HttpClient;
using platform::http::HttpFailure;
using platform::http::HttpRequest;
using platform::http::HttpResponse;
using platform::runtime::Runtime;

void NetworkDetector::activate(const std::string& testURL, double interval) {
    const auto periodMs = static_cast<std::int64_t>(interval * 1000);
    if (_active) {
        if (_request->url != testURL) _request->url = testURL;
        if (periodMs != _periodMs) {
            _periodMs = periodMs;
            startTimer();
        }
        return;
    }
    _request = HttpRequest::post(testURL, "");
    _periodMs = periodMs;
    _active = true;
    probe();
    startTimer();
}

void NetworkDetector::deactivate() {
    if (!_active) return;
    _loader.cancel();
    _timer.cancel();
    _request.reset();
    _active = false;
}

void NetworkDetector::startTimer() {
    _timer = Runtime::get().setInterval(_periodMs > 0 ? _periodMs : 1, [this] { probe(); });
}

void NetworkDetector::probe() {
    if (!_request) return;
    // Replacing the transfer cancels the probe still in flight.
    _loader = HttpClient::get().send(*_request, {[this](const HttpResponse& r) { onAnswer(r); }, {}});
}

void NetworkDetector::onAnswer(const HttpResponse& response) {
    if (response.status != 0) {
        _result = true;
    } else if (response.failure == HttpFailure::Transport || response.failure == HttpFailure::Timeout) {
        _result = false;
    }
    // Other failures (a request that cannot go out, a refused certificate) leave the result.
}

}  // namespace base::net
