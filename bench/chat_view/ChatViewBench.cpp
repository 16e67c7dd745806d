// The chat conversation view: opening conversations of 1,000, 5,000 and 20,000 messages (time
// to the first frame and the resident memory it adds) beside laying out the bubbles of the rows
// in view alone; and frames while the user drags the list and 20 new messages a second arrive,
// beside frames of the same drag without messages. One session against kel-sim's media server
// in process, on the virtual clock; sockets stay real. One figure a line.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/views/Views.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/api/APIAccessInfoObject.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/ChatEntry.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "kel-sim/MediaServer.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"
#include "support/SimSession.h"
#include "ui/views/Sync/ViewChat.h"
#include "ui/views/Sync/chat/ChatItem.h"
#include "ui/views/settings/ViewChatSettings.h"

#ifndef KEL_SOURCE_DIR
// Without a definition from the build, the host's package directory is the working directory.
#define KEL_SOURCE_DIR "."
#endif

namespace {

using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::ChatEvent;
using core::sync::module::chat::EChatGroup;
using platform::Value;
using platform::runtime::Runtime;

// The peer's number is that of the account that Session's constructor makes join, so the messages
// of both sides belong to users of the activity.
constexpr std::uint32_t kMe = kel::bench::SimSession::kMe, kPeer = 103;
constexpr int kHeight = 800;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
// The second field of statm is the resident size in pages, hence the page size: 25,600 pages of
// 4,096 bytes give 102,400 KiB.
double residentKiB() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(::sysconf(_SC_PAGESIZE)) / 1024.0;
}
// The added millisecond makes up for a division that rounds down: 1000 / 30 gives 33, so the clock
// moves 34 and a whole frame period has passed.
void nextFrame() { Runtime::get().advance(1000 / Runtime::kFrameRate + 1); }

// A message depends on its index alone, so messages(1, i) builds message i of a longer batch
// again; the baseline in opening relies on this. Every third is the local user's and every fourth
// is long.
std::vector<std::shared_ptr<ChatEntry>> messages(std::size_t n, std::size_t from = 0) {
    std::vector<std::shared_ptr<ChatEntry>> out;
    out.reserve(n);
    for (std::size_t i = from; i < from + n; ++i) {
        auto e = std::make_shared<ChatEntry>();
        const bool mine = i % 3 == 0;
        e->setSenderID(mine ? kMe : kPeer);
        e->setSenderName(mine ? "Alice Tremblay" : "Carol Roy");
        e->setMessage(i % 4 == 0 ? "Une question un peu plus longue sur la page " + std::to_string(i) +
                                       ", qui prend deux ou trois lignes de la bulle."
                                 : "Message " + std::to_string(i));
        // One second per index, so a higher index is also a later message.
        e->setDate(1.7e12 + double(i) * 1000);
        e->setReceiver(Value::array({Value::object({{"uID", Value(mine ? kPeer : kMe)}, {"name", Value("R")}})}));
        out.push_back(std::move(e));
    }
    return out;
}

