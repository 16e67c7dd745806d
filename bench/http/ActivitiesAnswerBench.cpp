// Reading a large GetActivities answer into its records, beside a plain parse of the same bytes.
#include "support/MillisecondReporter.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/api/APIActivities.h"
#include "serializer/Serializer.h"
#include "platform/runtime/Heap.h"

namespace {

// The three sizes multiply: 1000 activities hold 50,000 users and 5,000 recordings, and with three
// files each, 15,000 files. readAndMap also checks its result against kActivities.
constexpr int kActivities = 1000;
constexpr int kParticipants = 50;
constexpr int kRecordings = 5;

// Most text values are form-encoded, with + for a space and %C3%A9 for é. The plain parse passes
// those through as they stand.
std::string makeAnswer() {
    std::string xml = "<Activities>\n  <Result>\n    <Status>SUCCESS</Status>\n    <Message/>\n  </Result>\n  <ListActivities>\n";
    for (int a = 0; a < kActivities; ++a) {
        // Four digits for every activity, 1000 to 1999. It also serves as the fraction of
        // LastUpdate and ends the title, so these differ from one activity to the next while their
        // length stays the same.
        const std::string id = std::to_string(1000 + a);
        xml += "    <Activity>\n      <ID>" + id + "</ID>\n      <Detailed>1</Detailed>\n      <Status>1</Status>\n"
               "      <LastUpdate>2013-10-07T10:00:00." + id + "</LastUpdate>\n      <HasAccess>1</HasAccess>\n"
               "      <Title>Cours+de+fran%C3%A7ais+" + id + "</Title>\n      <Type>1</Type>\n"
               "      <Date>2013-10-07 10:00:00</Date>\n      <Duration>90</Duration>\n"
               "      <Description>Une+activit%C3%A9+de+d%C3%A9monstration</Description>\n      <AudioType>1</AudioType>\n"
               "      <PhoneNumbers>+1 555 0100|Montr%C3%A9al,+33 1 55 00|Paris</PhoneNumbers>\n"
               "      <PhoneRoomPin>1234</PhoneRoomPin>\n      <PhoneUserPin>-1</PhoneUserPin>\n      <Users>\n";
        // The type cycles through 1, 2 and 3: participant 0 gets 1, participant 4 gets 1 + 4 % 3 =
        // 2.
        for (int u = 0; u < kParticipants; ++u) {
            xml += "        <User>\n          <ID>u" + std::to_string(u) + "</ID>\n          <Type>" + std::to_string(1 + u % 3) +
                   "</Type>\n          <FirstName>Pr%C3%A9nom" + std::to_string(u) +
                   "</FirstName>\n          <LastName>Nom</LastName>\n          <Email>user" + std::to_string(u) +
                   "%40kel.test</Email>\n          <Title>Enseignant</Title>\n          <PhotoID>ph" + std::to_string(u) +
                   "</PhotoID>\n        </User>\n";
        }
        xml += "      </Users>\n      <Records>\n";
        // The day is a literal 0 followed by 1 + r, so five recordings give 01 to 05. The date
        // stays well formed only up to nine recordings.
        for (int r = 0; r < kRecordings; ++r) {
            xml += "        <Record>\n          <ID>r" + std::to_string(r) + "</ID>\n          <Title>S%C3%A9ance+" +
                   std::to_string(r) + "</Title>\n          <Date>2013-10-0" + std::to_string(1 + r) +
                   " 10:00:00</Date>\n          <Duration>5400</Duration>\n          <Files>\n";
            // The size uses integer division before ".5" is appended: files 1, 2 and 3 get 100.5,
            // 50.5 and 33.5.
            for (int f = 1; f <= 3; ++f) {
                xml += "            <File>\n              <ID>f" + std::to_string(f) + "</ID>\n              <Type>" +
                       std::to_string(f) + "</Type>\n              <Duration>5400</Duration>\n              <Size>" +
                       std::to_string(100 / f) + ".5</Size>\n              <Resolution>640x360</Resolution>\n            </File>\n";
            }
            xml += "          </Files>\n        </Record>\n";
        }
        xml += "      </Records>\n    </Activity>\n";
    }
    xml += "  </ListActivities>\n</Activities>\n";
    return xml;
}

// Built on the first call and kept, so both benchmarks and the size printed by main use the same
// bytes. The benchmarks call it before their loops, which keeps the building out of the times.
const std::string& answer() {
    static const std::string xml = makeAnswer();
    return xml;
}

void plainParse(benchmark::State& state) {
    const std::string& xml = answer();
    for (auto _ : state) {
        // load_buffer parses a copy of its own and leaves the shared text intact for the next
        // iteration. That copy, and freeing the document, are part of the measured time.
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
    }
}

void readAndMap(benchmark::State& state) {
    const std::string& xml = answer();
    for (auto _ : state) {
        // This starts from the text, so parsing is included: the ratio printed by main says how
        // many times a plain parse the whole reading costs.
        auto r = serializer::Serializer::deserializeText<core::api::APIActivities>(xml, core::api::APIActivities::classMap());
        // A failed result is not dereferenced, because the first test ends the condition. An
        // answer with the wrong number of activities counts as a failure too.
        if (!r || r->ListActivities.size() != kActivities) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r);
    }
}

BENCHMARK(plainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(readAndMap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    const double parse = collect.ms["plainParse"];
    const double map = collect.ms["readAndMap"];
    // The cast comes before the division so the fraction survives: 2,621,440 bytes give 2.5.
    const double mb = static_cast<double>(answer().size()) / (1024 * 1024);
    std::printf("http GetActivities answer size: %.1f MiB\n", mb);
    std::printf("http GetActivities plain pugixml parse: %.1f ms\n", parse);
    std::printf("http GetActivities read and map (%dx%dx%d): %.1f ms\n", kActivities, kParticipants, kRecordings, map);
    // If there is no time for the plain parse, the ratio prints as 0.00 instead of dividing by
    // zero.
    std::printf("http GetActivities read and map / plain parse: %.2f\n", parse > 0 ? map / parse : 0.0);
    return 0;
}
