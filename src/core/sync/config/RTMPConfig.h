#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/net/RTMPPort.h"

namespace core::api {
class APIRTMPServiceObject;
}

namespace core::sync::config {

// Where an RTMP service is and through which (protocol, port) attempts it is reached.
class RTMPConfig {
public:
    using Ports = std::vector<std::string>;

    virtual ~RTMPConfig() = default;

    [[nodiscard]] const std::string& url() const { return _url; }
    void setUrl(std::string url) { _url = std::move(url); }
    [[nodiscard]] const std::string& application() const { return _application; }
    void setApplication(std::string application) { _application = std::move(application); }
    [[nodiscard]] const std::vector<std::string>& protocols() const { return _protocols; }
    void setProtocols(std::vector<std::string> protocols) { _protocols = std::move(protocols); }
    [[nodiscard]] const Ports& rtmpPorts() const { return _rtmpPorts; }
    void setRtmpPorts(Ports ports) { _rtmpPorts = std::move(ports); }
    [[nodiscard]] const Ports& rtmptPorts() const { return _rtmptPorts; }
    void setRtmptPorts(Ports ports) { _rtmptPorts = std::move(ports); }
    [[nodiscard]] const Ports& rtmpsPorts() const { return _rtmpsPorts; }
    void setRtmpsPorts(Ports ports) { _rtmpsPorts = std::move(ports); }
    // None unless the server gives them.
    [[nodiscard]] const std::optional<Ports>& rtmpePorts() const { return _rtmpePorts; }
    void setRtmpePorts(std::optional<Ports> ports) { _rtmpePorts = std::move(ports); }
    [[nodiscard]] const std::string& secureProtocol() const { return _secureProtocol; }
    void setSecureProtocol(std::string protocol) { _secureProtocol = std::move(protocol); }

    // The attempts in order. Secure: the secure protocol on each of its ports, else on 443 then
    // 1935; a secure protocol that is not "rtmps" or "rtmpe" is replaced by "rtmps", so a secure
    // session never goes out in the clear. Not secure: each protocol of the list on each of its
    // ports, else rtmp on 1935. Ports that read 0 or above 65535 are skipped.
    [[nodiscard]] std::vector<base::net::RTMPPort> getConnectionSequence(bool secure) const;
    // The protocol of a secure connection: "rtmpe" when the server names it with its ports,
    // otherwise "rtmps".
    [[nodiscard]] std::string secureProtocolInUse() const;
    // Whether the connection goes over TLS: only a secure one on rtmps. rtmpe is encrypted, but
    // it is not TLS and proves nothing of the server.
    [[nodiscard]] bool isTLS(bool secure) const;

protected:
    // The protocol and port lists of the record; the record's secure protocol only comes with
    // its rtmpe ports.
    void fillRTMP(const core::api::APIRTMPServiceObject& record);
    // The usable ports of a list, in order.
    [[nodiscard]] static std::vector<std::uint32_t> ports(const Ports& items);

private:
    [[nodiscard]] const Ports* portsOf(const std::string& protocol) const;

    std::string _url;
    std::string _application;
    std::vector<std::string> _protocols;
    Ports _rtmpPorts;
    Ports _rtmptPorts;
    Ports _rtmpsPorts;
    std::optional<Ports> _rtmpePorts;
    std::string _secureProtocol = "rtmps";
};

}  // namespace core::sync::config
