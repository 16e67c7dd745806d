#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace kelsim {

// Text forms of the web API that the simulated back end writes and reads.
class SimText {
public:
    // Form encoding of the listed texts: "+" for a space, "%XX" for every byte but letters,
    // digits and "-_.!*()".
    [[nodiscard]] static std::string formEncode(std::string_view text);
    // Percent encoding of a query value (RFC 3986 unreserved characters kept).
    [[nodiscard]] static std::string percentEncode(std::string_view text);
    // "yyyy-MM-dd HH:mm:ss" in local time.
    [[nodiscard]] static std::string localDateTime(std::time_t t);
    // W3C date-time in local time with its offset: "2024-05-14T14:00:00-04:00".
    [[nodiscard]] static std::string w3cDateTime(std::time_t t);
    // The numbers of a date text (any non-digits between them) as a local time; -1 when fewer
    // than three numbers are found.
    [[nodiscard]] static std::time_t parseLocalDate(std::string_view text);
    // Dotted or comma-separated version numbers; missing parts read 0.
    [[nodiscard]] static std::vector<long> versionParts(std::string_view text);
    // Negative, zero or positive as version `a` is below, equal to or above `b`.
    [[nodiscard]] static int compareVersions(std::string_view a, std::string_view b);
    // ASCII letters lower-cased; other bytes kept.
    [[nodiscard]] static std::string asciiLower(std::string_view text);
    [[nodiscard]] static std::string trim(std::string_view text);
};

}  // namespace kelsim
