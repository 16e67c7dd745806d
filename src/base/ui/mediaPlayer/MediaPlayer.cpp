/*
 * Plays one medium at a time through a net stream, shown on a stage video plane when the manager
 * gives one and otherwise in a Video child. playMedia() drops the previous medium, builds the
 * stream and children it needs and starts it through play(). Playback calls and stream status
 * codes meet in setStatus(), which raises the matching event and refreshes the control bar.
 * Listeners may unload or destroy the player, which is why many steps check a Weak pointer,
 * unloaded() or _media before going on. Placement of the picture, background and bar waits for
 * _redraw().
 */
#include "base/ui/mediaPlayer/MediaPlayer.h"

#include <cmath>
#include <stdexcept>

#include "base/app/App.h"
#include "base/devices/EDeviceOSType.h"
#include "base/devices/HostDevice.h"
#include "base/events/Events.h"
#include "base/net/NetStreamBase.h"
#include "base/net/NetStreamEvent.h"
#include "base/net/RTMPConnection.h"
#include "base/stageVideo/StageVideoManager.h"
#include "base/ui/UISpriteTransparentRect.h"
#include "base/ui/mediaPlayer/MediaPlayerControls.h"
#include "base/ui/mediaPlayer/MediaPlayerEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/Video.h"
#include "platform/events/Weak.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"

