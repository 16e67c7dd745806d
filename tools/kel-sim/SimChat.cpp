#include "kel-sim/SimChat.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "platform/runtime/Runtime.h"

namespace kelsim {

using platform::Value;

namespace {

constexpr const char* kSlotPrefix = "c_";

std::string slotName(std::uint32_t number) { return kSlotPrefix + std::to_string(number); }

// The number of a message slot's name ("c_12"); none for any other name.
std::optional<std::uint32_t> slotNumber(const std::string& name) {
    const std::string prefix = kSlotPrefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::uint32_t n = 0;
    const char* last = name.data() + name.size();
    const auto [end, ec] = std::from_chars(name.data() + prefix.size(), last, n);
    if (ec != std::errc() || end != last) return std::nullopt;
    return n;
}

}  // namespace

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

std::uint32_t SimChat::counter() const { return object().get(kCounter).toUint32(); }

bool SimChat::acceptsChange(const std::string& slot, const Value& value) const {
    return slot == kCounter && !object().slots().has(kCounter) && value.isNumber() && value.asNumber() == 0;
}

bool SimChat::write(const SimUser& from, const std::string& slot, Value entry) {
    if (!entry.isObject()) return false;
    const auto& slots = object().slots();
    const std::uint32_t count = counter();
    std::uint32_t number = count;
    const auto named = slotNumber(slot);
    if (named && *named <= count && (_collisions || !slots.has(slotName(*named)))) number = *named;
    if (!_collisions || number != named)
        while (slots.has(slotName(number))) ++number;
    // The server knows who wrote: an entry never speaks for another user.
    entry.set("senderID", Value(from.id));
    store(number, std::move(entry));
    return true;
}

void SimChat::say(const SimUser& from, const std::string& text, unsigned group, const std::vector<SimUser>& receivers) {
    Value list = Value::array();
    for (const auto& r : receivers)
        list.push(Value::object({{"uID", Value(r.id)}, {"name", Value(r.firstName + " " + r.lastName)}}));
    std::uint32_t number = counter();
    while (object().slots().has(slotName(number))) ++number;
    store(number, Value::object({{"senderID", Value(from.id)},
                                 {"senderName", Value(from.firstName + " " + from.lastName)},
                                 {"toAll", Value(group)},
                                 {"receiver", std::move(list)},
                                 {"message", Value(text)},
                                 {"BORoomID", Value::null()}}));
}

void SimChat::store(std::uint32_t number, Value entry) {
    auto& so = object();
    const std::uint32_t count = counter();
    entry.set("date", Value(date()));
    so.set(slotName(number), std::move(entry));
    so.set(kCounter, Value(std::max(count, number + 1)));
}

void SimChat::clear() { object().clear(); }

}  // namespace kelsim
