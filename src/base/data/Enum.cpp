#include "base/data/Enum.h"

#include <cctype>

#include "base/log/ConsoleChannelORU.h"

namespace base::data {

namespace {
const log::ConsoleChannelORU& channel() {
    static const log::ConsoleChannelORU c("Enum");
    return c;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The highest valid value, and whether the value lies in range.
std::uint64_t highest(Enum::Keys keys, bool zeroBased) { return zeroBased ? keys.size() - 1 : keys.size(); }
bool inRange(std::uint32_t value, Enum::Keys keys, bool zeroBased) {
    if (keys.empty()) return false;
    return value >= (zeroBased ? 0u : 1u) && value <= highest(keys, zeroBased);
}
}  // namespace

std::string Enum::joinKeys(Keys keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i) out += ',';
        out += keys[i];
    }
    return out;
}

std::uint32_t Enum::fromValue(std::uint32_t value, Keys keys, std::uint32_t defaultValue, bool zeroBased) {
    if (inRange(value, keys, zeroBased)) return value;
    channel().warn("fromValue: " + std::to_string(value) + " is not within valid range. Default value (" +
                   std::to_string(defaultValue) + ") returned. Possible values are from " + (zeroBased ? "0" : "1") +
                   " to " + std::to_string(static_cast<std::int64_t>(highest(keys, zeroBased))) +
                   ". Keys: " + joinKeys(keys));
    return defaultValue;
}

std::string Enum::toString(std::uint32_t value, Keys keys, bool zeroBased) {
    if (!inRange(value, keys, zeroBased)) {
        channel().warn("toString: " + std::to_string(value) + " is not within valid range. Possible values are from " +
                       (zeroBased ? "0" : "1") + " to " +
                       std::to_string(static_cast<std::int64_t>(highest(keys, zeroBased))) + ". Keys: " + joinKeys(keys));
        return {};
    }
    return std::string(keys[zeroBased ? value : value - 1]);
}

std::uint32_t Enum::fromString(std::optional<std::string_view> text, Keys keys, std::uint32_t defaultValue,
                               bool zeroBased) {
    if (text && !text->empty() && *text != "null") {
        const std::string wanted = lower(*text);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (lower(keys[i]) == wanted) return static_cast<std::uint32_t>(zeroBased ? i : i + 1);
    }
    const std::string defaultKey =
        inRange(defaultValue, keys, zeroBased) ? std::string(keys[zeroBased ? defaultValue : defaultValue - 1]) : "";
    channel().warn("fromString: '" + (text ? std::string(*text) : std::string("null")) +
                   "' not matched within keys: " + joinKeys(keys) + ". Default value ('" + defaultKey + "') returned.");
    return defaultValue;
}

}  // namespace base::data
