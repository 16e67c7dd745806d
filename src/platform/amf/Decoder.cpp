#include "platform/amf/Decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/amf/ExternalizableRegistry.h"
#include "platform/amf/Markers.h"

namespace platform::amf {

namespace {

// What one decoded value and one member stand for in the size budget.
constexpr std::size_t kValueCost = sizeof(Value);
constexpr std::size_t kMemberCost = sizeof(Value::Property);
constexpr std::size_t kNpos = static_cast<std::size_t>(-1);
// Messages from this size on intern their member names.
constexpr std::size_t kInternFrom = 4096;

std::string hex(std::uint8_t b) {
    constexpr char digits[] = "0123456789abcdef";
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// The dense index named by an ECMA array key: a canonical decimal below 2^32 - 1.
std::size_t arrayIndex(std::string_view key) {
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return kNpos;
    std::uint64_t v = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return kNpos;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v < 0xFFFFFFFFull ? static_cast<std::size_t>(v) : kNpos;
}

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

// One object-table slot: open while its value is being read (a reference to it then is a
// cycle), then the value with its height and the budget it took.
struct Decoder::Entry {
    Value value;
    std::size_t cost = 0;
    std::size_t height = 0;
    bool complete = false;
};

struct Decoder::Traits {
    std::string_view className;
    std::vector<std::string_view> names;
    std::vector<std::uint32_t> ids;  // the names' interned ids
    bool dynamic = false;
    bool externalizable = false;
    // Members of the last object of these traits, and its depth: anonymous traits serve objects
    // of every shape, which at different depths are seldom alike.
    std::size_t lastCount = 0;
    std::size_t lastDepth = 0;
};

// Members in order of first appearance; a repeated name keeps its place and takes the last
// value, as the runtimes do. They are read straight into the object's own storage, sized from
// what an object of the same traits (or, in AMF0, at the same depth) held before, so that a
// member is moved at most when an object outgrows that guess.
class Decoder::Members {
public:
    // `expected` is a guess past the members already paid for: capped, so that a message cannot
    // make many objects reserve what one of them held.
    Members(ValueArena& arena, std::size_t known, std::size_t expected)
        : _props(PayloadAllocator<Value::Property>(&arena)) {
        _props.reserve(std::max(known, std::min(expected, kGuessCap)));
    }
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;

    // The place of the member named `key`, empty: its value is read straight into it. The
    // storage is this object's own, which reading the value (other objects) does not touch.
    // `hint` is the same for every equal name within one object (textHint or an interned id).
    Value& slot(std::string_view key, std::size_t hint) {
        std::size_t i = find(key, hint);
        if (i != kNpos) return _props[i].second = Value();
        if (!_index && _props.size() >= kIndexFrom) {
            _index = std::make_unique<Index>();
            for (std::size_t k = 0; k < _props.size(); ++k) _index->emplace(_props[k].first, k);
        }
        if (_index) _index->emplace(key, _props.size());
        hint &= 255u;
        _seen[hint >> 6] |= std::uint64_t{1} << (hint & 63);
        return _props.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple()).second;
    }
    static std::size_t textHint(std::string_view k) {
        if (k.empty()) return 0;
        return k.size() * 0x9E3779B1u ^ static_cast<unsigned char>(k[0]) * 131u ^
               static_cast<unsigned char>(k.back()) * 31u ^ static_cast<unsigned char>(k[k.size() / 2]) * 7u;
    }
    [[nodiscard]] std::size_t size() const { return _props.size(); }
    Value::Properties take() {
        _index.reset();
        return std::move(_props);
    }

private:
    static constexpr std::size_t kGuessCap = 64;
    // Past this many members a lookup table keeps hostile input from going quadratic.
    static constexpr std::size_t kIndexFrom = 48;

    // The hints seen make a cheap filter that spares most new names the scan for a duplicate.
    [[nodiscard]] std::size_t find(std::string_view key, std::size_t hint) const {
        if (_index) {
            auto it = _index->find(key);
            return it == _index->end() ? kNpos : it->second;
        }
        hint &= 255u;
        if (!(_seen[hint >> 6] & (std::uint64_t{1} << (hint & 63)))) return kNpos;
        for (std::size_t i = 0; i < _props.size(); ++i)
            if (_props[i].first == key) return i;
        return kNpos;
    }

    Value::Properties _props;
    std::uint64_t _seen[4] = {0, 0, 0, 0};
    using Index = std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>>;
    std::unique_ptr<Index> _index;  // made for large objects only
};

Decoder::Decoder(std::span<const std::uint8_t> bytes, Encoding encoding, const Settings& settings)
    : _in(bytes),
      _encoding(encoding),
      _settings(settings),
      _budget(settings.maxDecodedBytes),
      // Decoded payloads take about twice the bytes they came in.
      _arena(std::clamp<std::size_t>(bytes.size() * 2, 256, std::size_t{1} << 20)) {}

Decoder::~Decoder() = default;

// ---- public calls ----

Result<Value> Decoder::next() {
    if (_error) return *_error;
    Value v;
    bool ok = _encoding == Encoding::Amf0 ? amf0(v, _depth + 1) : amf3(v, _depth + 1);
    if (!ok) return *_error;
    return v;
}

Result<Value> Decoder::nextAmf3() {
    if (_error) return *_error;
    Value v;
    if (!amf3(v, _depth + 1)) return *_error;
    return v;
}

Result<std::vector<Value>> Decoder::readAll() {
    std::vector<Value> values;
    while (!_error && !atEnd()) {
        Result<Value> v = next();
        if (!v) return v.error();
        values.push_back(std::move(v).value());
    }
    if (_error) return *_error;
    return values;
}

template <class T>
Result<T> Decoder::raw(bool (Decoder::*read)(T&, const char*), const char* what) {
    if (_error) return *_error;
    T v{};
    if (!(this->*read)(v, what)) return *_error;
    return v;
}

Result<std::uint8_t> Decoder::readU8() { return raw(&Decoder::u8, "byte"); }
Result<std::uint16_t> Decoder::readU16() { return raw(&Decoder::u16, "16-bit integer"); }
Result<std::uint32_t> Decoder::readU32() { return raw(&Decoder::u32, "32-bit integer"); }
Result<double> Decoder::readDouble() { return raw(&Decoder::f64, "double"); }
Result<std::uint32_t> Decoder::readU29() { return raw(&Decoder::u29, "29-bit integer"); }

Result<std::string_view> Decoder::readUtf8() {
    if (_error) return *_error;
    std::uint16_t n = 0;
    if (!u16(n, "text length") || !need(n, "text")) return *_error;
    std::string_view s(reinterpret_cast<const char*>(_in.data() + _pos), n);
    _pos += n;
    return s;
}

Result<std::span<const std::uint8_t>> Decoder::readBytes(std::size_t count) {
    if (_error) return *_error;
    if (!need(count, "bytes")) return *_error;
    auto s = _in.subspan(_pos, count);
    _pos += count;
    return s;
}

// ---- primitives ----

bool Decoder::fail(ErrorCode code, std::size_t at, std::string message) {
    if (!_error) _error = Error{code, at, std::move(message)};
    return false;
}

bool Decoder::truncated(std::size_t count, const char* what) {
    return fail(ErrorCode::Truncated, _pos,
                std::string("truncated ") + what + ": needs " + std::to_string(count) + " bytes, " +
                    std::to_string(remaining()) + " remain");
}

bool Decoder::overBudget() {
    return fail(ErrorCode::TooLarge, _pos,
                "decoded values exceed the cap of " + std::to_string(_settings.maxDecodedBytes) + " bytes");
}

bool Decoder::tooDeep() {
    return fail(ErrorCode::TooDeep, _pos, "values nest deeper than " + std::to_string(_settings.maxDepth));
}

// The start of every value: the depth cap, its share of the budget, its marker.
bool Decoder::startValue(std::size_t depth, std::uint8_t& marker) {
    if (!checkDepth(depth) || !charge(kValueCost) || !u8(marker, "type marker")) return false;
    _height = 1;
    return true;
}

bool Decoder::u16(std::uint16_t& v, const char* what) {
    if (!need(2, what)) return false;
    v = static_cast<std::uint16_t>(_in[_pos] << 8 | _in[_pos + 1]);
    _pos += 2;
    return true;
}

bool Decoder::u32(std::uint32_t& v, const char* what) {
    if (!need(4, what)) return false;
    const std::uint8_t* p = _in.data() + _pos;
    v = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    _pos += 4;
    return true;
}

bool Decoder::f64(double& v, const char* what) {
    if (!need(8, what)) return false;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | _in[_pos + i];
    _pos += 8;
    v = std::bit_cast<double>(bits);
    return true;
}

// Up to three bytes of seven bits with a continuation flag, then a fourth of eight bits.
bool Decoder::u29Long(std::uint32_t& v, const char* what) {
    std::uint32_t r = 0;
    for (int i = 0; i < 3; ++i) {
        if (_pos >= _in.size()) return need(1, what);
        std::uint8_t b = _in[_pos++];
        if (!(b & 0x80)) {
            v = r << 7 | b;
            return true;
        }
        r = r << 7 | (b & 0x7F);
    }
    if (_pos >= _in.size()) return need(1, what);
    v = r << 8 | _in[_pos++];
    return true;
}

// ---- tables ----

// A new slot, charged to the budget like the value it will hold; kNpos past the budget.
std::size_t Decoder::open(std::vector<Entry>& table) {
    if (!charge(sizeof(Entry))) return kNpos;
    table.emplace_back();
    return table.size() - 1;
}

void Decoder::close(std::vector<Entry>& table, std::size_t slot, const Value& value, std::size_t budgetBefore) {
    Entry& e = table[slot];
    e.value = value;
    e.cost = budgetBefore - _budget;
    e.height = _height;
    e.complete = true;
}

bool Decoder::resolve(std::vector<Entry>& table, std::uint32_t index, std::size_t at, std::size_t depth,
                      Value& out, const char* what) {
    if (index >= table.size())
        return fail(ErrorCode::BadReference, at,
                    std::string(what) + " reference " + std::to_string(index) + " outside the table of " +
                        std::to_string(table.size()));
    const Entry& e = table[index];
    if (!e.complete)
        return fail(ErrorCode::CyclicReference, at,
                    std::string(what) + " reference " + std::to_string(index) + " to a value still being read");
    if (depth + e.height - 1 > _settings.maxDepth)
        return fail(ErrorCode::TooDeep, at, "values nest deeper than " + std::to_string(_settings.maxDepth));
    if (!charge(e.cost)) return false;
    out = e.value;
    _height = e.height;
    return true;
}

// ---- AMF0 ----

bool Decoder::amf0Text(Value& out, std::size_t length, Value::Type kind) {
    if (!need(length, kind == Value::Type::String ? "string" : "XML document") || !charge(length)) return false;
    std::string_view s(reinterpret_cast<const char*>(_in.data() + _pos), length);
    _pos += length;
    out = kind == Value::Type::String ? Value::text(_arena, s) : Value::xml(std::string(s), kind);
    return true;
}

bool Decoder::amf0Members(Members& members, std::size_t depth, std::vector<Value>* dense) {
    std::size_t maxChild = 0;
    for (;;) {
        std::uint16_t n = 0;
        if (!u16(n, "member name")) return false;
        if (n == 0) {
            std::size_t at = _pos;
            std::uint8_t end = 0;
            if (!u8(end, "object end")) return false;
            if (end != Amf0Marker::ObjectEnd)
                return fail(ErrorCode::Malformed, at, "expected the object end marker, found " + hex(end));
            break;
        }
        if (!need(n, "member name") || !charge(kMemberCost + n)) return false;
        std::string_view key(reinterpret_cast<const char*>(_in.data() + _pos), n);
        _pos += n;
        // Keys that name the next or an earlier dense index go to the dense part.
        const std::size_t i = dense ? arrayIndex(key) : kNpos;
        Value* slot;
        if (i != kNpos && i < dense->size())
            slot = &((*dense)[i] = Value());
        else if (i != kNpos && i == dense->size())
            slot = &dense->emplace_back();
        else
            slot = &members.slot(key, Members::textHint(key));
        if (!amf0(*slot, depth + 1)) return false;
        maxChild = std::max(maxChild, _height);
    }
    _height = maxChild + 1;
    return true;
}

bool Decoder::amf0(Value& out, std::size_t depth) {
    const std::size_t at = _pos;
    std::uint8_t m = 0;
    if (!startValue(depth, m)) return false;
    switch (m) {
        case Amf0Marker::Number: {
            double d = 0;
            if (!f64(d, "number")) return false;
            out = Value(d);
            return true;
        }
        case Amf0Marker::Boolean: {
            std::uint8_t b = 0;
            if (!u8(b, "boolean")) return false;
            out = Value(b != 0);
            return true;
        }
        case Amf0Marker::String: {
            std::uint16_t n = 0;
            return u16(n, "string length") && amf0Text(out, n, Value::Type::String);
        }
        case Amf0Marker::LongString: {
            std::uint32_t n = 0;
            return u32(n, "long string length") && amf0Text(out, n, Value::Type::String);
        }
        case Amf0Marker::XmlDocument: {
            std::uint32_t n = 0;
            return u32(n, "XML document length") && amf0Text(out, n, Value::Type::Xml);
        }
        case Amf0Marker::Null: out = Value(nullptr); return true;
        case Amf0Marker::Undefined: out = Value(); return true;
        case Amf0Marker::Date: {
            double ms = 0;
            std::uint16_t zone = 0;  // reserved: senders write 0 and readers ignore it
            if (!f64(ms, "date") || !u16(zone, "date time zone")) return false;
            out = Value::date(ms);
            return true;
        }
        case Amf0Marker::Object:
        case Amf0Marker::TypedObject: {
            std::string_view className;
            if (m == Amf0Marker::TypedObject) {
                std::uint16_t n = 0;
                if (!u16(n, "class name length") || !need(n, "class name") || !charge(n)) return false;
                className = std::string_view(reinterpret_cast<const char*>(_in.data() + _pos), n);
                _pos += n;
            }
            const std::size_t slot = open(_amf0Objects);
            if (slot == kNpos) return false;
            const std::size_t before = _budget;
            Members members(_arena.get(), 0, expected(depth));
            if (!amf0Members(members, depth, nullptr)) return false;
            expected(depth) = members.size();
            out = Value::object(_arena, members.take(), std::string(className), 0, true);
            close(_amf0Objects, slot, out, before);
            return true;
        }
        case Amf0Marker::EcmaArray: {
            std::uint32_t count = 0;  // a hint only: the members run to the object end
            if (!u32(count, "ECMA array count")) return false;
            const std::size_t slot = open(_amf0Objects);
            if (slot == kNpos) return false;
            const std::size_t before = _budget;
            // Keys that name a dense index fill the dense part, as the runtimes read them.
            std::vector<Value> dense;
            Members assoc(_arena.get(), 0, 0);
            if (!amf0Members(assoc, depth, &dense)) return false;
            out = Value::array(_arena, std::move(dense), assoc.take());
            close(_amf0Objects, slot, out, before);
            return true;
        }
        case Amf0Marker::StrictArray: {
            std::uint32_t count = 0;
            if (!u32(count, "strict array count")) return false;
            if (count > remaining())
                return fail(ErrorCode::Truncated, _pos,
                            "truncated strict array: " + std::to_string(count) + " items, " +
                                std::to_string(remaining()) + " bytes remain");
            const std::size_t slot = open(_amf0Objects);
            if (slot == kNpos) return false;
            const std::size_t before = _budget;
            std::vector<Value> dense;
            dense.reserve(std::min<std::size_t>(count, _budget / kValueCost));
            std::size_t maxChild = 0;
            for (std::uint32_t i = 0; i < count; ++i) {
                Value v;
                if (!amf0(v, depth + 1)) return false;
                maxChild = std::max(maxChild, _height);
                dense.push_back(std::move(v));
            }
            _height = maxChild + 1;
            out = Value::array(_arena, std::move(dense), {});
            close(_amf0Objects, slot, out, before);
            return true;
        }
        case Amf0Marker::Reference: {
            std::uint16_t index = 0;
            return u16(index, "reference") && resolve(_amf0Objects, index, at, depth, out, "AMF0 object");
        }
        case Amf0Marker::AvmPlus: return amf3(out, depth);
        case Amf0Marker::MovieClip:
            return fail(ErrorCode::Unsupported, at, "movie clip values cannot be read (marker 0x04)");
        case Amf0Marker::Unsupported:
            return fail(ErrorCode::Unsupported, at, "the sender marked a value it could not encode (marker 0x0d)");
        case Amf0Marker::RecordSet:
            return fail(ErrorCode::Unsupported, at, "record set values cannot be read (marker 0x0e)");
        case Amf0Marker::ObjectEnd:
            return fail(ErrorCode::Malformed, at, "object end marker outside an object");
        default: return fail(ErrorCode::UnknownMarker, at, "unknown AMF0 type marker " + hex(m));
    }
}

// ---- AMF3 ----

bool Decoder::amf3String(std::string_view& out, const char* what, std::uint32_t* index) {
    const std::size_t at = _pos;
    std::uint32_t h = 0;
    if (!u29(h, what)) return false;
    if (!(h & 1)) {
        if ((h >> 1) >= _strings.size()) return badStringReference(at, h >> 1);
        out = _strings[h >> 1];
        if (index) *index = h >> 1;
        return true;
    }
    const std::uint32_t n = h >> 1;
    if (!need(n, what)) return false;
    out = std::string_view(reinterpret_cast<const char*>(_in.data() + _pos), n);
    _pos += n;
    if (n > 0) {  // the empty string is never sent by reference
        if (!charge(sizeof(std::string_view))) return false;
        if (index) *index = static_cast<std::uint32_t>(_strings.size());
        _strings.push_back(out);
    }
    return true;
}

std::uint32_t Decoder::keyId(std::string_view name, std::uint32_t index) {
    // Interning pays for its tables only over many objects.
    if (_in.size() < kInternFrom) return static_cast<std::uint32_t>(Members::textHint(name));
    if (index < _keyIds.size() && _keyIds[index] != kNoIndex) return _keyIds[index];
    return intern(name, index);
}

std::uint32_t Decoder::intern(std::string_view name, std::uint32_t index) {
    std::uint32_t id = _names.find(name);
    if (id == StringTable::kNone) id = _names.add(name);
    if (index == kNoIndex) return id;
    if (index >= _keyIds.size()) _keyIds.resize(_strings.size(), kNoIndex);
    return _keyIds[index] = id;
}

bool Decoder::badStringReference(std::size_t at, std::uint32_t index) {
    return fail(ErrorCode::BadReference, at,
                "string reference " + std::to_string(index) + " outside the table of " +
                    std::to_string(_strings.size()));
}

Decoder::Head Decoder::amf3Head(Value& out, std::uint32_t& bits, std::size_t depth) {
    const std::size_t at = _pos;
    std::uint32_t h = 0;
    if (!u29(h, "value header")) return Head::Failed;
    if (!(h & 1)) return resolve(_objects, h >> 1, at, depth, out, "object") ? Head::Reference : Head::Failed;
    bits = h >> 1;
    return Head::Inline;
}

bool Decoder::amf3(Value& out, std::size_t depth) {
    const std::size_t at = _pos;
    std::uint8_t m = 0;
    if (!startValue(depth, m)) return false;
    switch (m) {
        case Amf3Marker::Undefined: out = Value(); return true;
        case Amf3Marker::Null: out = Value(nullptr); return true;
        case Amf3Marker::False: out = Value(false); return true;
        case Amf3Marker::True: out = Value(true); return true;
        case Amf3Marker::Integer: {
            std::uint32_t u = 0;
            if (!u29(u, "integer")) return false;
            // Sign-extend the 29 bits.
            const std::int32_t i = (u & 0x10000000u) ? static_cast<std::int32_t>(u) - (1 << 29) : static_cast<std::int32_t>(u);
            out = Value(i);
            return true;
        }
        case Amf3Marker::Double: {
            double d = 0;
            if (!f64(d, "double")) return false;
            out = Value(d);
            return true;
        }
        case Amf3Marker::String: {
            std::string_view s;
            if (!amf3String(s, "string") || !charge(s.size())) return false;
            out = Value::text(_arena, s);
            return true;
        }
        default: break;
    }

    if (m > Amf3Marker::Dictionary) return fail(ErrorCode::UnknownMarker, at, "unknown AMF3 type marker " + hex(m));

    // Every other kind is sent inline once and by reference to the object table after.
    std::uint32_t bits = 0;
    switch (amf3Head(out, bits, depth)) {
        case Head::Failed: return false;
        case Head::Reference: return true;
        case Head::Inline: break;
    }
    switch (m) {
        case Amf3Marker::XmlDocument:
        case Amf3Marker::Xml:
        case Amf3Marker::ByteArray: {
            if (!need(bits, m == Amf3Marker::ByteArray ? "byte array" : "XML") || !charge(bits)) return false;
            const std::size_t slot = open(_objects);
            if (slot == kNpos) return false;
            const std::uint8_t* p = _in.data() + _pos;
            _pos += bits;
            if (m == Amf3Marker::ByteArray)
                out = Value::bytes(std::vector<std::uint8_t>(p, p + bits));
            else
                out = Value::xml(std::string(reinterpret_cast<const char*>(p), bits),
                                 m == Amf3Marker::Xml ? Value::Type::Xml : Value::Type::XmlDocument);
            close(_objects, slot, out, _budget + bits);
            return true;
        }
        case Amf3Marker::Date: {
            const std::size_t slot = open(_objects);
            if (slot == kNpos) return false;
            double ms = 0;
            if (!f64(ms, "date")) return false;
            out = Value::date(ms);
            close(_objects, slot, out, _budget);
            return true;
        }
        case Amf3Marker::Array: return amf3Array(out, bits, depth);
        case Amf3Marker::Object: return amf3Object(out, bits, depth);
        case Amf3Marker::Dictionary: return amf3Dictionary(out, bits, depth);
        default: return amf3Vector(out, m, bits, depth);
    }
}

// Name and value pairs up to the empty name.
bool Decoder::amf3Members(Members& members, std::size_t depth, std::size_t& maxChild) {
    for (;;) {
        std::string_view key;
        std::uint32_t index = kNoIndex;
        if (!amf3String(key, "member name", &index)) return false;
        if (key.empty()) return true;
        if (!charge(kMemberCost + key.size()) || !amf3(members.slot(key, keyId(key, index)), depth + 1))
            return false;
        maxChild = std::max(maxChild, _height);
    }
}

// `count` values, already checked against what remains.
bool Decoder::amf3Items(std::vector<Value>& items, std::uint32_t count, std::size_t depth, std::size_t& maxChild) {
    items.reserve(std::min<std::size_t>(count, _budget / kValueCost));
    for (std::uint32_t i = 0; i < count; ++i) {
        Value v;
        if (!amf3(v, depth + 1)) return false;
        maxChild = std::max(maxChild, _height);
        items.push_back(std::move(v));
    }
    return true;
}

bool Decoder::amf3Array(Value& out, std::uint32_t count, std::size_t depth) {
    const std::size_t slot = open(_objects);
    if (slot == kNpos) return false;
    const std::size_t before = _budget;
    std::size_t maxChild = 0;
    Members assoc(_arena.get(), 0, 0);
    if (!amf3Members(assoc, depth, maxChild)) return false;
    if (count > remaining())
        return fail(ErrorCode::Truncated, _pos,
                    "truncated array: " + std::to_string(count) + " items, " + std::to_string(remaining()) +
                        " bytes remain");
    std::vector<Value> dense;
    if (!amf3Items(dense, count, depth, maxChild)) return false;
    out = Value::array(_arena, std::move(dense), assoc.take());
    _height = maxChild + 1;
    close(_objects, slot, out, before);
    return true;
}

bool Decoder::amf3Object(Value& out, std::uint32_t bits, std::size_t depth) {
    const std::size_t at = _pos;
    const std::size_t slot = open(_objects);
    if (slot == kNpos) return false;
    const std::size_t before = _budget;
    std::size_t ti = 0;
    if (!(bits & 1)) {
        const std::uint32_t index = bits >> 1;
        if (index >= _traits.size())
            return fail(ErrorCode::BadReference, at,
                        "traits reference " + std::to_string(index) + " outside the table of " +
                            std::to_string(_traits.size()));
        ti = index;
    } else {
        Traits t;
        if (!amf3String(t.className, "class name")) return false;
        if (bits & 2) {
            t.externalizable = true;
        } else {
            t.dynamic = (bits & 4) != 0;
            const std::uint32_t n = bits >> 3;
            if (n > remaining())
                return fail(ErrorCode::Truncated, _pos,
                            "truncated traits: " + std::to_string(n) + " sealed members, " +
                                std::to_string(remaining()) + " bytes remain");
            if (!charge(std::size_t{n} * sizeof(std::string_view))) return false;
            t.names.reserve(n);
            t.ids.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                std::string_view name;
                std::uint32_t index = kNoIndex;
                if (!amf3String(name, "member name", &index)) return false;
                t.names.push_back(name);
                t.ids.push_back(keyId(name, index));
            }
        }
        _traits.push_back(std::move(t));
        ti = _traits.size() - 1;
    }

