#pragma once

#include "core/sync/config/RTMPConfig.h"

namespace core::api {
class APIFlashMediaObject;
}

namespace core::sync::config {

// The media server of the live session.
class FMSConfig : public RTMPConfig {
public:
    FMSConfig() = default;
    // A beta room goes to the beta address when the server gives one.
    FMSConfig(const core::api::APIFlashMediaObject& record, bool betaRoom);

    // The session's instance lies under the application's name.
    [[nodiscard]] bool centralizeData() const { return _centralizeData; }
    void setCentralizeData(bool value) { _centralizeData = value; }

private:
    bool _centralizeData = false;
};

}  // namespace core::sync::config
