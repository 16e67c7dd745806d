#include "platform/amf/Encoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/amf/Markers.h"

namespace platform::amf {

Encoder::Encoder(Encoding encoding, const Settings& settings) : _encoding(encoding), _settings(settings) {}

Encoder::~Encoder() = default;

Status Encoder::write(const Value& value) {
    if (_error) return *_error;
    const bool ok = _encoding == Encoding::Amf0 ? amf0(value, 1) : amf3(value, 1);
    if (!ok) return *_error;
    return {};
}

Status Encoder::writeAmf3(const Value& value) {
    if (_error) return *_error;
    if (_encoding == Encoding::Amf0) byte(Amf0Marker::AvmPlus);
    if (!amf3(value, 1)) return *_error;
    return {};
}

void Encoder::writeU8(std::uint8_t v) { byte(v); }

void Encoder::writeU16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    append(b, 2);
}

void Encoder::writeU32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    append(b, 4);
}

void Encoder::writeDouble(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    append(b, 8);
}

Status Encoder::writeUtf8(std::string_view text) {
    if (_error) return *_error;
    if (!amf0Key(text)) return *_error;
    return {};
}

std::vector<std::uint8_t> Encoder::take() {
    std::vector<std::uint8_t> out = std::move(_out);
    reset();
    return out;
}

void Encoder::reset() {
    _out.clear();
    _error.reset();
    _strings.clear();
    _traits.clear();
    _anonymousTraits = -1;
}

bool Encoder::fail(ErrorCode code, std::string message) {
    if (!_error) _error = Error{code, _out.size(), std::move(message)};
    return false;
}

bool Encoder::checkDepth(std::size_t depth) {
    if (depth <= _settings.maxDepth) return true;
    return fail(ErrorCode::TooDeep, "values nest deeper than " + std::to_string(_settings.maxDepth));
}

void Encoder::append(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    _out.insert(_out.end(), p, p + n);
}

// ---- AMF0 ----

bool Encoder::amf0Key(std::string_view key) {
    if (key.size() > 0xFFFF)
        return fail(ErrorCode::NotEncodable, "a name of " + std::to_string(key.size()) + " bytes exceeds 65535");
    writeU16(static_cast<std::uint16_t>(key.size()));
    append(key.data(), key.size());
    return true;
}

bool Encoder::amf0Member(std::string_view key, const Value& v, std::size_t depth) {
    // An empty name is the end of the members on the wire.
    if (key.empty()) return fail(ErrorCode::NotEncodable, "a member with an empty name cannot be sent");
    return amf0Key(key) && amf0(v, depth + 1);
}

bool Encoder::amf0(const Value& v, std::size_t depth) {
    if (!checkDepth(depth)) return false;
    switch (v.type()) {
        case Value::Type::Undefined: byte(Amf0Marker::Undefined); return true;
        case Value::Type::Null: byte(Amf0Marker::Null); return true;
        case Value::Type::Boolean:
            byte(Amf0Marker::Boolean);
            byte(v.asBool() ? 1 : 0);
            return true;
        case Value::Type::Number:
            byte(Amf0Marker::Number);
            writeDouble(v.asNumber());
            return true;
        case Value::Type::String: {
            const std::string_view s = v.asString();
            if (s.size() <= 0xFFFF) {
                byte(Amf0Marker::String);
                writeU16(static_cast<std::uint16_t>(s.size()));
            } else if (s.size() <= std::numeric_limits<std::uint32_t>::max()) {
                byte(Amf0Marker::LongString);
                writeU32(static_cast<std::uint32_t>(s.size()));
            } else {
                return fail(ErrorCode::NotEncodable, "a string of " + std::to_string(s.size()) + " bytes");
            }
            append(s.data(), s.size());
            return true;
        }
        case Value::Type::Date:
            byte(Amf0Marker::Date);
            writeDouble(v.asDate());
            writeU16(0);  // time zone: reserved, always 0
            return true;
        case Value::Type::Xml:
        case Value::Type::XmlDocument: {
            const std::string_view s = v.asString();
            if (s.size() > std::numeric_limits<std::uint32_t>::max())
                return fail(ErrorCode::NotEncodable, "an XML text of " + std::to_string(s.size()) + " bytes");
            byte(Amf0Marker::XmlDocument);
            writeU32(static_cast<std::uint32_t>(s.size()));
            append(s.data(), s.size());
            return true;
        }
        case Value::Type::Array: {
            const Value::ArrayData& a = v.asArray();
            const std::size_t total = a.dense.size() + a.associative.size();
            if (total > std::numeric_limits<std::uint32_t>::max())
                return fail(ErrorCode::NotEncodable, "an array of " + std::to_string(total) + " items");
            if (a.associative.empty()) {
                byte(Amf0Marker::StrictArray);
                writeU32(static_cast<std::uint32_t>(total));
                for (const Value& item : a.dense)
                    if (!amf0(item, depth + 1)) return false;
                return true;
            }
            // Dense items travel as members named by their index.
            byte(Amf0Marker::EcmaArray);
            writeU32(static_cast<std::uint32_t>(total));
            for (std::size_t i = 0; i < a.dense.size(); ++i)
                if (!amf0Member(std::to_string(i), a.dense[i], depth)) return false;
            for (const auto& [key, item] : a.associative)
                if (!amf0Member(key, item, depth)) return false;
            writeU16(0);
            byte(Amf0Marker::ObjectEnd);
            return true;
        }
        case Value::Type::Object: {
            const Value::ObjectData& o = v.asObject();
            if (o.className.empty()) {
                byte(Amf0Marker::Object);
            } else {
                byte(Amf0Marker::TypedObject);
                if (!amf0Key(o.className)) return false;
            }
            for (const auto& [key, item] : o.properties)
                if (!amf0Member(key, item, depth)) return false;
            writeU16(0);
            byte(Amf0Marker::ObjectEnd);
            return true;
        }
        case Value::Type::Bytes:
        case Value::Type::Vector:
        case Value::Type::Dictionary:
            // Only AMF3 has these kinds.
            byte(Amf0Marker::AvmPlus);
            return amf3(v, depth);
    }
    return fail(ErrorCode::NotEncodable, "a value of an unknown kind");
}

