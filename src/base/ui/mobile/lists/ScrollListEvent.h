#pragma once

#include <string>
#include <string_view>

#include "platform/events/Event.h"

namespace base::ui::mobile::lists {

// The content of a kinetic list moved by at least a rounded pixel: on a tick (inertia or a return
// into range) or under the finger.
class ScrollListEvent : public platform::events::Event {
public:
    static constexpr std::string_view SCROLL = "ScrollList.Scroll";
    static constexpr std::string_view SCROLLING = "ScrollList.Scrolling";

    explicit ScrollListEvent(std::string_view type, platform::events::Bubbles bubbles = platform::events::Bubbles::No,
                             platform::events::Cancelable cancelable = platform::events::Cancelable::No)
        : Event(std::string(type), bubbles, cancelable) {}
};

}  // namespace base::ui::mobile::lists
