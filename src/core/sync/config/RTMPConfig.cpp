#include "core/sync/config/RTMPConfig.h"

#include "base/log/ConsoleChannelORU.h"
#include "core/api/APIRTMPServiceObject.h"
#include "core/sync/config/RecordText.h"

namespace core::sync::config {

namespace {
const base::log::ConsoleChannelORU& channel() {
    static const base::log::ConsoleChannelORU c("RTMPConfig");
    return c;
}
constexpr std::uint32_t kHighestPort = 65535;
}  // namespace

void RTMPConfig::fillRTMP(const core::api::APIRTMPServiceObject& record) {
    _protocols = RecordText::list(record.protocols);
    _rtmpPorts = RecordText::list(record.rtmpPorts);
    _rtmptPorts = RecordText::list(record.rtmptPorts);
    _rtmpsPorts = RecordText::list(record.rtmpsPorts);
    if (record.rtmpePorts && !record.rtmpePorts->empty()) {
        _rtmpePorts = RecordText::list(record.rtmpePorts);
        if (record.secureProtocol) _secureProtocol = *record.secureProtocol;
    }
}

std::vector<std::uint32_t> RTMPConfig::ports(const Ports& items) {
    std::vector<std::uint32_t> out;
    for (const auto& item : items) {
        const auto port = RecordText::toUint(item);
        if (port != 0 && port <= kHighestPort) out.push_back(port);
    }
    return out;
}

const RTMPConfig::Ports* RTMPConfig::portsOf(const std::string& protocol) const {
    if (protocol == "rtmp") return &_rtmpPorts;
    if (protocol == "rtmpt") return &_rtmptPorts;
    if (protocol == "rtmps") return &_rtmpsPorts;
    if (protocol == "rtmpe") return _rtmpePorts ? &*_rtmpePorts : nullptr;
    return nullptr;
}

std::string RTMPConfig::secureProtocolInUse() const { return _secureProtocol == "rtmpe" ? "rtmpe" : "rtmps"; }

bool RTMPConfig::isTLS(bool secure) const { return secure && secureProtocolInUse() == "rtmps"; }

std::vector<base::net::RTMPPort> RTMPConfig::getConnectionSequence(bool secure) const {
    std::vector<base::net::RTMPPort> sequence;
    if (secure) {
        const std::string protocol = secureProtocolInUse();
        if (protocol != _secureProtocol)
            channel().warn("getConnectionSequence: the secure protocol '" + _secureProtocol +
                           "' does not protect the connection; rtmps is used instead");
        if (protocol == "rtmpe")
            channel().warn("getConnectionSequence: the secure connection uses rtmpe, which is not TLS");
        if (const auto* list = portsOf(protocol))
            for (const auto port : ports(*list)) sequence.emplace_back(protocol, port);
        if (sequence.empty()) {
            sequence.emplace_back(protocol, 443);
            sequence.emplace_back(protocol, 1935);
        }
        return sequence;
    }
    for (const auto& protocol : _protocols)
        if (const auto* list = portsOf(protocol))
            for (const auto port : ports(*list)) sequence.emplace_back(protocol, port);
    if (sequence.empty()) sequence.emplace_back("rtmp", 1935);
    return sequence;
}

}  // namespace core::sync::config
