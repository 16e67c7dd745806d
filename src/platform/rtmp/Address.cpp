#include "platform/rtmp/Address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform::rtmp {

std::uint16_t Address::defaultPort(Scheme s) {
    switch (s) {
        case Scheme::Rtmps: return 443;
        case Scheme::Rtmpt: return 80;
        default: return 1935;
    }
}

std::optional<Address> Address::parse(const std::string& uri) {
    const auto sep = uri.find("://");
    if (sep == std::string::npos) return std::nullopt;
    std::string scheme = uri.substr(0, sep);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    Address a;
    if (scheme == "rtmp")
        a.scheme = Scheme::Rtmp;
    else if (scheme == "rtmps")
        a.scheme = Scheme::Rtmps;
    else if (scheme == "rtmpt")
        a.scheme = Scheme::Rtmpt;
    else if (scheme == "rtmpe")
        a.scheme = Scheme::Rtmpe;
    else
        return std::nullopt;
    const std::string rest = uri.substr(sep + 3);
    const auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    a.app = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    a.port = defaultPort(a.scheme);
    std::string host = authority;
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            authority = authority.substr(close + 2);
        } else {
            authority.clear();
        }
    } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        authority = authority.substr(colon + 1);
    } else {
        authority.clear();
    }
    if (!authority.empty()) {
        unsigned port = 0;
        auto [p, ec] = std::from_chars(authority.data(), authority.data() + authority.size(), port);
        if (ec != std::errc() || p != authority.data() + authority.size() || port == 0 || port > 65535)
            return std::nullopt;
        a.port = static_cast<std::uint16_t>(port);
    }
    if (host.empty()) return std::nullopt;
    a.host = host;
    return a;
}

}  // namespace platform::rtmp
