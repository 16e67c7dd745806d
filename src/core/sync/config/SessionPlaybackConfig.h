#pragma once

#include "core/sync/activity/EActivityMode.h"
#include "core/sync/config/SessionConfig.h"

namespace core::sync::config {

// The session part of the playback of a recording: the common fields alone.
class SessionPlaybackConfig : public SessionConfig {
public:
    explicit SessionPlaybackConfig(const core::api::APIAccessInfoObject* activityInfo = nullptr)
        : SessionConfig(activityInfo, activity::EActivityMode::PLAYBACK) {}
};

}  // namespace core::sync::config
