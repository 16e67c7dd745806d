#pragma once

#include <string>
#include <string_view>

#include "platform/events/Event.h"

namespace base::ui::views {

// The events of a screen manager, fired on the manager; they neither bubble nor can be cancelled.
class ViewsEvent : public platform::events::Event {
public:
    // The active screen changed.
    static constexpr std::string_view CHANGED = "Views.Changed";
    // The area was given a size.
    static constexpr std::string_view RESIZED = "Views.Resized";

    explicit ViewsEvent(std::string_view type) : Event(std::string(type)) {}
};

}  // namespace base::ui::views
