#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace ui::views::Sync::participants {

// The order of the participants list: the raised hands first, in the order they went up, then
// everyone else by last name under the collator of the application's language (accents count,
// case does not), then first name, then id, so that no two rows compare equal and a change
// moves only the row it concerns. Each row's key is made once, when the row comes in.
class ParticipantsOrder {
public:
    struct Key {
        std::string last, first;
        std::uint32_t id = 0;
    };

    // The collator of the locale ("fr-CA"); without one the texts compare by code.
    explicit ParticipantsOrder(std::string_view locale);
    ~ParticipantsOrder();
    ParticipantsOrder(const ParticipantsOrder&) = delete;
    ParticipantsOrder& operator=(const ParticipantsOrder&) = delete;

    void add(std::uint32_t id, std::string_view lastName, std::string_view firstName);
    void remove(std::uint32_t id);
    void clear();
    [[nodiscard]] bool holds(std::uint32_t id) const { return _keys.contains(id); }

    // Tells the state of a hand: a hand going up takes the last place among the hands up.
    void setHand(std::uint32_t id, bool up);
    [[nodiscard]] bool handUp(std::uint32_t id) const { return _hands.contains(id); }

    // Whether the row `a` goes before the row `b`.
    [[nodiscard]] bool before(std::uint32_t a, std::uint32_t b) const;
    // The ids in display order.
    void sort(std::vector<std::uint32_t>& ids) const;
    // Where `id` goes among `ids`, which stand in display order.
    [[nodiscard]] std::size_t placeIn(const std::vector<std::uint32_t>& ids, std::uint32_t id) const;

    // The collation key of a text.
    [[nodiscard]] std::string keyOf(std::string_view text) const;

private:
    std::unique_ptr<icu::Collator> _collator;
    std::unordered_map<std::uint32_t, Key> _keys;
    std::unordered_map<std::uint32_t, std::uint64_t> _hands;
    std::uint64_t _nextHand = 0;
};

}  // namespace ui::views::Sync::participants
