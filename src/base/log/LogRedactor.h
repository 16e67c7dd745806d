#pragma once

#include <string>
#include <string_view>

namespace base::log {

// Keeps secrets out of log lines. The value of every field whose name is a token or a password
// (Token, SSOToken, sessionToken, Password, Password25, token, password …) or a login is replaced
// by "***", in the forms a line can carry them: XML elements (<Token>…</Token>), attributes,
// query and form pairs (token=…), and key: value pairs of dumped values and headers.
class LogRedactor {
public:
    static constexpr std::string_view kMask = "***";

    [[nodiscard]] static std::string redact(std::string_view line);
};

}  // namespace base::log
