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
    // The tail in at most two fixed-size loads (overlapping what came before), not byte by byte.
    std::uint64_t w = 0;
    if (text.size() >= 8) {
        std::memcpy(&w, text.data() + text.size() - 8, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        w = a | std::uint64_t{b} << 32;
    } else if (n > 0) {
        w = std::uint64_t{static_cast<unsigned char>(p[0])} | std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
            std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
    }
    // A full finalizer: the slot comes from the low bits, and a text's last bytes sit high in w.
    h ^= w;
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

std::size_t StringTable::slotOf(std::string_view text, std::uint64_t hash) const {
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = _slots[i];
        if (s.index == kNone) return i;
        if (s.hash == std::uint32_t(hash) && s.length == text.size() &&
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
    s.hash = std::uint32_t(hash);
    s.offset = static_cast<std::uint32_t>(_bytes.size());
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