// Alice in activity 1008 with Carol, the chat shared object synchronised; the panel's area over
// a 300-pixel stage.
struct Session {
    // The members are initialised in the order of their declaration: sync reads live, input takes
    // the stage and inject takes input, so those lines can't be reordered freely.
    Session()
        : live("1008", [](kelsim::MediaServer& media, core::api::APIAccessInfoObject&) { media.joinAccount("1008", "103"); }),
          sync(live.sync),
          stage(300, kHeight),
          input(stage),
          inject(input) {
        sync->activitySO()->connect();
        sync->chatSO()->connect();
        // Both shared objects are connected first; the message count turning into a number is the
        // sign that the chat's first synchronisation has come in. The wait ends after 30,000 ms at
        // the latest.
        Runtime::get().runUntil(
            [&] { return sync->chatSharedObject()->get(core::sync::sharedObject::chat::ChatSO::MESSAGE_COUNT).isNumber(); },
            30000);
        sync->chat()->setPublicChatPermitted(true);
    }
    // Runs before the members are destroyed, so the panel goes while its context and its stage
    // still exist.
    ~Session() { closePanel(); }
    // Fires the event on the chat shared object in process, so neither the server nor a socket has
    // a part in the measured times.
    void deliver(std::vector<std::shared_ptr<ChatEntry>> batch) {
        ChatEvent e(ChatEvent::CHAT_ENTRY, std::move(batch));
        (void)sync->chatSharedObject()->fire(e);
    }
    // The stage owns the panel and only a plain pointer is kept, so each opening needs its
    // closePanel before the next one. The returned view lives no longer than the panel.
    ui::views::Sync::ViewChat& openPanel() {
        panel = &stage.addChild(std::make_unique<base::ui::views::Views>(live.context, base::geom::Size(300, kHeight)));
        auto* v = panel->show(base::ui::views::ViewClass::of<ui::views::Sync::ViewChat>(),
                              std::make_shared<ui::views::settings::ViewChatSettings>(nullptr, "Everyone", EChatGroup::ALL));
        return *static_cast<ui::views::Sync::ViewChat*>(v);
    }
    // Does nothing without an open panel, which lets the destructor call it after a benchmark has
    // closed its own. The view is unloaded while still on the stage, and the pointer is cleared so
    // that it can't outlive the panel.
    void closePanel() {
        if (!panel) return;
        panel->unload();
        stage.removeChild(*panel);
        panel = nullptr;
        nextFrame();
    }

    kel::bench::SimSession live;
    core::sync::KelSync* sync;
    platform::display::Stage stage;
    platform::input::InputManager input;
    platform::input::InputInjector inject;
    base::ui::views::Views* panel = nullptr;
};

// Benchmark functions receive only their State, so main lends them its session here while they
// run.
Session* session = nullptr;

// Averages over the rounds of one conversation size.
struct Opening {
    double firstFrameMs = 0;
    double residentKiB = 0;
    double inViewMs = 0;
};
// One entry for each run of opening, in the order of the runs; main prints them in that order.
std::vector<std::pair<std::size_t, Opening>> openings;

// The time to the first frame of a conversation of `n` messages and the memory it holds, beside
// building and drawing the bubbles that the view shows.
void opening(benchmark::State& state) {
    const auto n = std::size_t(state.range(0));
    // The session is shared by all runs, so the previous conversation is dropped before the new
    // one is delivered.
    session->sync->chat()->reset();
    session->deliver(messages(n));
    Opening sum;
    for (auto _ : state) {
        const double before = residentKiB();
        auto start = std::chrono::steady_clock::now();
        auto& view = session->openPanel();
        session->stage.render();
        sum.firstFrameMs += msSince(start);
        // Read while the panel is still open, and after the clock was stopped. Resident memory can
        // also shrink between two readings; such a round counts as 0 instead of lowering the sum.
        sum.residentKiB += std::max(0.0, residentKiB() - before);
        // Has to be read before closePanel, which ends the view's life.
        const double area = view.list()->listHeight();
        session->closePanel();

        // The baseline: the rows of one view's height, built and drawn alone.
        start = std::chrono::steady_clock::now();
        {
            platform::display::Stage alone(300, kHeight);
            double y = 0;
            std::vector<ui::views::Sync::chat::ChatItem*> rows;
            // Goes back from the newest message until the bubbles fill the list's height or the
            // messages run out. With a height of 600 and bubbles of 50 it makes 12 rows. The test
            // comes before the decrement, so the unsigned index stops at 0 without wrapping inside
            // the loop.
            for (std::size_t i = n; i-- > 0 && y < area;) {
                auto entries = messages(1, i);
                auto& row = alone.addChild(std::make_unique<ui::views::Sync::chat::ChatItem>(
                    "", entries[0]->senderID(), entries[0]->senderName(), entries[0]->getEntryTime(), 1,
                    entries[0]->message(), i % 3 == 0 ? 1 : 2));
                y += row.bubbleHeight();
                rows.push_back(&row);
            }
            alone.render();
            for (auto* r : rows) r->unload();
        }
        sum.inViewMs += msSince(start);
    }
    const double rounds = double(state.iterations());
    openings.emplace_back(n, Opening{sum.firstFrameMs / rounds, sum.residentKiB / rounds, sum.inViewMs / rounds});
}

