#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The text work on "kel:" invitation links, with no state and no log: what may be read as a link
// at all, the server address a link may name, its two readings of the query, and the link as it
// may be shown (without its single-sign-on token).
class InvokeLink {
public:
    static constexpr std::string_view kScheme = "kel:";
    static constexpr std::string_view kTokenArgument = "tokenSSO";
    // Longer texts are never read.
    static constexpr std::size_t kMaxLength = 64 * 1024;

    using Arguments = std::map<std::string, std::string, std::less<>>;

    // "kel:" first in any letter case, at most kMaxLength bytes, no NUL, well-formed UTF-8.
    [[nodiscard]] static bool acceptable(std::string_view text);

    // Why a link's server address cannot be used, or none: it must be http or https (any case),
    // with a host (a name, four decimal numbers, or an IPv6 address in brackets; never the
    // shortened, hex or octal IPv4 forms a resolver also reads), an optional numeric port, and no
    // user part.
    [[nodiscard]] static std::optional<std::string> serverFault(std::string_view serverURL);
    // Whether a raw identifier (activityID, userID, presenterPictureID) is of the form the server
    // issues: printable ASCII, with no escape of a control character.
    [[nodiscard]] static bool issuedIdentifier(std::string_view raw);

    // The query's pieces split at "&" and each at "=", nothing decoded; a piece without exactly
    // one "=" has the empty value; a later name replaces an earlier one.
    [[nodiscard]] static Arguments rawArguments(std::string_view query);
    // The query read as form pairs: "+" is a space and "%XX" escapes are decoded, names and
    // values. Throws std::invalid_argument for a piece without "=", a malformed escape or bytes
    // that are not UTF-8. An empty query has no arguments.
    [[nodiscard]] static Arguments decodedArguments(std::string_view query);

    // The text without any query argument whose name, decoded, is "tokenSSO" in any letter case;
    // every other byte stays as it was. Malformed escapes are read leniently, so that no
    // spelling of the name gets through.
    [[nodiscard]] static std::string withoutToken(std::string_view text);
};
