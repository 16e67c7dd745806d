#pragma once

#include <string>
#include <string_view>

#include "platform/events/Event.h"

namespace base::ui::mobile::lists {

// A drop-down box's list window opened or closed.
class ListBoxEvent : public platform::events::Event {
public:
    static constexpr std::string_view OPEN = "ListBox.Open";
    static constexpr std::string_view CLOSE = "ListBox.Close";

    explicit ListBoxEvent(std::string_view type) : Event(std::string(type)) {}
};

}  // namespace base::ui::mobile::lists
