// The users model filled by a population of 50, 500 and 5,000 users and then given one
// statistics report for all of them, each message AMF-decoded, read into its data event and
// applied; beside AMF-decoding the same two messages alone. One figure a line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "platform/amf/Amf.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

namespace {

using core::sync::module::users::UserCurrent;
using core::sync::module::users::Users;
using core::sync::module::users::UsersDataEvent;
using platform::Value;
using platform::amf::Encoding;

constexpr std::uint32_t kMe = 1;
constexpr int kSizes[] = {50, 500, 5000};

Value user(int i) {
    const std::string n = std::to_string(i);
    return Value::object({
        {"uID", 1000 + i},
        {"firstName", "Prénom" + n},
        {"lastName", "Nom" + n},
        {"photo", "photos/" + n + ".jpg"},
        {"ip", "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250)},
        {"gender", i % 2 ? "female" : "male"},
        {"type", i % 10 ? "participant" : "animateur"},
        {"email", "user" + n + "@kel.test"},
        {"status", i % 7 ? "normal" : "hand"},
        {"usingKel", true},
        {"userMode", "normal"},
        {"rights", Value::object({{"annotations", i % 3 == 0}, {"micro", i % 2 == 0}, {"camera", true}})},
        {"hasMicrophone", true},
        {"hasCamera", i % 4 != 0},
        {"usingPhone", i % 9 == 0},
        {"phoneName", ""},
        {"phonePin", std::to_string(100000 + i)},
        {"stats", Value::object({{"bw_in", 20480.0 + i}, {"bw_out", 40960.0 + i}, {"ping_rtt", 40 + i % 900}})},
        {"kssStats", Value::object({{"bw_in", 0}, {"bw_out", 0}, {"ping_rtt", 0}})},
        {"infoTitle", "Poste"},
        {"infoCompany", "Entreprise"},
        {"clientType", 1 + i % 3},
    });
}

std::vector<std::uint8_t> encode(std::vector<Value> values) {
    auto bytes = platform::amf::encode(values, Encoding::Amf3);
    return bytes ? std::move(bytes).value() : std::vector<std::uint8_t>{};
}

struct Messages {
    std::vector<std::uint8_t> population;
    std::vector<std::uint8_t> stats;
};

const Messages& messages(int count) {
    static std::map<int, Messages> made;
    auto& m = made[count];
    if (m.population.empty()) {
        std::vector<Value> users, stats;
        for (int i = 0; i < count; ++i) {
            users.push_back(user(i));
            stats.push_back(Value::object(
                {{"uID", 1000 + i},
                 {"stats",
                  Value::object({{"bw_in", 30000.0 + i}, {"bw_out", 50000.0}, {"ping_rtt", 300 + i % 1200}})}}));
        }
        m.population = encode({Value::array(std::move(users)), Value::array(), Value::array(), Value(false)});
        m.stats = encode({Value::array(std::move(stats))});
    }
    return m;
}

std::vector<Value> decode(const std::vector<std::uint8_t>& bytes) {
    auto values = platform::amf::decode(bytes, Encoding::Amf3);
    return values ? std::move(values).value() : std::vector<Value>{};
}

// The two figures of one size, in milliseconds per round.
struct Figures {
    double decode = 0;
    double applied = 0;
};
std::map<int, Figures> figures;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each round decodes the two messages alone, then decodes them again and applies them to a fresh
// model with the local user, as a session starts (the model is made and dropped in the round).
// Both halves run in the same round so that the load of a shared machine weighs on both alike.
void population(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Messages& m = messages(count);
    const base::log::ConsoleChannelORU log("KelSync");
    platform::events::EventDispatcher server;
    Figures sum;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(decode(m.population));
        benchmark::DoNotOptimize(decode(m.stats));
        sum.decode += msSince(start);

        start = std::chrono::steady_clock::now();
        {
            auto me = std::make_unique<UserCurrent>();
            me->setId(kMe);
            Users::Records records;
            records.push_back(std::move(me));
            Users users(std::move(records), kMe);
            users.addDataSource(&server);
            for (const auto& [call, bytes] :
                 {std::pair{"initAllUsers", &m.population}, std::pair{"updateUsersStats", &m.stats}}) {
                const std::vector<Value> args = decode(*bytes);
                auto event = UsersDataEvent::fromCall(call, args, kMe, log);
                if (event) server.dispatchEvent(*event);
            }
            if (users.getCount() != static_cast<std::uint32_t>(count) + 1)
                state.SkipWithError("the users were not kept");
        }
        sum.applied += msSince(start);
    }
    const double rounds = static_cast<double>(state.iterations());
    figures[count] = {sum.decode / rounds, sum.applied / rounds};
}

BENCHMARK(population)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter quiet;  // the figures below are the program's own
    benchmark::RunSpecifiedBenchmarks(&quiet);
    for (const int n : kSizes) {
        const double decodeMs = figures[n].decode, modelMs = figures[n].applied;
        std::printf("users population of %d and one statistics report, AMF decode only: %.3f ms\n", n, decodeMs);
        std::printf("users population of %d and one statistics report, decoded and applied: %.3f ms\n", n, modelMs);
        std::printf("users population of %d, applied / decode only: %.2f\n", n,
                    decodeMs > 0 ? modelMs / decodeMs : 0.0);
    }
    return 0;
}
