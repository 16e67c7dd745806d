#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::sync::config {

// A change of the media profile; the type says which. A replaced list of audio rates is heard as
// a quality change.
class MediaProfileEvent : public platform::events::Event {
public:
    static constexpr const char* QUALITY = "MediaProfile.QualityChanged";
    static constexpr const char* AUDIO_RATES = "MediaProfile.QualityChanged";
    static constexpr const char* VIDEO_RESOLUTION = "MediaProfile.VideoResolutionChanged";
    static constexpr const char* VIDEO_LAYOUT = "MediaProfile.VideoLayoutChanged";
    static constexpr const char* SETTINGS = "MediaProfile.SettingsChanged";

    explicit MediaProfileEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace core::sync::config
