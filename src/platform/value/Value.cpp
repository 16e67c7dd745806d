#include "platform/value/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace platform {

namespace {
const Value::ArrayData kEmptyArray;
const Value::ObjectData kEmptyObject;
const std::vector<std::uint8_t> kEmptyBytes;
const Value::VectorData kEmptyVector;
const Value::DictionaryData kEmptyDict;
const Value kUndefined;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view t) {
    while (!t.empty() && isSpace(t.front())) t.remove_prefix(1);
    while (!t.empty() && isSpace(t.back())) t.remove_suffix(1);
    return t;
}

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

const Value* findProp(const Value::Properties& props, std::string_view key) {
    for (const auto& [k, v] : props)
        if (k == key) return &v;
    return nullptr;
}
}  // namespace

ValueArena::~ValueArena() {
    while (_last) {
        Block* b = _last;
        _last = b->previous;
        ::operator delete(b);
    }
}

void* ValueArena::grow(std::size_t size, std::size_t align) {
    // Blocks double up to a megabyte; what is left of the last one is given up.
    constexpr std::size_t kLargest = std::size_t{1} << 20;
    const std::size_t need = sizeof(Block) + size + align;
    const std::size_t bytes = std::max(_nextBlock, need);
    _nextBlock = std::min(_nextBlock * 2, kLargest);
    auto* b = static_cast<Block*>(::operator new(bytes));
    b->previous = _last;
    _last = b;
    _free = reinterpret_cast<char*>(b + 1);
    _end = reinterpret_cast<char*>(b) + bytes;
    return allocate(size, align);
}

// A long text's characters: its own, or placed in the arena of the message it came in.
struct Value::Text {
    std::string owned;
    std::string_view view;
    ValueArena* arena = nullptr;

    Text() = default;
    explicit Text(std::string s) : owned(std::move(s)), view(owned) {}
    Text(ValueArena& a, std::string_view s) : arena(&a) {
        auto* chars = static_cast<char*>(a.allocate(s.size(), 1));
        std::memcpy(chars, s.data(), s.size());
        view = {chars, s.size()};
    }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() {
        if (arena) arena->release();
    }
};

template <class T>
const T& Value::view() const {
    // A moved-from compound value keeps its type and has no payload.
    static const T kNone{};
    return _p ? *static_cast<const T*>(_p.get()) : kNone;
}

Value::Value(std::string s) : _type(Type::String) {
    if (s.size() <= kInlineText) {
        new (&_text) std::string(std::move(s));
        _inline = true;
    } else {
        share(std::make_shared<Text>(std::move(s)));
    }
}

Value::Value(std::string_view s) : _type(Type::String) {
    if (s.size() <= kInlineText) {
        new (&_text) std::string(s);
        _inline = true;
    } else {
        share(std::make_shared<Text>(std::string(s)));
    }
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // Copied first: `o` may live inside this value's payload.
        Value copy(o);
        release();
        moveFrom(std::move(copy));
    }
    return *this;
}

void Value::replaceWith(Value&& o) noexcept {
    Value taken(std::move(o));
    release();
    moveFrom(std::move(taken));
}

void Value::copyFrom(const Value& o) {
    _type = o._type;
    _bool = o._bool;
    _inline = o._inline;
    if (o.inlineText()) new (&_text) std::string(o._text);
    else if (o.shared()) new (&_p) std::shared_ptr<void>(o._p);
    else _number = o._number;
}

void Value::share(std::shared_ptr<void> p) noexcept {
    new (&_p) std::shared_ptr<void>(std::move(p));
    _inline = false;
}

void Value::release() noexcept {
    if (inlineText()) _text.~basic_string();
    else if (shared()) _p.~shared_ptr();
    _inline = false;
    _number = 0;
}

namespace {
// Whether a payload's members lie in an arena: written, they move to the heap first.
template <class T>
bool inArena(const T& data) {
    if constexpr (std::is_same_v<T, Value::ObjectData>) return data.properties.get_allocator().arena != nullptr;
    else if constexpr (std::is_same_v<T, Value::ArrayData>) return data.associative.get_allocator().arena != nullptr;
    else return false;
}
}  // namespace

