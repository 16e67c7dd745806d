/*
 * Sends synthetic pictures and tones through the encoders and hands the resulting tag bodies
 * straight to a decoder, with no container or network between them. Tag header bytes and the
 * splitting of H.264 units are checked separately against fixed bytes. A decoder keeps its state
 * from one tag to the next, so the tags have to reach it in the order the encoder gave them. Since
 * the codecs are lossy, decoded colours and loudness are compared with margins, while sizes,
 * headers and error states are compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/media/AudioDecoder.h"
#include "platform/media/AudioEncoder.h"
#include "platform/media/FlvTags.h"
#include "platform/media/TestPattern.h"
#include "platform/media/VideoDecoder.h"
#include "platform/media/VideoEncoder.h"

using namespace platform::media;

namespace {

VideoFrame pattern(int width, int height, std::uint64_t number) {
    VideoFrame f;
    f.width = width;
    f.height = height;
    drawTestPattern(f, number);
    return f;
}

AudioFrame tone(int rate, int ms, double hz = 440) {
    AudioFrame f;
    f.rate = rate;
    f.samples.resize(static_cast<std::size_t>(rate * ms / 1000));
    for (std::size_t i = 0; i < f.samples.size(); ++i)
        f.samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return f;
}

// Skips the first `from` samples, and gives 0 when none are left, which avoids dividing by zero. A
// full sine of peak 8000 comes to about 5657.
double rms(const std::vector<std::int16_t>& s, std::size_t from = 0) {
    double sum = 0;
    for (std::size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
    return s.size() > from ? std::sqrt(sum / double(s.size() - from)) : 0;
}

// Rows are taken as packed, four bytes a pixel with no padding, so the index is y * width + x. The
// caller keeps x and y inside the picture.
std::uint32_t pixel(const VideoFrame& f, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(f.pixels.data())[static_cast<std::size_t>(y) * f.width + x];
}

// Distance of two 0xAARRGGBB colours, the largest of the channel differences.
int distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    // Shift 24 is left out, so alpha does not count. For 0xFF102030 and 0xFF122A30 the differences
    // are 0, 10 and 2, which gives 10.
    for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

}  // namespace

TEST(FlvTags, theAudioHeaderByteFollowsTheCodecAndRate) {
    struct Case {
        SoundCodec codec;
        int rate;
        std::uint8_t header;
        int readRate;
    };
    // The top four bits are the format and the next two the rate: 0x6E is format 6 with rate bits
    // 3. Formats 4, 5 and 8 carry rate bits 0 just as 5512 Hz does, and Speex at 16000 carries 1
    // as 11025 Hz does, so the reader has to take the format into account to get these rates back.
    const Case cases[] = {
        {SoundCodec::Nellymoser, 5512, 0x62, 5512},   {SoundCodec::Nellymoser, 8000, 0x52, 8000},
        {SoundCodec::Nellymoser, 11025, 0x66, 11025}, {SoundCodec::Nellymoser, 16000, 0x42, 16000},
        {SoundCodec::Nellymoser, 22050, 0x6A, 22050}, {SoundCodec::Nellymoser, 44100, 0x6E, 44100},
        {SoundCodec::Speex, 16000, 0xB6, 16000},      {SoundCodec::PCMU, 8000, 0x82, 8000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(flv::audioHeader(c.codec, c.rate), c.header) << c.rate;
        const auto info = flv::readAudioHeader(c.header);
        EXPECT_EQ(info.sampleRate, c.readRate) << c.rate;
        EXPECT_EQ(info.channels, 1);
    }
}

TEST(FlvTags, annexBUnitsAreSplitAtThreeAndFourByteStartCodes) {
    // The low five bits of a unit's first byte give its type: 0x67 is 7 (SPS), 0x68 is 8 (PPS),
    // 0x09 is 9 (delimiter) and 0x65 is 5 (key picture). The zero ahead of a three-byte start code
    // belongs to the start code, so the PPS must end at 0xCE.
    const std::vector<std::uint8_t> data{0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x0D, 0xAA, 0, 0, 1, 0x68, 0xCE,
                                         0, 0, 0, 1, 0x09, 0xF0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00, 0x10};
    const auto units = flv::splitAnnexB(data.data(), data.size());
    ASSERT_EQ(units.sps.size(), 1u);
    EXPECT_EQ(units.sps[0], (std::vector<std::uint8_t>{0x67, 0x42, 0xC0, 0x0D, 0xAA}));
    ASSERT_EQ(units.pps.size(), 1u);
    EXPECT_EQ(units.pps[0], (std::vector<std::uint8_t>{0x68, 0xCE}));
    // The access unit delimiter is dropped; the last unit keeps its bytes to the end.
    ASSERT_EQ(units.units.size(), 1u);
    EXPECT_EQ(units.units[0], (std::vector<std::uint8_t>{0x65, 0x88, 0x84, 0x00, 0x10}));
    const auto record = flv::avcConfiguration(units.sps[0], units.pps[0]);
    ASSERT_TRUE(record);
    // After the version byte come SPS bytes 1 to 3, then 0xFF for four-byte unit lengths, 0xE1 for
    // one SPS, and the SPS length, 5, in two bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(record->begin(), record->begin() + 8),
              (std::vector<std::uint8_t>{1, 0x42, 0xC0, 0x0D, 0xFF, 0xE1, 0, 5}));
    // Two bytes are too short to hold the three that the record copies from the SPS, so no record
    // is made.
    EXPECT_FALSE(flv::avcConfiguration({0x67, 0x42}, units.pps[0]));
}

// Each codec's tags decode back to pictures of the size sent, showing the moving square where it was.
TEST(VideoCodecs, encodedPicturesDecodeBackAtTheirSize) {
    for (VideoCodec codec : {VideoCodec::H264, VideoCodec::Sorenson}) {
        VideoEncoderSettings s;
        s.codec = codec;
        s.width = 320;
        s.height = 240;
        s.bandwidth = 51200;
        s.keyFrameInterval = 15;
        std::string why;
        auto encoder = VideoEncoder::create(s, &why);
        ASSERT_TRUE(encoder) << why;
        VideoDecoder decoder;
        std::vector<EncodedTag> tags;
        VideoFramePtr last;
        VideoFrame sent;
        // Twenty pictures run past the key frame interval of 15. Stamps 66 ms apart match about 15
        // pictures a second.
        for (int i = 0; i < 20; ++i) {
            sent = pattern(320, 240, static_cast<std::uint64_t>(i));
            for (auto& t : encoder->encode(sent, static_cast<std::uint32_t>(i * 66))) {
                // A tag may give no picture, as a configuration record does, so `last` keeps the
                // newest one that came out. Decoding comes before the move, which takes the body
                // away.
                if (auto f = decoder.decode(t.body.data(), t.body.size())) last = f;
                tags.push_back(std::move(t));
            }
        }
        ASSERT_FALSE(tags.empty());
        EXPECT_FALSE(decoder.failed()) << decoder.error();
        if (codec == VideoCodec::H264) {
            // The configuration record first, then a key frame of units.
            EXPECT_EQ(tags[0].body[0], 0x17);
            EXPECT_EQ(tags[0].body[1], 0);
            EXPECT_EQ(tags[1].body[0], 0x17);
            EXPECT_EQ(tags[1].body[1], 1);
            EXPECT_EQ(decoder.codecId(), flv::kAVC);
        } else {
            // The high four bits tell a key frame (1) from an inter frame (2), and the low four
            // name the codec, 2 here and 7 for H.264.
            EXPECT_EQ(tags[0].body[0], 0x12);
            EXPECT_EQ(tags[1].body[0], 0x22);
        }
        ASSERT_TRUE(last);
        EXPECT_EQ(last->width, 320);
        EXPECT_EQ(last->height, 240);
        // Zero latency: the last picture out is the last one in. A bar's colour far from the square.
        EXPECT_LT(distance(pixel(*last, 100, 120), pixel(sent, 100, 120)), 40);
    }
}

TEST(VideoCodecs, picturesOverTheBitmapLimitsAreRefused) {
    VideoEncoderSettings s;
    // 8208 × 16 is 131,328 pixels, fewer than 640 × 480 has, so it is the long side that breaks
    // the limit. The encoder accepts the size; the decoder is the one to refuse it.
    s.width = 8208;
    s.height = 16;
    auto encoder = VideoEncoder::create(s);
    ASSERT_TRUE(encoder);
    VideoDecoder decoder;
    const auto tags = encoder->encode(pattern(8208, 16, 0), 0);
    ASSERT_FALSE(tags.empty());
    EXPECT_FALSE(decoder.decode(tags[0].body.data(), tags[0].body.size()));
    EXPECT_TRUE(decoder.failed());
    EXPECT_NE(decoder.error().find("over the bitmap limits"), std::string::npos) << decoder.error();
}

// A stream that fails to decode gives no picture, and nothing more once it has failed.
TEST(VideoCodecs, anUndecodableStreamStaysBlank) {
    VideoDecoder decoder;
    const std::vector<std::uint8_t> vp6{0x14, 1, 2, 3, 4};
    EXPECT_FALSE(decoder.decode(vp6.data(), vp6.size()));
    EXPECT_TRUE(decoder.failed());
    // This goes to the decoder that the codec 4 tag above has already failed, so it shows that a
    // tag marked as Sorenson does not revive it.
    const std::vector<std::uint8_t> garbage{0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(decoder.decode(garbage.data(), garbage.size()));
    // Units before any configuration record are skipped, not failed.
    VideoDecoder avc;
    // A well-formed key frame tag: packet type 1, three bytes of time offset, a four-byte length
    // of 2, then the unit itself.
    const std::vector<std::uint8_t> units{0x17, 1, 0, 0, 0, 0, 0, 0, 2, 0x65, 0x88};
    EXPECT_FALSE(avc.decode(units.data(), units.size()));
    EXPECT_FALSE(avc.failed());
}

TEST(AudioCodecs, everyPublishedCodecDecodesBackToSound) {
    struct Case {
        SoundCodec codec;
        int rate;
    };
    // Speex and PCMU are given rate 0, and creating their encoders must still succeed.
    const Case cases[] = {{SoundCodec::Nellymoser, 5512},  {SoundCodec::Nellymoser, 8000},
                          {SoundCodec::Nellymoser, 11025}, {SoundCodec::Nellymoser, 22050},
                          {SoundCodec::Nellymoser, 44100}, {SoundCodec::Speex, 0},
                          {SoundCodec::PCMU, 0}};
    for (const auto& c : cases) {
        AudioEncoderSettings s;
        s.codec = c.codec;
        s.sampleRate = c.rate;
        s.quality = 6;
        s.vad = true;
        std::string why;
        auto encoder = AudioEncoder::create(s, &why);
        ASSERT_TRUE(encoder) << c.rate << ": " << why;
        AudioDecoder decoder(48000);
        std::vector<std::int16_t> out;
        std::vector<std::uint32_t> stamps;
        // 25 pieces of 20 ms make half a second, the last stamped 480. The input stays at 16000 Hz
        // whatever rate the codec runs at, so the encoder has to convert it.
        for (int i = 0; i < 25; ++i) {
            for (const auto& t : encoder->encode(tone(16000, 20), static_cast<std::uint32_t>(i * 20))) {
                decoder.decode(t.body.data(), t.body.size(), out);
                stamps.push_back(t.timestamp);
            }
        }
        EXPECT_FALSE(decoder.failed()) << decoder.error();
        ASSERT_GT(stamps.size(), 2u);
        EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
        EXPECT_LE(stamps.back(), 500u);
        // Most of the half second comes back, and it is not silence.
        EXPECT_GT(out.size(), 48000u * 3 / 10) << c.rate;
        // The first quarter is left out so that a codec's start-up does not pull the level down.
        // 1500 is well below the 5657 of the tone sent.
        EXPECT_GT(rms(out, out.size() / 4), 1500) << c.rate;
    }
}

TEST(AudioCodecs, silenceBelowTheSilenceLevelIsNotSent) {
    AudioEncoderSettings s;
    s.silenceLevel = 10;
    auto encoder = AudioEncoder::create(s);
    ASSERT_TRUE(encoder);
    AudioFrame quiet;
    quiet.rate = 8000;
    quiet.samples.assign(8000, 0);
    EXPECT_TRUE(encoder->encode(quiet, 0).empty());
    // The same encoder must let sound through again after a second of silence; the stamp of 1000
    // follows on from that second.
    EXPECT_FALSE(encoder->encode(tone(8000, 500), 1000).empty());
}
