/*
 * Keeps the slots as an object's property list plus an index from name to position. take() erases
 * the index entry but leaves a hole in the list, recorded in `_removed`, so the positions of the
 * other slots stay valid. data() closes the holes before handing out the object, while get() and
 * set() work through the index and need no compaction.
 */
#include "platform/rtmp/Slots.h"

#include <algorithm>

namespace platform::rtmp {

const Value& Slots::data() const {
    if (!_removed.empty()) compact();
    return _data;
}

const Value& Slots::get(std::string_view name) const {
    static const Value kAbsent;
    const auto it = _index.find(name);
    return it == _index.end() ? kAbsent : _data.asObject().properties[it->second].second;
}

Value Slots::set(std::string_view name, Value value) {
    auto& properties = _data.mutableObject().properties;
    const auto it = _index.find(name);
    if (it != _index.end()) {
        Value old = std::move(properties[it->second].second);
        properties[it->second].second = std::move(value);
        return old;
    }
    // A name taken and set again before compaction gets a new entry at the end; its old hole stays
    // listed in `_removed`.
    _index.emplace(std::string(name), properties.size());
    properties.emplace_back(std::string(name), std::move(value));
    return {};
}

std::optional<Value> Slots::take(std::string_view name) {
    const auto it = _index.find(name);
    if (it == _index.end()) return std::nullopt;
    Value old = std::move(_data.mutableObject().properties[it->second].second);
    _removed.push_back(it->second);
    _index.erase(it);
    return old;
}

void Slots::clear() {
    _data = Value::object();
    _index.clear();
    _removed.clear();
}

// Needs at least one removed position, since it starts at the first. With 1 and 3 removed out of
// five entries, entry 2 moves to 1, entry 4 moves to 2 and the list shrinks to three.
void Slots::compact() const {
    std::sort(_removed.begin(), _removed.end());
    auto& properties = _data.mutableObject().properties;
    std::size_t out = _removed.front(), next = 0;
    for (std::size_t in = out; in < properties.size(); ++in) {
        if (next < _removed.size() && _removed[next] == in) {
            ++next;
            continue;
        }
        _index.find(properties[in].first)->second = out;
        properties[out++] = std::move(properties[in]);
    }
    properties.resize(out);
    _removed.clear();
}

}  // namespace platform::rtmp
