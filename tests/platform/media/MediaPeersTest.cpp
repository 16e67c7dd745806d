/*
 * Runs the media classes against a real nginx and the ffmpeg tools, on the real clock. In one
 * direction a synthetic device feeds a StreamPublisher, whose tags go out through a Client's
 * stream to nginx, and ffprobe then reports what was recorded. In the other, ffmpeg publishes, and
 * the Client's stream hands the messages to a StreamPlayer that fills a video surface and the
 * shared sound output. SDL takes its audio driver and file names from environment variables, so
 * these have to be set before a device is opened. The tests are skipped where one of the tools is
 * missing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

#include "platform/display/Stage.h"
#include "platform/display/Video.h"
#include "platform/media/Camera.h"
#include "platform/media/SdlMicrophone.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/StreamPlayer.h"
#include "platform/media/StreamPublisher.h"
#include "platform/media/TestCamera.h"
#include "platform/media/TestMicrophone.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Peers.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/rtmp/Stream.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using namespace platform;
using namespace platform::media;
using namespace kel::test::rtmp;
using kel::test::runUntil;
using platform::rtmp::Connection;
using platform::rtmp::StatusEvent;

namespace {

// Sound leaves through SDL's disk driver into a file of this folder.
std::filesystem::path soundFile() { return std::filesystem::temp_directory_path() / ("kel-media-peers-" + std::to_string(::getpid()) + ".raw"); }

struct MediaPeers : ::testing::Test {
    kel::test::RealClock real;
    kel::test::TempDir temp;
    // Initialised from `temp`, so it has to stay declared after it.
    std::filesystem::path dir{temp.path()};
    static void SetUpTestSuite() {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", soundFile().c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "20", 1);
    }
    // The output is closed before its file is removed, so that the driver is not still writing to
    // it.
    static void TearDownTestSuite() {
        SoundOutput::get().closeIfIdle();
        std::filesystem::remove(soundFile());
    }
    // Skipping here, and not in a test body, keeps the body from running at all.
    void SetUp() override {
        if (!onPath("nginx") || !onPath("ffmpeg") || !onPath("ffprobe"))
            GTEST_SKIP() << "nginx, ffmpeg or ffprobe is missing (scripts/deps/media.txt)";
    }
};

// A client connection with one stream and the statuses it saw.
struct Client {
    // Members are destroyed in reverse order: the subscriptions go first, then the list they write
    // to, then the stream, and last the connection it points to. The callbacks capture `this`, so
    // a Client has to stay where it was built.
    Connection connection;
    std::unique_ptr<rtmp::Stream> stream;
    std::vector<std::string> codes;
    events::Subscription s1, s2;
    Client() { s1 = connection.subscribe(StatusEvent::kType, [this](StatusEvent& e) { codes.push_back(e.code()); }); }
    // The stream is made only once the connection is up; until then `stream` is null. Gives false
    // if that takes more than 15 seconds. Statuses of both the connection and the stream land in
    // the same list.
    bool connect(const std::string& uri) {
        connection.connect(uri);
        if (!runUntil([&] { return connection.connected(); }, 15000)) return false;
        stream = std::make_unique<rtmp::Stream>(&connection);
        s2 = stream->subscribe(StatusEvent::kType, [this](StatusEvent& e) { codes.push_back(e.code()); });
        return true;
    }
    // Looks through everything received so far. The list is not cleared, so a second wait for the
    // same code would succeed at once.
    bool saw(const std::string& code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

// ffprobe's answer for one stream of a file: "key=value" lines of `entries`.
std::string probeStream(const std::string& input, const std::string& select, const std::string& entries,
                        const std::filesystem::path& dir) {
    const auto out = dir / "probe.txt";
    const std::string cmd = "timeout 30 ffprobe -v error -select_streams " + select + " -show_entries stream=" +
                            entries + " -of default=nw=1 " + input + " >" + out.string() + " 2>/dev/null";
    // std::system gives back just an exit status, so the answer travels through a file. A stalled
    // ffprobe is ended after 30 seconds, which also counts as failure; the text returned then
    // shows up in the caller's comparison.
    if (std::system(cmd.c_str()) != 0) return "ffprobe failed";
    return slurp(out);
}

// The frame numbers of the key frames of the video stream.
std::vector<int> keyFrames(const std::string& input, const std::filesystem::path& dir) {
    const auto out = dir / "keys.txt";
    const std::string cmd = "timeout 30 ffprobe -v error -select_streams v -show_entries packet=flags -of csv=p=0 " +
                            input + " >" + out.string() + " 2>/dev/null";
    std::vector<int> keys;
    // A failed run gives an empty list, which callers have to check before indexing. Otherwise
    // there is one line of flags per packet, starting with K for a key frame, and the line number
    // serves as the frame number: K, _, _, K gives 0 and 3.
    if (std::system(cmd.c_str()) != 0) return keys;
    std::istringstream lines(slurp(out));
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n)
        if (!line.empty() && line[0] == 'K') keys.push_back(n);
    return keys;
}

// Publishes a test camera and microphone on `name` of nginx's recording application for `ms`.
void publish(const Nginx& nginx, const std::string& name, Camera* camera, Microphone* microphone,
             std::optional<H264Settings> h264, std::int64_t ms) {
    // An ASSERT in here leaves just this function. The calling test goes on, and its own checks of
    // the recording then report the missing result.
    Client c;
    ASSERT_TRUE(c.connect(nginx.uri("rec")));
    c.stream->publish(name);
    ASSERT_TRUE(runUntil([&] { return c.saw("NetStream.Publish.Start"); }, 10000));
    StreamPublisher publisher(
        [&](bool video, const EncodedTag& tag) {
            video ? c.stream->sendVideo(tag.timestamp, tag.body) : c.stream->sendAudio(tag.timestamp, tag.body);
        },
        c.connection.settings().maxMessageSize);
    // Set before the camera is attached, so that the first picture already goes to the right
    // encoder. Without H.264 settings the pictures are sent as Sorenson.
    publisher.setH264Settings(h264);
    // Either device may be null, which leaves that kind of tag out of the recording.
    publisher.attachCamera(camera);
    publisher.attachMicrophone(microphone);
    platform::runtime::Runtime::get().runFor(ms);
    // Both devices are detached before the stream closes, so no tag is sent to a closed stream.
    publisher.attachCamera(nullptr);
    publisher.attachMicrophone(nullptr);
    EXPECT_EQ(publisher.error(), "");
    EXPECT_GT(publisher.tagsSent(), 10u);
    c.stream->close();
    c.connection.close();
    // Half a second more lets the close reach nginx and the recording be finished before it is
    // read.
    platform::runtime::Runtime::get().runFor(500);
}

}  // namespace

// The profile's camera in H.264 Constrained Baseline 1.3, 320 × 240 at 15 fps with a key frame
// every 75 pictures, beside Nellymoser at 22 kHz, as nginx records them.
TEST_F(MediaPeers, theTestDevicesPublishH264AndNellymoserToNginx) {
    Nginx nginx(dir);
    ASSERT_TRUE(nginx.ready) << slurp(dir / "logs/error.log");
    TestCamera camera("cam", 0, TestCamera::Variant::Moving);
    camera.setMode(320, 240, 15);
    camera.setQuality(17408, 0);
    // Differs on purpose from the 75 in the H.264 settings below: the second key frame is expected
    // at 75, which shows that those settings override the camera's.
    camera.setKeyFrameInterval(15);
    TestMicrophone mic("mic", 0, TestMicrophone::Variant::Tone, false);
    mic.setRate(22);
    mic.setSilenceLevel(0);
    H264Settings h264;
    h264.width = 320;
    h264.height = 240;
    h264.fps = 15;
    h264.keyFrameInterval = 75;
    // Six seconds at 15 pictures a second are about 90, enough to include picture 75, which comes
    // at five seconds.
    publish(nginx, "hd", &camera, &mic, h264, 6000);
    const std::string file = nginx.uri("vod/hd.flv");
    // ffprobe prints the fields in its own order, not the order asked for, so level comes after
    // height. A level of 13 means 1.3.
    EXPECT_EQ(probeStream(file, "v", "codec_name,profile,level,width,height,r_frame_rate", dir),
              "codec_name=h264\nprofile=Constrained Baseline\nwidth=320\nheight=240\nlevel=13\nr_frame_rate=15/1\n");
    EXPECT_EQ(probeStream(file, "a", "codec_name,sample_rate,channels", dir),
              "codec_name=nellymoser\nsample_rate=22050\nchannels=1\n");
    const auto keys = keyFrames(file, dir);
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[0], 0);
    EXPECT_EQ(keys[1], 75);
}

TEST_F(MediaPeers, sorensonWithSpeexAndPcmuAreRecordedAsSent) {
    Nginx nginx(dir);
    ASSERT_TRUE(nginx.ready);
    TestCamera camera("cam", 0, TestCamera::Variant::Moving);
    camera.setMode(160, 120, 15);
    TestMicrophone mic("mic", 0, TestMicrophone::Variant::Tone, false);
    // At level 0 the tone is not held back as silence, so the recording has sound from the start.
    mic.setSilenceLevel(0);
    mic.setCodec(SoundCodec::Speex);
    mic.setFramesPerPacket(1);
    mic.setEnableVAD(true);
    publish(nginx, "sorenson", &camera, &mic, std::nullopt, 2000);
    EXPECT_EQ(probeStream(nginx.uri("vod/sorenson.flv"), "v", "codec_name,width,height", dir),
              "codec_name=flv1\nwidth=160\nheight=120\n");
    EXPECT_EQ(probeStream(nginx.uri("vod/sorenson.flv"), "a", "codec_name,sample_rate,channels", dir),
              "codec_name=speex\nsample_rate=16000\nchannels=1\n");

    // The same microphone is used again with another codec, which is possible because publish
    // detached it. The rate was never set: 16000 and 8000 come with the codecs.
    mic.setCodec(SoundCodec::PCMU);
    publish(nginx, "pcmu", nullptr, &mic, std::nullopt, 2000);
    EXPECT_EQ(probeStream(nginx.uri("vod/pcmu.flv"), "a", "codec_name,sample_rate,channels", dir),
              "codec_name=pcm_mulaw\nsample_rate=8000\nchannels=1\n");
}

// ffmpeg's test patterns played into a video surface on a headless stage: the picture moves, the
// stage's snapshot shows it, and the sound reaches SDL's disk driver.
TEST_F(MediaPeers, whatFfmpegPublishesIsSeenAndHeard) {
    Nginx nginx(dir);
    ASSERT_TRUE(nginx.ready);
    struct Case {
        const char* name;
        std::vector<std::string> codecs;
        int videoCodec;
        bool sound;
    };
    // The screen case drops the sound with -an although the sine is still an input, so its sound
    // checks are left out.
    const Case cases[] = {
        {"h264", {"-c:v", "libx264", "-preset", "veryfast", "-g", "15", "-pix_fmt", "yuv420p", "-c:a", "aac"}, 7, true},
        {"sorenson", {"-c:v", "flv", "-c:a", "nellymoser", "-ar", "22050"}, 2, true},
        {"screen", {"-c:v", "flashsv", "-an"}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Client client;
        ASSERT_TRUE(client.connect(nginx.uri("live")));
        StreamPlayer player;
        player.setBufferTime(0);
        // The handler is in place before play is called, and play comes before ffmpeg starts, so
        // the opening messages that set up the decoders are not missed.
        client.stream->setMediaHandler([&](const rtmp::Message& m) { player.feed(m.type, m.timestamp, m.payload); });
        client.stream->play(c.name);
        ASSERT_TRUE(runUntil([&] { return client.saw("NetStream.Play.Start"); }, 10000));
        display::Stage stage(160, 120, 0x000000);
        // The stage owns the surface; the pointer is good for as long as the stage lives.
        auto* video = &stage.addChild(std::make_unique<display::Video>(160, 120));
        player.attachVideo(video);
        const int before = SoundOutput::get().peak();
        // -re sends at the pace of playback instead of as fast as possible, so the three seconds
        // of input really last three seconds and pictures can be compared over time.
        std::vector<std::string> args{"ffmpeg", "-v", "error", "-re", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=15",
                                      "-f", "lavfi", "-i", "sine=frequency=440", "-t", "3"};
        args.insert(args.end(), c.codecs.begin(), c.codecs.end());
        args.insert(args.end(), {"-f", "flv", nginx.uri("live/" + std::string(c.name))});
        Process ffmpeg(args, (dir / "ffmpeg.log").string());
        // Two pictures a second apart differ.
        ASSERT_TRUE(runUntil([&] { return player.picturesShown() > 5; }, 15000)) << slurp(dir / "ffmpeg.log");
        // Holding the pointer keeps this picture for the comparison after the player has moved on.
        const VideoFramePtr first = player.lastPicture();
        platform::runtime::Runtime::get().runFor(1000);
        ASSERT_TRUE(ffmpeg.waitExit(20000));
        const VideoFramePtr later = player.lastPicture();
        ASSERT_TRUE(first && later);
        EXPECT_EQ(later->width, 160);
        EXPECT_NE(first->pixels, later->pixels);
        EXPECT_EQ(player.videoError(), "");
        // The snapshot of the stage holds the last picture.
        stage.render();
        const auto png = dir / (std::string(c.name) + ".png");
        ASSERT_TRUE(stage.snapshot(png.string()));
        cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(shot), 160);
        // Cairo's rows may be padded, so row 60 is found through the stride in bytes, while the
        // decoded picture has exactly 160 pixels a row. Both reads are of x = 40, y = 60, index
        // 9640 in the decoded picture.
        const auto* row = cairo_image_surface_get_data(shot) + 60 * cairo_image_surface_get_stride(shot);
        const std::uint32_t shown = reinterpret_cast<const std::uint32_t*>(row)[40] & 0xFFFFFF;
        const std::uint32_t decoded = reinterpret_cast<const std::uint32_t*>(later->pixels.data())[60 * 160 + 40] & 0xFFFFFF;
        // Stage, surface and picture are all 160 × 120, so nothing is scaled and the colours must
        // match exactly. The mask drops the top byte, which is not colour.
        EXPECT_EQ(shown, decoded);
        cairo_surface_destroy(shot);
        if (c.sound) {
            EXPECT_EQ(player.audioError(), "");
            // The earlier peak is just printed if the wait fails, to show whether the level had
            // changed.
            ASSERT_TRUE(runUntil([&] { return SoundOutput::get().peak() > 3000; }, 5000)) << before;
        }
    }
    // What the disk driver wrote is the tone, not silence.
    std::ifstream raw(soundFile(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), {});
    int peak = 0;
    // Reads the file as 16-bit samples; i + 1 < size leaves out a last odd byte. The copy avoids
    // reading a sample through a pointer that may not be aligned.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t s;
        std::memcpy(&s, bytes.data() + i, 2);
        peak = std::max(peak, std::abs(int(s)));
    }
    // 48000 bytes are 24000 samples of two bytes each.
    EXPECT_GT(bytes.size(), 48000u);
    EXPECT_GT(peak, 3000);
}

// The microphone of SDL's disk driver reads its samples from a file.
TEST_F(MediaPeers, theSdlMicrophoneCapturesFromTheDiskDriver) {
    const auto input = dir / "in.raw";
    {
        // The inner scope closes the file, so all three seconds (48000 samples, 96000 bytes) are
        // on disk before the microphone opens it.
        std::ofstream out(input, std::ios::binary);
        for (int i = 0; i < 16000 * 3; ++i) {
            const auto s = static_cast<std::int16_t>(10000 * std::sin(2 * std::numbers::pi * 440 * i / 16000.0));
            out.write(reinterpret_cast<const char*>(&s), 2);
        }
    }
    ::setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    SdlMicrophone mic("", -1, false);
    std::size_t count = 0;
    int peak = 0;
    events::Subscription watch = mic.watch([&](const AudioFramePtr& f) {
        count += f->samples.size();
        for (auto s : f->samples) peak = std::max(peak, std::abs(int(s)));
    });
    // 8000 samples are half a second at 16000 Hz, well within the three seconds the file holds.
    ASSERT_TRUE(runUntil([&] { return count > 8000; }, 10000));
    EXPECT_FALSE(mic.muted());
    // The tone was written with peak 10000, so 9000 leaves room for small losses on the way but
    // not for silence or a wrong sample format.
    EXPECT_GT(peak, 9000);
    ::unsetenv("SDL_DISKAUDIOFILEIN");
}
