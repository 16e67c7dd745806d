#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/amf/Decoder.h"
#include "platform/amf/Encoder.h"
#include "platform/amf/Encoding.h"
#include "platform/amf/Result.h"
#include "platform/amf/Settings.h"
#include "platform/value/Value.h"

namespace platform::amf {

// Every value of one message.
[[nodiscard]] Result<std::vector<Value>> decode(std::span<const std::uint8_t> bytes, Encoding encoding,
                                                const Settings& settings = {});
// Exactly one value: bytes after it are an error.
[[nodiscard]] Result<Value> decodeOne(std::span<const std::uint8_t> bytes, Encoding encoding,
                                      const Settings& settings = {});
// The values of one message, in order.
[[nodiscard]] Result<std::vector<std::uint8_t>> encode(std::span<const Value> values, Encoding encoding,
                                                       const Settings& settings = {});
[[nodiscard]] Result<std::vector<std::uint8_t>> encodeOne(const Value& value, Encoding encoding,
                                                          const Settings& settings = {});

}  // namespace platform::amf