    // _traits may grow while members are read: index it afresh each time.
    const std::string_view className = _traits[ti].className;
    if (_traits[ti].externalizable) {
        const ExternalizableRegistry::Reader* reader =
            _settings.externalizables ? _settings.externalizables->find(className) : nullptr;
        if (!reader)
            return fail(ErrorCode::UnknownExternalizable, at,
                        "externalizable class \"" + std::string(className) + "\" has no reader");
        const std::size_t saved = _depth;
        _depth = depth;
        Result<Value> r = (*reader)(*this, className);
        _depth = saved;
        if (!r) {
            if (!_error) _error = r.error();
            return false;
        }
        out = std::move(r).value();
        _height = out.depth();
        if (depth + _height - 1 > _settings.maxDepth) return checkDepth(depth + _height - 1);
        close(_objects, slot, out, before);
        return true;
    }

    const std::size_t sealed = _traits[ti].names.size();
    const bool dynamic = _traits[ti].dynamic;
    if (sealed > remaining())
        return fail(ErrorCode::Truncated, _pos,
                    "truncated object: " + std::to_string(sealed) + " sealed members, " +
                        std::to_string(remaining()) + " bytes remain");
    std::size_t maxChild = 0;
    Members members(_arena.get(), sealed, _traits[ti].lastDepth == depth ? _traits[ti].lastCount : expected(depth));
    for (std::size_t i = 0; i < sealed; ++i) {
        const std::string_view name = _traits[ti].names[i];
        if (!charge(kMemberCost + name.size()) || !amf3(members.slot(name, _traits[ti].ids[i]), depth + 1))
            return false;
        maxChild = std::max(maxChild, _height);
    }
    const std::size_t sealedCount = members.size();
    if (dynamic && !amf3Members(members, depth, maxChild)) return false;
    _traits[ti].lastCount = expected(depth) = members.size();
    _traits[ti].lastDepth = depth;
    out = Value::object(_arena, members.take(), std::string(className), sealedCount, dynamic);
    _height = maxChild + 1;
    close(_objects, slot, out, before);
    return true;
}

bool Decoder::amf3Vector(Value& out, std::uint8_t marker, std::uint32_t count, std::size_t depth) {
    const std::size_t slot = open(_objects);
    if (slot == kNpos) return false;
    const std::size_t before = _budget;
    std::uint8_t fixed = 0;
    if (!u8(fixed, "vector flag")) return false;
    Value::VectorKind kind = Value::VectorKind::Object;
    std::size_t itemSize = 1;
    switch (marker) {
        case Amf3Marker::VectorInt: kind = Value::VectorKind::Int, itemSize = 4; break;
        case Amf3Marker::VectorUInt: kind = Value::VectorKind::UInt, itemSize = 4; break;
        case Amf3Marker::VectorDouble: kind = Value::VectorKind::Double, itemSize = 8; break;
        default: break;
    }
    std::string_view typeName;
    if (kind == Value::VectorKind::Object && !amf3String(typeName, "vector type name")) return false;
    if (count > remaining() / itemSize)
        return fail(ErrorCode::Truncated, _pos,
                    "truncated vector: " + std::to_string(count) + " items, " + std::to_string(remaining()) +
                        " bytes remain");
    std::vector<Value> items;
    std::size_t maxChild = 0;
    if (kind == Value::VectorKind::Object) {
        if (!amf3Items(items, count, depth, maxChild)) return false;
    } else {
        if (!charge(std::size_t{count} * kValueCost)) return false;
        items.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (kind == Value::VectorKind::Double) {
                double d = 0;
                (void)f64(d, "vector item");
                items.emplace_back(d);
                continue;
            }
            std::uint32_t u = 0;
            (void)u32(u, "vector item");
            if (kind == Value::VectorKind::Int)
                items.emplace_back(static_cast<std::int32_t>(u));
            else
                items.emplace_back(u);
        }
        maxChild = count ? 1 : 0;
    }
    out = Value::vector(_arena, kind, std::move(items), fixed != 0, std::string(typeName));
    _height = maxChild + 1;
    close(_objects, slot, out, before);
    return true;
}

bool Decoder::amf3Dictionary(Value& out, std::uint32_t count, std::size_t depth) {
    const std::size_t slot = open(_objects);
    if (slot == kNpos) return false;
    const std::size_t before = _budget;
    std::uint8_t weak = 0;
    if (!u8(weak, "dictionary flag")) return false;
    if (count > remaining() / 2)
        return fail(ErrorCode::Truncated, _pos,
                    "truncated dictionary: " + std::to_string(count) + " entries, " + std::to_string(remaining()) +
                        " bytes remain");
    std::vector<std::pair<Value, Value>> entries;
    entries.reserve(std::min<std::size_t>(count, _budget / (2 * kValueCost)));
    std::size_t maxChild = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        Value k, v;
        if (!amf3(k, depth + 1)) return false;
        maxChild = std::max(maxChild, _height);
        if (!amf3(v, depth + 1)) return false;
        maxChild = std::max(maxChild, _height);
        entries.emplace_back(std::move(k), std::move(v));
    }
    out = Value::dictionary(_arena, std::move(entries), weak != 0);
    _height = maxChild + 1;
    close(_objects, slot, out, before);
    return true;
}

}  // namespace platform::amf
