/*
 * Packs and reads the one-byte FLV audio header, and turns an H.264 encoder's start-code stream
 * into the parts FLV needs. In the header byte, the format fills the upper four bits, followed by
 * two rate bits, a 16-bit flag and a stereo flag. splitAnnexB() sorts units by type, and its
 * parameter sets are what avcConfiguration() takes.
 */
#include "platform/media/FlvTags.h"

namespace platform::media::flv {

std::uint8_t audioHeader(SoundCodec codec, int sampleRate) {
    constexpr std::uint8_t k16Bit = 0x02;
    switch (codec) {
    case SoundCodec::Speex:
        // Gives 0xB6. The rate bits cannot express 16 kHz, so readAudioHeader() ignores them for
        // this format.
        return static_cast<std::uint8_t>(kSpeex << 4 | 1 << 2 | k16Bit);
    case SoundCodec::PCMU:
        return static_cast<std::uint8_t>(kPCMU << 4 | k16Bit);
    case SoundCodec::Nellymoser:
        break;
    }
    // 8 and 16 kHz have format codes of their own; 16000 gives 0x42 with the rate bits left at 0.
    if (sampleRate == 8000) return static_cast<std::uint8_t>(kNellymoser8k << 4 | k16Bit);
    if (sampleRate == 16000) return static_cast<std::uint8_t>(kNellymoser16k << 4 | k16Bit);
    // Rounds down to a rate the two bits can name: 22050 gives index 2 and the byte 0x6A.
    const int rateBits = sampleRate >= 44100 ? 3 : sampleRate >= 22050 ? 2 : sampleRate >= 11025 ? 1 : 0;
    return static_cast<std::uint8_t>(kNellymoser << 4 | rateBits << 2 | k16Bit);
}

AudioInfo readAudioHeader(std::uint8_t header) {
    AudioInfo info;
    info.format = header >> 4;
    info.channels = (header & 1) ? 2 : 1;
    static constexpr int kRates[] = {5512, 11025, 22050, 44100};
    info.sampleRate = kRates[(header >> 2) & 3];
    switch (info.format) {
    case kNellymoser16k:
    case kSpeex:
        info.sampleRate = 16000;
        info.channels = 1;
        break;
    case kNellymoser8k:
    case kMP3_8k:
    case kPCMU:
        info.sampleRate = 8000;
        if (info.format != kMP3_8k) info.channels = 1;
        break;
    default:
        break;
    }
    return info;
}

AnnexB splitAnnexB(const std::uint8_t* data, std::size_t size) {
    AnnexB out;
    // Positions just after each start code (00 00 01, or 00 00 00 01).
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 2 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            starts.push_back(i + 3);
            // Together with the loop's own step, this moves past the whole start code.
            i += 2;
        }
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
        // In 00 00 00 01 67 AA 00 00 00 01 68 BB the units start at 4 and 10. The first end is 10
        // - 3 = 7, and trimming the zero at 6 leaves 67 AA. The last unit runs to the end of the
        // data untrimmed.
        std::size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : size;
        // A four-byte start code leaves its leading zero on the unit before.
        while (end > starts[k] && data[end - 1] == 0 && k + 1 < starts.size()) --end;
        // Adjacent start codes leave an empty unit, which has no first byte to read the type from.
        if (end <= starts[k]) continue;
        std::vector<std::uint8_t> unit(data + starts[k], data + end);
        // The low five bits are the type: 0x67 is 7 (SPS), 0x68 is 8 (PPS).
        const int type = unit[0] & 0x1F;
        if (type == 7) out.sps.push_back(std::move(unit));
        else if (type == 8) out.pps.push_back(std::move(unit));
        else if (type != 9) out.units.push_back(std::move(unit));
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> avcConfiguration(const std::vector<std::uint8_t>& sps,
                                                          const std::vector<std::uint8_t>& pps) {
    if (sps.size() < 4 || pps.empty() || sps.size() > 0xFFFF || pps.size() > 0xFFFF) return std::nullopt;
    // Profile, compatibility and level are copied from the SPS, hence its minimum of four bytes.
    // 0xFF announces four-byte unit lengths, which the units sent with this record must use; 0xE1
    // announces one SPS.
    std::vector<std::uint8_t> out{1, sps[1], sps[2], sps[3], 0xFF, 0xE1};
    // Lengths are big-endian: 300 is written as 01 2C.
    out.push_back(static_cast<std::uint8_t>(sps.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(sps.size()));
    out.insert(out.end(), sps.begin(), sps.end());
    out.push_back(1);
    out.push_back(static_cast<std::uint8_t>(pps.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(pps.size()));
    out.insert(out.end(), pps.begin(), pps.end());
    return out;
}

}  // namespace platform::media::flv
