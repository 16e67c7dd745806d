#include "base/crypto/Crypto.h"

#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace base::crypto {

namespace {

std::string digest(std::string_view str, const EVP_MD* md) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(str.data(), str.size(), out, &len, md, nullptr);
    return std::string(reinterpret_cast<const char*>(out), len);
}

using Units = std::vector<std::uint16_t>;

// UTF-8 to 16-bit units. A byte that is not part of a valid sequence becomes the lone unit
// 0xDC00 + byte, which no valid text produces, so unitsToText gives the exact bytes back.
Units textToUnits(std::string_view s) {
    Units out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        std::uint32_t min = 0;
        if (b0 < 0x80) {
            len = 1, cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4, cp = b0 & 0x07, min = 0x10000;
        }
        bool valid = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (valid && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
        if (!valid) {
            out.push_back(static_cast<std::uint16_t>(0xDC00 + b0));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<std::uint16_t>(cp));
        }
        i += len;
    }
    return out;
}

void appendUnit(std::string& out, std::uint32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// The inverse of textToUnits.
std::string unitsToText(const Units& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint16_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            appendUnit(out, 0x10000 + ((u - 0xD800u) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += static_cast<char>(u - 0xDC00);
        } else {
            appendUnit(out, u);  // other lone surrogates keep their three-byte form
        }
    }
    return out;
}

// Scrambled units as bytes: each unit on one to three bytes, in the manner of UTF-8, lone
// surrogates included, so that every 16-bit value survives.
std::string unitsToBytes(const Units& units) {
    std::string out;
    out.reserve(units.size() * 2);
    for (std::uint16_t u : units) appendUnit(out, u);
    return out;
}

std::optional<Units> bytesToUnits(std::string_view s) {
    Units out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 0;
        if (len == 0 || i + len > s.size()) return std::nullopt;
        std::uint32_t u = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : (b0 & 0x0F);
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            u = (u << 6) | (b & 0x3F);
        }
        out.push_back(static_cast<std::uint16_t>(u));
        i += len;
    }
    return out;
}

// Position i takes the key unit at (i mod length) - 1, the last one standing in for -1.
Units scramble(Units text, const Units& key, int sign) {
    if (key.empty()) return text;
    const std::size_t n = key.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint16_t k = key[(i % n + n - 1) % n];
        text[i] = static_cast<std::uint16_t>(text[i] + sign * k);
    }
    return text;
}

std::string& defaultKeySetting() {
    static std::string key = "k3l8m";
    return key;
}

}  // namespace

std::string Crypto::computeSHA265Hash64(std::string_view str) { return encodeBase64(digest(str, EVP_sha256())); }

std::string Crypto::computeMD5Hex(std::string_view str) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest(str, EVP_md5())) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

std::string Crypto::encodeBase64(std::string_view str) {
    std::string out(4 * ((str.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(str.data()), static_cast<int>(str.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> Crypto::decodeBase64(std::string_view str) {
    if (str.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < str.size() && str[str.size() - 1 - padding] == '=') ++padding;
    for (std::size_t i = 0; i < str.size() - padding; ++i) {
        const char c = str[i];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!ok) return std::nullopt;
    }
    std::string out(str.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(str.data()), static_cast<int>(str.size()));
    if (n < 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

std::string Crypto::encrypt(std::string_view str, std::optional<std::string_view> key) {
    const Units k = textToUnits(key.value_or(defaultKey()));
    return encodeBase64(unitsToBytes(scramble(textToUnits(str), k, +1)));
}

std::optional<std::string> Crypto::decrypt(std::string_view str, std::optional<std::string_view> key) {
    auto bytes = decodeBase64(str);
    if (!bytes) return std::nullopt;
    auto units = bytesToUnits(*bytes);
    if (!units) return std::nullopt;
    const Units k = textToUnits(key.value_or(defaultKey()));
    return unitsToText(scramble(std::move(*units), k, -1));
}

const std::string& Crypto::defaultKey() { return defaultKeySetting(); }

void Crypto::setDefaultKey(std::string key) { defaultKeySetting() = std::move(key); }

}  // namespace base::crypto
