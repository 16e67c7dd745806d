#include "platform/input/Restriction.h"

#include <glib.h>

#include <algorithm>

namespace platform::input {

namespace {
std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    const char* p = s.data();
    const char* end = s.data() + s.size();
    while (p < end) {
        const gunichar c = g_utf8_get_char_validated(p, end - p);
        if (c == gunichar(-1) || c == gunichar(-2)) {
            ++p;  // a broken byte is no character
            continue;
        }
        out.push_back(char32_t(c));
        p = g_utf8_next_char(p);
    }
    return out;
}

bool inRanges(const std::vector<std::pair<char32_t, char32_t>>& ranges, char32_t c) {
    return std::any_of(ranges.begin(), ranges.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
}
}  // namespace

Restriction::Restriction(std::string_view pattern) {
    const std::vector<char32_t> cps = codePoints(pattern);
    bool refusing = false;
    _allowAll = !cps.empty() && cps.front() == U'^';
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c == U'^') {
            refusing = !refusing;
            continue;
        }
        if (c == U'\\' && i + 1 < cps.size()) c = cps[++i];
        char32_t last = c;
        // "a-z": a range; a "-" first or last is itself.
        if (i + 2 < cps.size() && cps[i + 1] == U'-') {
            std::size_t j = i + 2;
            last = cps[j];
            if (last == U'\\' && j + 1 < cps.size()) last = cps[++j];
            i = j;
            if (last < c) std::swap(c, last);
        }
        (refusing ? _refused : _allowed).emplace_back(c, last);
    }
}

bool Restriction::allows(char32_t c) const {
    if (inRanges(_refused, c)) return false;
    return _allowAll || inRanges(_allowed, c);
}

std::string Restriction::filter(std::string_view text) const {
    std::string out;
    for (char32_t c : codePoints(text)) {
        if (!allows(c)) continue;
        char buf[6];
        const int n = g_unichar_to_utf8(gunichar(c), buf);
        out.append(buf, std::size_t(n));
    }
    return out;
}

}  // namespace platform::input
