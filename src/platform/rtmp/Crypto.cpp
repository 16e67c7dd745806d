#include "platform/rtmp/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <stdexcept>

namespace platform::rtmp::crypto {

Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    Digest out{};
    unsigned len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out.data(), &len);
    return out;
}

Digest hmacSha256Skipping(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data, std::size_t skip) {
    std::vector<std::uint8_t> joined;
    joined.reserve(data.size());
    joined.insert(joined.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(skip));
    joined.insert(joined.end(), data.begin() + static_cast<std::ptrdiff_t>(skip + 32), data.end());
    return hmacSha256(key, joined);
}

void randomBytes(std::uint8_t* out, std::size_t n) {
    if (RAND_bytes(out, static_cast<int>(n)) != 1) throw std::runtime_error("no random bytes");
}

}  // namespace platform::rtmp::crypto
