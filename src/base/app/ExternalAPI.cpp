#include "base/app/ExternalAPI.h"

#include "base/app/ExternalAPIEvent.h"
#include "base/app/ExternalCallEvent.h"

namespace base::app {

void ExternalAPI::fire(const char* type, std::string message) {
    ExternalAPIEvent e(type, std::move(message));
    dispatchEvent(e);
}

bool ExternalAPI::init() {
    if (_initiated) return _enabled;
    // An installed desktop application has no host bridge.
    _enabled = false;
    fire(ExternalAPIEvent::NOT_AVAILABLE, kNotAvailableMessage);
    _initiated = true;
    return _enabled;
}

platform::Value ExternalAPI::call(const std::string& /*callName*/, const std::vector<platform::Value>& /*params*/) {
    if (!_initiated) {
        fire(ExternalAPIEvent::CALL_ERROR, "ExternalAPI is not initialized.");
        return platform::Value::null();
    }
    if (!_enabled) {
        fire(ExternalAPIEvent::CALL_ERROR, "ExternalAPI is not available.");
        return platform::Value::null();
    }
    return platform::Value::null();
}

platform::Value ExternalAPI::onCall(const std::string& callName, const std::vector<platform::Value>& params) {
    try {
        if (!hasEventListener(callName)) return platform::Value::null();
        ExternalCallEvent e(callName, params);
        dispatchEvent(e);
        return e.returnValue;
    } catch (const std::exception& error) {
        fire(ExternalAPIEvent::CALL_ERROR, "Error in onCall '" + callName + "': " + error.what());
        return platform::Value::null();
    }
}

}  // namespace base::app
