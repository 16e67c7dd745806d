#include "platform/console/ConsoleHistory.h"

#include <algorithm>

namespace platform::console {

namespace {
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes at the end that begin a character without finishing it.
std::size_t incompleteTail(std::string_view s) {
    std::size_t lead = s.size();
    while (lead > 0 && s.size() - lead < 3 && continuation(s[lead - 1])) --lead;
    if (lead == 0) return 0;
    const auto c = static_cast<unsigned char>(s[lead - 1]);
    const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const std::size_t have = s.size() - (lead - 1);
    return have < need ? have : 0;
}
}  // namespace

ConsoleHistory::ConsoleHistory(std::size_t maxLines, std::size_t maxLineLength)
    : _maxLines(std::max<std::size_t>(1, maxLines)), _maxLineLength(maxLineLength) {}

std::string ConsoleHistory::rowText(const std::vector<std::string>& values, std::size_t maxBytes) {
    std::string out;
    bool cut = false;
    for (std::size_t i = 0; i < values.size() && !cut; ++i) {
        if (i) out += ' ';
        const std::string& v = values[i];
        const std::size_t room = maxBytes > out.size() ? maxBytes - out.size() : 0;
        cut = v.size() > room;
        out.append(v, 0, cut ? room : v.size());
    }
    if (out.size() > maxBytes) {
        out.resize(maxBytes);
        cut = true;
    }
    if (cut) {
        out.resize(out.size() - incompleteTail(out));
        out += kEllipsis;
    }
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

const ConsoleLine& ConsoleHistory::add(Level level, std::string_view channel, const std::vector<std::string>& values,
                                       bool html, bool isRepeating) {
    std::string text = rowText(values, _maxLineLength);
    if (!_lines.empty()) {
        ConsoleLine& last = _lines.back();
        if (isRepeating || (last.level == level && last.html == html && last.channel == channel && last.text == text)) {
            ++last.count;
            return last;
        }
    }
    _lines.push_back(ConsoleLine{_nextId++, level, std::string(channel), std::move(text), html, 1});
    while (_lines.size() > _maxLines) _lines.pop_front();
    return _lines.back();
}

void ConsoleHistory::clear() { _lines.clear(); }

void ConsoleHistory::setMaxLines(std::size_t maxLines) {
    _maxLines = std::max<std::size_t>(1, maxLines);
    while (_lines.size() > _maxLines) _lines.pop_front();
}

}  // namespace platform::console
