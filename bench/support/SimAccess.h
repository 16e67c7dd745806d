#pragma once

#include <cstdint>
#include <string>

#include "core/api/APIAccessInfoObject.h"
#include "core/api/APIServerInfoObject.h"

namespace kel::bench {

// The access record of an activity of kel-sim's seed: voice over IP, four cameras and
// microphones, 320 × 240 video.
inline core::api::APIAccessInfoObject simAccess(const std::string& activity) {
    core::api::APIAccessInfoObject access;
    access.Path = "sessions/" + activity;
    access.AudioType = "1";
    access.RoomType = "1";
    access.MaxSimultaneousCamera = "4";
    access.MaxSimultaneousMicrophone = "4";
    access.VideoQualities = "16384";
    access.AudioQualities = "11";
    access.VideoResolutions = "320:240";
    return access;
}

// The server record of kel-sim's media server listening on loopback at `port`.
inline core::api::APIServerInfoObject simServer(std::uint16_t port) {
    core::api::APIServerInfoObject server;
    server.flashMedia.serverURL = "127.0.0.1";
    server.flashMedia.application = "kel";
    server.flashMedia.protocols = "rtmp";
    server.flashMedia.rtmpPorts = std::to_string(port);
    return server;
}

}  // namespace kel::bench
