#pragma once

#include <optional>

#include "base/geom/Rectangle.h"
#include "base/geom/Size.h"
#include "base/ui/Unloadable.h"
#include "platform/display/Sprite.h"
#include "platform/events/Weak.h"

namespace platform::display {
class Video;
}

namespace core::sync::module::streams {

class StreamUser;

// The base of a camera tile: one user stream and a smoothed video display for it, placed by a
// position rectangle. Its current size, which the layouts read, is the one last given through
// setPosition or setSize, and before that its stream's video size.
//
// The stream is held weakly: the streams model may drop it before the tile goes.
class CameraItem : public platform::display::Sprite, public base::ui::Unloadable {
public:
    explicit CameraItem(StreamUser& stream);
    ~CameraItem() override;

    // None once unloaded or once the model dropped the stream.
    [[nodiscard]] StreamUser* stream() const { return _stream.get(); }
    [[nodiscard]] platform::display::Video* video() const { return _video; }

    [[nodiscard]] const base::geom::Rectangle& position() const { return _position; }
    // Moves the tile to (x, y), gives it the size and keeps the rectangle.
    virtual void setPosition(const base::geom::Rectangle& position);
    // The displayed width and height of the video.
    virtual void setSize(double width, double height);
    // The last size given, else the stream's video size (0 by 0 when unknown).
    [[nodiscard]] base::geom::Size currentSize() const;

    // Forgets the position and the stream, takes the video display off (its picture and
    // listeners with it) and removes the tile's own listeners; once only.
    void unload() override;
    [[nodiscard]] bool unloaded() const override { return _unloaded; }

protected:
    base::geom::Rectangle _position{};

private:
    platform::events::Weak<StreamUser> _stream;
    platform::display::Video* _video = nullptr;
    std::optional<base::geom::Size> _size;
    bool _unloaded = false;
};

}  // namespace core::sync::module::streams