template <class T>
T& Value::mut(Type t) {
    if (_type != t || !_p) {
        auto fresh = std::make_shared<T>();
        release();
        share(std::move(fresh));
        _type = t;
    } else if (_p.use_count() > 1 || inArena(*static_cast<const T*>(_p.get()))) {
        _p = std::make_shared<T>(*static_cast<const T*>(_p.get()));
    }
    return *static_cast<T*>(_p.get());
}

bool Value::ArrayData::operator==(const ArrayData& o) const {
    return dense == o.dense && associative == o.associative;
}
bool Value::ObjectData::operator==(const ObjectData& o) const {
    return className == o.className && properties == o.properties && sealedCount == o.sealedCount &&
           dynamic == o.dynamic;
}
bool Value::VectorData::operator==(const VectorData& o) const {
    return kind == o.kind && fixed == o.fixed && typeName == o.typeName && items == o.items;
}
bool Value::DictionaryData::operator==(const DictionaryData& o) const {
    return weakKeys == o.weakKeys && entries == o.entries;
}

Value Value::date(double ms) {
    Value v;
    v._type = Type::Date;
    v._number = ms;
    return v;
}

template <class T>
Value Value::placed(ValueArena* arena, Type t, T&& data) {
    Value v;
    v.share(std::allocate_shared<T>(PayloadAllocator<T>(arena), std::move(data)));
    v._type = t;
    return v;
}

Value Value::text(ValueArena::Handle& arena, std::string_view s) {
    if (s.size() <= kInlineText) return Value(s);
    ValueArena& a = arena.get();
    Value v;
    v.share(std::allocate_shared<Text>(PayloadAllocator<Text>(&a), a, s));
    v._type = Type::String;
    return v;
}

namespace {
Value::Properties onHeap(std::vector<Value::Property>&& members) {
    return {std::make_move_iterator(members.begin()), std::make_move_iterator(members.end())};
}
}  // namespace

Value Value::array(std::vector<Value> dense, std::vector<Property> associative) {
    return placed(nullptr, Type::Array, ArrayData{std::move(dense), onHeap(std::move(associative))});
}
Value Value::array(ValueArena::Handle& arena, std::vector<Value> dense, Properties associative) {
    return placed(&arena.get(), Type::Array, ArrayData{std::move(dense), std::move(associative)});
}

Value Value::object(std::vector<Property> properties, std::string className) {
    return placed(nullptr, Type::Object, ObjectData{std::move(className), onHeap(std::move(properties))});
}
Value Value::object(ValueArena::Handle& arena, Properties properties, std::string className,
                    std::size_t sealedCount, bool dynamic) {
    return placed(&arena.get(), Type::Object,
                  ObjectData{std::move(className), std::move(properties), sealedCount, dynamic});
}

Value Value::bytes(std::vector<std::uint8_t> data) { return placed(nullptr, Type::Bytes, std::move(data)); }

Value Value::xml(std::string text, Type kind) {
    Value v;
    v.share(std::make_shared<Text>(std::move(text)));
    v._type = kind == Type::XmlDocument ? Type::XmlDocument : Type::Xml;
    return v;
}

Value Value::vector(VectorKind kind, std::vector<Value> items, bool fixed, std::string typeName) {
    return placed(nullptr, Type::Vector, VectorData{kind, fixed, std::move(typeName), std::move(items)});
}
Value Value::vector(ValueArena::Handle& arena, VectorKind kind, std::vector<Value> items, bool fixed,
                    std::string typeName) {
    return placed(&arena.get(), Type::Vector, VectorData{kind, fixed, std::move(typeName), std::move(items)});
}

Value Value::dictionary(std::vector<std::pair<Value, Value>> entries, bool weakKeys) {
    return placed(nullptr, Type::Dictionary, DictionaryData{weakKeys, std::move(entries)});
}
Value Value::dictionary(ValueArena::Handle& arena, std::vector<std::pair<Value, Value>> entries, bool weakKeys) {
    return placed(&arena.get(), Type::Dictionary, DictionaryData{weakKeys, std::move(entries)});
}

