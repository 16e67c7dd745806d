#include "core/sync/config/MediaProfileConfig.h"

#include <algorithm>

#include <stdexcept>

#include "base/events/Events.h"
#include "core/api/APIActivityInfoObject.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/activity/ERoomType.h"
#include "core/sync/config/MediaProfileEvent.h"
#include "core/sync/config/RecordText.h"

namespace core::sync::config {

namespace {
std::string number(std::uint64_t n) { return std::to_string(n); }
std::uint32_t length(std::size_t n) { return static_cast<std::uint32_t>(std::min<std::size_t>(n, UINT32_MAX)); }
}  // namespace

MediaProfileConfig::MediaProfileConfig()
    : _videoResolutions{VideoResolution(160, 120), VideoResolution(320, 240), VideoResolution(640, 480)},
      _videoBandwidths{3072, 17408, 51200},
      _audioRates{5, 11, 22} {}

MediaProfileConfig::~MediaProfileConfig() { base::events::Events::removeAllListeners(this); }

void MediaProfileConfig::fire(const char* type) {
    MediaProfileEvent event(type);
    dispatchEvent(event);
}

void MediaProfileConfig::setActiveVideoResolution(std::uint32_t value) {
    const auto count = length(_videoResolutions.size());
    if (value < 1 || value > count) {
        _log.error("La résolution donnée (" + number(value) +
                   ") excède les limites de la liste des résolutions disponibles (1 à " + number(count) + ").");
        return;
    }
    if (value == _activeVideoResolution) return;
    _activeVideoResolution = value;
    fire(MediaProfileEvent::VIDEO_RESOLUTION);
}

void MediaProfileConfig::setActiveQuality(std::uint32_t value) {
    const auto bound = length(_videoBandwidths.size());
    if (value < 1 || value > bound) {
        _log.error("La qualité donnée (" + number(value) +
                   ") excède les limites de la liste des qualités vidéo disponibles (1 à " + number(bound) + ").");
        return;
    }
    if (value == _activeQuality) return;
    _activeQuality = value;
    fire(MediaProfileEvent::QUALITY);
}

void MediaProfileConfig::setVideoLayout(std::uint32_t value) {
    if (value != VIDEOLAYOUT_NORMAL && value != VIDEOLAYOUT_PRESENTATION) {
        _log.error("La disposition spécifiée (" + number(value) +
                   ") n'est pas supportée. Il doit s'agir d'une des valeurs suivantes: 0: Normal ou 1: Presentation");
        return;
    }
    if (value == _videoLayout) return;
    _videoLayout = value;
    fire(MediaProfileEvent::VIDEO_LAYOUT);
}

void MediaProfileConfig::setVideoResolutions(std::vector<VideoResolution> list) {
    _videoResolutions = std::move(list);
    const auto count = length(_videoResolutions.size());
    if (_activeVideoResolution > count) {
        _log.warn("Attention: le changement de la liste des résolution a entraîner la modification de la résolution "
                  "active (" +
                  number(_activeVideoResolution) + "->" + number(count) + ")");
        setActiveVideoResolution(count);
    }
}

void MediaProfileConfig::pullQualityWithin(std::size_t listLength, const char* warning) {
    const auto bound = length(listLength);
    if (_activeQuality <= bound) return;
    _log.warn(std::string(warning) + " (" + number(_activeQuality) + "->" + number(bound) + ")");
    setActiveQuality(bound);
}

void MediaProfileConfig::setVideoBandwidths(std::vector<std::uint32_t> list) {
    _videoBandwidths = std::move(list);
    pullQualityWithin(_videoBandwidths.size(),
                      "Attention: le changement de la liste des qualité vidéo a entraîné la modification de la qualité active");
}

void MediaProfileConfig::setAudioRates(std::vector<std::uint32_t> list) {
    _audioRates = std::move(list);
    pullQualityWithin(_audioRates.size(),
                      "Attention: le changement de la liste des qualité audio a entraîné la modification de la qualité active");
    fire(MediaProfileEvent::AUDIO_RATES);
}

std::optional<MediaProfileConfig::VideoResolution> MediaProfileConfig::videoResolution() const {
    if (_activeVideoResolution >= 1 && _activeVideoResolution <= _videoResolutions.size())
        return _videoResolutions[_activeVideoResolution - 1];
    _log.error("getVideoResolution: la résolution demandée (" + number(_activeVideoResolution) + ") n'est pas définie.");
    return std::nullopt;
}

std::optional<std::uint32_t> MediaProfileConfig::videoBandwidth() const {
    if (_activeQuality >= 1 && _activeQuality <= _videoBandwidths.size()) return _videoBandwidths[_activeQuality - 1];
    _log.error("videoQuality: la qualité vidéo active (" + number(_activeQuality) + ") n'est pas définie.");
    return std::nullopt;
}

std::optional<std::uint32_t> MediaProfileConfig::audioRate() const {
    if (_activeQuality >= 1 && _activeQuality <= _audioRates.size()) return _audioRates[_activeQuality - 1];
    _log.error("audioQuality: la qualité audio demandée (" + number(_activeQuality) + ") n'est pas définie.");
    return std::nullopt;
}

void MediaProfileConfig::updateProfileSettings(std::uint32_t quality, std::uint32_t videoResolution, bool useHDVideo) {
    const auto oldQuality = _activeQuality;
    const auto oldResolution = _activeVideoResolution;
    const bool oldHD = _useHDVideo;
    setActiveQuality(quality);
    setActiveVideoResolution(videoResolution);
    _useHDVideo = useHDVideo;
    if (_activeQuality != oldQuality || _activeVideoResolution != oldResolution || _useHDVideo != oldHD)
        fire(MediaProfileEvent::SETTINGS);
}

void MediaProfileConfig::fill(const core::api::APIActivityInfoObject& accessInfo, std::uint32_t roomType,
                              std::uint32_t audioType) {
    const bool beta = roomType == activity::ERoomType::BETA;
    if (beta) _cameraFPS = 24;

    const auto listOf = [](const std::optional<std::string>& text, const char* name) {
        if (!text) throw std::invalid_argument(std::string(name) + " absent");
        return RecordText::split(*text);
    };
    std::vector<std::uint32_t> bandwidths;
    for (const auto& item : listOf(accessInfo.VideoQualities, "VideoQualities")) bandwidths.push_back(RecordText::toUint(item));
    std::vector<std::uint32_t> rates;
    for (const auto& item : listOf(accessInfo.AudioQualities, "AudioQualities"))
        rates.push_back(beta ? 44 : RecordText::toUint(item));
    std::vector<VideoResolution> sizes;
    for (const auto& item : listOf(accessInfo.VideoResolutions, "VideoResolutions")) {
        const auto parts = RecordText::split(item, ':');
        sizes.emplace_back(RecordText::toUint(parts[0]), parts.size() > 1 ? RecordText::toUint(parts[1]) : 0);
    }

    setAudioRates(std::move(rates));
    setVideoBandwidths(std::move(bandwidths));
    setVideoResolutions(std::move(sizes));
    setActiveQuality(RecordText::toUint(accessInfo.Quality));
    setActiveVideoResolution(RecordText::toUint(accessInfo.Resolution));
    setVideoLayout(RecordText::toUint(accessInfo.VideoLayoutDefault));
    _profilId = accessInfo.ProfileId;
    _profilName = accessInfo.ProfileName;
    _useHDVideo = accessInfo.UseH264;

    const char* codec = audioType == activity::EAudioType::PHONE_VOICEIP ? "PCMU" : "NellyMoser";
    _aecCodec = codec;
    _microphoneCodec = codec;
}

void MediaProfileConfig::unload() {
    _videoResolutions.clear();
    _videoBandwidths.clear();
    _audioRates.clear();
    base::events::Events::removeAllListeners(this);
    removeAllEventListeners();
}

}  // namespace core::sync::config
