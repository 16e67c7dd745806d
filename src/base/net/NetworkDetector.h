#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/events/EventDispatcher.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"
#include "platform/http/HttpTransfer.h"
#include "platform/runtime/Handle.h"

namespace base::net {

// Probes a server periodically with an empty POST to find out whether the network carries:
// any HTTP answer (an error status too) reads as connected, no answer at all as not connected.
// At most one probe is in flight: a tick that finds the previous one still waiting cancels it.
class NetworkDetector : public platform::events::EventDispatcher {
public:
    static constexpr double kDefaultInterval = 60;

    // Starts probing `testURL` now and every `interval` seconds; when already active, takes the
    // new address and period for the next probes without probing at once.
    void activate(const std::string& testURL, double interval = kDefaultInterval);
    // Stops probing and releases the request and the timer.
    void deactivate();

    [[nodiscard]] bool result() const { return _result; }
    [[nodiscard]] bool active() const { return _active; }
    // The period in whole seconds.
    [[nodiscard]] std::int64_t interval() const { return _periodMs / 1000; }

private:
    void probe();
    void onAnswer(const platform::http::HttpResponse& response);
    void startTimer();

    bool _result = false;
    bool _active = false;
    std::optional<platform::http::HttpRequest> _request;
    platform::http::HttpTransfer _loader;
    platform::runtime::Handle _timer;
    std::int64_t _periodMs = static_cast<std::int64_t>(kDefaultInterval * 1000);
};

}  // namespace base::net
