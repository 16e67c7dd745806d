// Merging answers into the activities model, beside reading and mapping the same answers alone:
// a refresh of a list of 1,000 activities and a detail refresh of an activity with 2,000
// participants. Two answers alternate so that every merge changes every object it names.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/date/DateHelper.h"
#include "base/log/ConsoleChannelORU.h"
#include "core/activities/Activities.h"
#include "serializer/Serializer.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

namespace {

using core::activities::Activities;
using core::activities::IActivitiesAPI;
using core::api::APIActivities;

// Ids start at 1000, so the last of 1,000 activities is "1999" at index 999, the pair
// listMapAndMerge() checks; another count needs another id there.
constexpr int kActivities = 1000;
constexpr int kParticipants = 2000;

// The version goes into the last update and the title, so versions 0 and 1 of an activity share an
// id but differ in both. Days cycle from 4 to 8 March 2024, inside the range Model sets; the
// literal 0 before the day leaves room for one digit only.
std::string activity(int n, int version, bool detailed, int participants) {
    const std::string id = std::to_string(1000 + n);
    std::string xml = "<Activity><ID>" + id + "</ID><Detailed>" + (detailed ? "1" : "0") +
                      "</Detailed><Status>2</Status><LastUpdate>2024-03-01 10:00:00." + std::to_string(version) +
                      "</LastUpdate><HasAccess>1</HasAccess><Title>Cours+de+fran%C3%A7ais+" + id + "+v" +
                      std::to_string(version) + "</Title><Type>" + (n % 4 == 0 ? "2" : "1") +
                      "</Type><Date>2024-03-0" + std::to_string(4 + n % 5) + " 10:00:00</Date>";
    if (detailed) {
        xml += "<Duration>90</Duration><AudioType>1</AudioType><Description>Le%C3%A7on</Description><Users>";
        for (int u = 0; u < participants; ++u) {
            xml += "<User><ID>u" + std::to_string(u) + "</ID><Type>" + std::to_string(1 + u % 3) +
                   "</Type><FirstName>Pr%C3%A9nom" + std::to_string(u) + "</FirstName><LastName>Nom</LastName>"
                   "<Email>user" + std::to_string(u) + "%40kel.test</Email><Title>Poste+" + std::to_string(version) +
                   "</Title><PhotoID>ph" + std::to_string(u) + "</PhotoID></User>";
        }
        xml += "</Users><Records/>";
    }
    return xml + "</Activity>";
}

std::string answer(int count, int version, bool detailed, int participants) {
    std::string xml = "<Activities><Result><Status>SUCCESS</Status><Message/></Result><ListActivities>";
    for (int n = 0; n < count; ++n) xml += activity(n, version, detailed, participants);
    return xml + "</ListActivities></Activities>";
}

// The same answer listing every activity for the first time.
std::string asNew(std::string xml) {
    // The pattern is 18 characters long with its digit at offset 8, after the opening tag.
    // Swapping one character for another shifts nothing, so the search resumes 18 further on. The
    // SUCCESS status of the result doesn't match.
    for (std::size_t at = 0; (at = xml.find("<Status>2</Status>", at)) != std::string::npos; at += 18) xml[at + 8] = '1';
    return xml;
}

struct Answers {
    std::string list[2] = {answer(kActivities, 0, false, 0), answer(kActivities, 1, false, 0)};
    std::string detail[2] = {answer(1, 0, true, kParticipants), answer(1, 1, true, kParticipants)};
};

// Built at the first call and kept for the process, so mapping alone and mapping with merging read
// the same texts.
const Answers& answers() {
    static const Answers a;
    return a;
}

APIActivities read(const std::string& xml) {
    auto r = serializer::Serializer::deserializeText<APIActivities>(xml, APIActivities::classMap());
    return r ? std::move(*r) : APIActivities{};
}

// Keeps the model's last request so that the benchmark answers it at once.
class Loopback : public IActivitiesAPI {
public:
    [[nodiscard]] std::optional<std::string> apiToken() const override { return "token"; }
    // Both kinds of request share one slot: a new one replaces the answer held there, so deliver()
    // replies to the latest.
    void call(std::string, core::api::APIRequestActivitiesList, Answer a) override { pending = std::move(a); }
    void call(std::string, core::api::APIRequestActivities, Answer a) override { pending = std::move(a); }
    Answer pending;
};

struct Model {
    Loopback* api;
    std::unique_ptr<Activities> activities;
    Model() {
        auto loopback = std::make_unique<Loopback>();
        // Taken before the move, after which the model owns the object; the pointer is good only
        // while the model lives.
        api = loopback.get();
        activities = std::make_unique<Activities>(std::move(loopback));
        activities->activate(true, true);
        activities->setDateRange(base::date::DateHelper::extractDate("2024-03-04"),
                                 base::date::DateHelper::extractDate("2024-03-10"));
    }
    // Needs an earlier request, whose callback is what pending holds. It isn't cleared after use,
    // so the loops call updateList() or updateCurrent() before each delivery. Reading is done
    // here, inside the timed loops, to match what listMap() and detailMap() measure.
    void deliver(const std::string& xml) {
        APIActivities a = read(xml);
        api->pending(a);
    }
};

void listMap(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(read(answers().list[i++ % 2]));
}

void listMapAndMerge(benchmark::State& state) {
    Model m;
    m.deliver(asNew(answer(kActivities, 0, false, 0)));
    // The model was seeded with version 0, so the first timed answer must be version 1; the
    // sequence 1, 0, 1, 0 then differs from the held state each time.
    int i = 1;
    for (auto _ : state) {
        m.activities->updateList();
        m.deliver(answers().list[i++ % 2]);
    }
    if (m.activities->getIndex("1999") != kActivities - 1) state.SkipWithError("the list was not merged");
}

void detailMap(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(read(answers().detail[i++ % 2]));
}

void detailMapAndMerge(benchmark::State& state) {
    Model m;
    m.deliver(asNew(answer(1, 0, false, 0)));
    m.activities->setCurrent("1000");
    int i = 0;
    for (auto _ : state) {
        m.activities->updateCurrent();
        m.deliver(answers().detail[i++ % 2]);
    }
    // An exact 2,000 also shows that repeated merges don't append participants: two appended
    // answers would give 4,000.
    if (!m.activities->current() || m.activities->current()->participants().size() != kParticipants)
        state.SkipWithError("the details were not merged");
}

BENCHMARK(listMap)->Unit(benchmark::kMillisecond);
BENCHMARK(listMapAndMerge)->Unit(benchmark::kMillisecond);
BENCHMARK(detailMap)->Unit(benchmark::kMillisecond);
BENCHMARK(detailMapAndMerge)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    // "listMap" and "listMapAndMerge" select collected results, so they must stay equal to the
    // names of the registered functions.
    collect.printPair("activities list of 1000", "listMap", "read and map", "listMapAndMerge", "read, map and merge",
                      "with merge / without");
    collect.printPair("activities detail with 2000 participants", "detailMap", "read and map", "detailMapAndMerge",
                      "read, map and merge", "with merge / without");
    return 0;
}
