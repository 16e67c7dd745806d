#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base::crypto {

// Digests, Base64 and the program's additive text scrambler, all over texts. A text enters a
// digest or Base64 as its UTF-8 bytes.
class Crypto {
public:
    Crypto() = delete;

    // SHA-256 of the text in standard Base64 with "=" padding: 44 characters.
    [[nodiscard]] static std::string computeSHA265Hash64(std::string_view str);
    // MD5 of the text as 32 lower-case hexadecimal digits.
    [[nodiscard]] static std::string computeMD5Hex(std::string_view str);

    [[nodiscard]] static std::string encodeBase64(std::string_view str);
    // The bytes that a standard, padded Base64 text holds; none when it is not such a text.
    [[nodiscard]] static std::optional<std::string> decodeBase64(std::string_view str);

    // The text scrambled with the key over its 16-bit units, then in Base64. Without a key the
    // default key applies. decrypt(encrypt(t, k), k) gives t back for every text and key.
    [[nodiscard]] static std::string encrypt(std::string_view str, std::optional<std::string_view> key = {});
    // The inverse of encrypt; none when the text is not what encrypt writes.
    [[nodiscard]] static std::optional<std::string> decrypt(std::string_view str,
                                                            std::optional<std::string_view> key = {});

    // The application's setting for the scrambler's default key.
    [[nodiscard]] static const std::string& defaultKey();
    static void setDefaultKey(std::string key);
};

}  // namespace base::crypto
