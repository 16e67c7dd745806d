#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/geom/Size.h"
#include "base/ui/mediaPlayer/EMediaPlayerElementType.h"

namespace base::ui::mediaPlayer {

// One medium of the player: a stream of the media server played over the owner's RTMP
// connection, or a file fetched progressively over HTTP from its address.
class MediaPlayerElement {
public:
    // The natural size is 320 × 240 unless given (its width and height are copied).
    MediaPlayerElement(std::string source, std::uint32_t type, std::uint32_t duration,
                       const std::optional<geom::Size>& size = std::nullopt, bool streamOverConnection = false);

    [[nodiscard]] const std::string& source() const { return _source; }
    // An EMediaPlayerElementType value.
    [[nodiscard]] std::uint32_t type() const { return _type; }
    [[nodiscard]] bool isVideo() const { return _type == EMediaPlayerElementType::VIDEO; }
    // Whole seconds.
    [[nodiscard]] std::uint32_t duration() const { return _duration; }
    [[nodiscard]] const geom::Size& size() const { return _size; }
    [[nodiscard]] bool streamOverConnection() const { return _streamOverConnection; }
    // The name the stream is asked for. Streamed: "mp3:" and the source up to its last ".mp3"
    // for a source holding ".mp3", else "mp4:" and the source unless it holds "mp4:" already. A
    // file fetched by address is asked for by that address.
    [[nodiscard]] std::string playSource() const;

private:
    std::string _source;
    std::uint32_t _type;
    std::uint32_t _duration;
    geom::Size _size{320, 240, 1};
    bool _streamOverConnection;
};

}  // namespace base::ui::mediaPlayer
