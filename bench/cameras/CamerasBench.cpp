// The camera strip with 16 tiles of 320 × 240 H.264 at 15 fps: expanded (5 tiles in view),
// collapsed, and one tile zoomed, each for two seconds of media: milliseconds per frame of the
// application (the streams fed, decoded, shown and the stage drawn) and the pictures decoded,
// beside libavcodec decoding the streams in view alone in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/geom/RectSize.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/net/IMediaStream.h"
#include "base/net/RTMPConnection.h"
#include "base/ui/Button.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/streams/Stream.h"
#include "core/sync/module/streams/StreamUserData.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/streams/StreamsDataEvent.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "platform/display/Stage.h"
#include "platform/media/MediaLog.h"
#include "platform/media/StreamPlayer.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Runtime.h"
#include "support/H264Tags.h"
#include "support/MillisecondReporter.h"
#include "ui/views/Sync/cameras/CamerasModule.h"

namespace {

using namespace platform::media;
namespace streams = core::sync::module::streams;
namespace users = core::sync::module::users;

// For each state of the strip, a Strip builds users, streams and a CamerasModule, and its play
// method sends one shared list of tags to every TagStream. A TagStream passes a tag on to its
// player only while its video flag is on, so the tiles decoded are those the application asks
// video for. The benchmark stores the picture and stream counts in arrays indexed by State, and
// main joins them with the reporter's times. main must switch on the virtual clock first, because
// strip moves it by hand.
constexpr int kFrames = kel::bench::kH264Frames;
constexpr int kTiles = 16;
// A strip whose window is five tiles wide (5 × 180 + the 38 px button).
constexpr int kWidth = 938, kHeight = 540;

// The runtime stream of a tile: the bench's tags played into a stream player while its video is
// received, as the media server stops sending to a stream that asks for no video.
class TagStream final : public base::net::IMediaStream {
public:
    // Calls with an empty body have no effect here: tags come from send, whatever is played,
    // paused or sought. Only the video flag and the attached video matter.
    void setHandlers(Handlers) override {}
    void play(const std::string&, double, double) override {}
    void publish(const std::optional<std::string>&, const std::string&) override {}
    void close() override {}
    void pause() override {}
    void resume() override {}
    void seek(double) override {}
    void receiveAudio(bool) override {}
    // The switch that decides whether send decodes or drops.
    void receiveVideo(bool on) override { video = on; }
    [[nodiscard]] double bufferTime() const override { return 0; }
    void setBufferTime(double) override {}
    [[nodiscard]] double time() const override { return 0; }
    [[nodiscard]] double volume() const override { return 1; }
    void setVolume(double) override {}
    void dispose() override {}
    void attachVideo(platform::display::Video* v) override { player.attachVideo(v); }
    void detachVideo(const platform::display::Video* v) override { player.detachVideo(v); }

    // A dropped tag never reaches the player, so it costs no decoding and adds no picture to the
    // count.
    void send(const EncodedTag& tag) {
        if (video) player.feed(9, tag.timestamp, tag.body);
    }

    StreamPlayer player;
    // On from the start, so a stream that is never told otherwise counts as receiving.
    bool video = true;
};

// Sixteen participants' cameras in a strip over the real users and streams models.
struct Strip {
    Strip() {
        users::Users::Records records;
        auto me = std::make_unique<users::UserCurrent>();
        me->setId(10);
        records.push_back(std::move(me));
        people = std::make_unique<users::Users>(std::move(records), 10);
        // Connected before the loop below, whose addUser events are dispatched on server and have
        // to reach this model.
        people->addDataSource(&server);
        activity = std::make_unique<core::sync::activity::Activity>(*people);
        // The model calls this factory when it needs a runtime stream and owns the result.
        // runtimes keeps bare pointers for feeding, good only while the model holds the streams.
        // The lambda captures this, so a Strip can't be moved.
        model = std::make_unique<streams::Streams>(connection, profile, *people, nullptr, &so, true, [this] {
            auto s = std::make_unique<TagStream>();
            runtimes.push_back(s.get());
            return s;
        });
        // The strip's rectangle is the bottom band of the stage: top at 540 − 135 = 405, full
        // width, 135 high.
        module = &stage.addChild(std::make_unique<ui::views::Sync::cameras::CamerasModule>(
            base::geom::Size(kWidth, kHeight), base::geom::RectSize(0, kHeight - 135, kWidth, 135),
            ui::views::Sync::cameras::CamerasSession{*model, *activity, profile, 10, nullptr}));
        // Ids 100 to 115, clear of the current user's 10. Each user joins before their stream is
        // announced, because the stream's data is built with the user looked up in people.
        for (std::uint32_t id = 100; id < 100 + kTiles; ++id) {
            std::vector<platform::Value> args{platform::Value::object(
                {{"uID", platform::Value(id)}, {"type", "participant"}, {"status", "normal"}, {"userMode", "normal"},
                 {"firstName", "Participant"}, {"lastName", std::to_string(id)}})};
            auto joined = users::UsersDataEvent::fromCall("addUser", args, 10, channel);
            server.dispatchEvent(*joined);
            streams::StreamsDataEvent e(streams::StreamsDataEvent::STREAM_ADDED,
                                        std::make_unique<streams::StreamUserData>(
                                            streams::Stream::userStreamId(id), std::to_string(id) + "/Stream_1",
                                            false, true, 320, 240, true, false, people->get(id, false)));
            so.dispatchEvent(e);
        }
    }
    // The module goes before the model it shows. The runtime is polled last, while the members
    // still exist, so that work queued by the unloading doesn't run after they are gone.
    ~Strip() {
        module->unload();
        stage.removeChild(*module);
        model->unload();
        platform::runtime::Runtime::get().poll();
    }

