#include "base/log/LogRedactor.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace base::log {

namespace {

constexpr std::string_view kSecretWords[] = {"password", "passwd", "pwd", "token", "secret", "login", "authorization"};
// Names whose values are secret in a log line only: a session's cookie or identifier.
constexpr std::string_view kSessionWords[] = {"cookie", "sessionid"};
// Escapes written inside escapes (&amp;lt;, %253C) are read this many levels deep.
constexpr int kDecodeLevels = 3;
// A character reference longer than this (between "&" and ";") is text.
constexpr std::size_t kMaxReference = 10;
// What a decoded character outside ASCII reads as: neither a name character nor a delimiter.
constexpr char kOther = '\x80';

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isLetter(char c) { return isUpper(c) || isLower(c); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '-'; }
bool isQualifiedNameChar(char c) { return isNameChar(c) || c == ':' || c == '.'; }
bool isQuote(char c) { return c == '"' || c == '\''; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
char lowerAscii(char c) { return isUpper(c) ? char(c - 'A' + 'a') : c; }

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    const char l = lowerAscii(c);
    return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

std::size_t findNoCase(std::string_view text, std::string_view lowerNeedle, std::size_t from = 0) {
    if (lowerNeedle.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = from; i + lowerNeedle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < lowerNeedle.size() && lowerAscii(text[i + k]) == lowerNeedle[k]) ++k;
        if (k == lowerNeedle.size()) return i;
    }
    return std::string_view::npos;
}

// "pin" as a word of a compound name (UserPhonePin, PINCode, pin_code) or at its end.
bool hasPinWord(std::string_view name) {
    for (std::size_t at = findNoCase(name, "pin"); at != std::string_view::npos; at = findNoCase(name, "pin", at + 1)) {
        const std::size_t end = at + 3;
        if (end == name.size()) return true;
        const bool startsWord = at == 0 || !isLetter(name[at - 1]) || (isLower(name[at - 1]) && isUpper(name[at]));
        const bool endsWord = !isLetter(name[end]) || (isLower(name[end - 1]) && isUpper(name[end])) ||
                              (isUpper(name[end - 1]) && isUpper(name[end]) && end + 1 < name.size() &&
                               isLower(name[end + 1]));
        if (startsWord && endsWord) return true;
    }
    return false;
}

// The length of a character that shows nothing at line[i] (zero-width space and joiners, word
// joiner, byte-order mark, soft hyphen), else 0.
std::size_t invisibleAt(std::string_view line, std::size_t i) {
    const auto byte = [&](std::size_t k) { return k < line.size() ? static_cast<unsigned char>(line[k]) : 0u; };
    if (byte(i) == 0xE2 && byte(i + 1) == 0x80 && byte(i + 2) >= 0x8B && byte(i + 2) <= 0x8D) return 3;
    if (byte(i) == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) == 0xA0) return 3;
    if (byte(i) == 0xEF && byte(i + 1) == 0xBB && byte(i + 2) == 0xBF) return 3;
    if (byte(i) == 0xC2 && byte(i + 1) == 0xAD) return 2;
    return 0;
}

// Cheap test before the scan: a line without any of these cannot hold a secret form.
bool mayHoldSecret(std::string_view line) {
    for (std::string_view w : kSecretWords)
        if (findNoCase(line, w) != std::string_view::npos) return true;
    for (std::string_view w : kSessionWords)
        if (findNoCase(line, w) != std::string_view::npos) return true;
    // Letters written through a JSON escape, or split by a character that shows nothing.
    if (line.find("\\u") != std::string_view::npos) return true;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (invisibleAt(line, i)) return true;
    return findNoCase(line, "pin") != std::string_view::npos || line.find('@') != std::string_view::npos ||
           line.find("%40") != std::string_view::npos || line.find("&#64") != std::string_view::npos;
}

// One character of the line as read through its escapes, and the bytes it was written with.
struct Unit {
    std::uint32_t from;
    std::uint32_t to;
    char c;
    bool plain;  // written as itself, not through an escape
};
using Units = std::vector<Unit>;

