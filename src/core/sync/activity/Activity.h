#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/activity/ActivityRecordStatus.h"
#include "core/sync/activity/IActivity.h"
#include "core/sync/module/users/IUsers.h"

namespace core::sync::activity {

// The state of a running activity that is neither a document nor a stream: the active animator,
// the video-meeting and video-surveillance modes, the local user's break-out room and the
// recording status. It drives the room filter of the session's users model, which the session
// controller owns and shares: during a break-out the model's filtered list holds the users of the
// local user's room only.
//
// The users outside the room are parked in room + 1, a number that stands for "any other room":
// the filter hides them, whatever room they are really in.
class Activity : public IActivity {
public:
    // The users model holds the local user alone and knows it as its local user; it outlives
    // this object.
    explicit Activity(module::users::IUsers& users);
    ~Activity() override;

    [[nodiscard]] std::uint32_t recordModeBehavior() const override { return _recordModeBehavior; }
    // Stored through ERecordBehavior::fromValue; fires nothing.
    void setRecordModeBehavior(std::uint32_t value);
    [[nodiscard]] ActivityRecordStatus& recordStatus() override { return _recordStatus; }
    [[nodiscard]] bool videoMeetingMode() const override { return _videoMeetingMode; }
    void setVideoMeetingMode(bool value);
    [[nodiscard]] bool videoSurveillanceMode() const override { return _videoSurveillanceMode; }
    void setVideoSurveillanceMode(bool value);
    [[nodiscard]] std::int32_t animatorID() const override { return _animatorID; }
    void setAnimatorID(std::int32_t value);
    [[nodiscard]] const module::users::IUser* animator() const override;
    [[nodiscard]] bool breakOutActive() const override { return _breakOutActive; }
    [[nodiscard]] std::uint32_t activeRoom() const override { return _activeRoom; }
    [[nodiscard]] const std::vector<std::uint32_t>& activeRoomUsers() const override { return _activeRoomUsers; }

    // The users model; none after unload().
    [[nodiscard]] module::users::IUsers* users() const { return _users; }

    // Puts the local user in the room and the listed users with it; fires "Activity.BreakOut" at
    // every call, also when the break-out was already active.
    void activateBreakOut(std::uint32_t roomID, std::vector<std::uint32_t> participants);
    // Only while a break-out is active: every user is visible again and the listed users become
    // participants with the given rights.
    void deactivateBreakOut(const std::vector<std::uint32_t>& participants, bool cameraRight, bool microRight,
                            bool annoRight);
    void messageReceived(const module::users::IUser* fromUser, const std::string& message);

    // Unloads the users model and lets go of it.
    void unload();

private:
    void placeNewcomer(module::users::IUser& newcomer);
    [[nodiscard]] bool inActiveRoom(std::uint32_t userID) const;
    void fireChange(const char* type, platform::Value oldValue, platform::Value newValue);

    base::log::ConsoleChannelORU _log{"Activity"};
    std::uint32_t _recordModeBehavior = 0;
    bool _videoMeetingMode = false;
    bool _videoSurveillanceMode = false;
    std::int32_t _animatorID = -1;
    module::users::IUsers* _users;
    bool _breakOutActive = false;
    std::uint32_t _activeRoom = 0;
    ActivityRecordStatus _recordStatus;
    std::vector<std::uint32_t> _activeRoomUsers;
};

}  // namespace core::sync::activity