// ---- AMF3 ----

void Encoder::u29(std::uint32_t v) {
    if (v < 0x80) {
        byte(static_cast<std::uint8_t>(v));
    } else if (v < 0x4000) {
        byte(static_cast<std::uint8_t>(v >> 7 | 0x80));
        byte(static_cast<std::uint8_t>(v & 0x7F));
    } else if (v < 0x200000) {
        byte(static_cast<std::uint8_t>(v >> 14 | 0x80));
        byte(static_cast<std::uint8_t>((v >> 7 & 0x7F) | 0x80));
        byte(static_cast<std::uint8_t>(v & 0x7F));
    } else {
        byte(static_cast<std::uint8_t>((v >> 22 & 0x7F) | 0x80));
        byte(static_cast<std::uint8_t>((v >> 15 & 0x7F) | 0x80));
        byte(static_cast<std::uint8_t>((v >> 8 & 0x7F) | 0x80));
        byte(static_cast<std::uint8_t>(v & 0xFF));
    }
}

bool Encoder::amf3Length(std::size_t n, const char* what) {
    if (n > kAmf3MaxLength)
        return fail(ErrorCode::NotEncodable,
                    std::string(what) + " of " + std::to_string(n) + " exceeds the AMF3 limit of 268435455");
    u29(static_cast<std::uint32_t>(n) << 1 | 1);
    return true;
}

bool Encoder::amf3String(std::string_view s) {
    if (s.empty()) {  // never by reference
        byte(0x01);
        return true;
    }
    if (const std::uint32_t index = _strings.find(s); index != StringTable::kNone) {
        u29(index << 1);
        return true;
    }
    if (!amf3Length(s.size(), "a string")) return false;
    append(s.data(), s.size());
    if (_strings.size() < kAmf3MaxLength) _strings.add(s);
    return true;
}

bool Encoder::amf3Traits(const Value::ObjectData& o, std::size_t sealed) {
    if (o.className.empty() && o.dynamic && sealed == 0) {
        if (_anonymousTraits >= 0) {
            u29(static_cast<std::uint32_t>(_anonymousTraits) << 2 | 0x01);
            return true;
        }
        _anonymousTraits = _traits.add(std::string_view("\0", 1));  // no real key is one byte
        u29(0x0B);  // inline traits, dynamic, no sealed members
        byte(0x01);  // anonymous: the empty class name
        return true;
    }
    // The traits key: every part with its length, so that no two traits share a key.
    _traitKey.clear();
    const auto part = [this](std::string_view s) {
        const std::uint32_t n = static_cast<std::uint32_t>(s.size());
        _traitKey.append(reinterpret_cast<const char*>(&n), sizeof n);
        _traitKey.append(s);
    };
    _traitKey.push_back(o.dynamic ? 'd' : 's');
    part(o.className);
    for (std::size_t i = 0; i < sealed; ++i) part(o.properties[i].first);
    if (const std::uint32_t index = _traits.find(_traitKey); index != StringTable::kNone) {
        u29(index << 2 | 0x01);
        return true;
    }
    if (sealed > (kAmf3MaxLength >> 3))
        return fail(ErrorCode::NotEncodable, "an object of " + std::to_string(sealed) + " sealed members");
    _traits.add(_traitKey);
    u29(static_cast<std::uint32_t>(sealed) << 4 | (o.dynamic ? 0x08u : 0u) | 0x03);
    if (!amf3String(o.className)) return false;
    for (std::size_t i = 0; i < sealed; ++i)
        if (!amf3String(o.properties[i].first)) return false;
    return true;
}

