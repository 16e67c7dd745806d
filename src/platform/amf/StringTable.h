#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::amf {

// A table of distinct texts, each given the next index: the encoder's references, the decoder's
// member names. Open addressing over a copy of the bytes, so that lookups cost one hash and
// rarely one compare.
class StringTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The index of the text, or kNone.
    [[nodiscard]] std::uint32_t find(std::string_view text) const;
    // Adds a text that find() did not know; answers its index.
    std::uint32_t add(std::string_view text);
    [[nodiscard]] std::uint32_t size() const { return _count; }
    void clear();

private:
    // Sixteen bytes, four to a cache line: the low half of the hash places the slot and is
    // compared before the bytes.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t index = kNone;  // kNone: empty slot
    };

    static std::uint64_t hashOf(std::string_view text);
    [[nodiscard]] std::size_t slotOf(std::string_view text, std::uint64_t hash) const;
    void grow();

    std::vector<Slot> _slots;
    std::vector<char> _bytes;
    std::uint32_t _count = 0;
};

}  // namespace platform::amf
