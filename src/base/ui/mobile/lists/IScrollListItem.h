#pragma once

#include <string>

#include "platform/display/DisplayObject.h"

namespace base::ui::mobile::lists {

class ScrollList;

// What a kinetic list needs of a row: the row as a display node (whose width and height the list
// stacks, whose position, visibility and opacity it sets, and on which the row fires its item
// events), the back reference and the position number that the list writes, an identity for the
// look-ups, and the two calls the list makes on it.
class IScrollListItem {
public:
    virtual ~IScrollListItem() = default;

    [[nodiscard]] virtual platform::display::DisplayObject& display() = 0;
    [[nodiscard]] virtual const platform::display::DisplayObject& display() const = 0;
    // The list that holds the row, or none.
    [[nodiscard]] virtual ScrollList* list() const = 0;
    virtual void setList(ScrollList* list) = 0;
    [[nodiscard]] virtual int index() const = 0;
    virtual void setIndex(int index) = 0;
    [[nodiscard]] virtual const std::string& id() const = 0;
    virtual void unselectItem() = 0;
    // Called by the list when it drops the row.
    virtual void unload() = 0;
};

}  // namespace base::ui::mobile::lists
