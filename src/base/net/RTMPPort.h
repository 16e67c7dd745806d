#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace base::net {

// One entry of a connection sequence: a protocol ("rtmp", "rtmpt", "rtmps" or "rtmpe") and a port.
class RTMPPort {
public:
    RTMPPort(std::string protocol, std::uint32_t port) : _protocol(std::move(protocol)), _port(port) {}

    [[nodiscard]] const std::string& protocol() const { return _protocol; }
    [[nodiscard]] std::uint32_t port() const { return _port; }

    // "rtmps:443".
    [[nodiscard]] std::string toString() const { return _protocol + ":" + std::to_string(_port); }

    bool operator==(const RTMPPort&) const = default;

private:
    std::string _protocol;
    std::uint32_t _port;
};

}  // namespace base::net
