#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kelsim::clips {

// The largest clip read.
constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

// A plain file name: no folder, no hidden file, nothing a path could climb with.
[[nodiscard]] bool plainName(const std::string& name);
// The bytes of the clip of that plain name directly in the folder; none for another name, a
// missing or unreadable file, or one larger than kMaxBytes.
[[nodiscard]] std::optional<std::string> read(const std::string& folder, const std::string& name);

}  // namespace kelsim::clips
