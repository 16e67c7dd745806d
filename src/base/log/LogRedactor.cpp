#include "base/log/LogRedactor.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "base/utils/RegexReplace.h"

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

}  // namespace

std::string LogRedactor::redact(std::string_view line) {
    if (!mayHoldSecret(line)) return std::string(line);
    std::string text = utils::regexReplace(std::string(line), elementPattern(), [](const std::smatch& m) {
        std::string out(1, '<');
        out += m[1].str();
        out += m[2].str();
        out += '>';
        if (m[3].length() > 0) out += kMask;
        return out;
    });
    return utils::regexReplace(text, pairPattern(), [](const std::smatch& m) {
        std::string value = m[5].str();
        const bool quoted = value.front() == '"' || value.front() == '\'';
        std::string masked = quoted ? value.front() + std::string(kMask) + value.front() : std::string(kMask);
        return m[1].str() + m[2].str() + m[3].str() + m[2].str() + m[4].str() + masked;
    });
}

}  // namespace base::log
