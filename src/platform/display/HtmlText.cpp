#include "platform/display/HtmlText.h"


#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "platform/display/Fonts.h"

namespace platform::display {

namespace {
// Sizes beyond this come from broken input, not from a design.
constexpr double kMaxFontSize = 500;
// Deeper nesting of b, i, u and font is read as plain nesting of the first levels.
constexpr std::size_t kMaxOpenTags = 32;
// A "<" whose tag would run longer than this is text; it keeps stray "<" cheap to read.
constexpr std::size_t kMaxTagLength = 1024;

constexpr std::array<const char*, 96> kLatin1 = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

const std::map<std::string_view, char32_t>& entities() {
    static const std::map<std::string_view, char32_t> table = [] {
        std::map<std::string_view, char32_t> m = {
            {"quot", 0x22},    {"amp", 0x26},     {"apos", 0x27},   {"lt", 0x3C},      {"gt", 0x3E},
            {"OElig", 0x152},  {"oelig", 0x153},  {"Scaron", 0x160}, {"scaron", 0x161}, {"Yuml", 0x178},
            {"circ", 0x2C6},   {"tilde", 0x2DC},  {"ensp", 0x2002}, {"emsp", 0x2003},  {"thinsp", 0x2009},
            {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A},
            {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"dagger", 0x2020}, {"Dagger", 0x2021},
            {"bull", 0x2022},  {"hellip", 0x2026}, {"permil", 0x2030}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A},
            {"euro", 0x20AC},  {"trade", 0x2122},
        };
        for (std::size_t i = 0; i < kLatin1.size(); ++i) m.emplace(kLatin1[i], char32_t(0xA0 + i));
        return m;
    }();
    return table;
}

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

std::string lower(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return r;
}

// "&name;" or "&#n;" or "&#xh;" at the start of `s`: the character and the length read.
std::optional<std::pair<char32_t, std::size_t>> entityAt(std::string_view s) {
    const std::size_t semi = s.find(';');
    if (semi == std::string_view::npos || semi < 2 || semi > 12) return std::nullopt;
    const std::string_view body = s.substr(1, semi - 1);
    if (body[0] == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        return std::pair{char32_t(cp), semi + 1};
    }
    auto it = entities().find(body);
    if (it == entities().end()) return std::nullopt;
    return std::pair{it->second, semi + 1};
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::map<std::string, std::string> attributes;  // names in lower case
    std::size_t length = 0;
};

// A tag at the start of `s`, or none when what follows "<" is not one.
std::optional<Tag> tagAt(std::string_view s) {
    s = s.substr(0, kMaxTagLength);
    Tag t;
    std::size_t i = 1;
    if (i < s.size() && s[i] == '/') {
        t.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < s.size() && std::isalnum(static_cast<unsigned char>(s[i]))) ++i;
    if (i == nameStart || !std::isalpha(static_cast<unsigned char>(s[nameStart]))) return std::nullopt;
    t.name = lower(s.substr(nameStart, i - nameStart));
    auto space = [&] {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    };
    for (;;) {
        space();
        if (i >= s.size()) return std::nullopt;
        if (s[i] == '>') break;
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>') {
            ++i;
            break;
        }
        const std::size_t an = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '=' && s[i] != '>' &&
               s[i] != '/' && s[i] != '<')
            ++i;
        if (i == an) return std::nullopt;
        std::string name = lower(s.substr(an, i - an)), value;
        space();
        if (i < s.size() && s[i] == '=') {
            ++i;
            space();
            if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                const char q = s[i++];
                const std::size_t end = s.find(q, i);
                if (end == std::string_view::npos) return std::nullopt;
                value = std::string(s.substr(i, end - i));
                i = end + 1;
            } else {
                const std::size_t vs = i;
                while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '>') ++i;
                value = std::string(s.substr(vs, i - vs));
            }
        }
        t.attributes.emplace(std::move(name), std::move(value));
    }
    t.length = i + 1;
    return t;
}

