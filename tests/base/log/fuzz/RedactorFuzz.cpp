// libFuzzer target for the log redactor: any line is redacted without a crash, and a secret
// planted in one of the forms the redactor knows never survives, whatever surrounds it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/log/LogRedactor.h"

using base::log::LogRedactor;

namespace {

// No surrounding byte can be part of it: every 'Q' of the input is changed.
constexpr std::string_view kSecret = "Qz9Qz9Qz";

// "$" stands for the secret.
constexpr std::string_view kForms[] = {
    "<Password>$</Password>",
    "<kel:SSOToken a=\"1\">x<b>$</b></kel:SSOToken>",
    "<Password><![CDATA[$]]></Password>",
    "<Password>$",
    "password=$",
    "\"password\":\"$\"",
    "Token: '$'",
    "sessionToken = $",
    "Authorization: Bearer $",
    "https://alice:$@kel.example.org/",
    "&lt;Password&gt;$&lt;/Password&gt;",
    "&amp;lt;Token&amp;gt;$&amp;lt;/Token&amp;gt;",
    "%3CToken%3E$%3C%2FToken%3E",
    "Token&#61;$",
    "Password%3D$",
    "UserPhonePin=$",
    "secret: x y $",
    "pwd=$",
    "LoginName=\"$",
    "<User Password='$' Name='n'/>",
};

std::string plant(std::string_view form) {
    std::string out;
    for (char c : form) {
        if (c == '$')
            out += kSecret;
        else
            out += c;
    }
    return out;
}

std::string withoutQ(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == 'Q') c = 'q';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Any line at all.
    (void)LogRedactor::redact(input);
    if (size < 2) return 0;

    const std::string_view form = kForms[data[0] % std::size(kForms)];
    const std::string_view rest = input.substr(2);
    const std::size_t split = rest.empty() ? 0 : data[1] % (rest.size() + 1);
    const std::string line = withoutQ(rest.substr(0, split)) + plant(form) + withoutQ(rest.substr(split));
    if (LogRedactor::redact(line).find(kSecret) != std::string::npos) std::abort();

    // The same line cut into parts at the split.
    std::vector<std::string> parts{withoutQ(rest.substr(0, split)), plant(form) + withoutQ(rest.substr(split))};
    LogRedactor::redactParts(parts);
    for (const auto& p : parts)
        if (p.find(kSecret) != std::string::npos) std::abort();
    return 0;
}
