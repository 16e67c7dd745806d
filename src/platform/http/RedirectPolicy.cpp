#include "platform/http/RedirectPolicy.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cstdint>
#include <memory>

namespace platform::http {

namespace {

using AddressKind = RedirectPolicy::AddressKind;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// One part of a numeric IPv4 host: decimal, octal with a leading 0, or hex with 0x.
std::optional<std::uint64_t> ipv4Part(std::string_view part) {
    if (part.empty()) return std::nullopt;
    unsigned base = 10;
    if (part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        base = 16;
        part.remove_prefix(2);
    } else if (part.size() > 1 && part[0] == '0') {
        base = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (char c : part) {
        unsigned d = 0;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            return std::nullopt;
        if (d >= base) return std::nullopt;
        value = value * base + d;
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return value;
}

// The address of an IPv4 host in any of the spellings of inet_aton: one to four parts, the last
// filling the bytes that remain.
std::optional<std::uint32_t> ipv4(std::string_view host) {
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    std::uint64_t parts[4];
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        const std::size_t dot = host.find('.', start);
        if (count == 4) return std::nullopt;
        auto part = ipv4Part(host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!part) return std::nullopt;
        parts[count++] = *part;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    std::uint64_t address = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (parts[i] > 0xFF) return std::nullopt;
        address |= parts[i] << (24 - 8 * i);
    }
    const unsigned lastBits = unsigned(8 * (5 - count));
    if (lastBits < 32 && parts[count - 1] >= (std::uint64_t{1} << lastBits)) return std::nullopt;
    return std::uint32_t(address | parts[count - 1]);
}

AddressKind kindOfIpv4(std::uint32_t a) {
    const auto in = [a](std::uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
    // 0.0.0.0/8 reaches this host as well.
    if (in(0x7F000000, 8) || in(0x00000000, 8)) return AddressKind::Loopback;
    if (in(0xA9FE0000, 16)) return AddressKind::LinkLocal;
    if (in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16)) return AddressKind::Private;
    return AddressKind::Public;
}

std::optional<in6_addr> ipv6(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    host = host.substr(0, host.find('%'));  // a zone
    in6_addr a{};
    if (host.find(':') == std::string_view::npos || inet_pton(AF_INET6, std::string(host).c_str(), &a) != 1)
        return std::nullopt;
    return a;
}

AddressKind kindOfIpv6(const in6_addr& a) {
    const std::uint8_t* b = a.s6_addr;
    bool zeroHead = true;
    for (int i = 0; i < 10; ++i) zeroHead = zeroHead && b[i] == 0;
    if (zeroHead && b[10] == 0xFF && b[11] == 0xFF)
        return kindOfIpv4(std::uint32_t(b[12]) << 24 | std::uint32_t(b[13]) << 16 | std::uint32_t(b[14]) << 8 | b[15]);
    bool zeroTail = zeroHead && b[10] == 0 && b[11] == 0 && b[12] == 0 && b[13] == 0 && b[14] == 0;
    if (zeroTail && (b[15] == 0 || b[15] == 1)) return AddressKind::Loopback;  // :: and ::1
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return AddressKind::LinkLocal;
    if ((b[0] & 0xFE) == 0xFC) return AddressKind::Private;
    return AddressKind::Public;
}

const char* nameOf(AddressKind kind) {
    switch (kind) {
        case AddressKind::Loopback: return "loopback";
        case AddressKind::Private: return "private";
        case AddressKind::LinkLocal: return "link-local";
        case AddressKind::Public: break;
    }
    return "public";
}

struct Origin {
    std::string scheme, host, port;
    [[nodiscard]] std::string text() const { return scheme + "://" + host + ":" + port; }
};

std::optional<Origin> parse(std::string_view url) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* text = nullptr;
        if (curl_url_get(u.get(), which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
        std::string out(text);
        curl_free(text);
        return out;
    };
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    Origin o{lower(*scheme), lower(*host), *port};
    if (o.scheme != "http" && o.scheme != "https") return std::nullopt;
    if (auto v4 = ipv4(o.host)) {
        in_addr a{htonl(*v4)};
        char text[INET_ADDRSTRLEN];
        o.host = inet_ntop(AF_INET, &a, text, sizeof text);
    } else if (auto v6 = ipv6(o.host)) {
        char text[INET6_ADDRSTRLEN];
        o.host = std::string("[") + inet_ntop(AF_INET6, &*v6, text, sizeof text) + "]";
    }
    return o;
}

}  // namespace

RedirectPolicy::AddressKind RedirectPolicy::kindOf(std::string_view host) {
    if (auto v4 = ipv4(host)) return kindOfIpv4(*v4);
    if (auto v6 = ipv6(host)) return kindOfIpv6(*v6);
    std::string name = lower(host);
    if (!name.empty() && name.back() == '.') name.pop_back();
    if (name == "localhost" || name.ends_with(".localhost")) return AddressKind::Loopback;
    return AddressKind::Public;
}

std::optional<std::string> RedirectPolicy::originOf(std::string_view url) {
    auto o = parse(url);
    return o ? std::optional<std::string>(o->text()) : std::nullopt;
}

std::optional<std::string> RedirectPolicy::innerAddressRefusal(std::string_view from, std::string_view to) {
    const auto target = parse(to);
    if (!target) return std::string("it does not lead to an http or https address");
    const auto source = parse(from);
    const AddressKind kind = kindOf(target->host);
    if (kind != AddressKind::Public && (!source || kindOf(source->host) == AddressKind::Public))
        return std::string("it leads to a ") + nameOf(kind) + " address (" + target->text() + ")";
    return std::nullopt;
}

std::optional<std::string> RedirectPolicy::connectedRefusal(std::string_view from, std::string_view firstAddress,
                                                            std::string_view address) {
    const AddressKind kind = kindOf(address);
    if (kind == AddressKind::Public || address == firstAddress) return std::nullopt;
    const auto source = parse(from);
    if (source && kindOf(source->host) != AddressKind::Public) return std::nullopt;
    if (kind == AddressKind::Private && kindOf(firstAddress) == AddressKind::Private) return std::nullopt;
    return std::string("it connected to a ") + nameOf(kind) + " address (" + std::string(address) + ")";
}

std::optional<std::string> RedirectPolicy::refusal(std::string_view from, std::string_view to) {
    const auto target = parse(to);
    if (!target) return std::string("it does not lead to an http or https address");
    const auto source = parse(from);
    if (!source) return std::string("the request's own address is not an http or https address");
    if (source->scheme == "https" && target->scheme == "http")
        return "it drops TLS (" + target->text() + ")";
    if (auto inner = innerAddressRefusal(from, to)) return inner;
    if (source->text() != target->text()) return "it leaves the server's origin for " + target->text();
    return std::nullopt;
}

}  // namespace platform::http