std::optional<std::uint32_t> parseColor(std::string_view v) {
    if (v.empty() || v[0] != '#') return std::nullopt;
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 3) return std::nullopt;
    std::uint32_t c = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), c, 16);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    if (v.size() == 3) c = ((c & 0xF00) * 0x1100) | ((c & 0x0F0) * 0x110) | ((c & 0x00F) * 0x11);
    return c;
}

std::optional<double> parseSize(std::string_view v, double current) {
    if (v.empty()) return std::nullopt;
    const bool relative = v[0] == '+' || v[0] == '-';
    const bool negative = v[0] == '-';
    if (relative) v.remove_prefix(1);
    double n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(n)) return std::nullopt;
    const double size = relative ? current + (negative ? -n : n) : n;
    return std::clamp(size, 1.0, kMaxFontSize);
}

std::optional<TextAlign> parseAlign(std::string_view v) {
    const std::string a = lower(v);
    if (a == "center") return TextAlign::Center;
    if (a == "right") return TextAlign::Right;
    if (a == "left" || a == "justify") return TextAlign::Left;
    return std::nullopt;
}

std::string number(double v) {
    char buf[32];
    if (v == std::floor(v) && std::abs(v) < 1e9) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string hexColor(std::uint32_t c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", c & 0xFFFFFF);
    return buf;
}

// Turns a stream of text and tags into paragraphs, up to `maxLength` characters (a line break
// counts one); once full it takes nothing more.
class Builder {
public:
    Builder(const TextFormat& base, bool lineBreaks, std::size_t maxLength)
        : _base(base), _lineBreaks(lineBreaks), _left(maxLength) {
        _paragraphs.push_back({base, {}});
    }

    [[nodiscard]] bool full() const { return _full; }

    void text(std::string_view t) {
        if (t.empty() || _full) return;
        if (_pendingBreak) {
            newParagraph(_base.align);
            _pendingBreak = false;
            if (_full) return;
        }
        // The longest start of `t` within what is left, in whole characters.
        std::size_t chars = 0, end = 0;
        for (; end < t.size(); ++end) {
            if ((static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) continue;
            if (chars == _left) break;
            ++chars;
        }
        if (end < t.size()) _full = true;
        _left -= chars;
        _paragraphs.back().append(t.substr(0, end), current());
    }

    void lineBreak() {
        if (_pendingBreak) {
            newParagraph(_base.align);
            _pendingBreak = false;
        }
        newParagraph(_paragraphs.back().format.align);
    }

    void tag(const Tag& t) {
        if (_full) return;
        if (t.name == "br") {
            if (_lineBreaks && !t.closing) lineBreak();
        } else if (t.name == "p") {
            if (!_lineBreaks) return;
            if (t.closing) {
                _pendingBreak = true;
                return;
            }
            std::optional<TextAlign> align = _base.align;
            if (auto it = t.attributes.find("align"); it != t.attributes.end())
                if (auto a = parseAlign(it->second)) align = a;
            if (!_paragraphs.back().empty() || _pendingBreak) newParagraph(align);
            _paragraphs.back().format.align = align;
            _pendingBreak = false;
        } else if (t.closing) {
            close(t.name);
        } else if (_open.size() < kMaxOpenTags) {
            TextFormat delta;
            if (t.name == "b") delta.bold = true;
            if (t.name == "i") delta.italic = true;
            if (t.name == "u") delta.underline = true;
            if (t.name == "font") {
                const TextFormat now = current();
                for (const auto& [name, value] : t.attributes) {
                    if (name == "face" && !value.empty()) delta.font = value;
                    if (name == "size") delta.size = parseSize(value, *now.size);
                    if (name == "color") delta.color = parseColor(value);
                }
            }
            _open.emplace_back(t.name, delta);
        }
    }

    std::vector<TextParagraph> finish() { return std::move(_paragraphs); }

private:
    TextFormat current() const {
        TextFormat f = _base;
        for (const auto& [name, delta] : _open) f = f.merged(delta);
        return f;
    }
    void close(const std::string& name) {
        for (auto it = _open.rbegin(); it != _open.rend(); ++it)
            if (it->first == name) {
                _open.erase(std::next(it).base());
                return;
            }
    }
    void newParagraph(std::optional<TextAlign> align) {
        if (_full) return;
        if (_left == 0) {
            _full = true;
            return;
        }
        --_left;
        TextFormat f = current();
        f.align = align;
        _paragraphs.push_back({f, {}});
    }

    TextFormat _base;
    bool _lineBreaks;
    std::size_t _left;
    bool _full = false;
    bool _pendingBreak = false;
    std::vector<std::pair<std::string, TextFormat>> _open;
    std::vector<TextParagraph> _paragraphs;
};

// Text up to the next line end goes in as it is; CR, LF and CR LF each break once.
void feedText(Builder& b, std::string_view t) {
    while (!t.empty() && !b.full()) {
        const std::size_t nl = t.find_first_of("\r\n");
        b.text(t.substr(0, nl));
        if (nl == std::string_view::npos) return;
        b.lineBreak();
        t.remove_prefix(nl + (t[nl] == '\r' && nl + 1 < t.size() && t[nl + 1] == '\n' ? 2 : 1));
    }
}
}  // namespace

std::vector<TextParagraph> HtmlText::parse(std::string_view html, const TextFormat& base, bool lineBreaks,
                                           std::size_t maxLength, bool* cut) {
    Builder b(TextFormat::defaults().merged(base), lineBreaks, maxLength);
    std::size_t i = 0, textStart = 0;
    auto flush = [&](std::size_t upTo) {
        feedText(b, html.substr(textStart, upTo - textStart));
    };
    while (i < html.size() && !b.full()) {
        const char c = html[i];
        if (c == '<') {
            auto t = tagAt(html.substr(i));
            static const char* const kMarkup[] = {"b", "i", "u", "br", "p", "font"};
            if (t && std::find(std::begin(kMarkup), std::end(kMarkup), t->name) != std::end(kMarkup)) {
                flush(i);
                b.tag(*t);
                i += t->length;
                textStart = i;
                continue;
            }
        } else if (c == '&') {
            if (auto e = entityAt(html.substr(i))) {
                flush(i);
                feedText(b, utf8(e->first));
                i += e->second;
                textStart = i;
                continue;
            }
        }
        ++i;
    }
    flush(html.size());
    if (cut) *cut = b.full();
    return b.finish();
}

std::vector<TextParagraph> HtmlText::plain(std::string_view text, const TextFormat& base, std::size_t maxLength,
                                           bool* cut) {
    Builder b(TextFormat::defaults().merged(base), true, maxLength);
    feedText(b, text);
    if (cut) *cut = b.full();
    return b.finish();
}

std::string HtmlText::toPlain(const std::vector<TextParagraph>& paragraphs) {
    std::string out;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (p) out += '\n';
        for (const TextRun& r : paragraphs[p].runs) out += r.text;
    }
    return out;
}

std::string HtmlText::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string HtmlText::toHtml(const std::vector<TextParagraph>& paragraphs) {
    static const char* const kAlign[] = {"LEFT", "CENTER", "RIGHT"};
    auto font = [](const TextFormat& f) {
        return "<FONT FACE=\"" + escape(*f.font) + "\" SIZE=\"" + number(*f.size) + "\" COLOR=\"" + hexColor(*f.color) +
               "\">";
    };
    std::string out;
    for (const TextParagraph& p : paragraphs) {
        out += std::string("<P ALIGN=\"") + kAlign[int(p.format.align.value_or(TextAlign::Left))] + "\">";
        if (p.runs.empty()) out += font(p.format) + "</FONT>";
        for (const TextRun& r : p.runs) {
            const TextFormat& f = r.format;
            out += font(f);
            if (*f.bold) out += "<B>";
            if (*f.italic) out += "<I>";
            if (*f.underline) out += "<U>";
            std::string text = escape(r.text);
            out += text;
            if (*f.underline) out += "</U>";
            if (*f.italic) out += "</I>";
            if (*f.bold) out += "</B>";
            out += "</FONT>";
        }
        out += "</P>";
    }
    return out;
}

}  // namespace platform::display
