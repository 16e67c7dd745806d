#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::http {

// Which redirects the client follows. A redirect may stay within the origin of the request
// (scheme, host and port); it may never drop TLS, and never lead to a loopback, private or
// link-local address unless the server itself has one. Anything else is refused: the answer
// to a request must come from the server it was sent to.
class RedirectPolicy {
public:
    enum class AddressKind { Public, Loopback, Private, LinkLocal };

    // The kind of a host as an address names it: IPv4 in every spelling a resolver takes
    // (127.0.0.1, 2130706433, 0177.0.0.1, 0x7f.1, 127.1), IPv6 with or without brackets
    // (mapped IPv4 addresses by the IPv4 they carry), and "localhost" with its sub-domains.
    // Any other name is Public: what it resolves to is not known here.
    [[nodiscard]] static AddressKind kindOf(std::string_view host);

    // "scheme://host:port" of an http or https address, the host lower-cased and numeric hosts
    // in their plain form, the port always written; none for anything else.
    [[nodiscard]] static std::optional<std::string> originOf(std::string_view url);

    // Why `to`, asked on behalf of the server at `from`, is refused for its address: a loopback,
    // private or link-local address that the server itself does not have (a `from` that is no
    // http or https address has none). None when the address may be asked.
    [[nodiscard]] static std::optional<std::string> innerAddressRefusal(std::string_view from, std::string_view to);

    // Why a redirected request of `from` that connected to `address` (numeric) is refused, the
    // first hop having connected to `firstAddress`: an inner address is taken only from a server
    // named by one, at the first hop's own address (the server itself, or a proxy), or a private
    // one after a first hop to a private address (a server inside a network).
    [[nodiscard]] static std::optional<std::string> connectedRefusal(std::string_view from,
                                                                     std::string_view firstAddress,
                                                                     std::string_view address);

    // Why the redirect of a request sent to `from` towards `to` is refused; none when it may
    // be followed.
    [[nodiscard]] static std::optional<std::string> refusal(std::string_view from, std::string_view to);
};

}  // namespace platform::http