std::string_view Value::asString() const {
    if (inlineText()) return _text;
    return (_type == Type::String || isXml()) && _p ? static_cast<const Text*>(_p.get())->view : std::string_view();
}
const Value::ArrayData& Value::asArray() const { return _type == Type::Array ? view<ArrayData>() : kEmptyArray; }
const Value::ObjectData& Value::asObject() const {
    return _type == Type::Object ? view<ObjectData>() : kEmptyObject;
}
const std::vector<std::uint8_t>& Value::asBytes() const {
    return _type == Type::Bytes ? view<std::vector<std::uint8_t>>() : kEmptyBytes;
}
const Value::VectorData& Value::asVector() const {
    return _type == Type::Vector ? view<VectorData>() : kEmptyVector;
}
const Value::DictionaryData& Value::asDictionary() const {
    return _type == Type::Dictionary ? view<DictionaryData>() : kEmptyDict;
}

Value::ArrayData& Value::mutableArray() { return mut<ArrayData>(Type::Array); }
Value::ObjectData& Value::mutableObject() { return mut<ObjectData>(Type::Object); }
std::vector<std::uint8_t>& Value::mutableBytes() { return mut<std::vector<std::uint8_t>>(Type::Bytes); }
Value::VectorData& Value::mutableVector() { return mut<VectorData>(Type::Vector); }
Value::DictionaryData& Value::mutableDictionary() { return mut<DictionaryData>(Type::Dictionary); }

bool Value::truthy() const {
    switch (_type) {
        case Type::Undefined:
        case Type::Null: return false;
        case Type::Boolean: return _bool;
        case Type::Number: return _number != 0 && !std::isnan(_number);
        case Type::String: return !asString().empty();
        default: return true;
    }
}

double parseNumber(std::string_view text) {
    std::string_view t = trim(text);
    if (t.empty()) return 0;
    bool neg = false;
    std::string_view body = t;
    if (body.front() == '+' || body.front() == '-') {
        neg = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        double v = 0;
        for (char c : t.substr(2)) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return std::numeric_limits<double>::quiet_NaN();
            v = v * 16 + d;
        }
        return v;
    }
    // Only a plain decimal literal: digits, one point, an exponent.
    std::size_t i = 0;
    bool digits = false;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, digits = true;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, digits = true;
    }
    if (!digits) return std::numeric_limits<double>::quiet_NaN();
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
        std::size_t k = j;
        while (k < body.size() && body[k] >= '0' && body[k] <= '9') ++k;
        if (k == j) return std::numeric_limits<double>::quiet_NaN();
        i = k;
    }
    if (i != body.size()) return std::numeric_limits<double>::quiet_NaN();
    // Short digit runs are exact integers; the rest is read with the nearest rounding.
    if (body.size() <= 15 && body.find_first_not_of("0123456789") == std::string_view::npos) {
        std::int64_t n = 0;
        for (char c : body) n = n * 10 + (c - '0');
        return neg ? -static_cast<double>(n) : static_cast<double>(n);
    }
    double v = 0;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Past the range of a double: infinity or zero, as strtod reads it.
        std::string buf(t);
        return std::strtod(buf.c_str(), nullptr);
    }
    return neg ? -v : v;
}

std::uint32_t wrapUint32(double d) {
    if (std::isnan(d) || std::isinf(d)) return 0;
    double t = std::trunc(d);
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

double Value::toNumber() const {
    switch (_type) {
        case Type::Undefined: return std::numeric_limits<double>::quiet_NaN();
        case Type::Null: return 0;
        case Type::Boolean: return _bool ? 1 : 0;
        case Type::Number:
        case Type::Date: return _number;
        case Type::String: return parseNumber(asString());
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

std::uint32_t Value::toUint32() const { return wrapUint32(toNumber()); }

std::int32_t Value::toInt32() const { return static_cast<std::int32_t>(toUint32()); }

std::string numberToString(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (d == 0) return "0";
    if (std::trunc(d) == d && std::fabs(d) < 1e21) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 0);
        return std::string(buf, r.ptr);
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);  // shortest form that reads back
    return std::string(buf, r.ptr);
}

std::string Value::toString() const {
    switch (_type) {
        case Type::Undefined: return "undefined";
        case Type::Null: return "null";
        case Type::Boolean: return _bool ? "true" : "false";
        case Type::Number: return numberToString(_number);
        case Type::Date: return numberToString(_number);
        case Type::String:
        case Type::Xml:
        case Type::XmlDocument: return std::string(asString());
        case Type::Array: {
            std::string out;
            const auto& a = asArray();
            for (std::size_t i = 0; i < a.dense.size(); ++i) {
                if (i) out += ',';
                if (!a.dense[i].isNullish()) out += a.dense[i].toString();
            }
            return out;
        }
        case Type::Object: return "[object " + (asObject().className.empty() ? std::string("Object") : asObject().className) + "]";
        case Type::Bytes: return std::string(asBytes().begin(), asBytes().end());
        case Type::Vector: {
            std::string out;
            const auto& v = asVector().items;
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (i) out += ',';
                out += v[i].toString();
            }
            return out;
        }
        case Type::Dictionary: return "[object Dictionary]";
    }
    return {};
}

