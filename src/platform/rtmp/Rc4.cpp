// The encrypted form needs RC4, which OpenSSL 3 keeps among its deprecated low-level calls.
#define OPENSSL_SUPPRESS_DEPRECATED 1

#include "platform/rtmp/Rc4.h"

#include <openssl/crypto.h>
#include <openssl/rc4.h>

#include <vector>

namespace platform::rtmp::crypto {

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
