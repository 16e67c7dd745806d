#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/Point.h"
#include "platform/events/Event.h"

namespace core::sync::module::appSharing {

class AppSharingCursor;

// A move of the sharer's cursor or of the laser, in pixels of the shared video. The cursor is
// valid for the dispatch only: the cache may drop it later.
class AppSharingCursorEvent : public platform::events::Event {
public:
    // The first position of a cursor shape (action 0; none for the applet's cursor); again with
    // the last shape when the stream starts playing.
    static constexpr const char* ACTIVATED = "ApplicationSharingCursor.Activated";
    // Part of what the viewer listens to; the model never fires it.
    static constexpr const char* DEACTIVATED = "ApplicationSharingCursor.Deactivated";
    // Each further pointer event, with its EAppSharingCursorAction.
    static constexpr const char* ACTION = "ApplicationSharingCursor.Action";
    // The first laser position (action 1).
    static constexpr const char* LASER_ACTIVATED = "ApplicationSharingCursor.LaserActivated";
    // Each laser position (action 1).
    static constexpr const char* LASER_MOVE = "ApplicationSharingCursor.LaserMove";
    // The laser ended: no action, cursor or position.
    static constexpr const char* LASER_DEACTIVATED = "ApplicationSharingCursor.LaserDeactivated";

    explicit AppSharingCursorEvent(std::string type, std::uint32_t action = 0, AppSharingCursor* cursor = nullptr,
                                   std::optional<platform::display::Point> position = std::nullopt)
        : Event(std::move(type)), _action(action), _cursor(cursor), _position(position) {}

    [[nodiscard]] std::uint32_t action() const { return _action; }
    [[nodiscard]] AppSharingCursor* cursor() const { return _cursor; }
    [[nodiscard]] const std::optional<platform::display::Point>& position() const { return _position; }

private:
    std::uint32_t _action;
    AppSharingCursor* _cursor;
    std::optional<platform::display::Point> _position;
};

}  // namespace core::sync::module::appSharing
