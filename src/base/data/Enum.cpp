#include "base/data/Enum.h"

#include "base/log/ConsoleChannelORU.h"

namespace base::data {

namespace {
const log::ConsoleChannelORU& channel() {
    static const log::ConsoleChannelORU c("Enum");
    return c;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal without regard to the case of ASCII letters.
bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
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
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (sameKey(keys[i], *text)) return static_cast<std::uint32_t>(zeroBased ? i : i + 1);
    }
    const std::string defaultKey =
        inRange(defaultValue, keys, zeroBased) ? std::string(keys[zeroBased ? defaultValue : defaultValue - 1]) : "";
    channel().warn("fromString: '" + (text ? std::string(*text) : std::string("null")) +
                   "' not matched within keys: " + joinKeys(keys) + ". Default value ('" + defaultKey + "') returned.");
    return defaultValue;
}

}  // namespace base::data
