#include "core/sync/activity/Activity.h"

#include <algorithm>
#include <utility>

#include "base/events/Events.h"
#include "base/log/Guard.h"
#include "core/sync/activity/ERecordBehavior.h"
#include "core/sync/activity/events/ActivityEvent.h"
#include "core/sync/module/users/EUserType.h"

namespace core::sync::activity {

using base::events::Events;
using events::ActivityEvent;
using module::users::EUserType;
using module::users::UsersFilter;
using platform::Value;

namespace {
constexpr const char* kRoomProperty = "roomID";
}

Activity::Activity(module::users::IUsers& users) : _users(&users) {
    _users->setPlacement([this](module::users::IUser& newcomer) { placeNewcomer(newcomer); });
}

Activity::~Activity() { unload(); }

void Activity::setRecordModeBehavior(std::uint32_t value) { _recordModeBehavior = ERecordBehavior::fromValue(value); }

void Activity::setVideoMeetingMode(bool value) {
    const bool previous = _videoMeetingMode;
    _videoMeetingMode = value;
    if (previous != value) fireChange(ActivityEvent::VIDEOMEETING, previous, value);
}

void Activity::setVideoSurveillanceMode(bool value) {
    const bool previous = _videoSurveillanceMode;
    _videoSurveillanceMode = value;
    if (previous != value) fireChange(ActivityEvent::VIDEOSURVEILLANCE, previous, value);
}

void Activity::setAnimatorID(std::int32_t value) {
    if (value == _animatorID) return;
    const std::int32_t previous = _animatorID;
    _animatorID = value;
    fireChange(ActivityEvent::ANIMATOR_CHANGED, previous, value);
}

const module::users::IUser* Activity::animator() const {
    if (_animatorID < 0 || !_users) return nullptr;
    return _users->get(static_cast<std::uint32_t>(_animatorID));
}

bool Activity::inActiveRoom(std::uint32_t userID) const {
    return std::find(_activeRoomUsers.begin(), _activeRoomUsers.end(), userID) != _activeRoomUsers.end();
}

void Activity::activateBreakOut(std::uint32_t roomID, std::vector<std::uint32_t> participants) {
    const bool wasActive = _breakOutActive;
    _breakOutActive = true;
    const auto* me = _users ? _users->myUser() : nullptr;
    if (roomID != _activeRoom) {
        _activeRoom = roomID;
        if (me) _users->updateRoom(me->id(), roomID);
    }
    _activeRoomUsers = std::move(participants);

    if (_users) {
        // The ids first: moving a user may change the model's lists.
        std::vector<std::uint32_t> ids;
        for (const auto* user : _users->all()) ids.push_back(user->id());
        const std::uint32_t elsewhere = roomID + 1;
        for (const auto id : ids) {
            const auto* user = _users->get(id, false);
            if (!user) continue;
            const bool listed = inActiveRoom(id);
            const std::uint32_t room = _users->roomID(id);
            const bool participant = user->type() == EUserType::PARTICIPANT;
            if (listed && room != roomID) {
                _users->updateRoom(id, roomID, participant ? EUserType::ANIMATOR : 0);
            } else if (!listed && room != elsewhere) {
                _users->updateRoom(id, elsewhere);
            } else if (listed && participant && (!me || id != me->id())) {
                _users->setType(id, EUserType::ANIMATOR);
            }
        }
        _users->setFilter(UsersFilter(kRoomProperty, Value(roomID)));
    }
    fireChange(ActivityEvent::BREAKOUT, wasActive, true);
}

void Activity::deactivateBreakOut(const std::vector<std::uint32_t>& participants, bool cameraRight, bool microRight,
                                  bool annoRight) {
    if (!_breakOutActive) return;
    _breakOutActive = false;
    _activeRoom = 0;
    if (_users) {
        _users->removeFilter(UsersFilter(kRoomProperty));
        for (const auto id : participants) {
            const auto* user = _users->get(id, false);
            if (!user) continue;
            if (user->type() != EUserType::PARTICIPANT) _users->setType(id, EUserType::PARTICIPANT);
            _users->updateRights(id, annoRight, microRight, cameraRight);
        }
    }
    fireChange(ActivityEvent::BREAKOUT, true, false);
}

void Activity::messageReceived(const module::users::IUser* fromUser, const std::string& message) {
    ActivityEvent event(events::ActivityMessage{fromUser, message});
    dispatchEvent(event);
}

void Activity::placeNewcomer(module::users::IUser& newcomer) {
    // Placed as activateBreakOut places everyone, before the model tests its room filter: a
    // newcomer of the local room enters the filtered list and is reported as added.
    if (!_breakOutActive || !_users) return;
    const std::uint32_t id = newcomer.id();
    if (inActiveRoom(id))
        _users->updateRoom(id, _activeRoom, newcomer.type() == EUserType::PARTICIPANT ? EUserType::ANIMATOR : 0);
    else
        _users->updateRoom(id, _activeRoom + 1);
}

void Activity::fireChange(const char* type, Value oldValue, Value newValue) {
    ActivityEvent event(type, std::move(oldValue), std::move(newValue));
    dispatchEvent(event);
}

void Activity::unload() {
    if (_users) {
        auto* users = std::exchange(_users, nullptr);
        users->setPlacement({});
        base::log::guard(_log, "unload", [&] {
            users->unload();
        });
    }
    _activeRoomUsers.clear();
    Events::removeAllListeners(this);
    Events::removeAllListeners(&_recordStatus);
    removeAllEventListeners();
    _recordStatus.removeAllEventListeners();
}

}  // namespace core::sync::activity
