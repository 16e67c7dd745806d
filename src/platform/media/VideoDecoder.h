#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/MediaFrames.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace platform::media {

// Turns FLV video tag bodies into pictures: H.264 (its configuration record, then length-prefixed
// units), Sorenson, screen video 1 and 2. Pictures over the bitmap limits are refused before they
// are decoded; a stream that fails is reported once through error() and gives no picture after.
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // The picture of one tag, or none (a header, a frame still buffered, a failure).
    [[nodiscard]] VideoFramePtr decode(const std::uint8_t* body, std::size_t size);
    [[nodiscard]] bool failed() const { return !_error.empty(); }
    [[nodiscard]] const std::string& error() const { return _error; }
    // The codec id of the last tag (FLV's numbering), 0 before one.
    [[nodiscard]] int codecId() const { return _codecId; }

private:
    bool open(int codecId, const std::uint8_t* extra, std::size_t extraSize);
    void fail(std::string why);

    AVCodecContext* _context = nullptr;
    AVPacket* _packet = nullptr;
    AVFrame* _picture = nullptr;
    SwsContext* _scaler = nullptr;
    int _codecId = 0;
    std::string _error;
};

}  // namespace platform::media
