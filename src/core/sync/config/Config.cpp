#include "core/sync/config/Config.h"

#include <exception>

#include "core/api/APIAccessInfoObject.h"
#include "core/api/APIServerInfoObject.h"
#include "core/sync/activity/EActivityMode.h"
#include "core/sync/activity/ERoomType.h"
#include "core/sync/config/RecordText.h"
#include "core/sync/config/SessionPlaybackConfig.h"
#include "core/sync/config/SessionSyncConfig.h"

namespace core::sync::config {

Config::Config(const core::api::APIServerInfoObject* serverInfoObject, const core::api::APIAccessInfoObject& accessInfo) {
    if (activity::EActivityMode::fromValue(RecordText::toUint(accessInfo.Mode)) == activity::EActivityMode::PLAYBACK)
        _session = std::make_unique<SessionPlaybackConfig>(&accessInfo);
    else
        _session = std::make_unique<SessionSyncConfig>(&accessInfo);
    if (serverInfoObject) fill(*serverInfoObject);
}

void Config::fill(const core::api::APIServerInfoObject& serverInfoObject) {
    try {
        _fms = std::make_unique<FMSConfig>(serverInfoObject.flashMedia,
                                           _session->roomType() == activity::ERoomType::BETA);
        _kss = std::make_unique<KSSConfig>(serverInfoObject.kelScreenSharing);
    } catch (const std::exception& e) {
        _log.error(std::string("onConfigLoaded: ") + e.what());
    }
}

void Config::unload() {
    _fms.reset();
    _kss.reset();
}

}  // namespace core::sync::config
