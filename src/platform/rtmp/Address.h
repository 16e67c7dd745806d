#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::rtmp {

// A connect address: scheme "://" host [":" port] "/" application path.
struct Address {
    enum class Scheme { Rtmp, Rtmps, Rtmpt, Rtmpe };
    Scheme scheme = Scheme::Rtmp;
    std::string host;
    std::uint16_t port = 1935;
    // The path after the host, without its leading "/": the app field of connect.
    std::string app;

    [[nodiscard]] static std::optional<Address> parse(const std::string& uri);
    [[nodiscard]] static std::uint16_t defaultPort(Scheme scheme);
};

}  // namespace platform::rtmp
