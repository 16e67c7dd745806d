#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/amf/Encoding.h"
#include "platform/amf/Result.h"
#include "platform/amf/Settings.h"
#include "platform/amf/StringTable.h"
#include "platform/value/Value.h"

namespace platform::amf {

// Reads the values of one message from a byte span. A message is often several values in a
// row (a command: name, transaction id, command object, arguments); next() reads one at a time
// and readAll() reads to the end. In AMF0 each value may switch to AMF3 with the avmplus marker.
// The reference tables (AMF0 objects; AMF3 strings, objects and traits) live as long as the
// decoder: one decoder per message. The payloads of the values it reads share one arena, kept
// alive by the decoder and by any value that points into it.
//
// Every length is checked against what remains; depth and decoded size are capped by Settings;
// a reference outside its table or to a value still being read is an error. After the first
// error every later call fails with it. The span must outlive the decoder.
class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, Encoding encoding, const Settings& settings = {});
    // The decoder keeps views into its input: a temporary buffer would dangle.
    Decoder(std::vector<std::uint8_t>&& bytes, Encoding encoding, const Settings& settings = {}) = delete;
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // One value in the decoder's encoding.
    [[nodiscard]] Result<Value> next();
    // One AMF3 value, in the message's AMF3 context (for AMF3 bodies framed in AMF0 messages).
    [[nodiscard]] Result<Value> nextAmf3();
    // Every value up to the end of the span.
    [[nodiscard]] Result<std::vector<Value>> readAll();

    // Raw big-endian reads, for framing around values and for externalizable bodies.
    [[nodiscard]] Result<std::uint8_t> readU8();
    [[nodiscard]] Result<std::uint16_t> readU16();
    [[nodiscard]] Result<std::uint32_t> readU32();
    [[nodiscard]] Result<double> readDouble();
    // The AMF3 variable-length unsigned 29-bit integer.
    [[nodiscard]] Result<std::uint32_t> readU29();
    // A text with a 16-bit length; the view points into the span.
    [[nodiscard]] Result<std::string_view> readUtf8();
    [[nodiscard]] Result<std::span<const std::uint8_t>> readBytes(std::size_t count);

    [[nodiscard]] Encoding encoding() const { return _encoding; }
    [[nodiscard]] std::size_t offset() const { return _pos; }
    [[nodiscard]] std::size_t remaining() const { return _in.size() - _pos; }
    [[nodiscard]] bool atEnd() const { return _pos == _in.size(); }
    // The first error met, if any.
    [[nodiscard]] const std::optional<Error>& error() const { return _error; }
    // What is left of the decoded-size budget.
    [[nodiscard]] std::size_t budgetLeft() const { return _budget; }

private:
    struct Entry;
    struct Traits;
    class Members;
    enum class Head : std::uint8_t { Failed, Reference, Inline };

    bool fail(ErrorCode code, std::size_t at, std::string message);
    // The checks that every value passes: inline while they pass, the failures out of the way.
    bool need(std::size_t count, const char* what) { return count <= remaining() || truncated(count, what); }
    bool charge(std::size_t cost) {
        if (cost > _budget) return overBudget();
        _budget -= cost;
        return true;
    }
    bool checkDepth(std::size_t depth) { return depth <= _settings.maxDepth || tooDeep(); }
    [[gnu::cold]] bool truncated(std::size_t count, const char* what);
    [[gnu::cold]] bool overBudget();
    [[gnu::cold]] bool tooDeep();
    bool startValue(std::size_t depth, std::uint8_t& marker);

    bool u8(std::uint8_t& v, const char* what) {
        if (!need(1, what)) return false;
        v = _in[_pos++];
        return true;
    }
    bool u16(std::uint16_t& v, const char* what);
    bool u32(std::uint32_t& v, const char* what);
    bool f64(double& v, const char* what);
    // Most 29-bit integers (references, small lengths) take one byte.
    bool u29(std::uint32_t& v, const char* what) {
        if (_pos < _in.size() && _in[_pos] < 0x80) {
            v = _in[_pos++];
            return true;
        }
        return u29Long(v, what);
    }
    bool u29Long(std::uint32_t& v, const char* what);

    bool amf0(Value& out, std::size_t depth);
    bool amf0Members(Members& members, std::size_t depth, std::vector<Value>* dense);
    bool amf0Text(Value& out, std::size_t length, Value::Type kind);

    bool amf3(Value& out, std::size_t depth);
    static constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;
    // A text of the string table; `index` (when asked) is its place there, or kNoIndex for the
    // empty text.
    bool amf3String(std::string_view& out, const char* what, std::uint32_t* index = nullptr);
    // The same hint for every equal member name of the message: in a large message an id per
    // distinct name, found by the name's place in the string table after its first use.
    std::uint32_t keyId(std::string_view name, std::uint32_t index);
    std::uint32_t intern(std::string_view name, std::uint32_t index);
    [[gnu::cold]] bool badStringReference(std::size_t at, std::uint32_t index);
    Head amf3Head(Value& out, std::uint32_t& bits, std::size_t depth);
    bool amf3Members(Members& members, std::size_t depth, std::size_t& maxChild);
    bool amf3Items(std::vector<Value>& items, std::uint32_t count, std::size_t depth, std::size_t& maxChild);
    bool amf3Object(Value& out, std::uint32_t bits, std::size_t depth);
    bool amf3Array(Value& out, std::uint32_t count, std::size_t depth);
    bool amf3Vector(Value& out, std::uint8_t marker, std::uint32_t count, std::size_t depth);
    bool amf3Dictionary(Value& out, std::uint32_t count, std::size_t depth);

    bool resolve(std::vector<Entry>& table, std::uint32_t index, std::size_t at, std::size_t depth, Value& out,
                 const char* what);
    std::size_t open(std::vector<Entry>& table);
    void close(std::vector<Entry>& table, std::size_t slot, const Value& value, std::size_t budgetBefore);

    template <class T>
    Result<T> raw(bool (Decoder::*read)(T&, const char*), const char* what);

    std::span<const std::uint8_t> _in;
    std::size_t _pos = 0;
    Encoding _encoding;
    Settings _settings;
    std::size_t _budget;
    std::size_t _depth = 0;   // nesting of the value being read, for readers of externalizable bodies
    std::size_t _height = 0;  // height of the value read last
    std::optional<Error> _error;
    ValueArena::Handle _arena;
    std::vector<Entry> _amf0Objects;
    std::vector<std::string_view> _strings;
    std::vector<std::uint32_t> _keyIds;  // by place in _strings
    StringTable _names;  // the distinct member names, in order of first use
    std::vector<Entry> _objects;
    std::vector<Traits> _traits;
    // Members of the last object read at each depth, the size the next one starts with.
    std::size_t& expected(std::size_t depth) {
        if (depth >= _expected.size()) _expected.resize(depth + 1, 0);
        return _expected[depth];
    }
    std::vector<std::size_t> _expected;
};

}  // namespace platform::amf
