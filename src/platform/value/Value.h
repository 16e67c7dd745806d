#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// Memory for the payloads of one decoded message: a few large blocks handed out in order and
// freed together once the owner and every payload placed in them are gone. A payload kept
// after its message keeps the whole arena alive.
// Placing happens on the owner's thread while it holds the arena; payloads may be released on
// any thread.
class ValueArena {
public:
    // The owner's hold on an arena, made with the first placement.
    class Handle {
    public:
        explicit Handle(std::size_t firstBlock) : _firstBlock(firstBlock) {}
        ~Handle() {
            if (_arena) _arena->releaseOwner();
        }
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ValueArena& get() {
            if (!_arena) _arena = new ValueArena(_firstBlock);
            return *_arena;
        }

    private:
        std::size_t _firstBlock;
        ValueArena* _arena = nullptr;
    };

    // Room for one payload, held until release().
    void* allocate(std::size_t size, std::size_t align) {
        const std::size_t skip = -reinterpret_cast<std::uintptr_t>(_free) & (align - 1);
        if (static_cast<std::size_t>(_end - _free) < size + skip) return grow(size, align);
        void* p = _free + skip;
        _free += skip + size;
        ++_placed;
        return p;
    }
    // A payload's hold given up.
    void release() noexcept {
        if (_holds.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

private:
    struct Block {
        Block* previous;
    };
    explicit ValueArena(std::size_t firstBlock) : _nextBlock(firstBlock) {}
    ~ValueArena();
    void* grow(std::size_t size, std::size_t align);
    // The owner's hold given up: from then on the count is of the payloads still held.
    void releaseOwner() noexcept {
        const std::size_t bias = kOwner - _placed;
        if (_holds.fetch_sub(bias, std::memory_order_acq_rel) == bias) delete this;
    }

    // While the owner holds the arena, `_holds` is this bias less the payloads released, and
    // placing counts in `_placed` without an atomic operation.
    static constexpr std::size_t kOwner = std::size_t{1} << (sizeof(std::size_t) * 8 - 2);
    std::atomic<std::size_t> _holds{kOwner};
    std::size_t _placed = 0;
    Block* _last = nullptr;
    char* _free = nullptr;
    char* _end = nullptr;
    std::size_t _nextBlock;
};

// The storage of payloads and of their member lists: the heap, or the arena of the message they
// were decoded from (freeing there only gives up a hold). A copied container goes to the heap, so
// that writing never places anything in an arena after its message was read.
template <class T>
struct PayloadAllocator {
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    ValueArena* arena = nullptr;

    PayloadAllocator() = default;
    explicit PayloadAllocator(ValueArena* a) : arena(a) {}
    template <class U>
    PayloadAllocator(const PayloadAllocator<U>& o) : arena(o.arena) {}

    T* allocate(std::size_t n) {
        if (arena) return static_cast<T*>(arena->allocate(n * sizeof(T), alignof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (arena) arena->release();
        else std::allocator<T>().deallocate(p, n);
    }
    [[nodiscard]] PayloadAllocator select_on_container_copy_construction() const { return {}; }
    template <class U>
    bool operator==(const PayloadAllocator<U>& o) const { return arena == o.arena; }
};

// The runtime's dynamic value: what server calls, shared-object slots and connect parameters
// carry. Compound payloads and long texts are shared and copied on write, and short texts are kept
// in the value itself, so passing a Value is cheap.
// A Value is a tree: it can hold no cycles.
class Value {
public:
    enum class Type : std::uint8_t {
        Undefined,
        Null,
        Boolean,
        Number,
        String,
        Date,
        Array,
        Object,
        Bytes,
        Xml,          // an XML text (AMF3 XML, AMF0 XML document)
        XmlDocument,  // the legacy XML document kind of AMF3
        Vector,       // typed vector: int, uint, double or object elements
        Dictionary,   // keyed by arbitrary values
    };

    enum class VectorKind : std::uint8_t { Int, UInt, Double, Object };

    using Property = std::pair<std::string, Value>;
    // Members in order; those of a decoded value lie in its message's arena.
    using Properties = std::vector<Property, PayloadAllocator<Property>>;

    // An array with a dense part and an associative part (in order of insertion).
    struct ArrayData {
        std::vector<Value> dense;
        Properties associative;
        bool operator==(const ArrayData&) const;
    };
    // A typed object: class name (empty = anonymous), properties in order. The first
    // `sealedCount` properties are the sealed members of the class; the rest are dynamic.
    struct ObjectData {
        std::string className;
        Properties properties;
        std::size_t sealedCount = 0;
        bool dynamic = true;
        bool operator==(const ObjectData&) const;
    };
    struct VectorData {
        VectorKind kind = VectorKind::Object;
        bool fixed = false;
        std::string typeName;  // element class of an object vector
        std::vector<Value> items;
        bool operator==(const VectorData&) const;
    };
    struct DictionaryData {
        bool weakKeys = false;
        std::vector<std::pair<Value, Value>> entries;
        bool operator==(const DictionaryData&) const;
    };

    Value() {}
    Value(std::nullptr_t) : _type(Type::Null) {}
    Value(bool b) : _type(Type::Boolean), _bool(b) {}
    Value(double d) : _type(Type::Number), _number(d) {}
    Value(int i) : _type(Type::Number), _number(i) {}
    Value(unsigned i) : _type(Type::Number), _number(i) {}
    Value(std::int64_t i) : _type(Type::Number), _number(static_cast<double>(i)) {}
    Value(std::uint64_t i) : _type(Type::Number), _number(static_cast<double>(i)) {}
    Value(const char* s) : Value(std::string_view(s)) {}
    Value(std::string s);
    Value(std::string_view s);
    Value(const Value& o) { copyFrom(o); }
    Value(Value&& o) noexcept { moveFrom(std::move(o)); }
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept {
        // Over a scalar nothing is destroyed, and `o` cannot live inside this value.
        if (!owns()) moveFrom(std::move(o));
        else if (this != &o) replaceWith(std::move(o));
        return *this;
    }
    ~Value() {
        if (owns()) release();
    }

    static Value undefined() { return {}; }
    static Value null() { return Value(nullptr); }
    // Milliseconds since the Unix epoch.
    static Value date(double ms);
    static Value array(std::vector<Value> dense = {}, std::vector<Property> associative = {});
    static Value object(std::vector<Property> properties = {}, std::string className = {});
    static Value bytes(std::vector<std::uint8_t> data);
    static Value xml(std::string text, Type kind = Type::Xml);
    static Value vector(VectorKind kind, std::vector<Value> items, bool fixed = false, std::string typeName = {});
    static Value dictionary(std::vector<std::pair<Value, Value>> entries = {}, bool weakKeys = false);
    // The same, with the payload placed in `arena` (a text only when it does not fit in the
    // value). Writing to such a value copies its payload out first.
    static Value text(ValueArena::Handle& arena, std::string_view s);
    static Value array(ValueArena::Handle& arena, std::vector<Value> dense, Properties associative);
    static Value object(ValueArena::Handle& arena, Properties properties, std::string className,
                        std::size_t sealedCount, bool dynamic);
    static Value vector(ValueArena::Handle& arena, VectorKind kind, std::vector<Value> items, bool fixed,
                        std::string typeName);
    static Value dictionary(ValueArena::Handle& arena, std::vector<std::pair<Value, Value>> entries, bool weakKeys);

    [[nodiscard]] Type type() const { return _type; }
    [[nodiscard]] bool isUndefined() const { return _type == Type::Undefined; }
    [[nodiscard]] bool isNull() const { return _type == Type::Null; }
    // Null or undefined.
    [[nodiscard]] bool isNullish() const { return _type == Type::Undefined || _type == Type::Null; }
    [[nodiscard]] bool isBool() const { return _type == Type::Boolean; }
    [[nodiscard]] bool isNumber() const { return _type == Type::Number; }
    [[nodiscard]] bool isString() const { return _type == Type::String; }
    [[nodiscard]] bool isDate() const { return _type == Type::Date; }
    [[nodiscard]] bool isArray() const { return _type == Type::Array; }
    [[nodiscard]] bool isObject() const { return _type == Type::Object; }
    [[nodiscard]] bool isBytes() const { return _type == Type::Bytes; }
    [[nodiscard]] bool isXml() const { return _type == Type::Xml || _type == Type::XmlDocument; }
    [[nodiscard]] bool isVector() const { return _type == Type::Vector; }
    [[nodiscard]] bool isDictionary() const { return _type == Type::Dictionary; }

    // Raw access; each answers an empty payload of the asked kind when the type differs.
    [[nodiscard]] bool asBool() const { return _type == Type::Boolean && _bool; }
    [[nodiscard]] double asNumber() const { return _type == Type::Number || _type == Type::Date ? _number : 0; }
    // Strings and XML texts; the view lasts as long as the value's payload.
    [[nodiscard]] std::string_view asString() const;
    [[nodiscard]] double asDate() const { return _type == Type::Date ? _number : 0; }
    [[nodiscard]] const ArrayData& asArray() const;
    [[nodiscard]] const ObjectData& asObject() const;
    [[nodiscard]] const std::vector<std::uint8_t>& asBytes() const;
    [[nodiscard]] const VectorData& asVector() const;
    [[nodiscard]] const DictionaryData& asDictionary() const;
    // Mutable access copies a shared payload first. Asking for another kind than the value's
    // is a programmer error and turns the value into an empty one of that kind.
    ArrayData& mutableArray();
    ObjectData& mutableObject();
    std::vector<std::uint8_t>& mutableBytes();
    VectorData& mutableVector();
    DictionaryData& mutableDictionary();

    // Wire reading rules.
    // Truth: false, 0, NaN, "", null and undefined are false; everything else is true.
    [[nodiscard]] bool truthy() const;
    // Number(): strings are parsed as decimal (white space around ignored; "" is 0, junk NaN).
    [[nodiscard]] double toNumber() const;
    // The servers' unsigned rule: the decimal value, white space ignored, fraction cut off,
    // wrapped to 32 bits; a text that is no number, an empty text and absent all read 0.
    [[nodiscard]] std::uint32_t toUint32() const;
    [[nodiscard]] std::int32_t toInt32() const;
    // String(): numbers as the runtimes print them ("1", "0.5", "NaN"), booleans "true"/"false",
    // null "null", undefined "undefined".
    [[nodiscard]] std::string toString() const;

    // Members of objects and associative parts of arrays (and dictionary entries keyed by a string).
    [[nodiscard]] bool has(std::string_view key) const;
    [[nodiscard]] const Value& get(std::string_view key) const;  // undefined when absent
    [[nodiscard]] const Value& operator[](std::string_view key) const { return get(key); }
    // Dense items of arrays and vectors.
    [[nodiscard]] const Value& at(std::size_t index) const;
    [[nodiscard]] const Value& operator[](std::size_t index) const { return at(index); }
    [[nodiscard]] std::size_t size() const;  // dense length of arrays and vectors, properties of objects

    // Sets a member (object property or array associative entry), keeping the order of first
    // insertion.
    Value& set(std::string_view key, Value v);
    void push(Value v);
    bool erase(std::string_view key);

    // Typed reads with a default for absent members.
    [[nodiscard]] std::string getString(std::string_view key, std::string_view def = {}) const;
    [[nodiscard]] double getNumber(std::string_view key, double def = 0) const;
    [[nodiscard]] bool getBool(std::string_view key, bool def = false) const;
    [[nodiscard]] std::uint32_t getUint(std::string_view key, std::uint32_t def = 0) const;
    [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t def = 0) const;

    // Deep equality; NaN equals NaN so that a decoded value compares equal to what was encoded.
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    // A short readable form for logs and test failures.
    [[nodiscard]] std::string debugString(std::size_t maxDepth = 6) const;

    // How deep the tree goes (a scalar is 1).
    [[nodiscard]] std::size_t depth() const;

private:
    struct Text;
    template <class T>
    const T& view() const;
    template <class T>
    T& mut(Type t);
    template <class T>
    static Value placed(ValueArena* arena, Type t, T&& data);

    // Texts this short fit in a string's own storage: they are kept in the value, with no
    // allocation, and copied with it.
    static constexpr std::size_t kInlineText = 15;

    // Whether the union holds a text or a payload rather than a number.
    [[nodiscard]] bool owns() const { return _type == Type::String || _type >= Type::Array; }
    [[nodiscard]] bool inlineText() const { return _type == Type::String && _inline; }
    // Whether `_p` is the live member: long strings, XML texts and compound kinds.
    [[nodiscard]] bool shared() const { return owns() && !inlineText(); }
    // Each of these expects the union to hold a number (nothing to destroy) when it starts.
    void copyFrom(const Value& o);
    void moveFrom(Value&& o) noexcept {
        _type = o._type;
        _bool = o._bool;
        _inline = o._inline;
        if (o.inlineText()) new (&_text) std::string(std::move(o._text));
        else if (o.owns()) new (&_p) std::shared_ptr<void>(std::move(o._p));
        else _number = o._number;
    }
    void share(std::shared_ptr<void> p) noexcept;
    // Ends the live member of the union, leaving a number.
    void release() noexcept;
    // Destroys what this value holds and takes `o`, which may live inside it.
    void replaceWith(Value&& o) noexcept;

    Type _type = Type::Undefined;
    bool _bool = false;
    bool _inline = false;  // a string kept in `_text`
    union {
        double _number = 0;
        std::string _text;
        // The payload of long strings, XML texts and compound kinds, shared until written.
        std::shared_ptr<void> _p;
    };
};

// The runtimes' number-to-text form: integers without a fraction, others with the fewest
// digits that read back to the same number, "NaN", "Infinity", "-Infinity".
std::string numberToString(double d);
// Number() of a text: decimal or 0x hexadecimal, white space around ignored, "" reads 0,
// anything else NaN.
double parseNumber(std::string_view text);
// The 32-bit wrap of ToUint32 (NaN and infinities read 0).
std::uint32_t wrapUint32(double d);

}  // namespace platform
