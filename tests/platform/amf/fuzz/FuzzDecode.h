#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/amf/Amf.h"

namespace kel::test {

// What every decoder input must satisfy: no crash, no hang, an error or values that encode
// deterministically in AMF3 and re-read to equal values.
inline void fuzzDecode(std::span<const std::uint8_t> input, platform::amf::Encoding encoding) {
    using namespace platform::amf;
    Result<std::vector<platform::Value>> values = decode(input, encoding);
    if (!values) {
        if (values.error().message.empty() || values.error().offset > input.size()) std::abort();
        return;
    }
    // References are sent again in full, so the re-read may cost more than the first read.
    Settings roomy;
    roomy.maxDecodedBytes = std::size_t{1} << 32;
    for (const platform::Value& v : values.value()) {
        Result<std::vector<std::uint8_t>> a = encodeOne(v, Encoding::Amf3);
        Result<std::vector<std::uint8_t>> b = encodeOne(v, Encoding::Amf3);
        if (!a || !b || a.value() != b.value()) std::abort();
        Result<platform::Value> back = decodeOne(a.value(), Encoding::Amf3, roomy);
        if (!back || back.value() != v) std::abort();
    }
}

}  // namespace kel::test