bool Encoder::amf3Object(const Value::ObjectData& o, std::size_t depth) {
    const std::size_t sealed = std::min(o.sealedCount, o.properties.size());
    if (!o.dynamic && o.properties.size() > sealed)
        return fail(ErrorCode::NotEncodable,
                    "an object of class \"" + o.className + "\" is not dynamic but has members beyond its sealed ones");
    if (!amf3Traits(o, sealed)) return false;
    for (std::size_t i = 0; i < sealed; ++i)
        if (!amf3(o.properties[i].second, depth + 1)) return false;
    if (!o.dynamic) return true;
    for (std::size_t i = sealed; i < o.properties.size(); ++i) {
        const auto& [key, item] = o.properties[i];
        if (key.empty()) return fail(ErrorCode::NotEncodable, "a member with an empty name cannot be sent");
        if (!amf3String(key) || !amf3(item, depth + 1)) return false;
    }
    byte(0x01);  // end of the dynamic members
    return true;
}

bool Encoder::amf3(const Value& v, std::size_t depth) {
    if (!checkDepth(depth)) return false;
    switch (v.type()) {
        case Value::Type::Undefined: byte(Amf3Marker::Undefined); return true;
        case Value::Type::Null: byte(Amf3Marker::Null); return true;
        case Value::Type::Boolean: byte(v.asBool() ? Amf3Marker::True : Amf3Marker::False); return true;
        case Value::Type::Number: {
            const double d = v.asNumber();
            // Whole numbers in the 29-bit range travel as integers; -0 keeps its sign as a double.
            if (d >= kAmf3IntMin && d <= kAmf3IntMax && d == std::trunc(d) && !(d == 0 && std::signbit(d))) {
                byte(Amf3Marker::Integer);
                u29(static_cast<std::uint32_t>(static_cast<std::int32_t>(d)) & 0x1FFFFFFFu);
            } else {
                byte(Amf3Marker::Double);
                writeDouble(d);
            }
            return true;
        }
        case Value::Type::String: byte(Amf3Marker::String); return amf3String(v.asString());
        case Value::Type::Date:
            byte(Amf3Marker::Date);
            byte(0x01);
            writeDouble(v.asDate());
            return true;
        case Value::Type::Xml:
        case Value::Type::XmlDocument: {
            const std::string_view s = v.asString();
            byte(v.type() == Value::Type::Xml ? Amf3Marker::Xml : Amf3Marker::XmlDocument);
            if (!amf3Length(s.size(), "an XML text")) return false;
            append(s.data(), s.size());
            return true;
        }
        case Value::Type::Bytes: {
            const auto& b = v.asBytes();
            byte(Amf3Marker::ByteArray);
            if (!amf3Length(b.size(), "a byte array")) return false;
            append(b.data(), b.size());
            return true;
        }
        case Value::Type::Array: {
            const Value::ArrayData& a = v.asArray();
            byte(Amf3Marker::Array);
            if (!amf3Length(a.dense.size(), "an array")) return false;
            for (const auto& [key, item] : a.associative) {
                if (key.empty()) return fail(ErrorCode::NotEncodable, "an array key cannot be empty");
                if (!amf3String(key) || !amf3(item, depth + 1)) return false;
            }
            byte(0x01);  // end of the associative part
            for (const Value& item : a.dense)
                if (!amf3(item, depth + 1)) return false;
            return true;
        }
        case Value::Type::Object: byte(Amf3Marker::Object); return amf3Object(v.asObject(), depth);
        case Value::Type::Vector: {
            const Value::VectorData& vec = v.asVector();
            switch (vec.kind) {
                case Value::VectorKind::Int: byte(Amf3Marker::VectorInt); break;
                case Value::VectorKind::UInt: byte(Amf3Marker::VectorUInt); break;
                case Value::VectorKind::Double: byte(Amf3Marker::VectorDouble); break;
                case Value::VectorKind::Object: byte(Amf3Marker::VectorObject); break;
            }
            if (!amf3Length(vec.items.size(), "a vector")) return false;
            byte(vec.fixed ? 1 : 0);
            switch (vec.kind) {
                case Value::VectorKind::Int:
                    for (const Value& item : vec.items) writeU32(static_cast<std::uint32_t>(item.toInt32()));
                    return true;
                case Value::VectorKind::UInt:
                    for (const Value& item : vec.items) writeU32(item.toUint32());
                    return true;
                case Value::VectorKind::Double:
                    for (const Value& item : vec.items) writeDouble(item.toNumber());
                    return true;
                case Value::VectorKind::Object:
                    if (!amf3String(vec.typeName)) return false;
                    for (const Value& item : vec.items)
                        if (!amf3(item, depth + 1)) return false;
                    return true;
            }
            return true;
        }
        case Value::Type::Dictionary: {
            const Value::DictionaryData& d = v.asDictionary();
            byte(Amf3Marker::Dictionary);
            if (!amf3Length(d.entries.size(), "a dictionary")) return false;
            byte(d.weakKeys ? 1 : 0);
            for (const auto& [key, item] : d.entries)
                if (!amf3(key, depth + 1) || !amf3(item, depth + 1)) return false;
            return true;
        }
    }
    return fail(ErrorCode::NotEncodable, "a value of an unknown kind");
}

}  // namespace platform::amf
