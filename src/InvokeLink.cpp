/*
 * Checks invitation links and takes them apart before their parts are used. acceptable() filters
 * on size, scheme and encoding; serverFault() returns the reason an address is refused, or nothing
 * when it passes. The query can then be read as written or decoded, and the two readings treat a
 * faulty argument differently: one empties it, the other throws. withoutToken() prepares a link
 * for quoting in messages. The functions share no state, so their order is the caller's choice.
 */
#include "InvokeLink.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "base/utils/Percent.h"
#include "base/utils/Utf8.h"

namespace {

// The cast matters: std::tolower is undefined for most negative values, which the bytes of
// non-ASCII text are where char is signed.
char lowerAscii(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// "+" as a space, then the escapes; throws on a malformed one.
std::string formDecode(std::string_view text) {
    std::string spaced(text);
    // Done before the escapes are decoded, so that an escaped plus survives: "a+b%2Bc" becomes "a
    // b+c".
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    auto decoded = base::utils::percent::decode(spaced);
    if (!decoded) throw std::invalid_argument("an escape is malformed");
    if (!base::utils::utf8::valid(*decoded)) throw std::invalid_argument("an escape is not UTF-8");
    return *decoded;
}

// The name as a lenient reader sees it: valid escapes decoded, "+" a space, the rest as written.
std::string lenientName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Needs two characters after the "%": "%41b" gives "Ab", while "%4" at the end and "%zz"
        // stay as written instead of failing.
        if (c == '%' && i + 2 < name.size()) {
            const int hi = base::utils::percent::hexValue(name[i + 1]), lo = base::utils::percent::hexValue(name[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += c == '+' ? ' ' : c;
    }
    return out;
}

bool isHostChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || u >= 0x80;
}

// A label a resolver reads as a number: decimal digits, or "0x" and hex digits.
bool numericLabel(std::string_view label) {
    // No digit is required after the prefix: all_of holds on an empty range, so "0x" alone counts
    // as a number.
    if (label.size() >= 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X'))
        return std::all_of(label.begin() + 2, label.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    return !label.empty() && std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A host whose last label is numeric is an IPv4 address to a resolver, which also reads one to
// three numbers, hex and octal ("0x7f.1", "2130706433"): only four decimal numbers of at most
// 255 without leading zeros name the address shown.
bool shorthandIPv4(std::string_view host) {
    std::string_view last = host.substr(host.rfind('.') == std::string_view::npos ? 0 : host.rfind('.') + 1);
    // A final dot leaves the last label empty, so the one before it decides: "127.1." is judged by
    // its "1".
    if (last.empty() && host.size() > 1) {
        const std::string_view trimmed = host.substr(0, host.size() - 1);
        last = trimmed.substr(trimmed.rfind('.') == std::string_view::npos ? 0 : trimmed.rfind('.') + 1);
    }
    if (!numericLabel(last)) return false;
    int parts = 0;
    for (std::string_view rest = host;; ++parts) {
        const auto dot = rest.find('.');
        const std::string_view label = rest.substr(0, dot);
        const bool decimal = !label.empty() && label.size() <= 3 &&
                             std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; });
        // stoi runs only on one to three digits, so it cannot throw. "010" is refused for its
        // leading zero, and so is the empty label that a final dot leaves, even after four good
        // numbers.
        if (!decimal || (label.size() > 1 && label[0] == '0') || std::stoi(std::string(label)) > 255) return true;
        if (dot == std::string_view::npos) break;
        rest = rest.substr(dot + 1);
    }
    return parts != 3;
}

}  // namespace

bool InvokeLink::acceptable(std::string_view text) {
    if (text.size() > kMaxLength || text.size() < kScheme.size()) return false;
    if (!equalsNoCase(text.substr(0, kScheme.size()), kScheme)) return false;
    if (text.find('\0') != std::string_view::npos) return false;
    return base::utils::utf8::valid(text);
}

std::optional<std::string> InvokeLink::serverFault(std::string_view url) {
    const auto sep = url.find("://");
    if (sep == std::string_view::npos) return "the server's address has no scheme";
    const std::string_view scheme = url.substr(0, sep);
    if (!equalsNoCase(scheme, "http") && !equalsNoCase(scheme, "https"))
        return "the server's address is neither http nor https";
    std::string_view authority = url.substr(sep + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return "the server's address names a user";
    std::string_view host = authority, port;
    bool portGiven = false;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        // A position of 1 means "[]", with nothing inside. The test that follows looks at the
        // characters alone, not at how they are grouped.
        if (close == std::string_view::npos || close == 1) return "the server's IPv6 address is malformed";
        const std::string_view inside = authority.substr(1, close - 1);
        if (!std::all_of(inside.begin(), inside.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            }))
            return "the server's IPv6 address is malformed";
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return "the server's address is malformed";
            port = rest.substr(1);
            portGiven = true;
        }
    } else {
        // Cut at the first colon: in "host:1:2" the port becomes "1:2" and fails the digit test
        // below.
        const auto colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            portGiven = true;
        }
        if (!std::all_of(host.begin(), host.end(), isHostChar)) return "the server's host is malformed";
    }
    if (host.empty()) return "the server's address has no host";
    // A bracketed IPv6 host gets through here, as its last label ends in "]" and so is not
    // numeric.
    if (shorthandIPv4(host)) return "the server's host is a shortened or non-decimal IPv4 address";
    if (portGiven) {
        // At most five digits keep stoi in range, so 99999 reaches the comparison with 65535 and
        // is refused there. "host:" is refused as well: a colon was given without a port.
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(std::string(port)) > 65535)
            return "the server's port is malformed";
    }
    return std::nullopt;
}