// A character reference starting at the "&" of in[k]: the character and the index of its ";".
std::optional<std::pair<char, std::size_t>> reference(const Units& in, std::size_t k) {
    std::string name;
    std::size_t semi = k + 1;
    while (semi < in.size() && in[semi].c != ';' && name.size() <= kMaxReference) name += in[semi++].c;
    if (semi >= in.size() || in[semi].c != ';' || name.empty() || name.size() > kMaxReference) return std::nullopt;
    std::string lower;
    for (char c : name) lower += lowerAscii(c);
    if (lower == "lt") return std::pair{'<', semi};
    if (lower == "gt") return std::pair{'>', semi};
    if (lower == "amp") return std::pair{'&', semi};
    if (lower == "quot") return std::pair{'"', semi};
    if (lower == "apos") return std::pair{'\'', semi};
    if (lower[0] != '#' || lower.size() < 2) return std::nullopt;
    const bool hex = lower[1] == 'x';
    std::string_view digits = std::string_view(lower).substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t cp = 0;
    for (char d : digits) {
        const int v = hex ? hexValue(d) : (isDigit(d) ? d - '0' : -1);
        if (v < 0) return std::nullopt;
        cp = cp * (hex ? 16 : 10) + std::uint32_t(v);
    }
    return std::pair{cp > 0 && cp < 0x80 ? char(cp) : kOther, semi};
}

// One level of escapes decoded; false when there was none.
bool decodeLevel(Units& units) {
    Units out;
    out.reserve(units.size());
    bool changed = false;
    for (std::size_t k = 0; k < units.size();) {
        const Unit& u = units[k];
        if (u.c == '%' && k + 2 < units.size() && hexValue(units[k + 1].c) >= 0 && hexValue(units[k + 2].c) >= 0) {
            const int byte = hexValue(units[k + 1].c) * 16 + hexValue(units[k + 2].c);
            out.push_back({u.from, units[k + 2].to, byte < 0x80 ? char(byte) : kOther, false});
            k += 3;
            changed = true;
            continue;
        }
        if (u.c == '\\' && k + 5 < units.size() && units[k + 1].c == 'u') {
            int cp = 0;
            std::size_t d = k + 2;
            for (; d < k + 6 && hexValue(units[d].c) >= 0; ++d) cp = cp * 16 + hexValue(units[d].c);
            if (d == k + 6) {
                out.push_back({u.from, units[k + 5].to, cp > 0 && cp < 0x80 ? char(cp) : kOther, false});
                k += 6;
                changed = true;
                continue;
            }
        }
        if (u.c == '&') {
            if (auto r = reference(units, k)) {
                out.push_back({u.from, units[r->second].to, r->first, false});
                k = r->second + 1;
                changed = true;
                continue;
            }
        }
        out.push_back(u);
        ++k;
    }
    if (changed) units = std::move(out);
    return changed;
}

// The scan over the decoded characters; masks are ranges of units.
class Scanner {
public:
    explicit Scanner(const Units& units) : _u(units) {}

    std::vector<std::pair<std::size_t, std::size_t>> run() {
        scan(0, _u.size(), true);
        return std::move(_masks);
    }

private:
    [[nodiscard]] char at(std::size_t i) const { return i < _u.size() ? _u[i].c : '\0'; }
    void mask(std::size_t begin, std::size_t end) {
        if (begin < end) _masks.emplace_back(begin, end);
    }
    bool startsWith(std::size_t i, std::string_view text) const {
        for (std::size_t k = 0; k < text.size(); ++k)
            if (at(i + k) != text[k]) return false;
        return true;
    }
    std::size_t findText(std::size_t i, std::size_t to, std::string_view text) const {
        for (; i < to; ++i)
            if (startsWith(i, text)) return i;
        return to;
    }
    bool secretRun(std::size_t begin, std::size_t end) {
        _name.clear();
        for (std::size_t k = begin; k < end; ++k) _name += _u[k].c;
        if (LogRedactor::isSecretKey(_name)) return true;
        for (std::string_view w : kSessionWords)
            if (findNoCase(_name, w) != std::string_view::npos) return true;
        return false;
    }
    bool sameNameNoCase(std::size_t a, std::size_t aEnd, std::size_t b, std::size_t bEnd) const {
        if (aEnd - a != bEnd - b) return false;
        for (; a < aEnd; ++a, ++b)
            if (lowerAscii(_u[a].c) != lowerAscii(_u[b].c)) return false;
        return true;
    }

