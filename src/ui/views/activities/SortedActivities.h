#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END
namespace core::activities {
class Activity;
class Activities;
}  // namespace core::activities

namespace ui::views::activities {

// The activity list's order: the standard group (normal activities, earliest start first), the
// permanent group and the personal group (personal and advisor activities), both by title under
// the collator of the application's language, ignoring case. Plan activities belong to no group.
// Each entry keeps its sort key, so that an added or changed activity finds its place by binary
// search instead of a new sort of everything.
class SortedActivities {
public:
    enum Group : int { Standard = 0, Permanent = 1, Personal = 2 };
    static constexpr int kGroups = 3;

    struct Entry {
        core::activities::Activity* activity = nullptr;
        std::string id;
        int group = Standard;
        double start = 0;     // standard group
        std::string key;      // the title's collation key, other groups
    };

    // The collator of the locale ("fr-CA").
    explicit SortedActivities(std::string_view locale);
    ~SortedActivities();
    SortedActivities(const SortedActivities&) = delete;
    SortedActivities& operator=(const SortedActivities&) = delete;

    // The group of an EActivityType number, or none.
    [[nodiscard]] static std::optional<int> groupOf(std::uint32_t type);

    // Every available activity of the model, sorted anew.
    void rebuild(const core::activities::Activities& model);
    // Inserts the activity at its place, or moves it there when it is listed; false when it
    // belongs to no group.
    bool place(core::activities::Activity& activity);
    // False when it was not listed.
    bool remove(std::string_view id);
    void clear();

    [[nodiscard]] const std::vector<Entry>& entries() const { return _entries; }
    [[nodiscard]] std::size_t size() const { return _entries.size(); }
    // The index of the listed activity, or none.
    [[nodiscard]] std::optional<std::size_t> indexOf(std::string_view id) const;
    // The number of entries of each group.
    [[nodiscard]] std::size_t count(int group) const;
    // The row index of a list with a title above each group: the entry's index plus its group's.
    [[nodiscard]] static std::size_t rowIndex(std::size_t index, int group) { return index + std::size_t(group) + 1; }

private:
    [[nodiscard]] Entry entryOf(core::activities::Activity& activity, int group) const;
    [[nodiscard]] static bool before(const Entry& a, const Entry& b);

    std::unique_ptr<icu::Collator> _collator;
    std::vector<Entry> _entries;
};

}  // namespace ui::views::activities
