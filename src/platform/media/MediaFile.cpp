/*
 * Demuxes an in-memory MP4 or MP3 with libavformat and rewraps each packet as an FLV tag body. The
 * library reads through read() and seekBytes(), which move a cursor over the shared bytes. open()
 * picks at most one video and one audio track and queues their decoder configurations; next()
 * hands those out before the packets, and seek() makes them due again. Every failure in open()
 * goes through close(), which copes with a half-built state.
 */
#include "platform/media/MediaFile.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include "platform/media/FlvTags.h"
#include "platform/media/MediaLog.h"

namespace platform::media {

namespace {

// The demuxers that may read a file: MP4 (and its QuickTime family) and MP3.
constexpr const char* kFormats = "mov,mp4,m4a,3gp,3g2,mj2,mp3";
constexpr int kIoBufferSize = 64 * 1024;

// Nested opens (a reference to another file or address inside the file) are refused.
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// Missing and negative times become 0, as the result is unsigned. 9000 in a base of 1/90000 gives
// 100.
std::uint32_t toMs(std::int64_t t, AVRational base) {
    if (t == AV_NOPTS_VALUE || t < 0) return 0;
    return static_cast<std::uint32_t>(av_rescale_q(t, base, AVRational{1, 1000}));
}

}  // namespace

// One packet serves the object's whole life; next() unreferences it after each read.
MediaFile::MediaFile() : _packet(av_packet_alloc()) { quietCodecs(); }

MediaFile::~MediaFile() {
    close();
    av_packet_free(&_packet);
}

// Leaves _error alone, because open() sets it before calling this on failure.
void MediaFile::close() {
    // The format context goes first, while its I/O context and bytes still exist. With custom I/O
    // it does not free _io, so that is done below.
    if (_format) avformat_close_input(&_format);
    if (_io) {
        // Freed through the context, since libavformat may have replaced the buffer allocated in
        // open().
        av_freep(&_io->buffer);
        avio_context_free(&_io);
    }
    _bytes.reset();
    _pos = 0;
    _video = _audio = -1;
    _width = _height = 0;
    _duration = 0;
    _configurations.clear();
    _configurationsLeft = 0;
}

int MediaFile::read(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<MediaFile*>(opaque);
    const std::string& bytes = *self->_bytes;
    // The end must be reported as AVERROR_EOF; a return of 0 is not a valid end of file for the
    // library.
    if (self->_pos >= bytes.size()) return AVERROR_EOF;
    const std::size_t n = std::min(static_cast<std::size_t>(size), bytes.size() - self->_pos);
    std::memcpy(buffer, bytes.data() + self->_pos, n);
    self->_pos += n;
    return static_cast<int>(n);
}

std::int64_t MediaFile::seekBytes(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MediaFile*>(opaque);
    const auto size = static_cast<std::int64_t>(self->_bytes->size());
    std::int64_t to = 0;
    switch (whence & ~AVSEEK_FORCE) {
    // A query for the size, which must not move the cursor.
    case AVSEEK_SIZE: return size;
    case SEEK_SET: to = offset; break;
    case SEEK_CUR: to = static_cast<std::int64_t>(self->_pos) + offset; break;
    case SEEK_END: to = size + offset; break;
    default: return AVERROR(EINVAL);
    }
    // A position equal to the size is allowed; the next read() then reports the end.
    if (to < 0 || to > size) return AVERROR(EINVAL);
    self->_pos = static_cast<std::size_t>(to);
    return to;
}

bool MediaFile::open(std::shared_ptr<const std::string> bytes) {
    close();
    _error.clear();
    if (!bytes || bytes->empty()) {
        _error = "empty file";
        return false;
    }
    _bytes = std::move(bytes);
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    // The callbacks get this object's address, so it must not move while the file is open; copying
    // is deleted in the class.
    _io = avio_alloc_context(buffer, kIoBufferSize, 0, this, &MediaFile::read, nullptr, &MediaFile::seekBytes);
    _format = avformat_alloc_context();
    if (!_io || !_format) {
        // Without an I/O context nothing owns the buffer; with one, close() frees it.
        if (!_io) av_free(buffer);
        _error = "out of memory";
        close();
        return false;
    }
    _format->pb = _io;
    _format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The lists are duplicated because the format context frees them itself.
    _format->format_whitelist = av_strdup(kFormats);
    _format->protocol_whitelist = av_strdup("none");
    _format->io_open = &refuseOpen;
    // On failure _format is also set to null, so close() skips it and releases just the I/O
    // context and the bytes.
    if (avformat_open_input(&_format, nullptr, nullptr, nullptr) < 0) {
        // avformat_open_input frees the context on failure.
        _error = "not an MP4 or MP3 file";
        close();
        return false;
    }
    if (avformat_find_stream_info(_format, nullptr) < 0) {
        _error = "unreadable file";
        close();
        return false;
    }
    for (unsigned i = 0; i < _format->nb_streams; ++i) {
        AVStream* st = _format->streams[i];
        const AVCodecParameters* p = st->codecpar;
        // Streams start out discarded and only the chosen ones are turned back on, which spares
        // the demuxer from returning packets of other tracks.
        st->discard = AVDISCARD_ALL;
        // A first byte of 1 is the version of an AVC configuration record; it rules out start-code
        // extradata, which would not fit the tags built here. The first suitable track of each
        // kind wins.
        if (_video < 0 && p->codec_id == AV_CODEC_ID_H264 && p->extradata_size >= 7 && p->extradata[0] == 1) {
            // MP4 keeps the AVC configuration record and length-prefixed units, as FLV does.
            _video = static_cast<int>(i);
            _width = p->width;
            _height = p->height;
        } else if (_audio < 0 && (p->codec_id == AV_CODEC_ID_AAC || p->codec_id == AV_CODEC_ID_MP3)) {
            _audio = static_cast<int>(i);
            _audioCodec = p->codec_id == AV_CODEC_ID_AAC ? flv::kAAC : flv::kMP3;
            _audioRate = p->sample_rate;
            _audioChannels = p->ch_layout.nb_channels > 1 ? 2 : 1;
        } else {
            continue;
        }
        st->discard = AVDISCARD_DEFAULT;
    }
    if (_video < 0 && _audio < 0) {
        _error = "no H.264, AAC or MP3 track";
        close();
        return false;
    }
    // The library counts in microseconds here: 5200000 becomes 5.2. Otherwise the duration stays
    // 0.
    if (_format->duration != AV_NOPTS_VALUE && _format->duration > 0)
        _duration = static_cast<double>(_format->duration) / AV_TIME_BASE;
    queueConfigurations();
    return true;
}

bool MediaFile::isConfiguration(const Tag& tag) {
    // The second byte is the packet type for AVC and AAC, 0 for a configuration and 1 for media.
    // MP3 has no such byte, so the codec is checked as well.
    if (tag.body.size() < 2 || tag.body[1] != 0) return false;
    return tag.type == kAudio ? (tag.body[0] >> 4) == flv::kAAC : (tag.body[0] & 0x0F) == flv::kAVC;
}

std::uint8_t MediaFile::audioHeader() const {
    // AAC carries this fixed byte whatever the track's rate and channels; the decoder takes the
    // real ones from the configuration.
    if (_audioCodec == flv::kAAC) return 0xAF;
    // MP3: the nearest rate that FLV can name (the decoder reads the frames' own).
    const int rateIndex = _audioRate >= 44100 ? 3 : _audioRate >= 22050 ? 2 : _audioRate >= 11025 ? 1 : 0;
    // Stereo at 44100 gives 0x2F: format 2, rate index 3, 16 bits, two channels.
    return static_cast<std::uint8_t>((flv::kMP3 << 4) | (rateIndex << 2) | 2 | (_audioChannels > 1 ? 1 : 0));
}

void MediaFile::queueConfigurations() {
    _configurations.clear();
    if (_video >= 0) {
        const AVCodecParameters* p = _format->streams[_video]->codecpar;
        // 0x17 marks a key frame of AVC, the next 0 a configuration, and the last three bytes are
        // a composition offset of zero.
        Tag t{kVideo, 0, {0x17, 0, 0, 0, 0}};
        t.body.insert(t.body.end(), p->extradata, p->extradata + p->extradata_size);
        _configurations.push_back(std::move(t));
    }
    if (_audio >= 0 && _audioCodec == flv::kAAC) {
        const AVCodecParameters* p = _format->streams[_audio]->codecpar;
        Tag t{kAudio, 0, {audioHeader(), 0}};
        if (p->extradata) t.body.insert(t.body.end(), p->extradata, p->extradata + p->extradata_size);
        _configurations.push_back(std::move(t));
    }
    _configurationsLeft = _configurations.size();
}

std::optional<MediaFile::Tag> MediaFile::next() {
    if (!_format) return std::nullopt;
    if (_configurationsLeft > 0) {
        // With two queued, the counter goes from 2 to 0 and the index from 0 to 1. The tag is
        // copied, not moved, so that it can be sent again after a seek.
        Tag t = _configurations[_configurations.size() - _configurationsLeft--];
        return t;
    }
    // A read error ends the loop just as the end of the file does.
    while (av_read_frame(_format, _packet) >= 0) {
        const int index = _packet->stream_index;
        if ((index != _video && index != _audio) || _packet->size <= 0) {
            av_packet_unref(_packet);
            continue;
        }
        const AVRational base = _format->streams[index]->time_base;
        // Decoding time is preferred because tags are delivered in decoding order; presentation
        // time is the fallback.
        const std::int64_t dts = _packet->dts != AV_NOPTS_VALUE ? _packet->dts : _packet->pts;
        Tag t;
        t.timestamp = toMs(dts, base);
        if (index == _video) {
            t.type = kVideo;
            const bool key = (_packet->flags & AV_PKT_FLAG_KEY) != 0;
            std::int64_t cts = 0;
            if (_packet->pts != AV_NOPTS_VALUE && dts != AV_NOPTS_VALUE)
                cts = av_rescale_q(_packet->pts - dts, base, AVRational{1, 1000});
            // The offset from decoding to presentation must fit a signed 24-bit field. In a base
            // of 1/90000 a difference of 3600 is 40 ms, stored as 00 00 28; -40 is stored as FF FF
            // D8.
            cts = std::clamp<std::int64_t>(cts, -(1 << 23), (1 << 23) - 1);
            // The first byte is 0x17 for a key frame and 0x27 for others; the 1 marks
            // length-prefixed units.
            t.body = {static_cast<std::uint8_t>((key ? 0x10 : 0x20) | flv::kAVC), 1,
                      static_cast<std::uint8_t>((cts >> 16) & 0xFF), static_cast<std::uint8_t>((cts >> 8) & 0xFF),
                      static_cast<std::uint8_t>(cts & 0xFF)};
        } else {
            t.type = kAudio;
            t.body = {audioHeader()};
            if (_audioCodec == flv::kAAC) t.body.push_back(1);
        }
        // The data has to be copied before the unref below, which may release it.
        t.body.insert(t.body.end(), _packet->data, _packet->data + _packet->size);
        av_packet_unref(_packet);
        return t;
    }
    return std::nullopt;
}

bool MediaFile::seek(double seconds) {
    if (!_format) return false;
    const auto target = static_cast<std::int64_t>(std::max(0.0, seconds) * AV_TIME_BASE);
    // The upper limit equals the target, so the search does not land after it; the older call is
    // tried if this one fails.
    if (avformat_seek_file(_format, -1, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(_format, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Reached only after a successful seek, so a failed one does not repeat the configurations.
    _configurationsLeft = _configurations.size();
    return true;
}

}  // namespace platform::media
