#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"

namespace kel::test {

// "0a 0b 01" -> bytes; spaces are ignored.
inline std::vector<std::uint8_t> hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    int hi = -1;
    for (char c : text) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) continue;
        if (hi < 0) {
            hi = d;
        } else {
            out.push_back(static_cast<std::uint8_t>(hi << 4 | d));
            hi = -1;
        }
    }
    return out;
}

inline std::string toHex(const std::vector<std::uint8_t>& bytes, std::string_view separator = " ") {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) s.append(separator);
        s.push_back(digits[bytes[i] >> 4]);
        s.push_back(digits[bytes[i] & 15]);
    }
    return s;
}

// A typed object whose first `sealedCount` members are sealed.
inline platform::Value sealedObject(std::string className, std::vector<platform::Value::Property> props,
                                    std::size_t sealedCount, bool dynamic) {
    platform::Value v = platform::Value::object(std::move(props), std::move(className));
    v.mutableObject().sealedCount = sealedCount;
    v.mutableObject().dynamic = dynamic;
    return v;
}

}  // namespace kel::test
