#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace platform::rtmp::crypto {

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

}  // namespace platform::rtmp::crypto
