#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::http {

// An http or https address taken apart: scheme and host in lower case, the port (the scheme's
// own when none is written) and the path exactly as written, dot segments and escapes included.
struct HttpUrl {
    std::string scheme;
    std::string host;
    int port = 0;
    std::string path;
    std::string query;

    // None for a malformed address or one of another scheme.
    [[nodiscard]] static std::optional<HttpUrl> parse(std::string_view url);

    // "scheme://host:port": two addresses of one origin reach the same server.
    [[nodiscard]] std::string origin() const { return scheme + "://" + host + ":" + std::to_string(port); }
};

}  // namespace platform::http
