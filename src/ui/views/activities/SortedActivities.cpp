/*
 * Keeps one vector of entries ordered by group, then by start or title key, then by id. rebuild()
 * fills it whole, while place() and remove() change one entry and preserve the order. The values
 * to compare are computed once per entry, so an activity whose type, date or title changes must go
 * through place() again. Entries point to activities they do not own, so an activity must outlive
 * its entry.
 */
#include "ui/views/activities/SortedActivities.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include "core/activities/Activities.h"
#include "core/activities/Activity.h"
#include "ui/views/activities/ActivityDates.h"

namespace ui::views::activities {

SortedActivities::SortedActivities(std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    _collator.reset(icu::Collator::createInstance(ActivityDates::locale(locale), status));
    // Without a collator the titles are still sorted, by their raw UTF-8 bytes.
    if (U_FAILURE(status)) _collator.reset();
    // Secondary strength: accents count, case does not.
    if (_collator) _collator->setStrength(icu::Collator::SECONDARY);
}

SortedActivities::~SortedActivities() = default;

std::optional<int> SortedActivities::groupOf(std::uint32_t type) {
    switch (type) {
        case 1:
            return Standard;
        case 2:
            return Permanent;
        case 3:
        case 5:
            return Personal;
        default:
            return std::nullopt;
    }
}

SortedActivities::Entry SortedActivities::entryOf(core::activities::Activity& activity, int group) const {
    Entry e;
    e.activity = &activity;
    e.id = activity.id();
    e.group = group;
    if (group == Standard) {
        const double start = activity.date().value_or(0);
        // A missing or NaN date counts as 0 and so sorts before later starts. NaN must not get
        // through: it compares false with everything, which breaks the consistent order that
        // std::sort and std::upper_bound require.
        e.start = std::isnan(start) ? 0 : start;
    } else if (_collator) {
        const icu::UnicodeString title = icu::UnicodeString::fromUTF8(activity.title());
        std::vector<uint8_t> bytes(64);
        // getSortKey returns the length the key needs even when the buffer is too small. A 90-byte
        // key makes the first call return 90; the buffer grows from 64 to 90 and the second call
        // writes it whole.
        int32_t length = _collator->getSortKey(title, bytes.data(), int32_t(bytes.size()));
        if (length > int32_t(bytes.size())) {
            bytes.resize(std::size_t(length));
            length = _collator->getSortKey(title, bytes.data(), length);
        }
        // The key ends with its terminating zero, which is left out.
        e.key.assign(reinterpret_cast<const char*>(bytes.data()), std::size_t(std::max(0, length - 1)));
    } else {
        e.key = activity.title();
    }
    return e;
}

// std::string compares its characters as unsigned bytes, the order collation keys are made for.
// The id settles ties, so equal titles or starts keep the same order from one rebuild to the next.
bool SortedActivities::before(const Entry& a, const Entry& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.group == Standard) {
        if (a.start != b.start) return a.start < b.start;
    } else if (a.key != b.key) {
        return a.key < b.key;
    }
    return a.id < b.id;
}

void SortedActivities::rebuild(const core::activities::Activities& model) {
    _entries.clear();
    for (core::activities::Activity* activity : model.getAll())
        if (const auto group = groupOf(activity->type())) _entries.push_back(entryOf(*activity, *group));
    std::sort(_entries.begin(), _entries.end(), before);
}

bool SortedActivities::place(core::activities::Activity& activity) {
    const auto group = groupOf(activity.type());
    // The old entry goes first, even when the activity now has no group: otherwise it would be
    // listed twice, or stay under a type it no longer has. It is also found by id, because its old
    // key may no longer match the activity.
    remove(activity.id());
    if (!group) return false;
    Entry e = entryOf(activity, *group);
    // The search needs the vector sorted by before(), which rebuild() and each insertion here
    // maintain.
    const auto at = std::upper_bound(_entries.begin(), _entries.end(), e, before);
    _entries.insert(at, std::move(e));
    return true;
}

bool SortedActivities::remove(std::string_view id) {
    const auto at = indexOf(id);
    if (!at) return false;
    // Later entries move down by one, so indexes obtained before this call may no longer match.
    _entries.erase(_entries.begin() + std::ptrdiff_t(*at));
    return true;
}

void SortedActivities::clear() { _entries.clear(); }

// A linear scan, because the vector is not ordered by id.
std::optional<std::size_t> SortedActivities::indexOf(std::string_view id) const {
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].id == id) return i;
    return std::nullopt;
}

std::size_t SortedActivities::count(int group) const {
    return std::size_t(std::count_if(_entries.begin(), _entries.end(), [group](const Entry& e) { return e.group == group; }));
}

}  // namespace ui::views::activities
