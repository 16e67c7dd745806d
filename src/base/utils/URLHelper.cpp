#include "base/utils/URLHelper.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "base/log/ConsoleChannelORU.h"
#include "base/utils/Percent.h"
#include "base/utils/Utf8.h"

namespace base::utils {

namespace {
const log::ConsoleChannelORU& channel() {
    static const log::ConsoleChannelORU c("URLHelper");
    return c;
}

// "+" read as a space, then decoded; the raw text when it is malformed.
std::string formDecode(std::string_view text) {
    // One pass into one text; the slow way only for a malformed one.
    std::string out(text.size(), '\0');
    char* w = out.data();
    bool ok = true;
    for (std::size_t i = 0; i < text.size() && ok; ++i) {
        const char c = text[i];
        if (c == '%') {
            const int hi = i + 2 < text.size() ? percent::hexValue(text[i + 1]) : -1;
            const int lo = hi >= 0 ? percent::hexValue(text[i + 2]) : -1;
            ok = lo >= 0;
            *w++ = static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            *w++ = c == '+' ? ' ' : c;
        }
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
    if (ok && utf8::valid(out)) return out;
    std::string spaced(text);
    for (auto& c : spaced)
        if (c == '+') c = ' ';
    channel().warn("malformed escape in a text of " + std::to_string(text.size()) + " characters: kept as it is");
    return spaced;
}

void putArgument(platform::Value& args, const std::string& name, platform::Value value, bool collect) {
    if (collect && args.has(name)) {
        platform::Value existing = args.get(name);
        if (!existing.isArray()) existing = platform::Value::array({existing});
        existing.push(std::move(value));
        args.set(name, std::move(existing));
        return;
    }
    args.set(name, std::move(value));
}
}  // namespace

std::optional<std::string> URLHelper::decodeComponent(std::string_view text) {
    auto out = percent::decode(text);
    if (!out || !utf8::valid(*out)) return std::nullopt;
    return out;
}

std::string URLHelper::escapeText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' ||
            c == '(' || c == ')') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string URLHelper::unescapeText(std::string_view text) { return formDecode(text); }

std::string URLHelper::escapeKelkey(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 5 < text.size() && text[i + 1] == 'u') {
                int v = 0;
                bool ok = true;
                for (std::size_t k = 2; k < 6; ++k) {
                    const int h = percent::hexValue(text[i + k]);
                    ok = ok && h >= 0;
                    v = v * 16 + (h < 0 ? 0 : h);
                }
                if (ok) {
                    utf8::append(out, static_cast<std::uint32_t>(v));
                    i += 5;
                    continue;
                }
            }
            if (i + 2 < text.size()) {
                const int hi = percent::hexValue(text[i + 1]), lo = percent::hexValue(text[i + 2]);
                if (hi >= 0 && lo >= 0) {
                    utf8::append(out, static_cast<std::uint32_t>(hi * 16 + lo));
                    i += 2;
                    continue;
                }
            }
        }
        out += text[i];
    }
    for (const auto& [c, escape] : {std::pair{'+', "%2B"}, {'*', "%2A"}, {'/', "%2F"}, {'@', "%40"}}) {
        const auto at = out.find(c);
        if (at != std::string::npos) out.replace(at, 1, escape);
    }
    return out;
}

platform::Value URLHelper::parseArguments(std::string_view url, bool decodeURLChars) {
    platform::Value args = platform::Value::object();
    if (!decodeURLChars) {
        const auto q = url.find('?');
        std::string_view rest = q == std::string_view::npos ? url : url.substr(q + 1);
        for (;;) {
            const auto amp = rest.find('&');
            const std::string_view piece = rest.substr(0, amp);
            const auto eq = piece.find('=');
            const bool onePair = eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos;
            const std::string name(piece.substr(0, eq));
            args.set(name, onePair ? std::string(piece.substr(eq + 1)) : std::string());
            if (amp == std::string_view::npos) break;
            rest = rest.substr(amp + 1);
        }
        return args;
    }
    std::string_view rest = url;
    for (;;) {
        const auto amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        const auto eq = piece.find('=');
        if (eq == std::string_view::npos) throw std::invalid_argument("an argument without \"=\"");
        putArgument(args, formDecode(piece.substr(0, eq)), formDecode(piece.substr(eq + 1)), true);
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return args;
}

std::string URLHelper::extractDomain(std::string_view url) {
    std::string_view rest = url;
    const auto scheme = rest.find("://");
    if (scheme != std::string_view::npos) rest = rest.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const auto at = rest.rfind('@');
    if (at != std::string_view::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close != std::string_view::npos) rest = rest.substr(0, close + 1);
    } else {
        const auto colon = rest.rfind(':');
        if (colon != std::string_view::npos) rest = rest.substr(0, colon);
    }
    std::string host(rest);
    for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

}  // namespace base::utils
