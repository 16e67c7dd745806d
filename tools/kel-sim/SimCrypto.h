#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelsim {

// The digests, Base64 forms and random tokens the simulated back end needs, computed on its own
// (OpenSSL) so that the client's routines are checked against an independent side.
class SimCrypto {
public:
    [[nodiscard]] static std::string sha256(std::string_view data);
    [[nodiscard]] static std::string md5Hex(std::string_view data);
    [[nodiscard]] static std::string base64(std::string_view data);
    // Strict decoding: nullopt for text that is not Base64.
    [[nodiscard]] static std::optional<std::string> unbase64(std::string_view text);
    // Letters and digits from the system's random source.
    [[nodiscard]] static std::string randomToken(std::size_t length);
    // Constant-time comparison of two secrets.
    [[nodiscard]] static bool sameSecret(std::string_view a, std::string_view b);
};

}  // namespace kelsim
