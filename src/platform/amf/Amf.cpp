#include "platform/amf/Amf.h"

namespace platform::amf {

Result<std::vector<Value>> decode(std::span<const std::uint8_t> bytes, Encoding encoding, const Settings& settings) {
    Decoder d(bytes, encoding, settings);
    return d.readAll();
}

Result<Value> decodeOne(std::span<const std::uint8_t> bytes, Encoding encoding, const Settings& settings) {
    Decoder d(bytes, encoding, settings);
    Result<Value> v = d.next();
    if (v && !d.atEnd())
        return Error{ErrorCode::Malformed, d.offset(), std::to_string(d.remaining()) + " bytes after the value"};
    return v;
}

Result<std::vector<std::uint8_t>> encode(std::span<const Value> values, Encoding encoding, const Settings& settings) {
    Encoder e(encoding, settings);
    for (const Value& v : values)
        if (Status s = e.write(v); !s) return s.error();
    return e.take();
}

Result<std::vector<std::uint8_t>> encodeOne(const Value& value, Encoding encoding, const Settings& settings) {
    return encode(std::span<const Value>(&value, 1), encoding, settings);
}

}  // namespace platform::amf
