#include "core/sync/config/SessionConfig.h"

#include <cctype>

#include "base/utils/URLHelper.h"
#include "core/api/APIAccessInfoObject.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/activity/ERoomType.h"
#include "core/sync/config/RecordText.h"

namespace core::sync::config {

namespace {
// "1", or "true" in any case.
bool isTrue(const std::optional<std::string>& text) {
    if (!text) return false;
    if (*text == "1") return true;
    if (text->size() != 4) return false;
    std::string lower;
    for (const char c : *text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "true";
}

std::string decoded(const std::optional<std::string>& text) {
    return text ? base::utils::URLHelper::unescapeText(*text) : std::string();
}
}  // namespace

SessionConfig::SessionConfig(const core::api::APIAccessInfoObject* activityInfo, std::uint32_t mode) : _mode(mode) {
    if (!activityInfo) return;
    const auto& info = *activityInfo;
    _webServerDNS = info.WebServerDNS;
    _secure = isTrue(info.Secure);
    _title = decoded(info.Title);
    _path = decoded(info.Path);
    _audioType = activity::EAudioType::fromValue(RecordText::toUint(info.AudioType));
    _roomType = activity::ERoomType::fromValue(RecordText::toUint(info.RoomType));
    _welcomeImage = info.SplashImage.value_or("");
}

std::string SessionConfig::instancePath() const {
    const auto parts = RecordText::split(_path, '/');
    if (parts.size() < 2) return _path;
    return parts[1] + "/" + parts.back();
}

}  // namespace core::sync::config
