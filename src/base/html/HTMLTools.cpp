#include "base/html/HTMLTools.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/utils/Utf8.h"

namespace base::html {

namespace {
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Every occurrence of the lower-case `from`, in any letter case.
void replaceAllNoCase(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool match = i + from.size() <= text.size();
        for (std::size_t k = 0; match && k < from.size(); ++k)
            match = std::tolower(static_cast<unsigned char>(text[i + k])) == from[k];
        if (match) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    text = std::move(out);
}

// "[" + one or more characters other than "]" + "]": its brackets become angle brackets.
void convertTags(std::string& text) {
    for (std::size_t i = text.find('['); i != std::string::npos; i = text.find('[', i)) {
        const std::size_t close = text.find(']', i + 1);
        if (close == std::string::npos) break;
        if (close == i + 1) {
            ++i;
            continue;
        }
        for (std::size_t k = i; k <= close; ++k) {
            if (text[k] == '[') text[k] = '<';
            if (text[k] == ']') text[k] = '>';
        }
        i = close + 1;
    }
}

// `lead` + one or more characters outside `stops` + ";": the lead becomes `to`.
void convertReferences(std::string& text, char lead, char to, std::string_view stops) {
    for (std::size_t i = text.find(lead); i != std::string::npos; i = text.find(lead, i)) {
        std::size_t k = i + 1;
        while (k < text.size() && text[k] != ';' && stops.find(text[k]) == std::string_view::npos) ++k;
        if (k < text.size() && text[k] == ';' && k > i + 1) {
            text[i] = to;
            i = k + 1;
        } else if (k < text.size() && text[k] == ';') {
            ++i;
        } else {
            // Every lead up to the stop would end at the same stop: none of them can match.
            i = k;
        }
    }
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWord(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
// Letters, digits, "_", "." and "-": the characters of host names and the two parts of an
// e-mail address.
bool isHostChar(char c) { return isWord(c) || c == '.' || c == '-'; }
// "." or "s" in any case: what joins the last label of a host to its top-level domain.
bool isHostJoint(char c) { return c == '.' || c == 's' || c == 'S'; }
// "&", "%", ".", "-" and every character from "/" to "~".
bool isPathChar(char c) { return c == '&' || c == '%' || c == '.' || c == '-' || (c >= '/' && c <= '~'); }

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view lower) {
    if (at + lower.size() > text.size()) return false;
    for (std::size_t k = 0; k < lower.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(text[at + k])) != lower[k]) return false;
    return true;
}

using Range = std::pair<std::size_t, std::size_t>;

// Web addresses, found left to right as a backtracking matcher would find them, in linear time.
// An address is a prefix of one or more pieces (a scheme among telnet, http, ftp, https, ftps
// and sftp with "://", or "www" and any one character but a line break), a host, and an
// optional path; the matcher takes as many pieces as still leave a host after them. Whether a
// host follows each position is known from the right, so `_from[q]` (the end of the longest
// "pieces, then host" reading at q) is filled right to left once.
class LinkFinder {
public:
    explicit LinkFinder(std::string_view text) : _text(text) {
        const std::size_t n = text.size();
        _pathEnd.assign(n + 1, n);
        for (std::size_t i = n; i-- > 0;) _pathEnd[i] = isPathChar(text[i]) ? _pathEnd[i + 1] : i;
        _from.assign(n + 1, kNone);
        std::size_t runLastJoint = kNone;  // last joint with two letters after it, in the run at hand
        for (std::size_t q = n + 1; q-- > 0;) {
            if (q < n && isHostChar(text[q])) {
                if (runLastJoint == kNone && isHostJoint(text[q]) && q + 2 < n && isLetter(text[q + 1]) &&
                    isLetter(text[q + 2]))
                    runLastJoint = q;
            } else {
                runLastJoint = kNone;
            }
            const std::size_t e = pieceEnd(q);
            _from[q] = e != kNone && _from[e] != kNone ? _from[e] : host(q, runLastJoint);
        }
    }