bool Value::has(std::string_view key) const {
    switch (_type) {
        case Type::Object: return findProp(asObject().properties, key) != nullptr;
        case Type::Array: return findProp(asArray().associative, key) != nullptr;
        case Type::Dictionary:
            for (const auto& [k, v] : asDictionary().entries)
                if (k.isString() && k.asString() == key) return true;
            return false;
        default: return false;
    }
}

const Value& Value::get(std::string_view key) const {
    const Value* v = nullptr;
    switch (_type) {
        case Type::Object: v = findProp(asObject().properties, key); break;
        case Type::Array: v = findProp(asArray().associative, key); break;
        case Type::Dictionary:
            for (const auto& [k, val] : asDictionary().entries)
                if (k.isString() && k.asString() == key) return val;
            break;
        default: break;
    }
    return v ? *v : kUndefined;
}

const Value& Value::at(std::size_t index) const {
    if (_type == Type::Array) {
        const auto& d = asArray().dense;
        return index < d.size() ? d[index] : kUndefined;
    }
    if (_type == Type::Vector) {
        const auto& d = asVector().items;
        return index < d.size() ? d[index] : kUndefined;
    }
    return kUndefined;
}

std::size_t Value::size() const {
    switch (_type) {
        case Type::Array: return asArray().dense.size();
        case Type::Vector: return asVector().items.size();
        case Type::Object: return asObject().properties.size();
        case Type::Dictionary: return asDictionary().entries.size();
        case Type::Bytes: return asBytes().size();
        default: return 0;
    }
}

Value& Value::set(std::string_view key, Value v) {
    Properties* props;
    if (_type == Type::Array)
        props = &mutableArray().associative;
    else
        props = &mutableObject().properties;
    for (auto& [k, val] : *props)
        if (k == key) {
            val = std::move(v);
            return *this;
        }
    props->emplace_back(std::string(key), std::move(v));
    return *this;
}

void Value::push(Value v) {
    if (_type == Type::Vector)
        mutableVector().items.push_back(std::move(v));
    else
        mutableArray().dense.push_back(std::move(v));
}

bool Value::erase(std::string_view key) {
    if (_type != Type::Object && _type != Type::Array) return false;
    if (!has(key)) return false;
    auto& props = _type == Type::Array ? mutableArray().associative : mutableObject().properties;
    for (auto it = props.begin(); it != props.end(); ++it) {
        if (it->first == key) {
            auto index = static_cast<std::size_t>(it - props.begin());
            props.erase(it);
            if (_type == Type::Object && index < mutableObject().sealedCount) --mutableObject().sealedCount;
            return true;
        }
    }
    return false;
}

std::string Value::getString(std::string_view key, std::string_view def) const {
    const Value& v = get(key);
    return v.isUndefined() ? std::string(def) : v.toString();
}
double Value::getNumber(std::string_view key, double def) const {
    const Value& v = get(key);
    return v.isUndefined() ? def : v.toNumber();
}
bool Value::getBool(std::string_view key, bool def) const {
    const Value& v = get(key);
    return v.isUndefined() ? def : v.truthy();
}
std::uint32_t Value::getUint(std::string_view key, std::uint32_t def) const {
    const Value& v = get(key);
    return v.isUndefined() ? def : v.toUint32();
}
std::int32_t Value::getInt(std::string_view key, std::int32_t def) const {
    const Value& v = get(key);
    return v.isUndefined() ? def : v.toInt32();
}

