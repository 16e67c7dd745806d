#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

namespace platform::media {

// A media file held in memory, read as the FLV tag bodies that the stream decoders take: H.264
// and AAC from MP4, MP3 from MP3 files. Only those two containers are opened, and only from the
// bytes given: the reader never opens a file, an address or a reference named inside the file.
class MediaFile {
public:
    // FLV's tag types.
    static constexpr std::uint8_t kAudio = 8;
    static constexpr std::uint8_t kVideo = 9;

    struct Tag {
        std::uint8_t type = 0;
        // Milliseconds from the start of the file.
        std::uint32_t timestamp = 0;
        std::vector<std::uint8_t> body;
    };

    // Whether the tag is a codec configuration (AVC's record, AAC's specific config), which
    // every decoder needs before the media.
    [[nodiscard]] static bool isConfiguration(const Tag& tag);

    MediaFile();
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // False with error() when the bytes are not an MP4 or MP3 file with a track of those codecs.
    [[nodiscard]] bool open(std::shared_ptr<const std::string> bytes);
    [[nodiscard]] const std::string& error() const { return _error; }
    // Seconds; 0 while unknown.
    [[nodiscard]] double duration() const { return _duration; }
    [[nodiscard]] bool hasVideo() const { return _video >= 0; }
    [[nodiscard]] bool hasAudio() const { return _audio >= 0; }
    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }

    // The next tag in decoding order, the codec configurations first; none at the end of the
    // file (or where it cannot be read further).
    [[nodiscard]] std::optional<Tag> next();
    // Back to the key frame at or before `seconds`; the configurations come first again.
    bool seek(double seconds);

private:
    static int read(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence);
    void close();
    void queueConfigurations();
    std::uint8_t audioHeader() const;

    std::shared_ptr<const std::string> _bytes;
    std::size_t _pos = 0;
    AVFormatContext* _format = nullptr;
    AVIOContext* _io = nullptr;
    AVPacket* _packet = nullptr;
    int _video = -1;
    int _audio = -1;
    int _audioCodec = 0;
    int _audioRate = 0;
    int _audioChannels = 1;
    int _width = 0;
    int _height = 0;
    double _duration = 0;
    std::vector<Tag> _configurations;
    std::size_t _configurationsLeft = 0;
    std::string _error;
};

}  // namespace platform::media
