#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace base::utils {

// Query arguments, URI-component escapes and the host of server addresses. Texts from links and
// servers are never trusted to be well formed: a malformed escape leaves the raw text in place and
// logs a warning (without the text, which may hold a secret).
class URLHelper {
public:
    // The arguments as an object of texts. Raw (decodeURLChars false): the part after the first
    // "?" split on "&" and "=", a piece without exactly one "=" giving an empty value, nothing
    // decoded, a repeated name overwriting. Decoded: the whole text read as form pairs, names and
    // values decoded ("+" is a space), a repeated name collecting its values in an array; what
    // precedes a "?" stays part of the first name. A pair without "=" throws std::invalid_argument.
    [[nodiscard]] static platform::Value parseArguments(std::string_view url, bool decodeURLChars = true);

    // Every byte other than A–Z, a–z, 0–9 and - _ . ! ~ * ' ( ) as a percent escape.
    [[nodiscard]] static std::string escapeText(std::string_view text);
    // "+" as a space, then percent escapes decoded as UTF-8; a malformed text stays as it is.
    [[nodiscard]] static std::string unescapeText(std::string_view text);
    // Percent escapes (%XX and %uXXXX) decoded, then the first "+", "*", "/" and "@" escaped.
    [[nodiscard]] static std::string escapeKelkey(std::string_view text);
    // The host of the address, lower-cased, without scheme, user, port, path or query; a text
    // without a scheme is read as starting with the host.
    [[nodiscard]] static std::string extractDomain(std::string_view url);

    // Percent escapes decoded as UTF-8; none when an escape or the UTF-8 is malformed.
    [[nodiscard]] static std::optional<std::string> decodeComponent(std::string_view text);
};

}  // namespace base::utils
