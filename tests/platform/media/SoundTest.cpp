/*
 * Pushes 16-bit samples into channels of the one shared sound output, pulls the mix by hand and
 * compares single samples with values worked out beforehand. The same mix then feeds the echo
 * canceller, whose result is judged by energy instead, since noise has no fixed sample to expect.
 * Because the output outlives each test, a test that changes its volume or attaches a canceller
 * also puts that back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/media/EchoCanceller.h"
#include "platform/media/SoundOutput.h"

using namespace platform::media;

namespace {

// Mean square of the samples in [from, to). The range must not be empty, as its length is the
// divisor.
double energy(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return sum / double(to - from);
}

// The mix is driven by hand: this program's output device is a driver that does not exist.
struct Mix : ::testing::Test {
    // Runs before the first fixture is built, so the variable is in place when the member below
    // first asks for the output.
    static void SetUpTestSuite() { ::setenv("SDL_AUDIODRIVER", "none", 1); }
    SoundOutput& out = SoundOutput::get();
    std::vector<std::int16_t> mix(std::size_t n) {
        std::vector<std::int16_t> s(n);
        out.mix(s.data(), n);
        return s;
    }
};

}  // namespace

TEST_F(Mix, channelsAddUpWithTheirVolumesUnderTheGlobalOne) {
    auto a = out.openChannel();
    auto b = out.openChannel();
    const std::vector<std::int16_t> thousand(480, 1000);
    struct Case {
        double a, b, global;
        std::int16_t expected;
    };
    // In the second case 0.5 * 1000 + 1 * 1000 gives 1500; in the third, (1000 + 1000) * 0.5 gives
    // 1000.
    for (const Case c : {Case{1, 1, 1, 2000}, Case{0.5, 1, 1, 1500}, Case{1, 1, 0.5, 1000}, Case{0, 0, 1, 0},
                         Case{2, -1, 1, 1000}}) {
        a->setVolume(c.a);
        b->setVolume(c.b);
        out.setVolume(c.global);
        a->push(thousand.data(), thousand.size());
        b->push(thousand.data(), thousand.size());
        // Mixing the same 480 samples that were pushed empties both queues, so no case hears the
        // one before it.
        EXPECT_EQ(mix(480)[240], c.expected) << c.a << " " << c.b << " " << c.global;
    }
    out.setVolume(1);
    // Loud channels clip instead of wrapping round.
    const std::vector<std::int16_t> loud(480, 30000);
    a->setVolume(1);
    b->setVolume(1);
    a->push(loud.data(), loud.size());
    b->push(loud.data(), loud.size());
    // The sum is 60000, over the 16-bit top of 32767; wrapped, it would read -5536.
    EXPECT_EQ(mix(480)[0], 32767);
}

TEST_F(Mix, aChannelWaitsForItsBufferAndHoldsWhilePaused) {
    auto c = out.openChannel();
    c->setBufferTime(0.1);  // 4,800 samples
    const std::vector<std::int16_t> block(2400, 500);
    c->push(block.data(), block.size());
    EXPECT_EQ(mix(480)[0], 0);
    c->push(block.data(), block.size());
    EXPECT_EQ(mix(480)[0], 500);
    c->setPaused(true);
    EXPECT_EQ(mix(480)[0], 0);
    // Only one mix has taken samples: 4800 - 480 = 4320. The mix before the buffer filled and the
    // one while paused took none.
    EXPECT_EQ(c->queued(), 4320u);
    c->setPaused(false);
    // Playback resumes at once, although the 4320 samples left are fewer than the 4800 the channel
    // first waited for.
    EXPECT_EQ(mix(480)[0], 500);
    c->flush();
    EXPECT_EQ(mix(480)[0], 0);
    // A channel that goes leaves the mix.
    c->push(block.data(), block.size());
    c.reset();
    EXPECT_EQ(mix(480)[0], 0);
}

// White noise played through the mix and heard again 80 ms later, as a loudspeaker would reach
// the microphone: once the canceller has adapted, what it lets through is at least 10 dB below
// the echo.
TEST_F(Mix, anEchoEightyMillisecondsLateIsTenDecibelsQuieter) {
    auto canceller = EchoCanceller::create(EnhancedOptions{});
    ASSERT_TRUE(canceller);
    out.setEchoCanceller(canceller.get());
    constexpr int kRate = EchoCanceller::kRate;
    // Blocks of 160 samples last 10 ms, so 80 ms is 1280 samples, or eight blocks.
    constexpr std::size_t kDelay = kRate * 80 / 1000;
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 3000);
    std::vector<std::int16_t> played(kRate * 8);
    for (auto& s : played) s = static_cast<std::int16_t>(std::clamp(noise(random), -32000.0, 32000.0));
    canceller->setDelay(80);
    auto channel = out.openChannel();
    std::vector<std::int16_t> before, after;
    for (std::size_t at = 0; at + 160 <= played.size(); at += 160) {
        // 10 ms of the noise at the mix's rate, played now.
        std::vector<std::int16_t> block;
        // Each sample goes in three times, turning 160 samples into the 480 the mix needs for the
        // same 10 ms.
        for (std::size_t i = 0; i < 160; ++i) block.insert(block.end(), 3, played[at + i]);
        channel->push(block.data(), block.size());
        (void)mix(block.size());
        std::vector<std::int16_t> heard(160);
        for (std::size_t i = 0; i < 160; ++i) {
            const std::size_t t = at + i;
            // The echo is the played noise at half amplitude, with silence for the first 1280
            // samples.
            heard[i] = t >= kDelay ? static_cast<std::int16_t>(played[t - kDelay] * 0.5) : 0;
        }
        // Copied first, because process() overwrites the block in place.
        before.insert(before.end(), heard.begin(), heard.end());
        canceller->process(heard);
        after.insert(after.end(), heard.begin(), heard.end());
    }
    // The output holds a plain pointer, so it is detached before the canceller is destroyed at the
    // end of the test.
    out.setEchoCanceller(nullptr);
    // The last four seconds, after the filter converged.
    const std::size_t from = before.size() / 2, to = before.size();
    // 10 dB means a tenth of the energy. The floor of 1 keeps a fully silent result from dividing
    // by zero.
    const double reduction = 10 * std::log10(energy(before, from, to) / std::max(1.0, energy(after, from, to)));
    EXPECT_GE(reduction, 10) << reduction << " dB";
}

TEST(EchoCancellation, theOffModeGivesNoCanceller) {
    EnhancedOptions off;
    off.mode = "off";
    EXPECT_FALSE(EchoCanceller::create(off));
    for (const char* mode : {"fullDuplex", "halfDuplex", "headset", "speakerMute"}) {
        EnhancedOptions o;
        o.mode = mode;
        o.echoPath = 256;
        o.autoGain = true;
        EXPECT_TRUE(EchoCanceller::create(o)) << mode;
    }
}