    void scan(std::size_t i, std::size_t to, bool elements) {
        while (i < to) {
            const char c = _u[i].c;
            if (c == '<' && elements) {
                i = element(i, to);
            } else if (isNameChar(c) && (i == 0 || !isNameChar(_u[i - 1].c))) {
                i = pair(i, to);
            } else if (c == ':' && at(i + 1) == '/' && at(i + 2) == '/') {
                i = userInfo(i + 3, to);
            } else {
                ++i;
            }
        }
    }

    // "<" at i: a secret element has its content masked and the scan goes on after its end tag.
    std::size_t element(std::size_t i, std::size_t to) {
        const bool closing = at(i + 1) == '/';
        const std::size_t nameStart = i + 1 + (closing ? 1 : 0);
        std::size_t nameEnd = nameStart;
        while (nameEnd < to && isQualifiedNameChar(_u[nameEnd].c)) ++nameEnd;
        if (nameEnd == nameStart) return i + 1;
        const char after = at(nameEnd);
        const bool tag = nameEnd >= to || after == '>' || after == '/' || isBlank(after) || isLineEnd(after);
        // Other tags are read on as text, so that no name is skipped ("<Authorization: …").
        if (!tag || closing || !secretRun(nameStart, nameEnd)) return i + 1;

        std::size_t gt = nameEnd;
        while (gt < to && _u[gt].c != '>') ++gt;
        // Attributes are fields too, and the name itself may start a pair ("<Token = x>").
        scan(nameStart, gt, false);
        if (gt >= to) {
            mask(nameEnd, to);
            return to;
        }
        if (_u[gt - 1].c == '/') return gt + 1;
        const std::size_t contentStart = gt + 1;
        const auto [closeStart, closeEnd] = endTag(contentStart, to, nameStart, nameEnd);
        mask(contentStart, closeStart);
        return closeEnd;
    }

    // The end tag that closes an element named by [nameStart, nameEnd), counting nested ones;
    // the end of the text when there is none.
    std::pair<std::size_t, std::size_t> endTag(std::size_t k, std::size_t to, std::size_t nameStart,
                                               std::size_t nameEnd) const {
        int depth = 1;
        while (k < to) {
            if (_u[k].c != '<') {
                ++k;
                continue;
            }
            if (startsWith(k, "<![CDATA[")) {
                k = std::min(to, findText(k + 9, to, "]]>") + 3);
                continue;
            }
            if (startsWith(k, "<!--")) {
                k = std::min(to, findText(k + 4, to, "-->") + 3);
                continue;
            }
            const bool closing = at(k + 1) == '/';
            const std::size_t s = k + 1 + (closing ? 1 : 0);
            std::size_t e = s;
            while (e < to && isQualifiedNameChar(_u[e].c)) ++e;
            if (e > s && sameNameNoCase(s, e, nameStart, nameEnd)) {
                if (!closing) {
                    ++depth;
                } else if (--depth == 0) {
                    std::size_t end = e;
                    while (end < to && _u[end].c != '>') ++end;
                    return {k, std::min(to, end + 1)};
                }
            }
            k = std::max(e, k + 1);
        }
        return {to, to};
    }

    // A run of name characters at i: when it names a secret and a separator follows, its value
    // is masked.
    std::size_t pair(std::size_t i, std::size_t to) {
        std::size_t j = i;
        while (j < to && isNameChar(_u[j].c)) ++j;
        std::size_t k = j;
        // Form names: "password[]", "user[password]".
        if (at(k) == ']') ++k;
        while (at(k) == '[') {
            std::size_t close = k + 1;
            while (close < to && isNameChar(_u[close].c)) ++close;
            if (at(close) != ']') break;
            k = close + 1;
        }
        if (at(k) == '\\' && isQuote(at(k + 1)))
            k += 2;
        else if (isQuote(at(k)))
            ++k;
        while (k < to && isBlank(_u[k].c)) ++k;
        if (k >= to || (_u[k].c != '=' && _u[k].c != ':') || !secretRun(i, j)) return j;
        ++k;
        while (k < to && isBlank(_u[k].c)) ++k;
        // Nothing after the separator on its line: the value is the next line's.
        if (k < to && isLineEnd(_u[k].c)) {
            std::size_t n = k + (_u[k].c == '\r' && at(k + 1) == '\n' ? 2 : 1);
            while (n < to && isBlank(_u[n].c)) ++n;
            if (n < to && !isLineEnd(_u[n].c)) k = n;
        }
        if (k >= to) return to;
        const char quote = _u[k].c;
        if (isQuote(quote)) {
            std::size_t w = k + 1;
            while (w < to && _u[w].c != quote) w += _u[w].c == '\\' ? 2 : 1;
            w = std::min(w, to);
            mask(k + 1, w);
            // Read on inside the value: what looked like a value may be a secret's own name
            // ("pwd:\"password\":\"x\"").
            return k + 1;
        }
        std::size_t w = k;
        while (w < to && !isLineEnd(_u[w].c) && !(_u[w].c == '&' && _u[w].plain)) ++w;
        mask(k, w);
        return w;
    }

