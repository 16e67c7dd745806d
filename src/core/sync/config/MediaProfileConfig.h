#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/console/ConsoleChannel.h"
#include "core/sync/module/streams/VideoResolution.h"
#include "platform/events/EventDispatcher.h"

namespace core::api {
class APIActivityInfoObject;
}

namespace core::sync::config {

// The audio and video encoding settings of one live session. The active video size indexes
// videoResolutions; the active quality indexes both videoBandwidths and audioRates but only the
// bandwidths bound it, so a quality past the end of a shorter audio list is accepted and its
// audioRate answers none. Both indexes count from 1. The guarded settings refuse values out of
// range with an error line and fire their events on a change; the others are plain values.
//
// Its log channel comes straight from the console, so the global switch of the class channels
// does not silence it.
class MediaProfileConfig : public platform::events::EventDispatcher {
public:
    using VideoResolution = module::streams::VideoResolution;

    static constexpr std::uint32_t VIDEOLAYOUT_NORMAL = 0;
    static constexpr std::uint32_t VIDEOLAYOUT_PRESENTATION = 1;

    MediaProfileConfig();
    ~MediaProfileConfig() override;

    // Guarded settings.
    [[nodiscard]] const std::vector<VideoResolution>& videoResolutions() const { return _videoResolutions; }
    void setVideoResolutions(std::vector<VideoResolution> list);
    [[nodiscard]] std::uint32_t activeVideoResolution() const { return _activeVideoResolution; }
    void setActiveVideoResolution(std::uint32_t value);
    [[nodiscard]] const std::vector<std::uint32_t>& videoBandwidths() const { return _videoBandwidths; }
    void setVideoBandwidths(std::vector<std::uint32_t> list);
    [[nodiscard]] const std::vector<std::uint32_t>& audioRates() const { return _audioRates; }
    // Fires "MediaProfile.QualityChanged" whether or not the rates changed.
    void setAudioRates(std::vector<std::uint32_t> list);
    [[nodiscard]] std::uint32_t activeQuality() const { return _activeQuality; }
    void setActiveQuality(std::uint32_t value);
    [[nodiscard]] std::uint32_t videoLayout() const { return _videoLayout; }
    void setVideoLayout(std::uint32_t value);

    // The entries at the active indexes; none (with an error line) when the list has no entry there.
    [[nodiscard]] std::optional<VideoResolution> videoResolution() const;
    // Bytes per second.
    [[nodiscard]] std::optional<std::uint32_t> videoBandwidth() const;
    // kHz.
    [[nodiscard]] std::optional<std::uint32_t> audioRate() const;

    // A change of the session's settings in one step: fires "MediaProfile.SettingsChanged" after
    // the index events when the quality, the video size or the H.264 use changed.
    void updateProfileSettings(std::uint32_t quality, std::uint32_t videoResolution, bool useHDVideo);

