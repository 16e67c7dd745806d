#pragma once

#include <string>
#include <string_view>

#include "platform/events/Event.h"

namespace base::ui::mobile::lists {

class IScrollListItem;

// A row was pressed or chosen. Rows fire it on themselves; their list fires it again from itself
// with the same row.
class ScrollListItemEvent : public platform::events::Event {
public:
    static constexpr std::string_view ITEM_SELECTED = "itemSelected";
    static constexpr std::string_view ITEM_PRESS = "itemPressed";

    ScrollListItemEvent(std::string_view type, IScrollListItem* renderer)
        : Event(std::string(type)), _renderer(renderer) {}

    [[nodiscard]] IScrollListItem* renderer() const { return _renderer; }

private:
    IScrollListItem* _renderer;
};

}  // namespace base::ui::mobile::lists
