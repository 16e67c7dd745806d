#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http/LoopbackServer.h"
#include "support/Pictures.h"

namespace kel::test {

// A session server's document pages on loopback: each page a picture of the size that the file's
// name asks ("deck-800x600.ppt"; 80 × 60 without one) or that `picture` gives, or what a test sets
// for a path. Requests whose path holds "stall" wait until released. Every request is journaled
// as it arrived.
class PageServer {
public:
    struct Seen {
        std::string method, target, body, token, sID, referer;
        bool hasToken = false;
    };
    using Picture = std::function<std::string(const httplib::Request&)>;

    explicit PageServer(Picture picture = {}) : _picture(std::move(picture)) {
        _server->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(_mutex);
            _seen.push_back({req.method, req.target, req.body, req.get_header_value("token"),
                             req.get_header_value("sID"), req.get_header_value("Referer"), req.has_header("token")});
            if (req.path.find("stall") != std::string::npos) _wake.wait(lock, [this] { return _released; });
            if (auto it = _answers.find(req.path); it != _answers.end()) {
                res.status = it->second.first;
                res.set_content(it->second.second, "application/octet-stream");
                return;
            }
            if (_picture) {
                res.set_content(_picture(req), "image/png");
                return;
            }
            int w = 80, h = 60;
            if (auto dash = req.path.rfind('-'); dash != std::string::npos)
                (void)std::sscanf(req.path.c_str() + dash + 1, "%dx%d", &w, &h);
            res.set_content(pictureText(w, h, 0x336699), "image/png");
        });
        _server.start();
    }
    ~PageServer() {
        release();
        _server.stop();
    }

    void answer(const std::string& path, int status, std::string body) {
        std::lock_guard lock(_mutex);
        _answers[path] = {status, std::move(body)};
    }
    void release() {
        std::lock_guard lock(_mutex);
        _released = true;
        _wake.notify_all();
    }
    [[nodiscard]] std::vector<Seen> seen() {
        std::lock_guard lock(_mutex);
        return _seen;
    }
    [[nodiscard]] std::size_t hits(const std::string& target) {
        std::size_t n = 0;
        for (const Seen& s : seen()) n += s.target == target;
        return n;
    }
    [[nodiscard]] std::string origin() const { return _server.url(); }
    [[nodiscard]] std::string application() const { return origin() + "/application/"; }
    [[nodiscard]] std::string url(const std::string& file, int page) const {
        return application() + file + "?p=" + std::to_string(page);
    }

private:
    Picture _picture;
    LoopbackServer _server;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Seen> _seen;
    std::map<std::string, std::pair<int, std::string>> _answers;
    bool _released = false;
};

// A GIF of one pixel that decodes, padded with a comment to `length` bytes (35 at least).
inline std::string tinyPicture(std::size_t length) {
    const std::string head("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00", 19);
    const std::string image("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    std::string out = head;
    if (length >= 35 + 4) {
        const std::size_t n = length - 35 - 4;
        out += std::string("\x21\xfe", 2) + char(n) + std::string(n, 'k') + std::string(1, '\0');
    }
    return out + image + ";";
}

}  // namespace kel::test
