#include "base/log/LogRedactor.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace base::log {

namespace {
// Names of secret fields: anything ending in "token" or "password" (digits may follow), and "login".
#define KEL_SECRET_NAME "[A-Za-z0-9_]*(?:token|password)[0-9]*|login"

const std::regex& elementPattern() {
    static const std::regex re("<((?:[A-Za-z0-9_]+:)?(?:" KEL_SECRET_NAME "))(\\s[^>]*)?>(<!\\[CDATA\\[[\\s\\S]*?\\]\\]>|[^<]*)",
                               std::regex::ECMAScript | std::regex::icase);
    return re;
}

const std::regex& pairPattern() {
    static const std::regex re(
        "(^|[^A-Za-z0-9_])([\"']?)(" KEL_SECRET_NAME ")\\2(\\s*[=:]\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|'(?:[^'\\\\]|\\\\.)*'|[^\\s&,;}\\]<>\"']+)",
        std::regex::ECMAScript | std::regex::icase);
    return re;
}
#undef KEL_SECRET_NAME

bool mayHoldSecret(std::string_view line) {
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("token") != std::string::npos || lower.find("password") != std::string::npos ||
           lower.find("login") != std::string::npos;
}

template <class Rewrite>
std::string replaceAll(const std::string& text, const std::regex& re, Rewrite rewrite) {
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.cbegin(), text.cend(), re), end; it != end; ++it) {
        const auto& m = *it;
        out.append(last, m[0].first);
        out += rewrite(m);
        last = m[0].second;
    }
    out.append(last, text.cend());
    return out;
}
}  // namespace

std::string LogRedactor::redact(std::string_view line) {
    if (!mayHoldSecret(line)) return std::string(line);
    std::string text = replaceAll(std::string(line), elementPattern(), [](const std::smatch& m) {
        std::string value = m[3].str();
        return "<" + m[1].str() + m[2].str() + ">" + (value.empty() ? value : std::string(kMask));
    });
    return replaceAll(text, pairPattern(), [](const std::smatch& m) {
        std::string value = m[5].str();
        const bool quoted = value.front() == '"' || value.front() == '\'';
        std::string masked = quoted ? value.front() + std::string(kMask) + value.front() : std::string(kMask);
        return m[1].str() + m[2].str() + m[3].str() + m[2].str() + m[4].str() + masked;
    });
}

}  // namespace base::log
