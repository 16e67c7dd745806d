#pragma once

#include <string>
#include <string_view>

#include "base/ui/TouchSurfaceOffset.h"
#include "platform/events/Event.h"

namespace base::ui {

// The event of a touch surface, fired on the surface; it does not bubble. `offset` is the
// surface's own live offset, `phase` "begin", "update" or "end".
class TouchSurfaceEvent : public platform::events::Event {
public:
    // At each step of a pinch, with the step's phase.
    static constexpr std::string_view ZOOM = "Touch.Zoom";
    // At a double tap, always "begin".
    static constexpr std::string_view QUICK_ZOOM = "Touch.QuickZoom";
    // "begin" past the threshold, "update" at later moves, "end" at the release or an abort.
    static constexpr std::string_view DRAG = "Touch.Drag";

    TouchSurfaceEvent(std::string_view type, TouchSurfaceOffset* offset = nullptr, std::string_view phase = "update")
        : Event(std::string(type)), _offset(offset), _phase(phase) {}

    [[nodiscard]] TouchSurfaceOffset* offset() const { return _offset; }
    [[nodiscard]] const std::string& phase() const { return _phase; }

private:
    TouchSurfaceOffset* _offset;
    std::string _phase;
};

}  // namespace base::ui
