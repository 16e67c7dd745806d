#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "platform/value/Value.h"

namespace core::sync {

// Reads what the servers send (call arguments, shared-object slots) by their rules. A value of a
// kind that cannot carry what is asked reads as the default, with a warning that names the
// source (a call, a slot) and the member; an absent value reads as the default silently.
class ValueReader {
public:
    ValueReader(std::string_view source, const base::log::ConsoleChannelORU& log) : _source(source), _log(log) {}

    // A record's members (an object or an array); other values read as an empty record.
    [[nodiscard]] const platform::Value& record(const platform::Value& v, std::string_view what) const;
    // The unsigned rule of the servers; a text that is no number reads 0.
    [[nodiscard]] std::uint32_t uint(const platform::Value& v, std::string_view what) const;
    // A number, or a text holding one; `def` otherwise.
    [[nodiscard]] double real(const platform::Value& v, std::string_view what, double def = 0) const;
    // A text; numbers and flags as their text.
    [[nodiscard]] std::string text(const platform::Value& v, std::string_view what) const;
    [[nodiscard]] std::optional<std::string> optionalText(const platform::Value& v, std::string_view what) const;
    // The items of an array or a vector; an empty list for other values.
    [[nodiscard]] std::span<const platform::Value> items(const platform::Value& v, std::string_view what) const;
    // A list of user ids; items that are no id are left out, each with a warning.
    [[nodiscard]] std::vector<std::uint32_t> ids(const platform::Value& v, std::string_view what) const;

    void warn(std::string_view what, const platform::Value& v) const;

private:
    std::string_view _source;
    const base::log::ConsoleChannelORU& _log;
};

}  // namespace core::sync
