// The encrypted form needs RC4, which OpenSSL 3 keeps among its deprecated low-level calls.
#define OPENSSL_SUPPRESS_DEPRECATED 1

#include "platform/rtmp/Crypto.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/rc4.h>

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

struct DiffieHellman::Impl {
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* p = BN_get_rfc2409_prime_1024(nullptr);
    BIGNUM* g = BN_new();
    BIGNUM* x = BN_new();
    ~Impl() {
        BN_clear_free(x);
        BN_free(g);
        BN_free(p);
        BN_CTX_free(ctx);
    }
};

DiffieHellman::DiffieHellman() : _impl(std::make_unique<Impl>()) {
    Impl& d = *_impl;
    if (!d.ctx || !d.p || !d.g || !d.x) return;
    BIGNUM* y = BN_new();
    _ok = y && BN_set_word(d.g, 2) && BN_rand(d.x, 1023, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) &&
          BN_mod_exp(y, d.g, d.x, d.p, d.ctx) && BN_bn2binpad(y, _public.data(), kKeySize) == int(kKeySize);
    BN_free(y);
}

DiffieHellman::~DiffieHellman() = default;

std::optional<std::array<std::uint8_t, DiffieHellman::kKeySize>> DiffieHellman::sharedSecret(
    std::span<const std::uint8_t> peerPublic) const {
    if (!_ok || peerPublic.size() != kKeySize) return std::nullopt;
    Impl& d = *_impl;
    BIGNUM* y = BN_bin2bn(peerPublic.data(), static_cast<int>(peerPublic.size()), nullptr);
    BIGNUM* limit = BN_dup(d.p);
    BIGNUM* s = BN_new();
    std::optional<std::array<std::uint8_t, kKeySize>> out;
    if (y && limit && s && BN_sub_word(limit, 1) && BN_cmp(y, BN_value_one()) > 0 && BN_cmp(y, limit) < 0 &&
        BN_mod_exp(s, y, d.x, d.p, d.ctx)) {
        std::array<std::uint8_t, kKeySize> secret{};
        if (BN_bn2binpad(s, secret.data(), kKeySize) == int(kKeySize)) out = secret;
    }
    BN_clear_free(s);
    BN_free(limit);
    BN_free(y);
    return out;
}

struct Rc4::Impl {
    RC4_KEY key;
};

Rc4::Rc4(std::span<const std::uint8_t> key) : _impl(std::make_unique<Impl>()) {
    RC4_set_key(&_impl->key, static_cast<int>(key.size()), key.data());
}

Rc4::~Rc4() { OPENSSL_cleanse(&_impl->key, sizeof _impl->key); }

void Rc4::process(std::uint8_t* data, std::size_t n) { RC4(&_impl->key, n, data, data); }

void Rc4::skip(std::size_t n) {
    std::vector<std::uint8_t> dummy(n, 0);
    process(dummy.data(), n);
}

}  // namespace platform::rtmp::crypto
