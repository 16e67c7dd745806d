#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/value/Value.h"

namespace base::app {

// The bridge to the web page that hosts the application. A desktop program has no host page:
// the bridge reports itself unavailable, and every call answers null with an event that says why.
class ExternalAPI : public platform::events::EventDispatcher {
public:
    static constexpr const char* kNotAvailableMessage = "ExternalAPI: no host page is available to this application.";

    // Initialises once; whether the bridge is enabled.
    bool init();
    platform::Value call(const std::string& callName, const std::vector<platform::Value>& params = {});
    // What the host page would call: the listeners of the call's name answer it.
    platform::Value onCall(const std::string& callName, const std::vector<platform::Value>& params = {});

    [[nodiscard]] bool initiated() const { return _initiated; }
    [[nodiscard]] bool enabled() const { return _enabled; }
    [[nodiscard]] bool extended() const { return _extended; }
    // The application's object id in the host page; none here.
    [[nodiscard]] std::optional<std::string> id() const { return std::nullopt; }

private:
    void fire(const char* type, std::string message);

    bool _initiated = false;
    bool _enabled = false;
    bool _extended = false;
};

}  // namespace base::app
