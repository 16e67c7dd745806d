/*
 * Shows the video of a shared screen and lays a cursor, a click mark, a mouse badge and a laser
 * over it. Manager events switch the share on and off through _inShare (a share is running) and
 * _isActive (it is being shown); touch gestures change _offset. Both lead to _resize, which sets
 * the video's place and _displayedScale, and the overlays derive their own position from these
 * two. The parts are created once or on demand and then attached and detached, so having a part
 * does not mean it is visible; shows() tells that.
 */
#include "ui/views/Sync/appSharing/AppSharingModule.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "AppSharingClick.h"
#include "AppSharingMouse.h"
#include "base/html/HTMLTools.h"
#include "base/net/NetStreamBase.h"
#include "base/ui/Notification.h"
#include "base/ui/NotificationPicture.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/TouchSurfaceEvent.h"
#include "base/xml/TextsXML.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/appSharing/AppSharingCursor.h"
#include "core/sync/module/appSharing/AppSharingCursorEvent.h"
#include "core/sync/module/appSharing/AppSharingEvent.h"
#include "core/sync/module/appSharing/EAppSharingCursorAction.h"
#include "core/sync/module/appSharing/EAppSharingRDCMode.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUser.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Video.h"
#include "platform/tween/NodeTween.h"
#include "platform/tween/Tweener.h"
#include "ui/views/UIModuleStatus.h"
#include "ui/views/Sync/appSharing/AppSharingArtwork.h"
#include "ui/views/Sync/documents/DocumentArtwork.h"
#include "ui/views/Sync/appSharing/AppSharingModuleEvent.h"
#include "ui/views/ViewBackground.h"

