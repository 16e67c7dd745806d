#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The digests and random bytes of the handshake, over OpenSSL's libcrypto.
namespace platform::rtmp::crypto {

using Digest = std::array<std::uint8_t, 32>;

[[nodiscard]] Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
// HMAC over the data with a gap of 32 bytes at `skip` left out.
[[nodiscard]] Digest hmacSha256Skipping(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data,
                                        std::size_t skip);
void randomBytes(std::uint8_t* out, std::size_t n);

}  // namespace platform::rtmp::crypto
