#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform::http {

// Limits of one exchange. An answer that never comes ends as a time-out, never as a wait
// without end; an answer larger than the cap is cut off and reported.
struct HttpSettings {
    static constexpr std::int64_t kDefaultConnectTimeoutMs = 10'000;
    static constexpr std::int64_t kDefaultTotalTimeoutMs = 60'000;
    static constexpr std::size_t kDefaultMaxResponseBytes = 16 * 1024 * 1024;

    // Until the connection (TLS included) is ready to carry the request.
    std::int64_t connectTimeoutMs = kDefaultConnectTimeoutMs;
    // For the whole exchange, from the start to the last byte of the answer.
    std::int64_t totalTimeoutMs = kDefaultTotalTimeoutMs;
    std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
    // A PEM bundle trusted in place of the system's certificate authorities; empty for the
    // system's. Certificates and host names are verified either way.
    std::string caFile;
    // The address to connect to for a host and port, in place of the resolver's answer, asked
    // again on each hop (a resolver of tests); empty, or an empty answer, for the resolver's.
    std::function<std::string(const std::string& host, int port)> resolve;
};

}  // namespace platform::http
