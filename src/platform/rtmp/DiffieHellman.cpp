#include "platform/rtmp/DiffieHellman.h"

#include <openssl/bn.h>

namespace platform::rtmp::crypto {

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

}  // namespace platform::rtmp::crypto