bool InvokeLink::issuedIdentifier(std::string_view raw) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto u = static_cast<unsigned char>(raw[i]);
        // Only printable ASCII may appear as written; the test below extends this to control
        // characters behind an escape, so "%0A" is refused and "%20" passes. An empty text passes.
        if (u < 0x20 || u > 0x7E) return false;
        if (raw[i] == '%' && i + 2 < raw.size()) {
            const int hi = base::utils::percent::hexValue(raw[i + 1]), lo = base::utils::percent::hexValue(raw[i + 2]);
            if (hi >= 0 && lo >= 0 && (hi * 16 + lo < 0x20 || hi * 16 + lo == 0x7F)) return false;
        }
    }
    return true;
}

InvokeLink::Arguments InvokeLink::rawArguments(std::string_view query) {
    Arguments out;
    for (;;) {
        const auto amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        const auto eq = piece.find('=');
        const bool onePair = eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos;
        // A piece without exactly one "=" keeps its name but gets an empty value, as "a=b=c" does
        // for "a". A repeated name keeps its last value.
        out[std::string(piece.substr(0, eq))] = onePair ? std::string(piece.substr(eq + 1)) : std::string();
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    return out;
}

InvokeLink::Arguments InvokeLink::decodedArguments(std::string_view query) {
    Arguments out;
    // An empty query would otherwise form one empty piece and throw for its missing "=".
    if (query.empty()) return out;
    for (;;) {
        const auto amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        const auto eq = piece.find('=');
        if (eq == std::string_view::npos) throw std::invalid_argument("an argument has no \"=\"");
        // Cut at the first "=" only, so "a=b=c" gives "a" the value "b=c" here, unlike in
        // rawArguments().
        out[formDecode(piece.substr(0, eq))] = formDecode(piece.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    return out;
}

std::string InvokeLink::withoutToken(std::string_view text) {
    const auto q = text.find('?');
    if (q == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, q + 1));
    std::string_view rest = text.substr(q + 1);
    bool first = true;
    for (;;) {
        const auto amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        // Comparing the lenient name without regard to case also drops a token whose name is
        // escaped or written in other capitals. The pieces kept are copied unchanged.
        if (!equalsNoCase(lenientName(piece.substr(0, piece.find('='))), kTokenArgument)) {
            if (!first) out += '&';
            out += piece;
            first = false;
        }
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    if (first) out.pop_back();  // nothing is left after the "?"
    return out;
}