    // Two seconds of media through the strip; the pictures decoded.
    std::uint64_t play() {
        auto& rt = platform::runtime::Runtime::get();
        const auto& tags = kel::bench::h264Tags();
        for (const auto& tag : tags) {
            // Every stream gets the tag before any is drained; one poll and one drawing of the
            // stage then complete the application's frame.
            for (TagStream* s : runtimes) s->send(tag);
            for (TagStream* s : runtimes) s->player.drain();
            rt.poll();
            stage.render();
        }
        // Players are new with each Strip, so their counts start at zero, and tiles that receive
        // no video add nothing.
        std::uint64_t pictures = 0;
        for (TagStream* s : runtimes) pictures += s->player.picturesShown();
        return pictures;
    }
    // Adds the flags as 0 or 1.
    [[nodiscard]] int receiving() const {
        int n = 0;
        for (TagStream* s : runtimes) n += s->video;
        return n;
    }

    base::log::ConsoleChannelORU channel{"CamerasBench"};
    base::net::RTMPConnection connection;
    core::sync::config::MediaProfileConfig profile;
    // server carries the user events and so the stream events.
    platform::events::EventDispatcher server, so;
    std::unique_ptr<users::Users> people;
    std::unique_ptr<core::sync::activity::Activity> activity;
    // Declared before model, whose factory appends to it.
    std::vector<TagStream*> runtimes;
    std::unique_ptr<streams::Streams> model;
    platform::display::Stage stage{kWidth, kHeight};
    ui::views::Sync::cameras::CamerasModule* module = nullptr;
};

// The values serve as benchmark arguments, as indices into the two arrays below and into the names
// in main, and as the digit in the reported name, so they must stay 0, 1 and 2 in this order.
enum State { Expanded, Collapsed, Zoomed };

// Overwritten by each iteration; main reads what the last one left.
std::uint64_t decodedPictures[3];
int streamsInView[3];

void strip(benchmark::State& state) {
    const auto which = State(state.range(0));
    for (auto _ : state) {
        // Building, arranging and destroying the strip happen with the clock stopped; only play is
        // timed.
        state.PauseTiming();
        auto s = std::make_unique<Strip>();
        if (which == Collapsed) s->module->collapseButton().click();
        if (which == Zoomed) s->module->zoom();
        // Gives whatever the click or the zoom set going a second of virtual time, so that the
        // streams are counted and played in the settled state.
        platform::runtime::Runtime::get().advance(1000);
        streamsInView[which] = s->receiving();
        state.ResumeTiming();
        decodedPictures[which] = s->play();
        state.PauseTiming();
        // Destroyed explicitly while paused; left to the end of the scope, the teardown would run
        // after the clock has resumed.
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(strip)->Arg(Expanded)->Arg(Collapsed)->Arg(Zoomed)->Unit(benchmark::kMillisecond);

// libavcodec's H.264 decoder alone over one stream's tags.
void decodeAlone(benchmark::State& state) {
    // Decodes one stream per iteration; main multiplies the time by the number of streams
    // receiving.
    for (auto _ : state)
        if (kel::bench::decodeH264(kel::bench::h264Tags()) != kFrames) state.SkipWithError("pictures lost");
}
BENCHMARK(decodeAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();
    platform::runtime::Runtime::get().setVirtualClock(true);
    quietCodecs();
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
    // The time for the whole tag list divided by its pictures: one stream's cost per frame.
    const double alone = quiet.of("decodeAlone") / kFrames;
    const char* names[] = {"expanded", "collapsed", "one zoomed"};
    for (int which : {Expanded, Collapsed, Zoomed}) {
        double ms = 0;
        // Matched by prefix, so anything that follows the argument in the reported name is
        // ignored. This works for single digits only, as strip/1 would also match strip/10.
        for (const auto& [key, value] : quiet.ms)
            if (key.starts_with("strip/" + std::to_string(which))) ms = value;
        const double perFrame = ms / kFrames;
        const int n = streamsInView[which];
        const std::string what = std::string("cameras 16 tiles H.264 320x240 15 fps, ") + names[which] + " (" +
                                 std::to_string(n) + " receiving)";
        std::printf("%s: %.3f ms per frame\n", what.c_str(), perFrame);
        std::printf("%s: %llu pictures decoded in 2 s\n", what.c_str(), (unsigned long long)decodedPictures[which]);
        // With 5 streams receiving and 0.2 ms for one, the reference is 1.0 ms per frame.
        std::printf("%s, those streams decoded by libavcodec alone: %.3f ms per frame\n", what.c_str(), alone * n);
        // With no stream receiving the reference is 0, so no ratio is printed.
        if (n > 0) std::printf("%s, strip / decoded alone: %.2f\n", what.c_str(), perFrame / (alone * n));
    }
    return 0;
}
