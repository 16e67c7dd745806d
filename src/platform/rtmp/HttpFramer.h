#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::rtmp {

// Cuts HTTP/1.1 messages with a Content-Length body out of a byte stream, for the tunnel of
// rtmpt. Heads and bodies are capped; anything else (chunked bodies, a missing length on a
// request) is a fault.
class HttpFramer {
public:
    struct Message {
        // "POST /send/42/3 HTTP/1.1" or "HTTP/1.1 200 OK".
        std::string startLine;
        std::vector<std::uint8_t> body;
        [[nodiscard]] std::string requestPath() const;
        [[nodiscard]] int status() const;
    };
    static constexpr std::size_t kMaxHead = 16 * 1024;

    explicit HttpFramer(std::size_t maxBody) : _maxBody(maxBody) {}
    void feed(const std::uint8_t* data, std::size_t size) { _buffer.insert(_buffer.end(), data, data + size); }
    // The next whole message, if there is one; a fault leaves `failed` set.
    std::optional<Message> next();
    [[nodiscard]] bool failed() const { return !_error.empty(); }
    [[nodiscard]] const std::string& error() const { return _error; }

private:
    std::size_t _maxBody;
    std::vector<std::uint8_t> _buffer;
    std::string _error;
};

}  // namespace platform::rtmp
