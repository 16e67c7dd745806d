#pragma once

#include <cstdint>
#include <vector>

#include "core/sync/activity/ActivityRecordStatus.h"
#include "core/sync/module/users/IUser.h"
#include "platform/events/EventDispatcher.h"

namespace core::sync::activity {

// The read-only view of the live activity that the session controller hands out; it fires the
// ActivityEvent types.
class IActivity : public platform::events::EventDispatcher {
public:
    // An ERecordBehavior value, 0 until written.
    [[nodiscard]] virtual std::uint32_t recordModeBehavior() const = 0;
    // Listeners register on it for "RecordStatus.Updated".
    [[nodiscard]] virtual ActivityRecordStatus& recordStatus() = 0;
    [[nodiscard]] virtual bool videoMeetingMode() const = 0;
    [[nodiscard]] virtual bool videoSurveillanceMode() const = 0;
    // -1 for none.
    [[nodiscard]] virtual std::int32_t animatorID() const = 0;
    // The active animator among the users that the room filter lets through; none when hidden or absent.
    [[nodiscard]] virtual const module::users::IUser* animator() const = 0;
    [[nodiscard]] virtual bool breakOutActive() const = 0;
    // 0 outside a break-out.
    [[nodiscard]] virtual std::uint32_t activeRoom() const = 0;
    [[nodiscard]] virtual const std::vector<std::uint32_t>& activeRoomUsers() const = 0;
};

}  // namespace core::sync::activity
