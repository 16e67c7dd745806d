#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::http {

// An http or https address taken apart: scheme and host in lower case and the path exactly as
// written, dot segments and escapes included (RedirectPolicy::originOf tells its origin).
struct HttpUrl {
    std::string scheme;
    std::string host;
    std::string path;

    // None for a malformed address or one of another scheme.
    [[nodiscard]] static std::optional<HttpUrl> parse(std::string_view url);
};

}  // namespace platform::http
