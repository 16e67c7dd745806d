// The chat's first synchronisation: 5,000 message slots among 1,000 users in one shared-object
// message, decoded, filed by the chat shared object and the chat model, then the unread counts
// of the 1,000 participant rows and of the two conversation rows; beside decoding the same
// message alone. One figure a line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/net/RTMPConnection.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "platform/rtmp/SharedObjectMessage.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"
#include "support/SharedObjectReplay.h"

namespace {

using core::sync::module::chat::Chat;
using core::sync::module::users::EUserType;
using core::sync::module::users::User;
using core::sync::module::users::UserCurrent;
using core::sync::module::users::Users;
using core::sync::sharedObject::chat::ChatSO;
using platform::Value;
using platform::rtmp::SharedObjectMessage;
using EventType = SharedObjectMessage::EventType;

constexpr std::uint32_t kMe = 1;
constexpr std::uint32_t kFirstUser = 1000;
constexpr int kUsers = 1000;
constexpr int kSlots = 5000;

std::uint32_t userOf(int i) { return kFirstUser + static_cast<std::uint32_t>(i % kUsers); }

Value receivers(std::vector<std::uint32_t> ids) {
    Value list = Value::array();
    for (auto id : ids) list.push(Value::object({{"uID", id}, {"name", "Prénom Nom" + std::to_string(id)}}));
    return list;
}

// A tenth of the messages are private to the local user, a tenth from it, a tenth to the
// animators, a tenth private between two others; the rest go to everyone.
Value slot(int i) {
    const std::uint32_t peer = userOf(i), other = userOf(i + 1);
    std::uint32_t sender = peer, toAll = 1;
    std::vector<std::uint32_t> to;
    switch (i % 10) {
        case 0: toAll = 4, to = {kMe}; break;
        case 1: sender = kMe, toAll = 4, to = {peer}; break;
        case 2: toAll = 2; break;
        case 3: toAll = 4, to = {other}; break;
        default: break;
    }
    return Value::object({{"senderID", sender},
                          {"senderName", "Prénom Nom" + std::to_string(sender)},
                          {"message", "Message numéro " + std::to_string(i) + " de la discussion en cours"},
                          {"date", "2013-9-25-14-" + std::to_string(i % 60) + "-0-0"},
                          {"toAll", toAll},
                          {"receiver", receivers(to)},
                          {"BORoomId", Value::null()}});
}

const platform::rtmp::Message& firstSync() {
    static const platform::rtmp::Message m = [] {
        SharedObjectMessage so{ChatSO::kName, 1, true, {}};
        so.events.push_back({EventType::Clear, {}, {}, {}});
        so.events.push_back({EventType::Change, ChatSO::MESSAGE_COUNT, Value(kSlots), {}});
        for (int i = 0; i < kSlots; ++i)
            so.events.push_back({EventType::Change, "c_" + std::to_string(i), slot(i), {}});
        return so.toMessage(platform::amf::Encoding::Amf3, 3);
    }();
    return m;
}

std::unique_ptr<Users> makeUsers() {
    auto me = std::make_unique<UserCurrent>();
    me->setId(kMe);
    me->setType(EUserType::PRESENTER);
    Users::Records records;
    records.push_back(std::move(me));
    auto users = std::make_unique<Users>(std::move(records), kMe);
    Users::Records others;
    for (int i = 0; i < kUsers; ++i) {
        auto u = std::make_unique<User>();
        u->setId(userOf(i));
        u->setFirstName("Prénom");
        u->setLastName("Nom" + std::to_string(i));
        others.push_back(std::move(u));
    }
    users->addMany(std::move(others));
    return users;
}

struct Figures {
    double decode = 0;
    double filed = 0;
} figures;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each round decodes the message alone, then decodes it again and files it into a fresh chat
// shared object and model and reads every row's count, so that a shared machine's load weighs on
// both halves alike.
void firstSynchronisation(benchmark::State& state) {
    const auto& message = firstSync();
    auto users = makeUsers();
    base::net::RTMPConnection connection;
    Figures sum;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SharedObjectMessage::from(message));
        sum.decode += msSince(start);

        start = std::chrono::steady_clock::now();
        {
            ChatSO chatSO(&connection, *users);
            Chat chat(&chatSO, *users);
            const auto decoded = SharedObjectMessage::from(message);
            if (decoded) kel::bench::replay(*chatSO.so(), *decoded);
            std::uint32_t unread = chat.getAllUnreadMessage() + chat.getPublicUnreadMessage() +
                                   chat.getAnimatorsUnreadMessage();
            for (int i = 0; i < kUsers; ++i) unread += chat.getPrivateUnreadMessage(userOf(i));
            benchmark::DoNotOptimize(unread);
            if (chat.getMyPublicEntry().size() != kSlots * 6 / 10 || chat.privatePeers().size() != 200)
                state.SkipWithError("the history was not filed");
        }
        sum.filed += msSince(start);
    }
    const double rounds = static_cast<double>(state.iterations());
    figures = {sum.decode / rounds, sum.filed / rounds};
}

BENCHMARK(firstSynchronisation)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter quiet;  // the figures below are the program's own
    benchmark::RunSpecifiedBenchmarks(&quiet);
    // Both halves come from the same rounds: they are handed to the shared reporter's line format.
    quiet.ms["decode"] = figures.decode;
    quiet.ms["filed"] = figures.filed;
    quiet.printPair("chat first sync of 5,000 slots among 1,000 users,", "decode", "AMF decode only", "filed",
                    "decoded, filed and 1,000 rows counted", "filed / decode only");
    return 0;
}
