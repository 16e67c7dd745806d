/*
 * Keeps the description of one medium as given at construction and works out from it, each time it
 * is asked, the name to play.
 */
#include "base/ui/mediaPlayer/MediaPlayerElement.h"

#include <utility>

namespace base::ui::mediaPlayer {

MediaPlayerElement::MediaPlayerElement(std::string source, std::uint32_t type, std::uint32_t duration,
                                       const std::optional<geom::Size>& size, bool streamOverConnection)
    : _source(std::move(source)),
      _type(EMediaPlayerElementType::fromValue(type)),
      _duration(duration),
      _streamOverConnection(streamOverConnection) {
    if (size) _size.set(size->width(), size->height());
}

std::string MediaPlayerElement::playSource() const {
    if (!_streamOverConnection) return _source;
    // Everything from the last ".mp3" on is dropped: "a/b.mp3" gives "mp3:a/b", while "clip.mp4"
    // falls through to "mp4:clip.mp4".
    if (const auto mp3 = _source.rfind(".mp3"); mp3 != std::string::npos) return "mp3:" + _source.substr(0, mp3);
    if (_source.find("mp4:") == std::string::npos) return "mp4:" + _source;
    return _source;
}

}  // namespace base::ui::mediaPlayer
