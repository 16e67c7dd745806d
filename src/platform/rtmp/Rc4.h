#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform::rtmp::crypto {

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
