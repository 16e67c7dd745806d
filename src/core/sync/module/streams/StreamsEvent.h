#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::sync::module::streams {

class Stream;

// A change of the streams model: a stream's tracks or source ("Stream.Status"), the local
// devices ("Camera.Status", "Microphone.Status"), each with its code and the stream concerned,
// or the audio switch. The stream stays alive until the dispatch ends, even when the event tells
// its removal. Neither bubbles nor can be cancelled.
class StreamsEvent : public platform::events::Event {
public:
    static constexpr const char* STREAM_STATUS = "Stream.Status";
    static constexpr const char* CAMERA_STATUS = "Camera.Status";
    static constexpr const char* MICROPHONE_STATUS = "Microphone.Status";
    static constexpr const char* AUDIO_ENABLED = "Streams.AudioEnabled";
    static constexpr const char* AUDIO_DISABLED = "Streams.AudioDisabled";

    // Codes of "Stream.Status".
    static constexpr const char* streamSourceChanged = "Stream.SourceChanged";
    static constexpr const char* streamVideoAdded = "Stream.VideoAdded";
    static constexpr const char* streamVideoRemoved = "Stream.VideoRemoved";
    static constexpr const char* streamAudioAdded = "Stream.AudioAdded";
    static constexpr const char* streamAudioRemoved = "Stream.AudioRemoved";
    // Codes of "Camera.Status".
    static constexpr const char* cameraActivated = "Camera.Activated";
    static constexpr const char* cameraMuted = "Camera.Muted";
    static constexpr const char* cameraUnmuted = "Camera.Unmuted";
    static constexpr const char* cameraDeactivated = "Camera.Deactivated";
    static constexpr const char* cameraPublishDenied = "Camera.PublishDenied";
    // Codes of "Microphone.Status".
    static constexpr const char* microphoneActivated = "Microphone.Activated";
    static constexpr const char* microphoneActivatedEnhancedDenied = "Microphone.Activated.EnhancedMicDenied";
    static constexpr const char* microphoneMuted = "Microphone.Muted";
    static constexpr const char* microphoneUnmuted = "Microphone.Unmuted";
    static constexpr const char* microphoneDeactivated = "Microphone.Deactivated";
    static constexpr const char* microphonePublishDenied = "Microphone.PublishDenied";

    explicit StreamsEvent(std::string type, std::optional<std::string> code = std::nullopt, Stream* stream = nullptr)
        : Event(std::move(type)), _code(std::move(code)), _stream(stream) {}

    [[nodiscard]] const std::optional<std::string>& code() const { return _code; }
    [[nodiscard]] Stream* stream() const { return _stream; }

private:
    std::optional<std::string> _code;
    Stream* _stream;
};

}  // namespace core::sync::module::streams