// Averages per frame. Inside Session the same name means the simulated session.
struct Live {
    double withMessagesMs = 0;
    double dragOnlyMs = 0;
} live;

// Frames of a drag through a conversation of 5,000 messages with 20 new ones a second, beside
// frames of the same drag without new messages.
void liveScroll(benchmark::State& state) {
    session->sync->chat()->reset();
    session->deliver(messages(5000));
    auto& view = session->openPanel();
    // Lets the opening settle, so that its frames stay out of the drag's figures.
    for (int i = 0; i < 10; ++i) nextFrame();
    (void)view;
    // Times 90 frames, nine drags of ten frames each, by the real clock; the virtual one only
    // decides what is due in a frame.
    auto frames = [&](bool messagesToo) {
        const auto start = std::chrono::steady_clock::now();
        // Far above the history's last index, 4,999, so the new messages are also the latest by
        // date. One call delivers 60 of them.
        std::size_t next = 100000;
        for (int f = 0; f < 90; ++f) {
            if (f % 10 == 0) session->inject.press(150, 200);
            // Moves from 200 to 470 in steps of 30, and the release comes where the last move
            // ended.
            session->inject.move(150, 200 + (f % 10) * 30);
            if (f % 10 == 9) session->inject.release(150, 470);
            // 20 a second at 30 frames a second: two every three frames.
            if (messagesToo && f % 3 != 2) session->deliver(messages(1, next++));
            nextFrame();
            session->stage.render();
        }
        return msSince(start) / 90;
    };
    Live sum;
    for (auto _ : state) {
        // Both halves run in each round, so a machine's changing load weighs on both. Nothing is
        // reset between them: the second half drags through the messages that the first has added.
        sum.withMessagesMs += frames(true);
        sum.dragOnlyMs += frames(false);
    }
    const double rounds = double(state.iterations());
    live = {sum.withMessagesMs / rounds, sum.dragOnlyMs / rounds};
    session->closePanel();
}

// The fixed count spares the library's trial runs, each of which would add an entry to openings.
BENCHMARK(opening)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(liveScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    // Comes before the Session, whose constructor already runs the loop.
    Runtime::get().setVirtualClock(true);
    platform::host::HostSettings host;
    host.packageDir = KEL_SOURCE_DIR;
    host.device = platform::host::HostSettings::Device::Tablet;
    platform::host::Host::get().configure(host);
    benchmark::Initialize(&argc, argv);
    {
        // The block ends the session, with its panel and server, before the figures are printed.
        Session s;
        session = &s;
        kel::bench::MillisecondReporter quiet;  // the figures below are the program's own
        benchmark::RunSpecifiedBenchmarks(&quiet);
        session = nullptr;
    }
    for (const auto& [n, o] : openings) {
        std::printf("chat view, conversation of %zu messages, time to the first frame: %.3f ms\n", n, o.firstFrameMs);
        std::printf("chat view, conversation of %zu messages, bubbles in view alone: %.3f ms\n", n, o.inViewMs);
        std::printf("chat view, conversation of %zu messages, first frame / in view alone: %.2f\n", n,
                    o.inViewMs > 0 ? o.firstFrameMs / o.inViewMs : 0.0);
        std::printf("chat view, conversation of %zu messages, resident memory added: %.0f KiB\n", n, o.residentKiB);
    }
    // If a filter on the command line leaves liveScroll out, these figures stay 0 and the ratio
    // prints as 0.00.
    std::printf("chat view, 5000 messages, frame of a drag with 20 new messages a second: %.3f ms\n", live.withMessagesMs);
    std::printf("chat view, 5000 messages, frame of the same drag alone: %.3f ms\n", live.dragOnlyMs);
    std::printf("chat view, 5000 messages, frame with messages / drag alone: %.2f\n",
                live.dragOnlyMs > 0 ? live.withMessagesMs / live.dragOnlyMs : 0.0);
    return 0;
}
