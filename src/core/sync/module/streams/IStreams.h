#pragma once

#include "platform/events/EventDispatcher.h"

namespace core::sync::module::streams {

// What the session controller needs of the streams model: the publishing permissions, the audio
// switch (whose changes it hears as "Streams.AudioEnabled" and "Streams.AudioDisabled"), the
// local devices and their release.
class IStreams : public platform::events::EventDispatcher {
public:
    static constexpr const char* AUDIO_ENABLED = "Streams.AudioEnabled";
    static constexpr const char* AUDIO_DISABLED = "Streams.AudioDisabled";

    [[nodiscard]] virtual bool mayPublishCamera() const = 0;
    virtual void setMayPublishCamera(bool may) = 0;
    [[nodiscard]] virtual bool mayPublishMicrophone() const = 0;
    virtual void setMayPublishMicrophone(bool may) = 0;
    [[nodiscard]] virtual bool audioEnabled() const = 0;
    // A new value fires its event; the present one does nothing.
    virtual void setAudioEnabled(bool enabled) = 0;

    virtual void publishMicrophone() = 0;
    virtual void unpublishMicrophone() = 0;
    virtual void publishCamera() = 0;
    virtual void unpublishCamera() = 0;
    // The local stream publishes audio.
    [[nodiscard]] virtual bool publishingMicrophone() const = 0;
    [[nodiscard]] virtual bool microphoneIsActive() const = 0;
    [[nodiscard]] virtual bool cameraIsActive() const = 0;

    virtual void unload() = 0;
};

}  // namespace core::sync::module::streams
