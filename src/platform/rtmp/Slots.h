#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/value/Value.h"

namespace platform::rtmp {

// The named slots of a shared object, in order of first insertion, read as one object value,
// with an index beside it: a slot is found, set or removed in constant time, so that a
// synchronisation costs in proportion to its changes. Removed slots leave the object value the
// next time it is read.
class Slots {
public:
    // An object whose members are the slots.
    [[nodiscard]] const Value& data() const;
    [[nodiscard]] const Value& get(std::string_view name) const;
    [[nodiscard]] bool has(std::string_view name) const { return _index.find(name) != _index.end(); }
    [[nodiscard]] std::size_t size() const { return _index.size(); }

    // Sets a slot (a new one goes last) and answers its former value, undefined for a new slot.
    Value set(std::string_view name, Value value);
    // Removes a slot and answers its value; nothing when there was no such slot.
    std::optional<Value> take(std::string_view name);
    void clear();

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Drops the removed entries from the object and moves the index of those after them.
    void compact() const;

    mutable Value _data = Value::object();
    mutable std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> _index;
    // Positions of removed entries still in `_data`.
    mutable std::vector<std::size_t> _removed;
};

}  // namespace platform::rtmp
