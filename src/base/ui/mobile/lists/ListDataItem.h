#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/value/Value.h"

namespace base::ui::mobile::lists {

// A choice of a drop-down list: the text shown and the value behind it.
struct ListDataItem {
    explicit ListDataItem(std::string label = "", platform::Value data = {})
        : label(std::move(label)), data(std::move(data)) {}

    std::string label;
    platform::Value data;
};

// The choices of a box, shared with the list window that shows them (not copied).
using ListDataItems = std::vector<ListDataItem>;
using ListDataItemsPtr = std::shared_ptr<ListDataItems>;

}  // namespace base::ui::mobile::lists
