// The session screen: construction to the first frame and teardown with 300 participants, 5,000
// chat messages and 20 published streams, beside building the same users, chat and activity models
// alone; resident memory after 20 sessions beside after the first. Alice in activity 1008 of
// kel-sim's media server in process, on the virtual clock; sockets stay real. One figure a line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/ChatEntry.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "platform/host/Host.h"
#include "support/MillisecondReporter.h"
#include "support/ScreenSession.h"

#ifndef KEL_SOURCE_DIR
// When the build doesn't define it, the current directory is passed to startScreenBench.
#define KEL_SOURCE_DIR "."
#endif

namespace {

using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::ChatEvent;
using kel::bench::msSince;
using kel::bench::residentKiB;
using kel::bench::ScreenSession;

constexpr std::uint32_t kOthers = 300, kMessages = 5000, kStreams = 20, kSessions = 20;
constexpr std::uint32_t kMe = kel::bench::SimSession::kMe;

// Filled by main before the benchmarks run, then handed to each ScreenSession.
std::string scratch;

// Senders go round the participants: messages 0 and 300 share one. With 5,000 messages over 300
// senders, the first 200 have 17 each and the other 100 have 16.
ChatEvent::Entries messages() {
    ChatEvent::Entries out;
    out.reserve(kMessages);
    for (std::uint32_t i = 0; i < kMessages; ++i) {
        auto e = std::make_shared<ChatEntry>();
        e->setSenderID(ScreenSession::kFirstOther + i % kOthers);
        e->setSenderName("Participant " + std::to_string(i % kOthers));
        e->setMessage("Message " + std::to_string(i));
        // Dates rise by 1000 from one message to the next, so the entries are in order of time.
        e->setDate(1.7e12 + double(i) * 1000);
        out.push_back(std::move(e));
    }
    return out;
}

// Works on anything with a fitting fire(), here the session's shared object and a bare dispatcher.
// New entries are made on each call, so the session and the lone models share none, and making
// them counts towards the time of modelsAlone.
template <class Source>
void deliver(Source& to) {
    ChatEvent e(ChatEvent::CHAT_ENTRY, messages());
    (void)to.fire(e);
}

// The models the screen's modules read, built and dropped alone: the users with their records, the
// public chat with its messages, the activity.
double modelsAlone() {
    const auto start = std::chrono::steady_clock::now();
    {
        kel::bench::UsersAlone model(kOthers, ScreenSession::kFirstOther);
        platform::events::EventDispatcher chatSO;
        core::sync::module::users::Users& users = *model.users;
        // The activity and the chat are both given the users, so the users model is declared first
        // and destroyed last.
        core::sync::activity::Activity activity(users);
        core::sync::module::chat::Chat chat(&chatSO, users);
        // The chat has to exist by now: entries fired before it was built on this dispatcher would
        // not reach it.
        deliver(chatSO);
        chat.unload();
        activity.unload();
    }
    // Read after the block has closed, so the destruction of the models is in the time.
    return msSince(start);
}

// The milliseconds are sums over the sessions, divided by their number in main; the two KiB
// figures are single readings.
struct Figures {
    double constructionMs = 0, teardownMs = 0, modelsMs = 0;
    double firstKiB = 0, lastKiB = 0;
    int sessions = 0;
} figures;

// Times its own sections with a steady clock, since each session also has setup, waits and checks
// that belong to no figure.
void sessions(benchmark::State& state) {
    for (auto _ : state) {
        for (std::uint32_t n = 0; n < kSessions; ++n) {
            ScreenSession s(kOthers, kStreams, scratch);
            s.live.sync->chatSO()->connect();
            // Waits for the message count to appear in the shared object before messages are fired
            // into it. The result isn't tested here: a chat that never came fails the size check
            // below.
            platform::runtime::Runtime::get().runUntil(
                [&] {
                    auto* so = s.live.sync->chatSharedObject();
                    return so && so->get(core::sync::sharedObject::chat::ChatSO::MESSAGE_COUNT).isNumber();
                },
                30000);
            if (auto* so = s.live.sync->chatSharedObject()) deliver(*so);
            if (s.live.sync->chat()->getMyPublicEntry().size() < kMessages) {
                std::fprintf(stderr, "the chat holds %zu messages\n", s.live.sync->chat()->getMyPublicEntry().size());
                state.SkipWithError("the session is short of its setup");
                return;
            }
            // Lets work set off by the delivery run before the clock starts, so it isn't charged
            // to the construction.
            for (int i = 0; i < 10; ++i) kel::bench::nextFrame();

            auto start = std::chrono::steady_clock::now();
            s.show();
            s.stage.render();
            figures.constructionMs += msSince(start);
            // Untimed frames in which participants and streams can reach the screen before it is
            // checked. An incomplete screen ends the benchmark with an error.
            for (int i = 0; i < 30; ++i) kel::bench::nextFrame();
            if (const std::string missing = s.shortOf(kOthers, kStreams); !missing.empty()) {
                std::fprintf(stderr, "the session is short of %s\n", missing.c_str());
                state.SkipWithError("the session is short of its setup");
                return;
            }
            // The clock is started afresh, leaving the frames and the check above out of the
            // teardown.
            start = std::chrono::steady_clock::now();
            s.hide();
            s.stage.render();
            figures.teardownMs += msSince(start);
            // Run once per session, so that its sum has the same divisor as the two screen
            // figures.
            figures.modelsMs += modelsAlone();
            ++figures.sessions;
            // Read once the first screen is hidden and the lone models have been built and dropped
            // once, with the session object itself still alive.
            if (n == 0) figures.firstKiB = residentKiB();
        }
        figures.lastKiB = residentKiB();
    }
}

// One iteration, as the body already repeats the session 20 times. A second would overwrite the
// first memory reading with one from a process that had run 20 sessions.
BENCHMARK(sessions)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    scratch = kel::bench::startScreenBench(argc, argv, KEL_SOURCE_DIR);
    if (scratch.empty()) return 1;
    kel::bench::MillisecondReporter quiet;  // the figures below are the program's own
    benchmark::RunSpecifiedBenchmarks(&quiet);
    // With no finished session the divisor is 1, which avoids dividing by zero.
    const double n = figures.sessions > 0 ? figures.sessions : 1;
    const double build = figures.constructionMs / n, down = figures.teardownMs / n, models = figures.modelsMs / n;
    std::printf(
        "session screen, %u users, %u messages, %u streams, construction "
        "to the first frame: %.3f ms\n",
        kOthers, kMessages, kStreams, build);
    std::printf("session screen, %u users, %u messages, %u streams, teardown: %.3f ms\n", kOthers, kMessages, kStreams,
                down);
    std::printf(
        "session screen, the same users, chat and activity models built "
        "alone: %.3f ms\n",
        models);
    // How many times the cost of the bare models the screen takes: 90 ms against 30 ms prints
    // 3.00. A models time of 0 prints 0.00.
    std::printf("session screen, construction / models alone: %.2f\n", models > 0 ? build / models : 0.0);
    std::printf("session screen, teardown / models alone: %.2f\n", models > 0 ? down / models : 0.0);
    std::printf("session screen, resident memory after the first session: %.0f KiB\n", figures.firstKiB);
    std::printf("session screen, resident memory after %u sessions: %.0f KiB\n", kSessions, figures.lastKiB);
    // Near 1 when later sessions add little: 200000 KiB after the first and 210000 KiB at the end
    // print 1.05.
    std::printf("session screen, resident after %u / after 1: %.2f\n", kSessions,
                figures.firstKiB > 0 ? figures.lastKiB / figures.firstKiB : 0.0);
    return 0;
}
