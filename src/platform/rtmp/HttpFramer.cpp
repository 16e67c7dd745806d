#include "platform/rtmp/HttpFramer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace platform::rtmp {

std::string HttpFramer::Message::requestPath() const {
    const auto a = startLine.find(' ');
    const auto b = startLine.find(' ', a + 1);
    if (a == std::string::npos || b == std::string::npos) return {};
    return startLine.substr(a + 1, b - a - 1);
}

int HttpFramer::Message::status() const {
    const auto a = startLine.find(' ');
    if (a == std::string::npos) return 0;
    int code = 0;
    std::from_chars(startLine.data() + a + 1, startLine.data() + startLine.size(), code);
    return code;
}

std::optional<HttpFramer::Message> HttpFramer::next() {
    if (failed()) return std::nullopt;
    static constexpr char kEnd[] = "\r\n\r\n";
    auto end = std::search(_buffer.begin(), _buffer.end(), kEnd, kEnd + 4);
    if (end == _buffer.end()) {
        if (_buffer.size() > kMaxHead) _error = "HTTP head too long";
        return std::nullopt;
    }
    const std::string head(_buffer.begin(), end);
    if (head.size() > kMaxHead) {
        _error = "HTTP head too long";
        return std::nullopt;
    }
    Message m;
    std::size_t length = 0;
    std::size_t at = 0;
    bool first = true;
    while (at <= head.size()) {
        std::size_t eol = head.find("\r\n", at);
        if (eol == std::string::npos) eol = head.size();
        std::string line = head.substr(at, eol - at);
        at = eol + 2;
        if (first) {
            m.startLine = line;
            first = false;
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        if (name == "content-length") {
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (ec != std::errc()) {
                _error = "bad Content-Length";
                return std::nullopt;
            }
        } else if (name == "transfer-encoding") {
            _error = "chunked bodies are not taken";
            return std::nullopt;
        }
    }
    if (length > _maxBody) {
        _error = "HTTP body over the size limit";
        return std::nullopt;
    }
    const std::size_t headSize = static_cast<std::size_t>(end - _buffer.begin()) + 4;
    if (_buffer.size() < headSize + length) return std::nullopt;
    m.body.assign(_buffer.begin() + static_cast<std::ptrdiff_t>(headSize),
                  _buffer.begin() + static_cast<std::ptrdiff_t>(headSize + length));
    _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(headSize + length));
    return m;
}

}  // namespace platform::rtmp
