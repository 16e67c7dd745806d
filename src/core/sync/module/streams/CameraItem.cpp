/*
 * Shows one user stream in a child video display and takes it down again. The constructor sizes
 * the display, later placement goes through setPosition to setSize, and unload releases stream and
 * display.
 */
#include "core/sync/module/streams/CameraItem.h"

#include <memory>

#include "base/events/Events.h"
#include "core/sync/module/streams/StreamUser.h"
#include "platform/display/Video.h"

namespace core::sync::module::streams {

namespace {
// The box of a display made before the stream announces its size; the layouts give the real one.
constexpr int kUnknownWidth = 160, kUnknownHeight = 120;
}  // namespace

CameraItem::CameraItem(StreamUser& stream) : _stream(&stream) {
    // Both sides must be known; a stream of 320 by 0 gets the 160 by 120 box.
    const bool known = stream.videoWidth() > 0 && stream.videoHeight() > 0;
    auto video = std::make_unique<platform::display::Video>(known ? int(stream.videoWidth()) : kUnknownWidth,
                                                            known ? int(stream.videoHeight()) : kUnknownHeight);
    video->setSmoothing(true);
    _video = &addChild(std::move(video));
}

CameraItem::~CameraItem() = default;

void CameraItem::setPosition(const base::geom::Rectangle& position) {
    _position = position;
    setX(position.x);
    setY(position.y);
    setSize(position.width, position.height);
}

void CameraItem::setSize(double width, double height) {
    // The size is kept even after unload, when there is no display left to resize.
    _size = base::geom::Size(width, height);
    if (!_video) return;
    _video->setWidth(width);
    _video->setHeight(height);
}

base::geom::Size CameraItem::currentSize() const {
    if (_size) return base::geom::Size(_size->width(), _size->height());
    const StreamUser* s = _stream.get();
    return s ? base::geom::Size(s->videoWidth(), s->videoHeight()) : base::geom::Size();
}

void CameraItem::unload() {
    if (_unloaded) return;
    // Set first, so that a nested call during the teardown returns at once.
    _unloaded = true;
    _position = {};
    // Taken before the reset, because detaching the display below still needs the stream.
    StreamUser* s = _stream.get();
    _stream.reset();
    if (_video) {
        if (s) s->mediaStream().detachVideo(_video);
        _video->clear();
        base::events::Events::removeAllListeners(_video);
        // The child list holds the display and _video merely points to it, so removal comes after
        // its last use.
        removeChild(*_video);
        _video = nullptr;
    }
    base::events::Events::removeAllListeners(this);
}

}  // namespace core::sync::module::streams
