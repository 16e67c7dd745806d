#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace platform::media {

// Turns FLV audio tag bodies into mono samples at `outputRate`: Nellymoser, Speex, PCMU, MP3 and
// AAC (its configuration first). A stream that fails is reported once through error().
class AudioDecoder {
public:
    explicit AudioDecoder(int outputRate);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Appends the samples of one tag to `out`.
    void decode(const std::uint8_t* body, std::size_t size, std::vector<std::int16_t>& out);
    [[nodiscard]] bool failed() const { return !_error.empty(); }
    [[nodiscard]] const std::string& error() const { return _error; }
    [[nodiscard]] int format() const { return _format; }

private:
    bool open(int format, int sampleRate, int channels, const std::uint8_t* extra, std::size_t extraSize);
    void fail(std::string why);

    int _outputRate;
    AVCodecContext* _context = nullptr;
    AVPacket* _packet = nullptr;
    AVFrame* _frame = nullptr;
    SwrContext* _resampler = nullptr;
    int _format = -1;
    int _header = -1;
    std::string _error;
};

}  // namespace platform::media
