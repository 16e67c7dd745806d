#pragma once

#include <asio/ip/tcp.hpp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/rtmp/Bytes.h"
#include "platform/rtmp/Message.h"
#include "platform/rtmp/Stream.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"
#include "support/Process.h"

namespace kel::test::rtmp {

using kel::test::Process;

inline std::uint16_t freePort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();
}

inline bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Waits until something accepts connections on the loopback port.
inline bool waitListening(std::uint16_t port, std::int64_t ms = 10000) {
    auto& rt = platform::runtime::Runtime::get();
    const std::int64_t until = rt.now() + ms;
    while (rt.now() < until) {
        asio::io_context io;
        asio::ip::tcp::socket s(io);
        asio::error_code ec;
        s.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) return true;
        rt.runFor(50);
    }
    return false;
}

// Waits until a socket listens on the loopback port, without connecting to it (for peers that
// take a single connection).
inline bool waitListeningQuietly(std::uint16_t port, std::int64_t ms = 10000) {
    auto& rt = platform::runtime::Runtime::get();
    const std::int64_t until = rt.now() + ms;
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X 00000000:0000 0A", port);
    while (rt.now() < until) {
        std::ifstream tcp("/proc/net/tcp");
        std::string line;
        while (std::getline(tcp, line))
            if (line.find(wanted) != std::string::npos) return true;
        rt.runFor(50);
    }
    return false;
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tags of an FLV file: type, timestamp and body.
struct FlvTag {
    std::uint8_t type;
    std::uint32_t timestamp;
    std::vector<std::uint8_t> body;
};
inline std::vector<FlvTag> readFlv(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), {});
    std::vector<FlvTag> tags;
    if (d.size() < 13) return tags;
    std::size_t at = platform::rtmp::bytes::be32(&d[5]) + 4;
    while (at + 11 <= d.size()) {
        const std::uint32_t size = platform::rtmp::bytes::be24(&d[at + 1]);
        if (at + 11 + size > d.size()) break;
        const std::uint32_t ts = platform::rtmp::bytes::be24(&d[at + 4]) | (std::uint32_t(d[at + 7]) << 24);
        tags.push_back({d[at], ts, std::vector<std::uint8_t>(d.begin() + at + 11, d.begin() + at + 11 + size)});
        at += 11 + size + 4;
    }
    return tags;
}

// Publishes the tags of an FLV file on a stream, metadata included.
inline void publishTags(platform::rtmp::Stream& stream, const std::vector<FlvTag>& tags, std::uint32_t offset = 0) {
    for (const auto& t : tags) {
        if (t.type == 8) stream.sendAudio(t.timestamp + offset, t.body);
        if (t.type == 9) stream.sendVideo(t.timestamp + offset, t.body);
        if (t.type == 18) {
            platform::rtmp::Message m{18, 1, 0, t.body, 5};
            auto values = platform::rtmp::dataValues(m);
            if (!values) continue;
            values->insert(values->begin(), platform::Value("@setDataFrame"));
            stream.sendData(*values, t.timestamp + offset);
        }
    }
}

// One second of H.264 (15 frames) and AAC, made by ffmpeg.
inline std::filesystem::path sampleFlv(const std::filesystem::path& dir) {
    const auto out = dir / "sample.flv";
    const std::string cmd = "ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=15 -f lavfi -i sine -t 1 "
                            "-c:v libx264 -preset veryfast -g 15 -pix_fmt yuv420p -c:a aac -f flv -y " +
                            out.string() + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? out : std::filesystem::path();
}

// ffprobe's codec names and frame counts of every audio and video stream, "h264:15 aac:45".
inline std::string probe(const std::string& input, const std::filesystem::path& dir) {
    const auto out = dir / "probe.txt";
    const std::string cmd = "timeout 30 ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames "
                            "-of csv=p=0 " + input + " >" + out.string() + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return "ffprobe failed";
    std::string text = slurp(out), result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.rfind("unknown", 0) == 0) continue;
        for (auto& c : line)
            if (c == ',') c = ':';
        result += (result.empty() ? "" : " ") + line;
    }
    return result;
}

// nginx with its RTMP module, from a prefix of its own: "live" relays, "rec" records into a
// folder that "vod" plays back, and "hook" asks an HTTP hook that refuses every play.
class Nginx {
public:
    explicit Nginx(const std::filesystem::path& dir) : _dir(dir), port(freePort()), _hookPort(freePort()) {
        // nginx's worker runs as another user: it must reach the recordings.
        ::chmod(dir.c_str(), 0755);
        std::filesystem::create_directories(dir / "conf");
        std::filesystem::create_directories(dir / "logs");
        std::filesystem::create_directories(dir / "rec");
        std::filesystem::create_directories(dir / "tmp");
        ::chmod((dir / "rec").c_str(), 0777);
        ::chmod((dir / "tmp").c_str(), 0777);
        const std::string d = dir.string();
        std::ofstream conf(dir / "conf/nginx.conf");
        conf << "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n"
             << "worker_processes 1;\npid " << d << "/nginx.pid;\nerror_log " << d << "/logs/error.log info;\n"
             << "events {}\n"
             << "rtmp { server { listen 127.0.0.1:" << port << "; chunk_size 4096;\n"
             << "  application live { live on; }\n"
             << "  application rec { live on; record all; record_path " << d << "/rec; record_unique off; }\n"
             << "  application vod { play " << d << "/rec; }\n"
             << "  application hook { live on; on_play http://127.0.0.1:" << _hookPort << "/refuse; }\n"
             << "} }\n"
             << "http { access_log off; client_body_temp_path " << d << "/tmp; proxy_temp_path " << d << "/tmp;\n"
             << "  fastcgi_temp_path " << d << "/tmp; uwsgi_temp_path " << d << "/tmp; scgi_temp_path " << d << "/tmp;\n"
             << "  server { listen 127.0.0.1:" << _hookPort << "; location /refuse { return 403; } } }\n";
        conf.close();
        _process = std::make_unique<Process>(
            std::vector<std::string>{"nginx", "-p", d, "-c", "conf/nginx.conf", "-g", "daemon off;"},
            (dir / "logs/stdout.log").string());
        ready = _process->started() && waitListening(port);
    }
    [[nodiscard]] std::string uri(const std::string& app) const {
        return "rtmp://127.0.0.1:" + std::to_string(port) + "/" + app;
    }
    std::filesystem::path _dir;
    std::uint16_t port;
    bool ready = false;

private:
    std::uint16_t _hookPort;
    std::unique_ptr<Process> _process;
};

}  // namespace kel::test::rtmp