namespace base::ui::mediaPlayer {

using platform::display::DisplayObject;
using platform::display::Video;
using platform::events::Weak;

namespace {

constexpr const char* kPlayComplete = "NetStream.Play.Complete";
constexpr const char* kBufferFull = "NetStream.Buffer.Full";
constexpr const char* kBufferEmpty = "NetStream.Buffer.Empty";

std::string noMedium(std::string_view operation) {
    return "Impossible de démarrer la lecture car aucun média n'est chargé. Appelez playMedia(...) avant d'utiliser " +
           std::string(operation);
}

// A file's address may carry the session's token and id in its query: the log shows neither.
std::string loggedSource(const std::string& source) {
    // Cuts at whichever mark comes first: clip.mp4?a=1#b and clip.mp4#b are both logged as
    // clip.mp4?***.
    const auto query = source.find_first_of("?#");
    return query == std::string::npos ? source : source.substr(0, query) + "?***";
}

std::string flag(bool b) { return b ? "true" : "false"; }

}  // namespace

MediaPlayer::MediaPlayer(const geom::Size& size, net::RTMPConnection* connection, Styles controlStyles,
                         bool allowMaximize)
    : UIComponent({{"controlMargin", 10.0}, {"bgSkin", GraphicClass::of<UISpriteRect>()}}),
      _connection(connection),
      _allowMaximize(allowMaximize),
      _doubleClickDelay(app::App::settings().doubleClickDelay) {
    // The raw pointer stays valid whether the bar is attached or not; the spare owns it only while
    // it is detached. The background, hit zone and video follow the same scheme.
    _spareControls = std::make_unique<MediaPlayerControls>(*this, std::move(controlStyles), allowMaximize);
    _controls = _spareControls.get();
    // This connection serves the media that are not streamed over the one passed in; initStream()
    // chooses between them.
    _localConnection.connect("null");
    UIComponent::setSize(size.width(), size.height());
    // The video plane is not a child of the player, so it does not come and go with it and has to
    // be shown and hidden here.
    _lifetime += subscribe(DisplayObject::ADDED_TO_STAGE, [this] {
        _shown = true;
        showPlane(true);
    });
    _lifetime += subscribe(DisplayObject::REMOVED_FROM_STAGE, [this] {
        _shown = false;
        showPlane(false);
    });
}

MediaPlayer::~MediaPlayer() {
    // Dropped before the stream unloads, so that no status raised on the way calls into a player
    // being destroyed.
    _streamStatus.reset();
    if (_stream) _stream->unload();
}

double MediaPlayer::time() const { return _stream ? _stream->time() : 0; }

void MediaPlayer::setMediaSize(const geom::RectSize& rect) {
    // Holds until playMedia(), or maximize() with a medium loaded, computes the rectangle again.
    _mediaSize.set(rect.x, rect.y, rect.width, rect.height, rect.scale);
    invalidate(InvalidationKind::SIZE);
}

// The stored permission counts only while a video is loaded; with sound or no medium the answer is
// false.
bool MediaPlayer::allowMaximize() const { return _media && _media->isVideo() && _allowMaximize; }

void MediaPlayer::setAllowMaximize(bool allow) {
    _allowMaximize = allow;
    _controls->setAllowMaximize(allowMaximize());
    // The bar's width changes with its toggle: centred again.
    invalidate(InvalidationKind::SIZE);
}

void MediaPlayer::requireMedia(std::string_view operation) const {
    if (!_media) throw std::logic_error(noMedium(operation));
}

std::unique_ptr<net::NetStreamBase> MediaPlayer::_newStream(platform::rtmp::Connection* connection) {
    return std::make_unique<net::NetStreamBase>(connection);
}

// Children

bool MediaPlayer::isShown(const DisplayObject* child) const { return child && child->parent() == this; }

// Attaches a detached child, handing its ownership from the spare to the display list, or moves
// one that is already attached.
template <class T>
void MediaPlayer::put(T* child, std::unique_ptr<T>& spare, std::size_t index) {
    if (!child) return;
    if (isShown(child)) {
        // An attached child is itself counted, so its highest index is one below the count, while
        // an added one may go right at it. With 3 children, index 5 becomes 2 here and 3 below.
        setChildIndex(*child, std::min(index, numChildren() - 1));
        return;
    }
    addChildAt(std::move(spare), std::min(index, numChildren()));
}

template <class T>
void MediaPlayer::take(T* child, std::unique_ptr<T>& spare) {
    if (!isShown(child)) return;
    // The display list gives its ownership back, and the spare keeps the same object for a later
    // put(), so the raw pointer remains good.
    spare.reset(static_cast<T*>(removeChild(*child).release()));
}

std::size_t MediaPlayer::aboveBackground() const { return isShown(_bg) ? getChildIndex(*_bg) + 1 : 0; }

// Media

void MediaPlayer::playMedia(const MediaPlayerElement& mediaElement, bool autoPlay, double seekTime, double bufferTime,
                            double quickStartBuffer) {
    c.info("playMedia() source: " + loggedSource(mediaElement.source()) + " (" +
           (mediaElement.streamOverConnection() ? "streaming" : "progressive") + "), autoPlay: " + flag(autoPlay) +
           ", seekTime: " + platform::numberToString(seekTime) + ", bufferTime: " + platform::numberToString(bufferTime) +
           ", quickStartBuffer: " + platform::numberToString(quickStartBuffer));
    if (_media) clearMedia();
    _media = mediaElement;
    computeMediaSize();
    _controls->setAllowMaximize(allowMaximize());

    if (_media->isVideo()) {
        // Made once and kept for later videos, so there is only one click subscription; _redraw()
        // gives it the size of each new picture.
        if (!_hitZone) {
            _spareHitZone = std::make_unique<UISpriteTransparentRect>(0xFF0000, _media->size(), 0);
            _hitZone = _spareHitZone.get();
            _lifetime += _hitZone->subscribe(platform::input::MouseEvent::CLICK, [this] { onHitZoneClick(); });
        }
        // No plane may be available, in which case the pointer stays null and the Video child is
        // used below.
        if (_stageVideoManager) _stageVideo = _stageVideoManager->get();
        initStream(bufferTime, quickStartBuffer);
        if (_stageVideo) {
            _stageVideo->stream = _stream.get();
            take(_video, _spareVideo);
            put(_hitZone, _spareHitZone, aboveBackground());
            c.info("Vidéo en mode stageVideo");
        } else {
            if (!_video) {
                _spareVideo = std::make_unique<Video>(static_cast<int>(_media->size().width()),
                                                      static_cast<int>(_media->size().height()));
                _video = _spareVideo.get();
            }
            _stream->mediaStream().attachVideo(_video);
            put(_video, _spareVideo, aboveBackground());
            // Placing it by index right above the video keeps it under the control bar, which
            // stays attached from one medium to the next.
            put(_hitZone, _spareHitZone, getChildIndex(*_video) + 1);
            c.info("Vidéo en mode video standard");
        }
    } else {
        // Sound starts with a quick-start buffer of 2, whatever the caller passed.
        initStream(bufferTime, 2);
        take(_video, _spareVideo);
        take(_hitZone, _spareHitZone);
        const bool iOS = app::App::host().os().type() == devices::EDeviceOSType::OS_IOS;
        // Here a sound stream gets a plane as well when one is available, though _redraw() gives
        // no rectangle to a plane that carries sound.
        if (iOS && _stageVideoManager) _stageVideo = _stageVideoManager->get();
        if (_stageVideo) {
            _stageVideo->stream = _stream.get();
            c.info("Audio en mode stageVideo");
        } else {
            c.info("Audio en mode standard");
        }
    }
    invalidate(InvalidationKind::SIZE);
    const Weak<MediaPlayer> self(this);
    // A length of -1 starts playback, while 0 only loads the medium at seekTime and leaves it
    // paused.
    play(seekTime, autoPlay ? -1 : 0);
    if (!self || unloaded()) return;
    // Added after the picture and hit zone, the bar ends up on top of them.
    if (!isShown(_controls)) addChild(std::move(_spareControls));
}

void MediaPlayer::initStream(double bufferTime, double quickStartBuffer) {
    c.debug("initStream(" + platform::numberToString(bufferTime) + ", " + platform::numberToString(quickStartBuffer) +
            ")");
    platform::rtmp::Connection* over = &_localConnection;
    // A streamed medium without a connection gets a null pointer here; it does not fall back to
    // the local connection.
    if (_media->streamOverConnection()) over = _connection ? _connection->netConnection() : nullptr;
    _stream = _newStream(over);
    _stream->setUseQuickStartBuffer(true);
    _stream->setBufferTime(bufferTime);
    _stream->setQuickStartBuffer(quickStartBuffer);
    _streamStatus = _stream->subscribe(net::NetStreamEvent::STATUS, [this](platform::events::Event& e) {
        onStreamStatus(static_cast<net::NetStreamEvent&>(e).info().getString("code"));
    });
}

void MediaPlayer::clearMedia() {
    c.info("clearMedia");
    if (_video) _video->clear();
    // The plane must let go of the stream before the stream is unloaded and handed over for
    // deletion.
    releasePlane();
    _streamStatus.reset();
    if (_stream) {
        if (_video) _stream->mediaStream().detachVideo(_video);
        _stream->unload();
        // The stream may be dispatching the status that led here.
        platform::runtime::Runtime::get().deleteLater(std::move(_stream));
    }
    _playing = false;
    take(_hitZone, _spareHitZone);
    // Callers further up, such as play() and seek(), take an empty _media as the sign to stop.
    _media.reset();
    // Idle has no event of its own, so this only refreshes the control bar.
    setStatus(STATUS_IDLE);
}

// Playback

const char* MediaPlayer::playingStatus() const {
    return _stream && _stream->bufferFilled() ? STATUS_PLAYING : STATUS_BUFFERING;
}

void MediaPlayer::play(double start, double length) {
    requireMedia("play()");
    c.info("play(" + platform::numberToString(start) + ", " + platform::numberToString(length) + ")");
    const Weak<MediaPlayer> self(this);
    _stream->play(_media->playSource(), start, length, true);
    // Starting the stream may run status handlers at once, and one of them may clear the medium or
    // destroy the player.
    if (!self || !_media) return;
    _playing = length != 0;
    if (_playing)
        setStatus(playingStatus());
    else
        setStatus(_status == STATUS_STOPPED ? STATUS_STOPPED : STATUS_PAUSED);
}

void MediaPlayer::pause(double offset) {
    requireMedia("pause()");
    c.info("pause(" + platform::numberToString(offset) + ")");
    // An offset of -1 means to pause in place, which has nothing to do when already paused.
    // Another offset still goes through, to move a paused picture.
    if (!_playing && offset == -1) return;
    // Taken only when playback really halts: a second pause(offset) must not restart the span that
    // resume(true) measures.
    if (_playing) _pauseTime = platform::runtime::getTimer();
    // Sound ignores the offset and pauses where it is.
    if (offset < 0 || !_media->isVideo())
        _stream->pause();
    else
        _stream->pauseAt(offset);
    _playing = false;
    setStatus(STATUS_PAUSED);
}

void MediaPlayer::resume(bool keepUpWithLive) {
    requireMedia("resume()");
    c.info("resume(" + flag(keepUpWithLive) + ")");
    if (keepUpWithLive) {
        // The timer counts milliseconds. Paused at 30.5 s for 12700 ms, the target is 30.5 + 12.7
        // = 43.2, cut to 43; at or past the duration the medium stops instead.
        const double elapsed = static_cast<double>(platform::runtime::getTimer() - _pauseTime) / 1000;
        const double target = std::trunc(elapsed + time());
        if (target >= duration())
            stop();
        else
            play(target, -1);
        return;
    }
    if (_stream->paused()) _stream->resume();
    _playing = true;
    setStatus(playingStatus());
}

void MediaPlayer::seek(double offset, bool andPlay) {
    requireMedia("seek()");
    c.info("seek(" + platform::numberToString(offset) + ", " + flag(andPlay) + ")");
    const Weak<MediaPlayer> self(this);
    // Three cases: a halted medium moves and stays halted, a halted one with andPlay starts afresh
    // from the offset, and a playing one jumps and goes on playing even when andPlay is false.
    if (!_playing && !andPlay) {
        if (offset < 0)
            _stream->pause();
        else
            _stream->pauseAt(offset);
    } else if (!_playing) {
        _stream->play(_media->playSource(), offset, -1, true);
    } else {
        _stream->seek(offset);
    }
    if (!self || !_media) return;
    MediaPlayerEvent e(MediaPlayerEvent::SEEK);
    // Listeners are told before _playing and the status are updated, so they still see the earlier
    // status. One that clears the medium ends the seek here.
    if (!fire(e) || unloaded() || !_media) return;
    _playing = _playing || andPlay;
    setStatus(_playing ? playingStatus() : STATUS_PAUSED);
}

void MediaPlayer::stop() {
    // Without a medium this returns quietly, where play(), pause(), resume() and seek() throw.
    if (!_media) return;
    c.info("stop()");
    // Rewinds and holds the stream instead of closing it, so resume() can start it again.
    _stream->pauseAt(0);
    _playing = false;
    setStatus(STATUS_STOPPED);
}

// Returns false when a listener destroyed or unloaded the player, and the caller must not go on
// with it then. An unchanged status raises no event and returns true.
bool MediaPlayer::setStatus(const char* status) {
    if (_status == status) return true;
    _status = status;
    const char* type = nullptr;
    if (_status == STATUS_PLAYING) type = MediaPlayerEvent::PLAY;
    if (_status == STATUS_PAUSED) type = MediaPlayerEvent::PAUSE;
    if (_status == STATUS_BUFFERING) type = MediaPlayerEvent::BUFFERING;
    if (_status == STATUS_STOPPED) type = MediaPlayerEvent::STOP;
    if (type) {
        MediaPlayerEvent e(type);
        if (!fire(e) || unloaded()) return false;
    }
    // Runs for idle too, and after the event, so the bar shows the status that listeners may have
    // changed meanwhile.
    _controls->updateStatusDisplay();
    return true;
}

// A stalled stream shows as buffering until its buffer is full again. The duration is in whole
// seconds and a stream's time ends on its last frame: the end is reached within the second
// before the duration (a 3.0 s clip completes at 2.93).
void MediaPlayer::onStreamStatus(const std::string& code) {
    c.debug("onStreamStatus> " + code);
    const Weak<MediaPlayer> self(this);
    // An early completion is ignored: at 1.4 s of a 3 s clip the time rounds up to 2, which is
    // below 3.
    if (code == kPlayComplete && _playing && std::ceil(time()) >= duration()) {
        stop();
    } else if (code == kBufferFull && _status == STATUS_BUFFERING) {
        setStatus(STATUS_PLAYING);
    } else if (code == kBufferEmpty && _playing && _status == STATUS_PLAYING) {
        setStatus(STATUS_BUFFERING);
    }
    if (!self || unloaded()) return;
    // The raw code is passed on after the player's own reaction, so listeners find the status
    // already updated.
    MediaPlayerEvent e(MediaPlayerEvent::STREAM_STATUS, code);
    (void)fire(e);
}

// Size

void MediaPlayer::computeMediaSize() {
    // A copy, so that fitting does not alter the medium's own size.
    geom::Size s = _media->size().copy();
    if (_maximized) s.fitIn(size());
    // Centres the picture: in a 640 by 480 player, a 320 by 240 picture lands at (160, 120), and
    // an 800 by 600 one at (-80, -60), reaching past the edges.
    _mediaSize.set(std::round((width() - s.width()) / 2), std::round((height() - s.height()) / 2), s.width(),
                   s.height(), s.scale);
}

void MediaPlayer::maximize(bool maximize) {
    if (maximize == _maximized) return;
    // Kept even without a medium, so the next one loaded is fitted from the start.
    _maximized = maximize;
    _controls->updateMaximized();
    if (_media) computeMediaSize();
    invalidate(InvalidationKind::SIZE);
}

void MediaPlayer::onHitZoneClick() {
    if (!allowMaximize()) return;
    const std::int64_t now = platform::runtime::getTimer();
    if (_lastClick && now - *_lastClick <= _doubleClickDelay) {
        // Forgetting the pair makes a third click begin a new one. With a delay of 500, clicks at
        // 0, 200 and 400 toggle once, at 200, and the last one waits for a partner.
        _lastClick.reset();
        maximize(!_maximized);
    } else {
        _lastClick = now;
    }
}

void MediaPlayer::_redraw() {
    if (isInvalidStyle("bgSkin")) {
        const GraphicClass* skin = style<GraphicClass>("bgSkin");
        // A background that is already an instance of the requested class is kept; otherwise it is
        // unloaded and replaced, or just dropped when the style holds no class.
        if (!_bg || !skin || !skin->isInstance(_bg)) {
            if (_bg) {
                take(_bg, _spareBg);
                _spareBg->unload();
                _spareBg.reset();
                _bg = nullptr;
            }
            if (skin && *skin) {
                // The plain rectangle is built here to make it black, as its default colour is
                // red.
                if (*skin == GraphicClass::of<UISpriteRect>())
                    _spareBg = std::make_unique<UISpriteRect>(0x000000, geom::Size(320, 240), 1);
                else
                    _spareBg = skin->make();
                _bg = _spareBg.get();
                // The background must not take clicks meant for other parts.
                _bg->setMouseEnabled(false);
                _bg->setMouseChildren(false);
                // While a plane is in use and no Video child is shown, a new background waits in
                // its spare.
                if (!_stageVideo || isShown(_video)) put(_bg, _spareBg, 0);
            }
        }
    }
    if (isInvalid(InvalidationKind::SIZE)) {
        const bool videoMedium = _media && _media->isVideo();
        // True when there is a picture to lay out: a video on a plane, or an attached Video child.
        // Otherwise the background is taken off.
        if ((videoMedium && _stageVideo) || isShown(_video)) {
            const geom::RectSize& r = _mediaSize;
            if (_video) {
                _video->setWidth(r.width);
                _video->setHeight(r.height);
                _video->move(r.x, r.y);
            }
            if (_stageVideo && _stageVideoManager) {
                // The rectangle is relative to the player, while the plane is placed in stage
                // coordinates.
                const auto corner = localToGlobal({r.x, r.y});
                _stageVideoManager->resize(_stageVideo, geom::Rectangle{corner.x, corner.y, r.width, r.height});
            }
            // Both cover the picture's rectangle, not the whole player, and are sized even while
            // detached.
            for (UISprite* part : {_bg, static_cast<UISprite*>(_hitZone)}) {
                if (!part) continue;
                part->setSize(r.width, r.height);
                part->move(r.x, r.y);
            }
            // Brings back a background that was taken off while no picture was shown.
            if (!_stageVideo && _bg && !isShown(_bg)) put(_bg, _spareBg, 0);
            MediaPlayerEvent e(MediaPlayerEvent::RESIZE);
            if (!fire(e) || unloaded()) return;
        } else if (isShown(_bg)) {
            take(_bg, _spareBg);
        }
    }
    if (isInvalid(InvalidationKind::SIZE) || isInvalidStyle("controlMargin")) {
        // The bar has to redraw first, since the centring below reads its width and height.
        _controls->validate();
        const double margin = style<double>("controlMargin") ? *style<double>("controlMargin") : 10;
        _controls->setX((width() - _controls->width()) / 2);
        // A video gets the bar near the bottom, other cases in the middle. With a height of 360, a
        // bar of 40 and a margin of 10, that gives 310 or 160.
        if (_media && _media->isVideo())
            _controls->setY(std::round(height() - _controls->height() - margin));
        else
            _controls->setY(std::round((height() - _controls->height()) / 2));
    }
}

// Planes

void MediaPlayer::showPlane(bool shown) {
    if (!_stageVideo || !_stageVideoManager) return;
    shown ? _stageVideoManager->show(_stageVideo) : _stageVideoManager->hide(_stageVideo);
}

void MediaPlayer::releasePlane() {
    if (!_stageVideo) return;
    // The stream link is cut before the plane goes back to the manager, so its next user does not
    // find this stream on it.
    _stageVideo->stream = nullptr;
    if (_stageVideoManager) _stageVideoManager->release(_stageVideo);
    _stageVideo = nullptr;
}

// Controls

void MediaPlayer::setControlStyle(std::string_view name, StyleValue value, bool validateNow) {
    _controls->setStyle(name, std::move(value), validateNow);
}

const StyleValue& MediaPlayer::getControlStyle(std::string_view name) const { return _controls->getStyle(name); }

void MediaPlayer::unload() {
    if (unloaded()) return;
    // Comes first because it still uses the video and refreshes the control bar, both of which are
    // released below.
    if (_media) clearMedia();
    if (_hitZone) {
        // After take() the spare owns the child whether it was attached or not, so the spare can
        // be used without a check.
        take(_hitZone, _spareHitZone);
        _spareHitZone->unload();
        _spareHitZone.reset();
        _hitZone = nullptr;
    }
    if (_video) {
        take(_video, _spareVideo);
        _spareVideo->clear();
        _spareVideo.reset();
        _video = nullptr;
    }
    releasePlane();
    if (_bg) {
        take(_bg, _spareBg);
        _spareBg->unload();
        _spareBg.reset();
        _bg = nullptr;
    }
    take(_controls, _spareControls);
    // The bar is unloaded but not freed, so _controls still points to an object afterwards.
    _spareControls->unload();
    _connection = nullptr;
    _localConnection.close();
    // Comes last, as it clears the styles, releases the subscriptions held in _lifetime and
    // unloads whatever children remain.
    UIComponent::unload();
}

}  // namespace base::ui::mediaPlayer
