// The costs of the activity pane's progressive tabs: the participants tab building 500, 2,000 and
// 5,000 participants and the recordings tab building 1,000 recordings, frame by frame from the
// details answer (the worst frame and the whole build), beside making the same rows from the
// model's records and adding them to a list at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "base/date/DateHelper.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/views/Views.h"
#include "core/activities/Activities.h"
#include "core/activities/Activity.h"
#include "core/activities/IActivitiesAPI.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Runtime.h"
#include "serializer/Serializer.h"
#include "support/HeldActivitiesAPI.h"
#include "support/MillisecondReporter.h"
#include "ui/views/activities/activity/FrameBudget.h"
#include "ui/views/activities/activity/ParticipantItemUI.h"
#include "ui/views/activities/activity/RecordItemUI.h"
#include "ui/views/activities/activity/ViewActivity.h"
#include "ui/views/activities/activity/ViewActivityParticipants.h"
#include "ui/views/activities/activity/ViewActivityRecords.h"
#include "ui/views/activities/activity/settings/ViewActivitySettings.h"

using namespace ui::views::activities::activity;
using Clock = std::chrono::steady_clock;

namespace {

// The list width is 943 - 32 = 911. The rows added at once are made with the same width as their
// list.
constexpr double kPaneWidth = 943, kPaneHeight = 800, kListWidth = kPaneWidth - 32, kListHeight = 700;

// The division drops the fraction of a millisecond, and the added 1 makes the step at least a full
// frame period: a rate of 60 would give 16 + 1 = 17 ms against 16.67. This moves the virtual
// clock, not the real one the builds are timed with.
void nextFrame() { platform::runtime::Runtime::get().advance(1000 / platform::runtime::Runtime::kFrameRate + 1); }
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using kel::bench::HeldActivitiesAPI;

// Serves both answers about activity 1001: with an empty string it is the plain listing, with the
// text from details() it is the reply to the details request. The id must stay 1001, which Model
// and atOnce() look up.
std::string entry(const std::string& details) {
    return "<Activities><Result><Status>SUCCESS</Status></Result><ListActivities><Activity><ID>1001</ID><Status>1</Status>"
           "<LastUpdate>v</LastUpdate><HasAccess>1</HasAccess><Title>Bench</Title><Type>1</Type>"
           "<Date>2013-03-05T10:00:00</Date>" +
           details + "</Activity></ListActivities></Activities>";
}

// The details of activity 1001 with `participants` participants (a few presenters and leaders,
// the rest participants, in no order) and `recordings` recordings of three files each.
std::string details(int participants, int recordings) {
    std::string xml = "<Detailed>1</Detailed><Duration>60</Duration><Description>Bench</Description><Users>";
    for (int i = 0; i < participants; ++i) {
        // The test for 50 must come first, since multiples of 50 are multiples of 10 too. Of 500
        // participants, 10 get type 2, 40 get type 3 and 450 get type 1.
        const int type = i % 50 == 0 ? 2 : i % 10 == 0 ? 3 : 1;
        // Scatters the names so that they don't arrive sorted: 0, 7919, 15838 and so on, until i =
        // 13 wraps round to 2944. The factor and the modulus share no divisor, so no number
        // repeats below 100,003 participants. The product fits an int up to about 271,000
        // participants.
        const std::string n = std::to_string((i * 7919) % 100003);
        xml += "<User><ID>u" + std::to_string(i) + "</ID><Type>" + std::to_string(type) + "</Type><FirstName>First " + n +
               "</FirstName><LastName>Last " + n + "</LastName><Email>u" + std::to_string(i) + "@example.test</Email></User>";
    }
    xml += "</Users><Records>";
    for (int i = 0; i < recordings; ++i) {
        // The scattered number is a count of minutes after 1 January 2013, so recordings come in
        // no date order, spread over about 69 days, and no two share a minute below 100,000
        // recordings. The conversion to double comes before the factor 60,000 because 99,999
        // minutes in milliseconds would overflow an int.
        const std::string date =
            base::date::DateHelper::toString(base::date::DateHelper::localDate(2013, 0, 1) + double((i * 7919) % 100000) * 60'000,
                                             "yyyy-MM-ddThh:mm:ss");
        xml += "<Record><ID>r" + std::to_string(i) + "</ID><Title>Recording " + std::to_string(i) + "</Title><Date>" + date +
               "</Date><Duration>3725</Duration><Files>"
               "<File><ID>f1</ID><Type>1</Type><Duration>3725</Duration><Size>312.5</Size><Resolution>1280x720</Resolution></File>"
               "<File><ID>f2</ID><Type>2</Type><Duration>3725</Duration><Size>48.25</Size><Resolution>480x270</Resolution></File>"
               "<File><ID>f3</ID><Type>3</Type><Duration>3725</Duration><Size>12</Size></File></Files></Record>";
    }
    return xml + "</Records>";
}

// A model whose activity 1001 is listed and current, its details request waiting.
struct Model {
    Model() {
        auto held = std::make_unique<HeldActivitiesAPI>();
        api = held.get();
        model = std::make_unique<core::activities::Activities>(std::move(held));
        model->activate(false, false);
        // Months count from 0, so this is 1 to 31 March 2013, which takes in the 5 March of
        // entry().
        model->setDateRange(base::date::DateHelper::localDate(2013, 2, 1), base::date::DateHelper::localDate(2013, 2, 31));
        auto listed = kel::bench::activitiesRecord(entry(""));
        api->last(listed);
        // Comes after the listing has been answered, so that the model knows 1001 when it is
        // named. The request this makes stays unanswered until a benchmark calls api->last().
        model->setCurrent("1001");
    }
    // The frame runs while the model object still exists, since members are destroyed only after
    // this body.
    ~Model() {
        model->unload();
        nextFrame();
    }
    HeldActivitiesAPI* api = nullptr;
    std::unique_ptr<core::activities::Activities> model;
};

// The pane on a stage, a tab shown, over a model waiting for the details.
struct Pane : Model {
    // The base class is built first, so the model is ready when the settings take its pointer.
    // Destruction runs the other way: the views are unloaded and the stage goes before Model
    // unloads the model the views use.
    explicit Pane(const char* view) : stage(1280, 800) {
        area = &stage.addChild(std::make_unique<base::ui::views::Views>(base::geom::Size(kPaneWidth, kPaneHeight)));
        // The cast holds because the class asked for on the same line is ViewActivity; change one
        // and the other must follow.
        pane = static_cast<ViewActivity*>(area->show(base::ui::views::ViewClass::of<ViewActivity>(),
                                                     std::make_shared<ViewActivitySettings>(nullptr, model.get())));
        nextFrame();
        pane->activateView(view);
        nextFrame();
    }
    ~Pane() {
        area->unload();
        nextFrame();
    }
    platform::display::Stage stage;
    base::ui::views::Views* area = nullptr;
    ViewActivity* pane = nullptr;
};

template <class Tab>
bool building(const Pane& p) {
    // A tab of another type, or none, gives null and counts as not building, so a view name that
    // doesn't fit Tab would end the measuring loop after one frame.
    auto* tab = dynamic_cast<Tab*>(p.pane->contents()->activeView());
    return tab && tab->building();
}

// The details answer handled and every frame of the build that follows; the iteration's time is
// the whole build, or its worst frame when `worst`.
template <class Tab>
void progressive(benchmark::State& state, const char* view, int participants, int recordings, bool worst) {
    const auto answer = kel::bench::activitiesRecord(entry(details(participants, recordings)));
    for (auto _ : state) {
        // A fresh pane for each iteration, since a build starts from an empty tab. Making it and
        // copying the answer happen before the clock starts; its destruction comes after the time
        // has been set.
        Pane p(view);
        auto copy = answer;  // the model takes the record's lists
        const auto start = Clock::now();
        // Starting the first frame here charges the handling of the answer to that frame, so a
        // slow merge counts in the worst frame as well as in the total.
        auto frameStart = start;
        p.api->last(copy);
        double longest = 0;
        // The bound only stops a build that never finishes; normally the check at the end of the
        // loop leaves it.
        for (int i = 0; i < 100'000; ++i) {
            nextFrame();
            p.stage.render();
            const auto now = Clock::now();
            longest = std::max(longest, ms(now - frameStart));
            frameStart = now;
            // Checked after drawing, so the last rows are rendered within the measured time and at
            // least one frame is always counted.
            if (!building<Tab>(p)) break;
        }
        // Manual times are given in seconds, hence the division by 1000. Frames of 12, 25 and 8 ms
        // would give 0.025 as the worst frame and 0.045 as the whole build.
        state.SetIterationTime((worst ? longest : ms(Clock::now() - start)) / 1000);
    }
}

void participantsBuild(benchmark::State& state) {
    progressive<ViewActivityParticipants>(state, ViewActivity::VIEW_PARTICIPANTS, int(state.range(0)), 0, false);
}
// An iteration can report only one time, so the worst frame needs its own run of the same build.
void participantsWorstFrame(benchmark::State& state) {
    progressive<ViewActivityParticipants>(state, ViewActivity::VIEW_PARTICIPANTS, int(state.range(0)), 0, true);
}
void recordingsBuild(benchmark::State& state) {
    progressive<ViewActivityRecords>(state, ViewActivity::VIEW_RECORDS, 0, int(state.range(0)), false);
}
void recordingsWorstFrame(benchmark::State& state) {
    progressive<ViewActivityRecords>(state, ViewActivity::VIEW_RECORDS, 0, int(state.range(0)), true);
}

// The same rows made from the model's records and added to a list at once, then one frame drawn.
template <class Add>
void atOnce(benchmark::State& state, int participants, int recordings, Add add) {
    // One model serves all iterations, with the details already merged, so the timing covers rows
    // only and no merge. It outlives the loop, which keeps the reference to the activity valid.
    Model m;
    auto answer = kel::bench::activitiesRecord(entry(details(participants, recordings)));
    m.api->last(answer);
    const core::activities::Activity& activity = *m.model->get("1001");
    for (auto _ : state) {
        platform::display::Stage stage(1280, 800);
        auto& list = stage.addChild(std::make_unique<base::ui::mobile::lists::ScrollList>(kListWidth, kListHeight));
        const auto start = Clock::now();
        add(activity, list);
        // One advanced and drawn frame is part of the time, as the progressive build also ends
        // with its rows on the stage.
        nextFrame();
        stage.render();
        state.SetIterationTime(ms(Clock::now() - start) / 1000);
        // The teardown falls outside the time, which has already been set.
        list.unload();
        nextFrame();
    }
}

void participantsAtOnce(benchmark::State& state) {
    atOnce(state, int(state.range(0)), 0, [](const core::activities::Activity& a, base::ui::mobile::lists::ScrollList& list) {
        for (const auto& p : a.participants()) {
            auto row = std::make_unique<ParticipantItemUI>(p->id(), kListWidth);
            row->setData(ParticipantItemUI::record(p->id(), p->displayName(), p->type(), p->email(), p->pictureURL()));
            list.addListItem(std::move(row), false, std::nullopt, false);
        }
    });
}
void recordingsAtOnce(benchmark::State& state) {
    atOnce(state, 0, int(state.range(0)), [](const core::activities::Activity& a, base::ui::mobile::lists::ScrollList& list) {
        for (const auto& r : a.records()) {
            auto row = std::make_unique<RecordItemUI>(r->id(), kListWidth);
            row->setRecord(*r);
            list.addListItem(std::move(row), false, std::nullopt, false);
        }
    });
}

BENCHMARK(participantsBuild)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
// The minimum time of one second adds up the reported times, not the real ones. With a worst frame
// of 25 ms it takes about 40 whole builds to reach it, so this runs much longer than a second.
BENCHMARK(participantsWorstFrame)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(participantsAtOnce)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(recordingsBuild)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(recordingsWorstFrame)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(recordingsAtOnce)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    // Must precede the benchmarks, whose nextFrame() steps this clock by hand instead of waiting
    // for real frames.
    platform::runtime::Runtime::get().setVirtualClock(true);
    // Frames come on the virtual clock; the builds' 20 ms slices are measured on the real one.
    (void)FrameBudget::setClock([] {
        // Counts whole milliseconds from the steady clock's arbitrary start, so only differences
        // between two readings mean something. On the virtual clock a slice would not see the time
        // its own work takes.
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    });
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    auto exact = [&collect](const std::string& name) { return collect.exact(name); };
    auto figures = [&exact](const std::string& what, const std::string& build, const std::string& worst,
                            const std::string& alone) {
        const double b = exact(build), w = exact(worst), a = exact(alone);
        std::printf("%s, progressive build: %.2f ms\n", what.c_str(), b);
        std::printf("%s, worst frame of the build: %.2f ms\n", what.c_str(), w);
        std::printf("%s, rows added at once: %.2f ms\n", what.c_str(), a);
        std::printf("%s, build / at once: %.2f\n", what.c_str(), a > 0 ? b / a : 0.0);
        // Three decimals because the ratio can be tiny: 3 ms against 800 ms is 0.004, which two
        // decimals would show as 0.00. A missing or zero base prints 0 instead of dividing by it.
        std::printf("%s, worst frame / at once: %.3f\n", what.c_str(), a > 0 ? w / a : 0.0);
    };
    // The counts must match the arguments registered above, as each name is put together from
    // function and argument, such as participantsBuild/500.
    for (const char* n : {"500", "2000", "5000"})
        figures(std::string("activity pane, ") + n + " participants", std::string("participantsBuild/") + n,
                std::string("participantsWorstFrame/") + n, std::string("participantsAtOnce/") + n);
    figures("activity pane, 1000 recordings", "recordingsBuild/1000", "recordingsWorstFrame/1000", "recordingsAtOnce/1000");
    return 0;
}
