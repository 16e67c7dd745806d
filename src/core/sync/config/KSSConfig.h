#pragma once

#include <string>
#include <vector>

#include "core/sync/config/RTMPConfig.h"

namespace core::api {
class APIKelScreenSharingObject;
}

namespace core::sync::config {

// The screen-sharing service: its RTMP route and the RFB route to its IP address.
class KSSConfig : public RTMPConfig {
public:
    KSSConfig() = default;
    explicit KSSConfig(const core::api::APIKelScreenSharingObject& record);

    [[nodiscard]] const std::string& ip() const { return _ip; }
    void setIp(std::string ip) { _ip = std::move(ip); }
    [[nodiscard]] const Ports& rfbPort() const { return _rfbPort; }
    void setRfbPort(Ports ports) { _rfbPort = std::move(ports); }

    // rtmp on each usable RFB port, in order; empty when the server gives none.
    [[nodiscard]] std::vector<base::net::RTMPPort> getRFBConnectionSequence() const;

private:
    std::string _ip;
    Ports _rfbPort;
};

}  // namespace core::sync::config