bool Value::operator==(const Value& o) const {
    if (_type != o._type) return false;
    switch (_type) {
        case Type::Undefined:
        case Type::Null: return true;
        case Type::Boolean: return _bool == o._bool;
        case Type::Number:
        case Type::Date: return sameNumber(_number, o._number);
        default: break;
    }
    if (shared() && o.shared() && _p == o._p) return true;
    switch (_type) {
        case Type::String:
        case Type::Xml:
        case Type::XmlDocument: return asString() == o.asString();
        case Type::Array: return asArray() == o.asArray();
        case Type::Object: return asObject() == o.asObject();
        case Type::Bytes: return asBytes() == o.asBytes();
        case Type::Vector: return asVector() == o.asVector();
        case Type::Dictionary: return asDictionary() == o.asDictionary();
        default: return false;
    }
}

std::size_t Value::depth() const {
    std::size_t inner = 0;
    auto deeper = [&inner](const Value& v) { inner = std::max(inner, v.depth()); };
    switch (_type) {
        case Type::Array:
            for (const auto& v : asArray().dense) deeper(v);
            for (const auto& [k, v] : asArray().associative) deeper(v);
            break;
        case Type::Object:
            for (const auto& [k, v] : asObject().properties) deeper(v);
            break;
        case Type::Vector:
            for (const auto& v : asVector().items) deeper(v);
            break;
        case Type::Dictionary:
            for (const auto& [k, v] : asDictionary().entries) {
                deeper(k);
                deeper(v);
            }
            break;
        default: break;
    }
    return inner + 1;
}

std::string Value::debugString(std::size_t maxDepth) const {
    if (maxDepth == 0) return "…";
    auto quote = [](std::string_view text) {
        const std::string s(text);
        std::string out = "\"";
        for (char c : s.size() > 200 ? s.substr(0, 200) + "…" : s) out += c == '"' ? std::string("\\\"") : std::string(1, c);
        return out + "\"";
    };
    switch (_type) {
        case Type::String: return quote(asString());
        case Type::Xml:
        case Type::XmlDocument: return "xml(" + quote(asString()) + ")";
        case Type::Date: return "date(" + numberToString(_number) + ")";
        case Type::Bytes: return "bytes(" + std::to_string(asBytes().size()) + ")";
        case Type::Array: {
            std::string out = "[";
            bool first = true;
            for (const auto& v : asArray().dense) {
                out += first ? "" : ", ";
                first = false;
                out += v.debugString(maxDepth - 1);
            }
            for (const auto& [k, v] : asArray().associative) {
                out += first ? "" : ", ";
                first = false;
                out += k + ": " + v.debugString(maxDepth - 1);
            }
            return out + "]";
        }
        case Type::Object: {
            const auto& o = asObject();
            std::string out = o.className.empty() ? "{" : o.className + "{";
            bool first = true;
            for (const auto& [k, v] : o.properties) {
                out += first ? "" : ", ";
                first = false;
                out += k + ": " + v.debugString(maxDepth - 1);
            }
            return out + "}";
        }
        case Type::Vector: {
            std::string out = "vector<";
            const auto& vd = asVector();
            out += vd.kind == VectorKind::Int ? "int" : vd.kind == VectorKind::UInt ? "uint" : vd.kind == VectorKind::Double ? "double" : vd.typeName.empty() ? "*" : vd.typeName;
            out += ">[";
            for (std::size_t i = 0; i < vd.items.size(); ++i) out += (i ? ", " : "") + vd.items[i].debugString(maxDepth - 1);
            return out + "]";
        }
        case Type::Dictionary: {
            std::string out = "dict{";
            bool first = true;
            for (const auto& [k, v] : asDictionary().entries) {
                out += first ? "" : ", ";
                first = false;
                out += k.debugString(maxDepth - 1) + " => " + v.debugString(maxDepth - 1);
            }
            return out + "}";
        }
        default: return toString();
    }
}

}  // namespace platform
