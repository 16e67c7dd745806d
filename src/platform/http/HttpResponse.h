#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform::http {

enum class HttpFailure {
    None,
    Invalid,    // the request cannot be sent as given: a bad address, protocol or header
    Transport,  // no connection, a reset, a protocol error
    Timeout,    // the connect or total time-out ran out
    Security,   // a certificate or host name that failed verification, or a refused redirect
    TooLarge,   // the answer grew beyond the size cap
};

[[nodiscard]] std::string_view toString(HttpFailure failure);

// How an exchange ended. Any answer that arrived whole is a success at this level, whatever
// its status code; callers decide what a 404 or a 500 means to them.
struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    std::string error;  // what went wrong, for a failure
    int status = 0;     // the HTTP status code; 0 when no answer came
    std::string contentType;
    std::string body;   // the answer's bytes

    [[nodiscard]] bool ok() const { return failure == HttpFailure::None; }
    [[nodiscard]] std::string_view text() const { return body; }
    [[nodiscard]] std::span<const std::byte> bytes() const {
        return {reinterpret_cast<const std::byte*>(body.data()), body.size()};
    }
};

}  // namespace platform::http
