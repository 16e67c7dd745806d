#pragma once

#include <memory>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/config/FMSConfig.h"
#include "core/sync/config/KSSConfig.h"
#include "core/sync/config/SessionConfig.h"

namespace core::api {
class APIAccessInfoObject;
class APIServerInfoObject;
}  // namespace core::api

namespace core::sync::config {

// The live session's typed view of the access record and the server record: the media-server
// part, the screen-sharing part and the session part.
class Config {
public:
    // The access record decides the session kind: a "Mode" that reads 2 gives playback, anything
    // else live. Without a server record there is no media-server and no screen-sharing part.
    Config(const core::api::APIServerInfoObject* serverInfoObject, const core::api::APIAccessInfoObject& accessInfo);

    // New media-server and screen-sharing parts from the server record.
    void fill(const core::api::APIServerInfoObject& serverInfoObject);

    [[nodiscard]] const FMSConfig* fms() const { return _fms.get(); }
    [[nodiscard]] const KSSConfig* kss() const { return _kss.get(); }
    [[nodiscard]] const SessionConfig& session() const { return *_session; }
    // Whether the main connection goes over TLS: a secure session whose media server is reached
    // on rtmps. A secure session on rtmpe is not, which the access screen tells the user.
    [[nodiscard]] bool isTLS() const { return _fms && _fms->isTLS(_session->secure()); }

    // Drops the media-server and screen-sharing parts; the session part stays readable.
    void unload();

private:
    base::log::ConsoleChannelORU _log{"Config"};
    std::unique_ptr<SessionConfig> _session;
    std::unique_ptr<FMSConfig> _fms;
    std::unique_ptr<KSSConfig> _kss;
};

}  // namespace core::sync::config
