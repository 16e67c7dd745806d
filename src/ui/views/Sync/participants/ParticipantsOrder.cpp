/*
 * Keeps a sort key per user and a number per raised hand, and compares rows from those two maps
 * alone. The names are turned into keys when a row is added, so sorting never calls the collator.
 * Placing one row and sorting all of them share the same comparison, which lets a single insertion
 * keep a sorted list sorted.
 */
#include "ui/views/Sync/participants/ParticipantsOrder.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <tuple>

#include "ui/views/activities/ActivityDates.h"

namespace ui::views::Sync::participants {

ParticipantsOrder::ParticipantsOrder(std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    _collator.reset(icu::Collator::createInstance(activities::ActivityDates::locale(locale), status));
    // A collator that failed to load is dropped, which sends keyOf to its case-folded fallback.
    if (U_FAILURE(status)) _collator.reset();
    // Secondary strength: accents count, case does not.
    if (_collator) _collator->setStrength(icu::Collator::SECONDARY);
}

ParticipantsOrder::~ParticipantsOrder() = default;

std::string ParticipantsOrder::keyOf(std::string_view text) const {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    if (!_collator) {
        std::string lower;
        s.foldCase().toUTF8String(lower);
        return lower;
    }
    std::string key(64, '\0');
    // getSortKey returns the length it needs even when the buffer is too small: a key of 90 bytes
    // fails the first try at 64 and is made again at 90.
    std::int32_t length = _collator->getSortKey(s, reinterpret_cast<std::uint8_t*>(key.data()), std::int32_t(key.size()));
    if (length > std::int32_t(key.size())) {
        key.resize(std::size_t(length));
        length = _collator->getSortKey(s, reinterpret_cast<std::uint8_t*>(key.data()), length);
    }
    key.resize(std::size_t(std::max(0, length)));
    return key;
}

void ParticipantsOrder::add(std::uint32_t id, std::string_view lastName, std::string_view firstName) {
    _keys[id] = Key{keyOf(lastName), keyOf(firstName), id};
}

void ParticipantsOrder::remove(std::uint32_t id) {
    _keys.erase(id);
    _hands.erase(id);
}

void ParticipantsOrder::clear() {
    _keys.clear();
    _hands.clear();
}

void ParticipantsOrder::setHand(std::uint32_t id, bool up) {
    if (!up) {
        _hands.erase(id);
        return;
    }
    // A hand already up keeps its number. One lowered and raised again after another took 1 gets
    // 2, and so goes behind it.
    if (!_hands.contains(id)) _hands.emplace(id, _nextHand++);
}

bool ParticipantsOrder::before(std::uint32_t a, std::uint32_t b) const {
    const auto ha = _hands.find(a), hb = _hands.find(b);
    const bool upA = ha != _hands.end(), upB = hb != _hands.end();
    if (upA != upB) return upA;
    if (upA) return ha->second < hb->second;
    const auto ka = _keys.find(a), kb = _keys.find(b);
    // Rows without a key go after those with one, and by id among themselves.
    if (ka == _keys.end() || kb == _keys.end()) return ka != _keys.end() ? true : (kb == _keys.end() && a < b);
    return std::tie(ka->second.last, ka->second.first, a) < std::tie(kb->second.last, kb->second.first, b);
}

void ParticipantsOrder::sort(std::vector<std::uint32_t>& ids) const {
    std::sort(ids.begin(), ids.end(), [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
}

std::size_t ParticipantsOrder::placeIn(const std::vector<std::uint32_t>& ids, std::uint32_t id) const {
    // The binary search is right only if ids already follow before().
    return std::size_t(std::partition_point(ids.begin(), ids.end(), [&](std::uint32_t other) { return before(other, id); }) -
                       ids.begin());
}

}  // namespace ui::views::Sync::participants
