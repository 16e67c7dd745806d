#pragma once

#include <string>

#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace base::net {

// An event of a NetStreamBase: neither bubbling nor cancelable; `info` is the runtime's status
// information (with its `code`) or the stream's metadata.
class NetStreamEvent : public platform::events::Event {
public:
    static constexpr const char* VIDEO_ADDED = "NetStream.VideoAdded";
    static constexpr const char* VIDEO_REMOVED = "NetStream.VideoRemoved";
    static constexpr const char* VIDEO_ENABLED = "NetStream.VideoEnabled";
    static constexpr const char* VIDEO_DISABLED = "NetStream.VideoDisabled";
    static constexpr const char* AUDIO_ADDED = "NetStream.AudioAdded";
    static constexpr const char* AUDIO_REMOVED = "NetStream.AudioRemoved";
    static constexpr const char* AUDIO_ENABLED = "NetStream.AudioEnabled";
    static constexpr const char* AUDIO_DISABLED = "NetStream.AudioDisabled";
    static constexpr const char* VIDEOSIZE_CHANGED = "NetStream.VideoSizeChanged";
    // Video reception was asked for a video that this platform cannot play.
    static constexpr const char* VIDEO_PLAYBACK_UNSUPPORTED = "NetStream.VideoPlaybackUnsupported";
    static constexpr const char* BUFFER_FILLED = "NetStream.BufferFilled";
    // The buffer was flushed or ran empty after being full.
    static constexpr const char* BUFFER_EMPTIED = "NetStream.BufferEmptied";
    static constexpr const char* METADATA = "NetStream.MetaData";
    // Every status and play status of the stream.
    static constexpr const char* STATUS = "NetStream.Status";

    explicit NetStreamEvent(std::string type, platform::Value info = {}) : Event(std::move(type)), _info(std::move(info)) {}

    [[nodiscard]] const platform::Value& info() const { return _info; }

private:
    platform::Value _info;
};

}  // namespace base::net
