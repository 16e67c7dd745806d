#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/amf/Encoding.h"
#include "platform/amf/Result.h"
#include "platform/amf/Settings.h"
#include "platform/amf/StringTable.h"
#include "platform/value/Value.h"

namespace platform::amf {

// Writes the values of one message into a byte buffer. Deterministic: the same values give the
// same bytes. AMF3 strings and traits are sent by reference after their first appearance in the
// message; objects never are (a Value is a tree). In AMF0, values that only AMF3 can carry
// (byte arrays, vectors, dictionaries) switch to AMF3 with the avmplus marker.
//
// AMF0 keeps no sealed members or dynamic flag: an object re-reads as dynamic with no sealed
// members, and the XML document kind of AMF3 re-reads as an XML text. Everything else re-reads
// to an equal Value.
//
// After the first error every later write fails with it until reset().
class Encoder {
public:
    explicit Encoder(Encoding encoding, const Settings& settings = {});
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // One value in the encoder's encoding.
    [[nodiscard]] Status write(const Value& value);
    // One value in AMF3: in an AMF0 message it is preceded by the avmplus marker.
    [[nodiscard]] Status writeAmf3(const Value& value);

    // Raw big-endian writes, for framing around values.
    void writeU8(std::uint8_t v);
    void writeU16(std::uint16_t v);
    void writeU32(std::uint32_t v);
    void writeDouble(double v);
    // A text with a 16-bit length.
    [[nodiscard]] Status writeUtf8(std::string_view text);

    [[nodiscard]] Encoding encoding() const { return _encoding; }
    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return _out; }
    // The buffer, for patching framing fields in place.
    [[nodiscard]] std::vector<std::uint8_t>& buffer() { return _out; }
    // Hands the bytes over and starts a new message.
    [[nodiscard]] std::vector<std::uint8_t> take();
    // Starts a new message: no bytes, empty reference tables, no error.
    void reset();

private:
    bool fail(ErrorCode code, std::string message);
    bool checkDepth(std::size_t depth);
    bool amf0(const Value& v, std::size_t depth);
    bool amf0Key(std::string_view key);
    bool amf0Member(std::string_view key, const Value& v, std::size_t depth);
    bool amf3(const Value& v, std::size_t depth);
    bool amf3String(std::string_view s);
    bool amf3Length(std::size_t n, const char* what);
    bool amf3Object(const Value::ObjectData& o, std::size_t depth);
    bool amf3Traits(const Value::ObjectData& o, std::size_t sealed);
    void u29(std::uint32_t v);
    void byte(std::uint8_t b) { _out.push_back(b); }
    void append(const void* data, std::size_t n);

    Encoding _encoding;
    Settings _settings;
    std::vector<std::uint8_t> _out;
    std::optional<Error> _error;
    StringTable _strings;
    StringTable _traits;  // keyed by the flag, class name and sealed names of each traits
    std::int64_t _anonymousTraits = -1;  // index of the traits of a plain dynamic object
    std::string _traitKey;
};

}  // namespace platform::amf
