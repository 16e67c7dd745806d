#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base::log {

// Keeps secrets out of log lines. A field is secret when its name holds "password", "passwd",
// "pwd", "token", "secret", "login" or "authorization", or the word "pin" (UserPhonePin,
// pin_code), in any letter case, and in a line also when it holds "cookie" or "sessionid"
// (Set-Cookie, jsessionid); its value is replaced by "***" in every form a line can carry it:
// - elements, their whole content up to the matching end tag, mark-up and CDATA included
//   (<Password>…</Password>); an element that never ends is masked to the end of the text;
// - name and value pairs with "=" or ":" (token=…, Password: …, "password":"…", attributes):
//   a quoted value up to its closing quote (to the end when it has none), any other value up to
//   the end of its line or a literal "&" (the next pair of a query or form), or the next line
//   when nothing follows the separator on its own; form names ("password[]", "a[password]");
// - the user part of an address (https://user:pw@host).
// Percent-encoded and character-reference forms (%3D, &lt;, &#61;, &amp;lt;) are read as the
// characters they stand for, and so are JSON escapes (\u003d), all masked as written. Names are
// matched as written, less the characters that show nothing (zero-width space, soft hyphen).
//
// The scanner is linear in the length of the line, whatever the line holds.
class LogRedactor {
public:
    static constexpr std::string_view kMask = "***";

    [[nodiscard]] static std::string redact(std::string_view line);
    // The parts of one line, redacted as the line they make when joined by single spaces, so
    // that a name in one part and its value in the next are seen together.
    static void redactParts(std::vector<std::string>& parts);

    // Whether a field of this name is secret.
    [[nodiscard]] static bool isSecretName(std::string_view name);
    // Whether `key=value` would have its value masked: the key's last run of letters, digits,
    // "_" and "-" is a secret name ("userPassword", "ssoToken"; not "login.example.org_userName").
    [[nodiscard]] static bool isSecretKey(std::string_view key);
};

}  // namespace base::log
