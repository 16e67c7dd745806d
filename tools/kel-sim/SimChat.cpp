#include "kel-sim/SimChat.h"

#include <cstdio>
#include <ctime>

#include "platform/runtime/Runtime.h"

namespace kelsim {

using platform::Value;

std::string SimChat::date() {
    const std::int64_t ms = platform::runtime::Runtime::get().wallClock();
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char out[64];
    std::snprintf(out, sizeof out, "%d-%d-%d-%d-%d-%d-%d", tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return out;
}

void SimChat::file(const SimUser& from, Value entry, std::optional<std::string> slot) {
    auto& so = _server.sharedObject(kName, true);
    const std::uint32_t count = so.get("messageCount").toUint32();
    if (!entry.isObject()) entry = Value::object();
    entry.set("date", Value(date()));
    if (!entry.has("senderID")) entry.set("senderID", Value(from.id));
    so.set(slot.value_or("c_" + std::to_string(count)), std::move(entry));
    so.set("messageCount", Value(count + 1));
}

void SimChat::say(const SimUser& from, const std::string& text) {
    file(from, Value::object({{"senderID", Value(from.id)},
                              {"senderName", Value(from.firstName + " " + from.lastName)},
                              {"toAll", Value(1)},
                              {"receiver", Value::array()},
                              {"message", Value(text)},
                              {"BORoomID", Value::null()}}));
}

}  // namespace kelsim
