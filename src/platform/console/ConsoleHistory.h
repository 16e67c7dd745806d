#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/ConsoleLevel.h"

namespace platform::console {

// One line of the console: its values joined by spaces, on one row.
struct ConsoleLine {
    std::uint64_t id = 0;  // in order of arrival, never reused
    Level level = Level::Info;
    std::string channel;
    std::string text;
    bool html = false;  // text is in the display's HTML subset
    std::uint32_t count = 1;  // how many times it came in a row
};

// The console's lines, oldest first, bounded in number and in length: past the bound the oldest
// line goes, and a line longer than the cap is cut (with "…"), so a flood of lines, however long,
// keeps the memory flat. A line that repeats the last one only raises its count.
class ConsoleHistory {
public:
    static constexpr std::size_t kDefaultMaxLines = 2000;
    static constexpr std::size_t kDefaultMaxLineLength = 1000;

    explicit ConsoleHistory(std::size_t maxLines = kDefaultMaxLines, std::size_t maxLineLength = kDefaultMaxLineLength);

    // The line as kept. It counts on the last line when the caller says it repeats it, or when
    // it has the same level, channel, text and form.
    const ConsoleLine& add(Level level, std::string_view channel, const std::vector<std::string>& values,
                           bool html = false, bool isRepeating = false);
    void clear();

    [[nodiscard]] std::size_t size() const { return _lines.size(); }
    [[nodiscard]] bool empty() const { return _lines.empty(); }
    // 0 is the oldest line kept.
    [[nodiscard]] const ConsoleLine& operator[](std::size_t i) const { return _lines[i]; }
    [[nodiscard]] const ConsoleLine& back() const { return _lines.back(); }

    [[nodiscard]] std::size_t maxLines() const { return _maxLines; }
    // At least one line; the oldest lines beyond the new bound go at once.
    void setMaxLines(std::size_t maxLines);
    [[nodiscard]] std::size_t maxLineLength() const { return _maxLineLength; }
    void setMaxLineLength(std::size_t bytes) { _maxLineLength = bytes; }

    // The values joined by spaces, control characters as spaces, cut to `maxBytes` on a character
    // boundary.
    [[nodiscard]] static std::string rowText(const std::vector<std::string>& values, std::size_t maxBytes);

private:
    std::deque<ConsoleLine> _lines;
    std::size_t _maxLines;
    std::size_t _maxLineLength;
    std::uint64_t _nextId = 1;
};

}  // namespace platform::console
