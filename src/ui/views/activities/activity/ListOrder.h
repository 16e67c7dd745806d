#pragma once

#include <string>
#include <unordered_map>

#include "base/ui/mobile/lists/ScrollList.h"

namespace ui::views::activities::activity {

// The rank of every row id in the order a list keeps; a list whose rows stand in that order
// finds the place of a new row by binary search.
using ListOrder = std::unordered_map<std::string, std::size_t>;

// The rank of an id; 0 for an id the order does not hold.
[[nodiscard]] inline std::size_t rankIn(const ListOrder& order, const std::string& id) {
    const auto it = order.find(id);
    return it == order.end() ? 0 : it->second;
}

// The index at which the row `id` belongs: the number of rows ranked before it.
[[nodiscard]] inline int placeIn(const base::ui::mobile::lists::ScrollList& list, const ListOrder& order,
                                 const std::string& id) {
    const std::size_t want = rankIn(order, id);
    std::size_t lo = 0, hi = list.length();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (rankIn(order, std::string(list.idAt(mid))) < want)
            lo = mid + 1;
        else
            hi = mid;
    }
    return int(lo);
}

}  // namespace ui::views::activities::activity
