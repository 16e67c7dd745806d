/*
 * Carries a notice of the player to its listeners as a type string, which they subscribe by, and a
 * code fixed at construction.
 */
#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace base::ui::mediaPlayer {

// An event of the media player, neither bubbling nor cancelable. STREAM_STATUS carries the
// stream's status code.
class MediaPlayerEvent : public platform::events::Event {
public:
    static constexpr const char* PLAY = "MediaPlayer.Play";
    static constexpr const char* PAUSE = "MediaPlayer.Pause";
    static constexpr const char* STOP = "MediaPlayer.Stop";
    static constexpr const char* SEEK = "MediaPlayer.Seek";
    static constexpr const char* BUFFERING = "MediaPlayer.Buffering";
    static constexpr const char* STREAM_STATUS = "MediaPlayer.StreamStatus";
    static constexpr const char* RESIZE = "MediaPlayer.Resized";

    // Both strings are taken by value and moved in; an event built without a code answers an empty
    // one.
    explicit MediaPlayerEvent(std::string type, std::string code = "") : Event(std::move(type)), _code(std::move(code)) {}

    // The reference lives no longer than the event, so a listener that keeps the code must copy
    // it.
    [[nodiscard]] const std::string& code() const { return _code; }

private:
    std::string _code;
};

}  // namespace base::ui::mediaPlayer
