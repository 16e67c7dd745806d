#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/media/Microphone.h"

namespace platform::media {

// An FLV tag body made by an encoder (the codec byte first) with its timestamp in milliseconds.
struct EncodedTag {
    std::uint32_t timestamp = 0;
    std::vector<std::uint8_t> body;
    bool keyFrame = false;
};

// The fields of FLV's audio and video tag headers that the codecs need.
namespace flv {

// Sound formats and video codec ids.
enum : int { kMP3 = 2, kNellymoser16k = 4, kNellymoser8k = 5, kNellymoser = 6, kPCMU = 8, kAAC = 10, kSpeex = 11, kMP3_8k = 14 };
enum : int { kSorenson = 2, kScreenVideo = 3, kAVC = 7, kScreenVideo2 = 6 };

// The audio header byte of a mono 16-bit stream of `codec` at `sampleRate`.
[[nodiscard]] std::uint8_t audioHeader(SoundCodec codec, int sampleRate);

// What an audio header byte says: the format, the sample rate it implies (AAC's comes from its
// configuration) and the channel count.
struct AudioInfo {
    int format = 0;
    int sampleRate = 0;
    int channels = 1;
};
[[nodiscard]] AudioInfo readAudioHeader(std::uint8_t header);

// H.264 in FLV: Annex B units (start codes) from the encoder become the AVC configuration record
// and length-prefixed units.
struct AnnexB {
    std::vector<std::vector<std::uint8_t>> sps, pps, units;  // units: neither SPS, PPS nor delimiters
};
[[nodiscard]] AnnexB splitAnnexB(const std::uint8_t* data, std::size_t size);
// The AVCDecoderConfigurationRecord of one SPS and one PPS; none when the SPS is too short.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> avcConfiguration(const std::vector<std::uint8_t>& sps,
                                                                        const std::vector<std::uint8_t>& pps);

}  // namespace flv
}  // namespace platform::media