namespace ui::views::Sync::appSharing {

using core::sync::module::appSharing::AppSharingCursorEvent;
using core::sync::module::appSharing::AppSharingEvent;
using core::sync::module::appSharing::EAppSharingCursorAction;
using core::sync::module::appSharing::EAppSharingRDCMode;
using core::sync::module::users::IUser;
using platform::display::Point;

namespace {

// The toast's picture: the loader's box and the window cut out of it (not scaled).
const base::geom::Size kPictureBox{65, 84};
const base::geom::Size kPictureFrame{65, 45};
// The video's own box; its scale gives the displayed size.
constexpr int kVideoBox = 1000;
constexpr double kMinFit = 0.01;
constexpr double kMinScale = 0.1;
// How far a gesture may push the share: its near edge to this share of the area from the far side.
constexpr double kEdgeShare = 0.1;

const char* const kPrefix = "views.viewCommunication.appSharing.";

// Replaces the first occurrence of each placeholder in the text as written, in one pass: what a
// name holds is never read as a placeholder.
std::string substitute(std::string_view text, const std::vector<std::pair<std::string_view, std::string>>& values) {
    // Points into the caller's list of values, which must outlive the call.
    struct Hit {
        std::size_t at;
        std::size_t length;
        const std::string* value;
    };
    std::vector<Hit> hits;
    for (const auto& [key, value] : values)
        if (const std::size_t at = text.find(key); at != std::string_view::npos) hits.push_back({at, key.size(), &value});
    // The hits were found in the order of the keys, but the output is written from left to right.
    // In "%publisher% gives %user%" the hits lie at 0 and 18, whichever key was searched first.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.at < b.at; });
    std::string out;
    std::size_t from = 0;
    for (const Hit& h : hits) {
        // A hit that begins inside one already replaced is dropped.
        if (h.at < from) continue;
        out.append(text.substr(from, h.at - from));
        out.append(*h.value);
        from = h.at + h.length;
    }
    // The rest after the last hit, or the whole text when there was none.
    out.append(text.substr(from));
    return out;
}

}  // namespace

AppSharingModule::AppSharingModule(std::optional<base::geom::Size> size,
                                   core::sync::module::appSharing::AppSharing& manager,
                                   base::ui::TouchSurface& touchSurface,
                                   base::stageVideo::StageVideoManager& stageVideoManager,
                                   base::xml::TextsXML* texts, ViewBackground* background)
    : _manager(&manager),
      _touchSurface(&touchSurface),
      _stageVideoManager(&stageVideoManager),
      _texts(texts),
      _background(background) {
    // Without a size the base class's value stays until setSize is called.
    if (size) _size = *size;
    auto video = std::make_unique<platform::display::Video>(kVideoBox, kVideoBox);
    video->setSmoothing(true);
    // The overlays move up to 60 times a second over a picture that changes 15 times: the scaled
    // picture is kept as pixels so that a cursor move does not scale the whole share again.
    video->setCacheAsBitmap(true);
    _video = base::ui::KeptNode<platform::display::Video>(std::move(video));
    _status = base::ui::KeptNode<UIModuleStatus>(std::make_unique<UIModuleStatus>(_size));
    _appletCursor = base::ui::KeptNode<cursorKSS>(std::make_unique<cursorKSS>());
    _appletCursor->setMouseEnabled(false);
    _mouseClip = base::ui::KeptNode<AppSharingMouse>(std::make_unique<AppSharingMouse>());
    _clickClip = base::ui::KeptNode<AppSharingClick>(std::make_unique<AppSharingClick>());
    _laserClip = base::ui::KeptNode<AppSharingLaser>(std::make_unique<AppSharingLaser>());
    // One handler serves both clips; onAssetAnimEnded tells them apart by address.
    const auto ended = [this](AppSharingClip& clip) { onAssetAnimEnded(clip); };
    _mouseClip->setOnEnded(*this, ended);
    _clickClip->setOnEnded(*this, ended);

    // Exceptions are caught and logged inside the handler, so that a failure here does not travel
    // into the manager's dispatch.
    for (const char* type : {AppSharingEvent::ACTIVATING, AppSharingEvent::ACTIVATED, AppSharingEvent::DEACTIVATED,
                             AppSharingEvent::CONTROL_CHANGED, AppSharingEvent::RDC_ACTIVATED,
                             AppSharingEvent::RDC_DEACTIVATED, AppSharingEvent::ACTIVATION_ERROR})
        _managerLifetime += manager.subscribe(type, [this](platform::events::Event& e) {
            try {
                onManagerEvent(e.type());
            } catch (...) {
                _log.catchError(e.type());
            }
        });
    // Kept apart from the loop above because these handlers need the cursor event's own data.
    for (const char* type : {AppSharingCursorEvent::ACTIVATED, AppSharingCursorEvent::ACTION,
                             AppSharingCursorEvent::DEACTIVATED, AppSharingCursorEvent::LASER_ACTIVATED,
                             AppSharingCursorEvent::LASER_DEACTIVATED, AppSharingCursorEvent::LASER_MOVE})
        _managerLifetime += manager.subscribe(type, [this](AppSharingCursorEvent& e) {
            try {
                onCursorEvent(e);
            } catch (...) {
                _log.catchError(e.type());
            }
        });
}

// Does the work only if nobody called unload before; the guard there makes the second call
// harmless.
AppSharingModule::~AppSharingModule() { unload(); }

bool AppSharingModule::shows(const platform::display::DisplayObject* part) const {
    // A detached part is still owned by this object, so the parent is tested and not just the
    // pointer.
    return part && part->parent() == this;
}

void AppSharingModule::setSize(double width, double height) {
    // Comes first, because the steps below read _size.
    UIModule::setSize(width, height);
    if (_status) _status->setSize(_size);
    _resize();
}

// State of the share.

void AppSharingModule::onManagerEvent(const std::string& type) {
    _log.info("Manager: " + type);
    if (type == AppSharingEvent::ACTIVATING) return onActivating();
    if (type == AppSharingEvent::ACTIVATED) return onActivated();
    if (type == AppSharingEvent::DEACTIVATED) return onManagerDeactivated();
    if (type == AppSharingEvent::ACTIVATION_ERROR) return onActivationError();
    // The remaining events are about control, and the mode decides which wording is used.
    const bool laser = _manager->rdcMode() == EAppSharingRDCMode::LASER;
    if (type == AppSharingEvent::RDC_ACTIVATED || type == AppSharingEvent::CONTROL_CHANGED) {
        notify(laser ? "laserActive" : "rdcActive", _manager->controller(), _manager->controller(), _manager->host());
    } else if (type == AppSharingEvent::RDC_DEACTIVATED) {
        // At the end of a laser the toast names the previous controller; at the end of remote
        // control it names only the host.
        if (laser)
            notify("laserInactive", _manager->previousController(), _manager->previousController(), _manager->host());
        else
            notify("rdcInactive", _manager->host(), nullptr, _manager->host());
    }
}

void AppSharingModule::onActivating() {
    _inShare = true;
    // Lets the next ACTIVATED announce the start; later ones in the same share stay silent.
    _startTold = false;
    _isActive = true;
    showStatus(MODULESTATUS_LOADING);
    // A false answer ends the activation here, before the gesture state is reset.
    if (!send(AppSharingModuleEvent::ACTIVATED)) return;
    // The module's offset and the surface's own are cleared together, so the new share begins
    // fitted and a gesture does not continue from the last one.
    _offset.reset();
    _touchSurface->reset(_offset.copy());
}

void AppSharingModule::onActivated() {
    // A stream of a share that already ended has nothing to show.
    if (!_inShare) {
        _log.info("Flux d'un partage terminé ignoré.");
        return;
    }
    // The case after onActivationError, which clears _isActive but leaves _inShare set.
    if (!_isActive) {
        // The share plays again after a failure: the screen switches back first.
        _isActive = true;
        if (!send(AppSharingModuleEvent::ACTIVATED)) return;
    }
    attachStream();
    // Index 0 keeps the video beneath the overlays and the status panel. It must be attached
    // before _resize, which does nothing for a hidden video.
    _video.attachTo(*this, 0);
    _resize();
    hideStatus();
    if (!_startTold) {
        _startTold = true;
        notify("start", _manager->host(), nullptr, _manager->host());
    }
    followTouch(true);
}

void AppSharingModule::onManagerDeactivated() {
    // Cleared first, so that an ACTIVATED arriving late is ignored.
    _inShare = false;
    hideStatus();
    // Returns at once if an error already switched the share off; the toast below is shown all the
    // same.
    _deactivate();
    notify("stop", _manager->host(), nullptr, _manager->host());
}

void AppSharingModule::onActivationError() {
    // The panel remains after _deactivate, which does not touch it; a later ACTIVATED hides it.
    showStatus(MODULESTATUS_ERROR);
    _deactivate();
}

void AppSharingModule::_deactivate() {
    if (!_isActive) return;
    // Cleared before the event goes out, so a listener that leads back here finds nothing to do.
    _isActive = false;
    // Nothing of this share may show over the next one.
    clearOverlays();
    if (!send(AppSharingModuleEvent::DEACTIVATED)) return;
    // The video is hidden if the share ended before its stream came; then there is no picture to
    // take down.
    if (shows(_video.get())) {
        _video.detach();
        detachStream();
        _video->clear();
    }
    _touchSurface->reset();
    followTouch(false);
}

void AppSharingModule::attachStream() {
    base::net::NetStreamBase* stream = _manager->stream();
    // A repeated activation with the same stream keeps the connection as it is.
    if (_attached.get() == stream) return;
    // The old stream lets go of the video before the new one takes it.
    detachStream();
    if (!stream) return;
    stream->mediaStream().attachVideo(_video.get());
    _attached = stream;
}

void AppSharingModule::detachStream() {
    if (base::net::NetStreamBase* old = _attached.get()) old->mediaStream().detachVideo(_video.get());
    _attached.reset();
}

// Status panel.

std::string AppSharingModule::text(std::string_view key) const {
    // Without texts the result is empty, and notify then shows no toast.
    if (!_texts) return {};
    return _texts->getHTMLText(std::string(kPrefix) + std::string(key));
}

void AppSharingModule::showStatus(const char* status) {
    if (_background) _background->changeTo(ViewBackground::CONTENT, true);
    // Compares the characters, not the pointers. Whatever is not the loading status gets the error
    // text and icon.
    const bool loading = std::string_view(status) == MODULESTATUS_LOADING;
    _status->setStatus("", text(loading ? "status.loading.prompt" : "status.error.prompt"),
                       loading ? base::ui::GraphicClass::of<base::ui::ActivityIndicator>()
                               : base::ui::GraphicClass::of<documents::IconStatusError>());
    _statusShown = status;
    if (!shows(_status.get())) _status.attachTo(*this);
}

void AppSharingModule::hideStatus() {
    if (_background) _background->changeTo(ViewBackground::CONTENT, false);
    _statusShown.clear();
    _status.detach();
}

// Fit, zoom and pan.

void AppSharingModule::onTouch(base::ui::TouchSurfaceEvent& e) {
    // Gestures count only while a share is shown, and only with an offset.
    if (!_isActive || !e.offset()) return;
    const base::ui::TouchSurfaceOffset& o = *e.offset();
    const bool quick = e.type() == base::ui::TouchSurfaceEvent::QUICK_ZOOM;
    _offset.x = o.x;
    _offset.y = o.y;
    // A drag changes the position alone, so the scale reached by an earlier zoom is kept.
    if (e.type() != base::ui::TouchSurfaceEvent::DRAG) {
        _offset.scaleX = o.scaleX;
        _offset.scaleY = o.scaleY;
        _offset.scaleFixed = o.scaleFixed;
    }
    // A moving drag or zoom is in progress and gets the loose limits. A quick zoom counts as
    // finished, and the "end" phase applies the strict limits as the ending step.
    if (shows(_video.get())) _resize(e.phase() != "end" && !quick, e.phase() == "end");
}

void AppSharingModule::followTouch(bool on) {
    if (!on) {
        _touchLifetime.release();
        return;
    }
    // Already following: a second activation must not subscribe twice, or each gesture would be
    // handled twice.
    if (!_touchLifetime.empty()) return;
    for (std::string_view type : {base::ui::TouchSurfaceEvent::QUICK_ZOOM, base::ui::TouchSurfaceEvent::DRAG,
                                  base::ui::TouchSurfaceEvent::ZOOM})
        _touchLifetime += _touchSurface->subscribe(type, [this](base::ui::TouchSurfaceEvent& e) {
            try {
                onTouch(e);
            } catch (...) {
                _log.catchError(e.type());
            }
        });
}

void AppSharingModule::_resize(bool inProgress, bool ending) {
    if (!shows(_video.get())) return;
    const double W = _size.width(), H = _size.height();
    // At least 1, because the video's size may still be 0 and is divided by below.
    const double V = std::max<std::uint32_t>(1, _manager->videoWidth());
    const double U = std::max<std::uint32_t>(1, _manager->videoHeight());
    double s;
    // A fixed scale is taken as it is; otherwise the zoom multiplies the fit.
    if (_offset.scaleFixed) {
        s = _offset.scale();
    } else {
        // A 1920 x 1080 video in an area of 960 x 720 fits at min(0.5, 0.67) = 0.5, and a zoom of
        // 2 shows it at 1. In an area 100 wide the fit is about 0.05, so the scale is 0.1 whatever
        // the zoom.
        const double f = std::max(kMinFit, std::min(W / V, H / U));
        s = f < kMinScale ? kMinScale : f * _offset.scale();
    }
    const double w = V * s, h = U * s;
    // The corner of the centred picture; negative when the picture is larger than the area.
    const double x0 = (W - w) / 2, y0 = (H - h) / 2;
    // A reference to the surface's own offset: what is written here is where its next gesture
    // starts.
    base::ui::TouchSurfaceOffset& surface = _touchSurface->offset();
    // Limits one axis. With an area of 960 and a picture of 1920 the corner is -480. At rest the
    // pan stays within 480 either way, so no gap opens at the edges; a picture smaller than the
    // area is centred. During a gesture the pan may reach 1344 either way, which leaves 96 of the
    // picture in view.
    const auto limit = [&](double& pan, double& surfacePan, double area, double size, double corner) {
        const double before = pan;
        if (!inProgress) {
            if (size < area) pan = 0;
            if (std::abs(pan) > std::abs(corner)) pan = std::copysign(std::abs(corner), pan);
        } else if (corner + pan > (1 - kEdgeShare) * area) {
            pan = (1 - kEdgeShare) * area - corner;
        } else if (corner + pan + size < kEdgeShare * area) {
            pan = kEdgeShare * area - corner - size;
        }
        // Only a corrected pan is handed back, so the surface does not run on beyond the limit
        // while the picture stands still.
        if (pan != before) surfacePan = pan;
    };
    limit(_offset.x, surface.x, W, w, x0);
    limit(_offset.y, surface.y, H, h, y0);
    _video->move(x0 + _offset.x, y0 + _offset.y);
    // The video node is a fixed square box, so each axis gets its own factor: a width of 960 means
    // 0.96.
    _video->setScaleX(w / kVideoBox);
    _video->setScaleY(h / kVideoBox);
    // Set before the overlays are placed, since they read it.
    _displayedScale = s;
    // Placed without a glide, so that the overlays stay on their spot of the picture while it
    // moves.
    if (currentCursor()) placeCursor(false);
    if (_laserActive) placeLaser(false);
    // Outside gestures the surface learns the scale and pan actually shown; the closing step of a
    // gesture leaves this out.
    if (!inProgress && !ending) {
        surface.setScale(s);
        surface.x = _offset.x;
        surface.y = _offset.y;
    }
}

// Overlays.

void AppSharingModule::onCursorEvent(AppSharingCursorEvent& e) {
    const std::string& type = e.type();
    // Between shares (the model keeps a laser after a share in laser mode) only the positions
    // are kept: nothing shows over the next share's start.
    if (!_isActive && (type == AppSharingCursorEvent::ACTIVATED || type == AppSharingCursorEvent::ACTION ||
                       type == AppSharingCursorEvent::LASER_MOVE)) {
        if (e.position()) (type == AppSharingCursorEvent::LASER_MOVE ? _laserPosition : _cursorPosition) = *e.position();
        return;
    }
    if (type == AppSharingCursorEvent::ACTIVATED) {
        if (e.position()) _cursorPosition = *e.position();
        // An event without a cursor record stands for the applet's cursor; one with an image
        // brings its own.
        if (const auto* cursor = e.cursor(); !cursor) {
            if (!shows(_appletCursor.get())) _appletCursor.attachTo(*this);
        } else if (cursor->bitmap()) {
            // A record without a hot spot puts its top left corner on the pointer.
            const Point hot = cursor->hotSpot().value_or(Point{0, 0});
            _cursorRecord = CursorRecord{cursor->id(), hot, double(cursor->width()), double(cursor->height())};
            // removeCursor destroys this node, so it may have to be made again.
            if (!_bitmapCursor) {
                _bitmapCursor = base::ui::KeptNode<platform::display::Bitmap>(
                    std::make_unique<platform::display::Bitmap>(nullptr, true));
            }
            // The node gets its own copy of the image, independent of the record's.
            _bitmapCursor->setBitmapData(std::shared_ptr<platform::display::BitmapData>(cursor->bitmap()->clone()));
        }
        // Action 0 only shows and places the cursor, with no click mark or badge.
        _cursorAction(0);
    } else if (type == AppSharingCursorEvent::ACTION) {
        if (e.position()) _cursorPosition = *e.position();
        // An action that refers to a cursor is skipped while no image has been received for it.
        if (_cursorRecord || !e.cursor()) _cursorAction(e.action());
    } else if (type == AppSharingCursorEvent::DEACTIVATED) {
        removeCursor();
    } else if (type == AppSharingCursorEvent::LASER_ACTIVATED) {
        // Only noted here; the laser appears with its first move, which brings a position.
        _laserActive = true;
    } else if (type == AppSharingCursorEvent::LASER_MOVE) {
        if (e.position()) _laserPosition = *e.position();
        // The laser is on whatever a deactivation in the same share cleared.
        _laserActive = true;
        if (!shows(_laserClip.get())) {
            if (shows(_appletCursor.get())) {
                // The laser takes the cursor's place in the stack. The index has to be read before
                // the cursor is detached.
                _laserClip.attachTo(*this, getChildIndex(*_appletCursor));
                _appletCursor.detach();
            } else {
                _laserClip.attachTo(*this);
            }
            // The first appearance jumps to the point; later moves glide there.
            placeLaser(false);
        } else {
            placeLaser(true);
        }
    } else if (type == AppSharingCursorEvent::LASER_DEACTIVATED) {
        _laserTween.cancel();
        _laserClip.detach();
        _laserActive = false;
    }
}

platform::display::DisplayObject* AppSharingModule::currentCursor() const {
    // The manager is null after unload. The image cursor is null until its first image arrives, so
    // callers must check the result.
    if (_manager && _manager->useJavaApplet()) return _appletCursor.get();
    return _bitmapCursor.get();
}

Point AppSharingModule::videoCorner() const { return _video ? Point{_video->x(), _video->y()} : Point{0, 0}; }

Point AppSharingModule::cursorPoint() const {
    const Point v = videoCorner();
    const double s = _displayedScale;
    Point hot{0, 0};
    // The hot spot is the pixel of the image that must lie on the pointer. With the video at (100,
    // 50), a scale of 0.5, a position of (400, 300) and a hot spot of (4, 2), the cursor is moved
    // to (298, 199). The applet's artwork needs no such shift.
    if (!_manager->useJavaApplet() && _cursorRecord) hot = _cursorRecord->hotSpot;
    return {v.x + (_cursorPosition.x - hot.x) * s, v.y + (_cursorPosition.y - hot.y) * s};
}

void AppSharingModule::_cursorAction(std::uint32_t action) {
    const bool applet = _manager->useJavaApplet();
    if (!applet && !_cursorRecord) return;
    platform::display::DisplayObject* cursor = currentCursor();
    if (!cursor) return;
    const double s = _displayedScale;
    if (action != 0) {
        // The target point, where the cursor may still be gliding to; badge and click mark go
        // there at once.
        const Point p = cursorPoint();
        // The badge appears only if the clip accepts the action's label; a plain move does not ask
        // for one.
        if (action != EAppSharingCursorAction::MOVE && _mouseClip->playLabel(EAppSharingCursorAction::toString(action))) {
            if (!shows(_mouseClip.get())) _mouseClip.attachTo(*this);
            // The cursor's size as shown: the image's, or the applet artwork's, at the share's scale.
            const double cw = applet ? _appletCursor->width() / std::max(1e-9, _appletCursor->scaleX())
                                     : _cursorRecord->width;
            const double ch = applet ? _appletCursor->height() / std::max(1e-9, _appletCursor->scaleY())
                                     : _cursorRecord->height;
            Point q{p.x + cw * s + kBadgeGap, p.y + ch * s + kBadgeGap};
            // The badge belongs to the lower right of the cursor. Where it would cross the right
            // or the bottom edge, it changes to the other side on that axis alone.
            if (q.x + AppSharingMouse::kWidth > _size.width()) q.x = p.x - kBadgeBackX;
            if (q.y + AppSharingMouse::kHeight > _size.height()) q.y = p.y - kBadgeBackY;
            _mouseClip->move(q.x, q.y);
        }
        // Moves and wheel turns get no click mark.
        if (action != EAppSharingCursorAction::MOVE && action != EAppSharingCursorAction::WHEEL_UP &&
            action != EAppSharingCursorAction::WHEEL_DOWN) {
            // Starts again from the first frame, so a quick second click is visible too.
            _clickClip->gotoAndPlay(AppSharingClick::kFirstFrame);
            if (!shows(_clickClip.get())) {
                // Taking the cursor's index puts the mark directly beneath the cursor.
                if (shows(cursor))
                    _clickClip.attachTo(*this, getChildIndex(*cursor));
                else
                    _clickClip.attachTo(*this);
            }
            _clickClip->move(p.x, p.y);
        }
    }
    // A cursor that was hidden appears at its point; a visible one glides.
    if (!shows(cursor)) {
        if (applet)
            _appletCursor.attachTo(*this);
        else
            _bitmapCursor.attachTo(*this);
        placeCursor(false);
    } else {
        placeCursor(true);
    }
}

void AppSharingModule::place(platform::display::DisplayObject& node, Point p, bool animate,
                             platform::runtime::Handle& tween) {
    node.setScaleX(_displayedScale);
    node.setScaleY(_displayedScale);
    // Earlier glides are ended first, or they would go on pulling the node towards their old
    // target.
    tween.cancel();
    platform::tween::Tweener::get().killTweensOf(node);
    if (animate)
        tween = platform::tween::NodeTween::to(node, kMoveSeconds, {{"x", p.x}, {"y", p.y}});
    else
        node.move(p.x, p.y);
}

void AppSharingModule::placeCursor(bool animate) {
    if (platform::display::DisplayObject* cursor = currentCursor()) place(*cursor, cursorPoint(), animate, _cursorTween);
}

void AppSharingModule::placeLaser(bool animate) {
    if (!_laserClip) return;
    const Point v = videoCorner();
    place(*_laserClip, {v.x + _laserPosition.x * _displayedScale, v.y + _laserPosition.y * _displayedScale}, animate,
          _laserTween);
}

void AppSharingModule::removeCursor() {
    _cursorRecord.reset();
    _cursorTween.cancel();
    if (_bitmapCursor) {
        // Tweens are stopped before the node they move is destroyed.
        platform::tween::Tweener::get().killTweensOf(*_bitmapCursor);
        _bitmapCursor.release().reset();
    }
    // The applet's cursor is only detached, as it is created once and used again.
    if (_appletCursor) _appletCursor.detach();
}

void AppSharingModule::stopClip(AppSharingClip* clip) {
    if (!clip) return;
    // Halted before it is detached, so that it does not play on unseen.
    clip->gotoAndStop(1);
    if (clip == _mouseClip.get()) _mouseClip.detach();
    if (clip == _clickClip.get()) _clickClip.detach();
}

void AppSharingModule::clearOverlays() {
    // The last positions of cursor and laser are kept; only what is visible goes.
    removeCursor();
    stopClip(_mouseClip.get());
    stopClip(_clickClip.get());
    _laserTween.cancel();
    if (_laserClip) _laserClip.detach();
    _laserActive = false;
}

void AppSharingModule::onAssetAnimEnded(platform::display::DisplayObject& clip) {
    // Detaching through the holder keeps the clip for its next use; a child that is neither clip
    // is removed from this object.
    if (&clip == _mouseClip.get())
        _mouseClip.detach();
    else if (&clip == _clickClip.get())
        _clickClip.detach();
    else if (clip.parent() == this)
        (void)removeChild(clip);
}

// Toasts.

std::string AppSharingModule::nameOf(const IUser* user) const {
    // Names are put into HTML text, so their special characters are escaped.
    if (user) return base::html::HTMLTools::escapeText(user->displayName());
    return _texts ? base::html::HTMLTools::escapeText(_texts->getText(std::string(kPrefix) + "unknownUser"))
                  : std::string();
}

void AppSharingModule::notify(std::string_view key, IUser* pictured, IUser* user, IUser* publisher) {
    // A toast that fails is logged here and does not interrupt the change of state that asked for
    // it.
    try {
        std::vector<std::pair<std::string_view, std::string>> values;
        // These three messages are about the host alone, so no user is looked up for them.
        if (key != "start" && key != "stop" && key != "rdcInactive") values.emplace_back("%user%", nameOf(user));
        values.emplace_back("%publisher%", nameOf(publisher));
        const std::string html = substitute(text(std::string("operation.") + std::string(key)), values);
        if (html.empty()) return;
        // The picture by user type; participants and a missing user share this one.
        base::ui::GraphicClass byType = base::ui::GraphicClass::of<base::ui::IconParticipant>();
        if (pictured && pictured->type() == core::sync::module::users::EUserType::PRESENTER)
            byType = base::ui::GraphicClass::of<base::ui::IconPresenter>();
        else if (pictured && pictured->type() == core::sync::module::users::EUserType::ANIMATOR)
            byType = base::ui::GraphicClass::of<base::ui::IconAnimator>();
        auto loader = std::make_unique<base::ui::PictureLoader>(pictured ? pictured->pictureURL() : std::string(),
                                                                kPictureBox, byType);
        base::ui::Notification::show(html, {}, std::make_unique<base::ui::NotificationPicture>(kPictureFrame,
                                                                                              std::move(loader)));
    } catch (...) {
        _log.catchError("notify");
    }
}

bool AppSharingModule::send(const char* type) {
    // With nobody listening the change counts as accepted.
    if (!hasEventListener(type)) return true;
    AppSharingModuleEvent e(type);
    return fire(e);
}

void AppSharingModule::unload() {
    if (unloaded()) return;
    _cursorRecord.reset();
    // The glides end before the nodes they move are released.
    _cursorTween.cancel();
    _laserTween.cancel();
    (void)_bitmapCursor.release();
    (void)_laserClip.release();
    (void)_mouseClip.release();
    (void)_clickClip.release();
    (void)_appletCursor.release();
    if (_status) {
        _status.detach();
        _status->unload();
        (void)_status.release();
    }
    // Subscriptions go before the pointers are cleared, because the handlers use both the surface
    // and the manager.
    _touchLifetime.release();
    _managerLifetime.release();
    // Needs the video node, so it comes before that is released.
    detachStream();
    if (_video) {
        _video.detach();
        (void)_video.release();
    }
    _touchSurface = nullptr;
    // currentCursor tests this pointer, so it answers without a manager as well.
    _manager = nullptr;
    _offset.reset();
    UIModule::unload();
}

}  // namespace ui::views::Sync::appSharing
