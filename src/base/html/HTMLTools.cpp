#include "base/html/HTMLTools.h"

#include <cctype>
#include <cstdint>
#include <regex>
#include <stdexcept>

#include "base/utils/RegexReplace.h"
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

const std::regex& linkPattern() {
    static const std::regex re(
        "(?:(?:telnet|http|ftp|https|ftps|sftp)://|www.)+"
        "(?:[\\w.\\-]+[.s][a-z]{2,6}|\\d{1,3}[.s]\\d{1,3}[.s]\\d{1,3}[.s]\\d{1,3})"
        "(?:/[&%.\\-/-~]*)?",
        std::regex::ECMAScript | std::regex::icase);
    return re;
}

const std::regex& emailPattern() {
    static const std::regex re("\\w[\\w.\\-]*\\w@\\w[\\w.\\-]*\\w\\.\\w{2,3}", std::regex::ECMAScript);
    return re;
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
        text = utils::regexReplace(text, linkPattern(), [&](const std::smatch& m) {
            const std::string address = m[0].str();
            const std::string href = address.rfind("www.", 0) == 0 ? "http://" + address : address;
            return "<a href='" + href + "'" + classAttribute(options.linkCSSClass) + ">" + address + "</a>";
        });
    }
    if (options.findEmails) {
        text = utils::regexReplace(text, emailPattern(), [&](const std::smatch& m) {
            const std::string address = m[0].str();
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
