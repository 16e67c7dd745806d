#include "core/sync/config/SessionSyncConfig.h"

#include "core/api/APIAccessInfoObject.h"
#include "core/sync/activity/EActivityMode.h"
#include "core/sync/config/RecordText.h"
#include "core/sync/module/users/EUserType.h"

namespace core::sync::config {

SessionSyncConfig::SessionSyncConfig(const core::api::APIAccessInfoObject* activityInfo)
    : SessionConfig(activityInfo, activity::EActivityMode::LIVE) {
    if (!activityInfo) return;
    const auto& info = *activityInfo;
    _maxSimultaneousCamera = RecordText::toUint(info.MaxSimultaneousCamera);
    _maxSimultaneousMicrophone = RecordText::toUint(info.MaxSimultaneousMicrophone);
    _roomPhone = info.RoomPhone;
    _roomPhonePin = info.RoomPhonePin;
    _userPhonePin = info.UserPhonePin;
    _userType = module::users::EUserType::fromValue(RecordText::toUint(info.KelUserType));
}

}  // namespace core::sync::config
