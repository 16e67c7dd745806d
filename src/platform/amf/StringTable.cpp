#include "platform/amf/StringTable.h"

#include <cstring>

namespace platform::amf {

std::uint64_t StringTable::hashOf(std::string_view text) {
    // Eight bytes at a time, multiplied and folded; good enough for a table that compares the
    // full hash and then the bytes.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    const char* p = text.data();
    std::size_t n = text.size();
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        p += 8;
        n -= 8;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

std::size_t StringTable::slotOf(std::string_view text, std::uint64_t hash) const {
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = _slots[i];
        if (s.index == kNone) return i;
        if (s.hash == hash && s.length == text.size() &&
            std::memcmp(_bytes.data() + s.offset, text.data(), text.size()) == 0)
            return i;
    }
}

std::uint32_t StringTable::find(std::string_view text) const {
    if (_count == 0) return kNone;
    return _slots[slotOf(text, hashOf(text))].index;
}

std::uint32_t StringTable::add(std::string_view text) {
    if ((_count + 1) * 2 > _slots.size()) grow();
    const std::uint64_t hash = hashOf(text);
    Slot& s = _slots[slotOf(text, hash)];
    s.hash = hash;
    s.offset = _bytes.size();
    s.length = static_cast<std::uint32_t>(text.size());
    s.index = _count;
    _bytes.insert(_bytes.end(), text.begin(), text.end());
    return _count++;
}

void StringTable::grow() {
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    const std::size_t mask = _slots.size() - 1;
    for (const Slot& s : old) {
        if (s.index == kNone) continue;
        std::size_t i = s.hash & mask;
        while (_slots[i].index != kNone) i = (i + 1) & mask;
        _slots[i] = s;
    }
}

void StringTable::clear() {
    _slots.clear();
    _bytes.clear();
    _count = 0;
}

}  // namespace platform::amf
