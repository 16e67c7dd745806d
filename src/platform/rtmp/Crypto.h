#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The primitives of the handshake and of the encrypted form, over OpenSSL's libcrypto.
namespace platform::rtmp::crypto {

using Digest = std::array<std::uint8_t, 32>;

[[nodiscard]] Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
// HMAC over the data with a gap of 32 bytes at `skip` left out.
[[nodiscard]] Digest hmacSha256Skipping(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data,
                                        std::size_t skip);
void randomBytes(std::uint8_t* out, std::size_t n);

// Anonymous Diffie-Hellman over the 1024-bit group of RFC 2409, generator 2.
class DiffieHellman {
public:
    static constexpr std::size_t kKeySize = 128;
    DiffieHellman();
    ~DiffieHellman();
    DiffieHellman(const DiffieHellman&) = delete;
    DiffieHellman& operator=(const DiffieHellman&) = delete;

    [[nodiscard]] bool valid() const { return _ok; }
    [[nodiscard]] const std::array<std::uint8_t, kKeySize>& publicKey() const { return _public; }
    // The shared secret, or nothing when the peer's key is out of range (1 < y < p - 1).
    [[nodiscard]] std::optional<std::array<std::uint8_t, kKeySize>> sharedSecret(
        std::span<const std::uint8_t> peerPublic) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::array<std::uint8_t, kKeySize> _public{};
    bool _ok = false;
};

// The stream cipher of the encrypted form.
class Rc4 {
public:
    explicit Rc4(std::span<const std::uint8_t> key);
    ~Rc4();
    Rc4(const Rc4&) = delete;
    Rc4& operator=(const Rc4&) = delete;
    void process(std::uint8_t* data, std::size_t n);
    // Advances the key stream without data.
    void skip(std::size_t n);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform::rtmp::crypto