    // Plain settings.
    [[nodiscard]] std::uint32_t cameraFPS() const { return _cameraFPS; }
    void setCameraFPS(std::uint32_t value) { _cameraFPS = value; }
    [[nodiscard]] bool useHDVideo() const { return _useHDVideo; }
    void setUseHDVideo(bool value) { _useHDVideo = value; }
    [[nodiscard]] const std::string& h264Profile() const { return _h264Profile; }
    void setH264Profile(std::string value) { _h264Profile = std::move(value); }
    [[nodiscard]] const std::string& h264Level() const { return _h264Level; }
    void setH264Level(std::string value) { _h264Level = std::move(value); }
    [[nodiscard]] std::uint32_t microphoneVolume() const { return _microphoneVolume; }
    void setMicrophoneVolume(std::uint32_t value) { _microphoneVolume = value; }
    [[nodiscard]] const std::string& microphoneCodec() const { return _microphoneCodec; }
    void setMicrophoneCodec(std::string value) { _microphoneCodec = std::move(value); }
    [[nodiscard]] bool useEchoSuppression() const { return _useEchoSuppression; }
    void setUseEchoSuppression(bool value) { _useEchoSuppression = value; }
    [[nodiscard]] bool useAEC() const { return _useAEC; }
    void setUseAEC(bool value) { _useAEC = value; }
    // "auto" leaves the platform's mode, "off" turns echo cancellation off, other texts are the mode.
    [[nodiscard]] const std::string& aecMode() const { return _aecMode; }
    void setAecMode(std::string value) { _aecMode = std::move(value); }
    [[nodiscard]] bool aecAutoGain() const { return _aecAutoGain; }
    void setAecAutoGain(bool value) { _aecAutoGain = value; }
    [[nodiscard]] std::int32_t aecEchoPath() const { return _aecEchoPath; }
    void setAecEchoPath(std::int32_t value) { _aecEchoPath = value; }
    [[nodiscard]] bool aecNonLinearProcessing() const { return _aecNonLinearProcessing; }
    void setAecNonLinearProcessing(bool value) { _aecNonLinearProcessing = value; }
    [[nodiscard]] const std::string& aecCodec() const { return _aecCodec; }
    void setAecCodec(std::string value) { _aecCodec = std::move(value); }
    // 0 to 1.
    [[nodiscard]] double volumeDimmedLevel() const { return _volumeDimmedLevel; }
    void setVolumeDimmedLevel(double value) { _volumeDimmedLevel = value; }
    [[nodiscard]] bool useLiveBuffer() const { return _useLiveBuffer; }
    void setUseLiveBuffer(bool value) { _useLiveBuffer = value; }
    // Seconds.
    [[nodiscard]] double livePublisherBufferTime() const { return _livePublisherBufferTime; }
    void setLivePublisherBufferTime(double value) { _livePublisherBufferTime = value; }
    [[nodiscard]] const std::optional<std::string>& profilId() const { return _profilId; }
    void setProfilId(std::optional<std::string> value) { _profilId = std::move(value); }
    [[nodiscard]] const std::optional<std::string>& profilName() const { return _profilName; }
    void setProfilName(std::optional<std::string> value) { _profilName = std::move(value); }

    // Fills the profile from the access record of a session of the given ERoomType and
    // EAudioType. A missing list of qualities, rates or sizes ends the filling with
    // std::invalid_argument, before anything but the beta frame rate is stored.
    void fill(const core::api::APIActivityInfoObject& accessInfo, std::uint32_t roomType, std::uint32_t audioType);

    // Empties the three lists and drops every listener of the profile.
    void unload();

private:
    // After a list of the quality changed: pulls the active quality back to its length.
    void pullQualityWithin(std::size_t listLength, const char* warning);
    void fire(const char* type);

    base::console::ConsoleChannel _log{"MediaProfile"};
    std::vector<VideoResolution> _videoResolutions;
    std::uint32_t _activeVideoResolution = 1;
    std::vector<std::uint32_t> _videoBandwidths;
    std::vector<std::uint32_t> _audioRates;
    std::uint32_t _activeQuality = 1;
    std::uint32_t _videoLayout = VIDEOLAYOUT_NORMAL;
    std::uint32_t _cameraFPS = 15;
    bool _useHDVideo = true;
    std::string _h264Profile = "baseline";
    std::string _h264Level = "1.3";
    std::uint32_t _microphoneVolume = 50;
    std::string _microphoneCodec = "NellyMoser";
    bool _useEchoSuppression = true;
    bool _useAEC = true;
    std::string _aecMode = "auto";
    bool _aecAutoGain = false;
    std::int32_t _aecEchoPath = 128;
    bool _aecNonLinearProcessing = true;
    std::string _aecCodec = "NellyMoser";
    double _volumeDimmedLevel = 0.2;
    bool _useLiveBuffer = false;
    double _livePublisherBufferTime = 0;
    std::optional<std::string> _profilId;
    std::optional<std::string> _profilName;
};

}  // namespace core::sync::config