    // The next address at or after `start`.
    [[nodiscard]] std::optional<Range> next(std::size_t start) const {
        for (std::size_t p = start; p < _text.size(); ++p) {
            const std::size_t e = pieceEnd(p);
            if (e != kNone && _from[e] != kNone) return Range{p, _from[e]};
        }
        return std::nullopt;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    [[nodiscard]] std::size_t pieceEnd(std::size_t p) const {
        for (std::string_view scheme : {"telnet://", "http://", "ftp://", "https://", "ftps://", "sftp://"})
            if (startsWithNoCase(_text, p, scheme)) return p + scheme.size();
        if (startsWithNoCase(_text, p, "www") && p + 3 < _text.size() && _text[p + 3] != '\n' && _text[p + 3] != '\r')
            return p + 4;
        return kNone;
    }

    // The end of a host and its optional path at q, or kNone. `joint` is the last joint of the
    // run of host characters that holds q.
    [[nodiscard]] std::size_t host(std::size_t q, std::size_t joint) const {
        std::size_t end = kNone;
        if (joint != kNone && joint > q) {
            // Labels, the joint, then two to six letters.
            std::size_t letters = 0;
            while (letters < 6 && joint + 1 + letters < _text.size() && isLetter(_text[joint + 1 + letters])) ++letters;
            end = joint + 1 + letters;
        } else {
            // Four groups of one to three digits joined by "." or "s".
            std::size_t k = q;
            for (int group = 0; group < 4; ++group) {
                std::size_t digits = 0;
                while (k + digits < _text.size() && isDigit(_text[k + digits])) ++digits;
                if (digits == 0 || (group < 3 && (digits > 3 || k + digits >= _text.size() ||
                                                  !isHostJoint(_text[k + digits]))))
                    return kNone;
                k += group < 3 ? digits + 1 : std::min<std::size_t>(digits, 3);
            }
            end = k;
        }
        return end < _text.size() && _text[end] == '/' ? _pathEnd[end + 1] : end;
    }

    std::string_view _text;
    std::vector<std::size_t> _pathEnd;
    std::vector<std::size_t> _from;
};

// The end of the domain of an e-mail address starting at d, or none: a word character, any
// host characters, a word character, ".", and two or three word characters, the last "." as
// far right as it can be.
std::optional<std::size_t> emailDomainEnd(std::string_view text, std::size_t d) {
    if (d >= text.size() || !isWord(text[d])) return std::nullopt;
    std::size_t runEnd = d;
    while (runEnd < text.size() && isHostChar(text[runEnd])) ++runEnd;
    for (std::size_t x = runEnd >= 4 ? runEnd - 4 : 0; x > d && x + 3 < runEnd; --x) {
        if (isWord(text[x]) && text[x + 1] == '.' && isWord(text[x + 2]) && isWord(text[x + 3]))
            return x + (x + 4 < runEnd && isWord(text[x + 4]) ? 5 : 4);
    }
    return std::nullopt;
}

// The next e-mail address at or after `start`: a word character, any host characters and a
// word character, "@", and the domain. The "@" can only end a run of host characters, so each
// run is weighed once.
std::optional<Range> nextEmail(std::string_view text, std::size_t start) {
    std::size_t p = start;
    while (p < text.size()) {
        if (!isHostChar(text[p])) {
            ++p;
            continue;
        }
        std::size_t at = p;
        while (at < text.size() && isHostChar(text[at])) ++at;
        std::size_t first = p;
        while (first < at && !isWord(text[first])) ++first;
        if (at < text.size() && text[at] == '@' && first + 2 <= at && isWord(text[at - 1]))
            if (auto end = emailDomainEnd(text, at + 1)) return Range{first, *end};
        p = at;
    }
    return std::nullopt;
}

// Every range that `next` finds, replaced by what `rewrite` makes of its text.
template <class Next, class Rewrite>
std::string replaceEach(const std::string& text, Next next, Rewrite rewrite) {
    std::string out;
    std::size_t last = 0;
    while (std::optional<Range> m = next(last)) {
        out.append(text, last, m->first - last);
        out += rewrite(text.substr(m->first, m->second - m->first));
        last = m->second;
    }
    out.append(text, last);
    return out;
}

std::string classAttribute(const std::optional<std::string>& cssClass) {
    return cssClass ? " class='" + *cssClass + "'" : std::string();
}

// One XML reference (without "&" and ";"), or false when it is none.
bool decodeReference(std::string_view name, std::string& out) {
    if (name == "amp") return out += '&', true;
    if (name == "lt") return out += '<', true;
    if (name == "gt") return out += '>', true;
    if (name == "quot") return out += '"', true;
    if (name == "apos") return out += '\'', true;
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t cp = 0;
    for (char c : digits) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : hex && std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
        if (d < 0) return false;
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    }
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    utils::utf8::append(out, cp);
    return true;
}
}  // namespace

std::string HTMLTools::getHTMLText(std::string_view input, const HTMLToolsConvertOptions& options) {
    std::string text(input);
    if (options.findTags) convertTags(text);
    if (options.findSpecialChars) convertReferences(text, '#', '&', "\"'>");
    if (options.findLinks) {
        const LinkFinder links(text);
        text = replaceEach(text, [&](std::size_t from) { return links.next(from); }, [&](const std::string& address) {
            const std::string href = address.rfind("www.", 0) == 0 ? "http://" + address : address;
            return "<a href='" + href + "'" + classAttribute(options.linkCSSClass) + ">" + address + "</a>";
        });
    }
    if (options.findEmails) {
        text = replaceEach(text, [&](std::size_t from) { return nextEmail(text, from); }, [&](const std::string& address) {
            return "<a href='mailto:" + address + "'" + classAttribute(options.emailCSSClass) + ">" + address + "</a>";
        });
    }
    if (options.fixFlashLimitations) {
        if (options.findSpecialChars) replaceAllNoCase(text, "&rsquo;", "'");
        if (options.findTags) {
            replaceAllNoCase(text, "strong>", "b>");
            replaceAllNoCase(text, "em>", "i>");
        }
    }
    return text;
}

std::string HTMLTools::encodeHTML(std::string_view input, const HTMLToolsConvertOptions& options) {
    std::string text(input);
    if (options.findTags)
        for (auto& c : text) c = c == '<' ? '[' : c == '>' ? ']' : c;
    if (options.findSpecialChars) convertReferences(text, '&', '#', {});
    return text;
}

std::string HTMLTools::escapeText(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (char c : input) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::optional<std::string> HTMLTools::unescapeText(std::string_view input) {
    if (input.empty()) throw std::invalid_argument("unescapeText: empty text");
    if (input.front() == '<') return std::nullopt;
    const std::string_view node = input.substr(0, input.find('<'));
    std::string out;
    for (std::size_t i = 0; i < node.size(); ++i) {
        if (node[i] == '&') {
            const std::size_t semi = node.find(';', i + 1);
            if (semi != std::string_view::npos && decodeReference(node.substr(i + 1, semi - i - 1), out)) {
                i = semi;
                continue;
            }
        }
        out += node[i];
    }
    return out;
}

std::string HTMLTools::flashHTMLCleanUp(std::string_view input) {
    std::string text(input);
    replaceAll(text, "LETTERSPACING=\"0\"", "");
    replaceAll(text, "KERNING=\"0\"", "");
    replaceAll(text, "P ALIGN=\"LEFT\"", "P");
    replaceAll(text, "  ", " ");
    replaceAll(text, " >", ">");
    return text;
}

}  // namespace base::html