    // After "://": the user part of an address, up to its "@".
    std::size_t userInfo(std::size_t k, std::size_t to) {
        std::size_t w = k;
        for (; w < to; ++w) {
            const char c = _u[w].c;
            if (c == '@') break;
            if (c == '/' || c == '?' || c == '#' || c == '<' || c == '>' || c == '\\' || isQuote(c) || isBlank(c) ||
                isLineEnd(c))
                return k;
        }
        if (w >= to || w == k) return k;
        mask(k, w);
        return w + 1;
    }

    const Units& _u;
    std::vector<std::pair<std::size_t, std::size_t>> _masks;
    std::string _name;
};

// The byte ranges of `line` to mask, sorted and merged.
std::vector<std::pair<std::size_t, std::size_t>> secretRanges(std::string_view line) {
    if (!mayHoldSecret(line)) return {};
    if (line.size() >= std::numeric_limits<std::uint32_t>::max()) return {{0, line.size()}};
    Units units;
    units.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Invisible characters are no part of a name: they belong to the character before them.
        if (const std::size_t n = invisibleAt(line, i)) {
            if (!units.empty()) units.back().to = std::uint32_t(i + n);
            i += n - 1;
            continue;
        }
        units.push_back({std::uint32_t(i), std::uint32_t(i + 1), line[i], true});
    }
    // Each reading of the line is scanned, as written and through each level of escapes, so that
    // an escape next to a form written plainly cannot hide it.
    std::vector<std::pair<std::size_t, std::size_t>> bytes;
    for (int level = 0;; ++level) {
        for (const auto& [b, e] : Scanner(units).run()) bytes.emplace_back(units[b].from, units[e - 1].to);
        if (level == kDecodeLevels || !decodeLevel(units)) break;
    }
    std::sort(bytes.begin(), bytes.end());
    std::vector<std::pair<std::size_t, std::size_t>> merged;
    for (const auto& r : bytes) {
        if (!merged.empty() && r.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

// `text` with the ranges (in the coordinates of a line where it starts at `base`) masked.
std::string masked(std::string_view text, std::size_t base,
                   const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
    std::string out;
    std::size_t last = 0;
    for (const auto& [b, e] : ranges) {
        if (e <= base || b >= base + text.size()) continue;
        const std::size_t from = std::max(b, base) - base;
        const std::size_t to = std::min(e, base + text.size()) - base;
        out.append(text.substr(last, from - last));
        out += LogRedactor::kMask;
        last = to;
    }
    out.append(text.substr(last));
    return out;
}

}  // namespace

bool LogRedactor::isSecretName(std::string_view name) {
    for (std::string_view w : kSecretWords)
        if (findNoCase(name, w) != std::string_view::npos) return true;
    return hasPinWord(name);
}

bool LogRedactor::isSecretKey(std::string_view key) {
    std::size_t start = key.size();
    while (start > 0 && isNameChar(key[start - 1])) --start;
    return start < key.size() && isSecretName(key.substr(start));
}

std::string LogRedactor::redact(std::string_view line) {
    const auto ranges = secretRanges(line);
    return ranges.empty() ? std::string(line) : masked(line, 0, ranges);
}

void LogRedactor::redactParts(std::vector<std::string>& parts) {
    std::string line;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) line += ' ';
        line += parts[i];
    }
    const auto ranges = secretRanges(line);
    if (ranges.empty()) return;
    std::size_t base = 0;
    for (auto& part : parts) {
        const std::size_t size = part.size();
        part = masked(part, base, ranges);
        base += size + 1;
    }
}

}  // namespace base::log
