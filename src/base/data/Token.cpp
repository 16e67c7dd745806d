#include "base/data/Token.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace base::data {

namespace {
// Uniform draws below n from RAND_bytes, one byte at a time, rejecting the bytes that would
// favour the low values.
class Draws {
public:
    unsigned below(unsigned n) {
        const unsigned limit = 256 - 256 % n;
        for (;;) {
            const unsigned b = next();
            if (b < limit) return b % n;
        }
    }

private:
    unsigned next() {
        if (_pos == _buf.size()) {
            if (RAND_bytes(_buf.data(), static_cast<int>(_buf.size())) != 1)
                throw std::runtime_error("the random generator failed");
            _pos = 0;
        }
        return _buf[_pos++];
    }
    std::array<unsigned char, 64> _buf{};
    std::size_t _pos = _buf.size();
};
}  // namespace

Token::Token(std::uint32_t length) : _value(getDefaultRandom(length)) {}

std::string Token::getRandom(const TokenOptions& options) {
    Draws draws;
    std::string out;
    out.reserve(options.length);
    for (std::uint32_t i = 0; i < options.length; ++i) {
        // A whole number from 1 to 9: below 5 gives a letter (b–y), else a digit (1–8).
        const bool letter = draws.below(9) + 1 < 5;
        char c = letter ? static_cast<char>('b' + draws.below(24)) : static_cast<char>('1' + draws.below(8));
        if (options.mixCase && draws.below(9) + 1 < 5 && letter) c = static_cast<char>(c - 'a' + 'A');
        out += c;
    }
    return out;
}

std::string Token::getDefaultRandom(std::uint32_t length) { return getRandom(TokenOptions{length, true}); }

}  // namespace base::data
