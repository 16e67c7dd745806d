/*
 * Turns stream and activity events into camera tiles and keeps the strip, its button and the
 * zoomed tile in step with them. A stream that passes the surveillance filter goes to addCamera, a
 * rejected one is remembered for refilter. Adding, removing and zooming lead to refreshLayout,
 * which sets tile sizes, content width and highlight and then lets updateVisibility decide which
 * strip tiles are shown. Zooming moves a tile between the strip's container and the module itself.
 * List, button and row are reached through raw pointers, while a spare owner holds each one that
 * is not on the display tree.
 */
#include "ui/views/Sync/cameras/CamerasModule.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "base/geom/Padding.h"
#include "base/ui/Button.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/mobile/lists/ScrollListEvent.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "base/xml/TextsXML.h"
#include "core/sync/activity/IActivity.h"
#include "core/sync/activity/events/ActivityEvent.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "core/sync/module/users/EUserType.h"
#include "platform/display/Shape.h"
#include "platform/tween/NodeTween.h"
#include "platform/tween/Tweener.h"
#include "ui/views/Sync/cameras/CameraItemUI.h"
#include "ui/views/Sync/cameras/CamerasArtwork.h"
#include "ui/views/Sync/cameras/CamerasStyle.h"
#include "ui/views/Sync/cameras/events/CameraItemUIEvent.h"
#include "ui/views/Sync/cameras/events/CamerasModuleEvent.h"
#include "ui/views/Sync/cameras/layouts/ScrollLayout.h"

namespace ui::views::Sync::cameras {

using base::ui::mobile::lists::ScrollList;
using base::ui::mobile::lists::ScrollListEvent;
using base::ui::mobile::lists::ScrollListItemBaseRenderer;
using core::sync::activity::events::ActivityEvent;
using core::sync::module::streams::StreamLocalUser;
using core::sync::module::streams::StreamsEvent;
using core::sync::module::streams::StreamUser;
using events::CameraItemUIEvent;
using events::CamerasModuleEvent;

namespace {
const CamerasStyle& S = kCamerasStyle;

base::ui::Styles collapseStyles() {
    using base::ui::GraphicClass;
    return {{"icon", GraphicClass::of<IconCamerasCollapse>()},
            {"upSkin", GraphicClass::of<CollapseUpBackground>()},
            {"overSkin", GraphicClass::of<CollapseOverBackground>()},
            {"downSkin", GraphicClass::of<CollapseOverBackground>()},
            {"padding", base::geom::Padding(-6)},
            {"iconFilters", std::vector<platform::display::Filter>{S.iconShadow}}};
}

// The strip list's only row. The list measures a row's length once, when it is added, and keeps
// only rows near the view on its content layer; this row reports a length no strip reaches, so
// that it always stays there. Its share of the content width is declared 0: the module declares
// the tiles' width itself.
class CamerasRow : public ScrollListItemBaseRenderer {
public:
    static constexpr double kLength = 1e7;
    CamerasRow() : ScrollListItemBaseRenderer("cams") {}
    [[nodiscard]] double width() const override { return kLength; }
};

// Takes over a node that removeChild gave back, under its concrete type. The cast is unchecked, so
// the caller must name the type the node was created with; a null node stays null.
template <class T>
std::unique_ptr<T> taken(std::unique_ptr<platform::display::DisplayObject> node) {
    return std::unique_ptr<T>(static_cast<T*>(node.release()));
}
}  // namespace

CamerasModule::CamerasModule(const base::geom::Size& size, const base::geom::RectSize& rollerSize,
                             CamerasSession session)
    : _session(session), _rollerSize(rollerSize), _labelHeight(S.labelHeight) {
    if (_session.texts)
        _unsupportedText = _session.texts->getText("views.viewCommunication.participants.camera_videoUnsupported");
    // The button, like the list and the row below, starts in its spare owner. Moving it onto the
    // module hands over ownership but leaves the object where it is, so the raw pointer holds in
    // both states.
    _spareBtn = std::make_unique<base::ui::Button>("", collapseStyles());
    _collapseBtn = _spareBtn.get();
    _collapseBtn->setSize(S.buttonWidth, _rollerSize.height + 2);
    _spareList = std::make_unique<ScrollList>(_rollerSize.width - S.buttonWidth, _rollerSize.height,
                                              ScrollList::Direction::Horizontal);
    _scrollList = _spareList.get();
    _scrollList->setUseFadeIn(false);
    _spareSp = std::make_unique<CamerasRow>();
    _sp = _spareSp.get();
    _tiles = &_sp->addChild(std::make_unique<platform::display::Sprite>());

    _lifetime += _session.streams.subscribe(StreamsEvent::STREAM_STATUS,
                                            [this](platform::events::Event& e) { onStreamStatus(e); });
    _lifetime += _session.activity.subscribe(ActivityEvent::ANIMATOR_CHANGED,
                                             [this](platform::events::Event& e) { onAnimatorChanged(e); });
    _lifetime += _session.activity.subscribe(ActivityEvent::VIDEOSURVEILLANCE, [this] {
        try {
            refilter();
        } catch (const std::exception& e) {
            _channel.catchError("onVideoSurveillanceChanged", e);
        }
    });
    for (auto type : {ScrollListEvent::SCROLL, ScrollListEvent::SCROLLING})
        _lifetime += _scrollList->subscribe(type, [this] { onScroll(); });
    _lifetime += _collapseBtn->subscribe(base::ui::ButtonEvent::CLICK, [this] { onCollapseClick(); });
    _lifetime += subscribe(platform::display::DisplayObject::ADDED_TO_STAGE, [this] { onAddedToStage(); });
    // Comes last because it positions the button and resizes the list, which must exist by then.
    // The layout itself is put off, as the module is not on the stage yet.
    setSizes(size, rollerSize);
}

// Does nothing more when unload() has already run to its end.
CamerasModule::~CamerasModule() { unload(); }

bool CamerasModule::stripShown() const { return _scrollList && _scrollList->parent() == this; }
bool CamerasModule::buttonShown() const { return _collapseBtn && _collapseBtn->parent() == this; }
double CamerasModule::containerX() const { return _tiles ? _tiles->x() : 0; }

// Both sides of the result are above zero, whichever source it comes from; fitZoomed divides by
// them.
base::geom::Size CamerasModule::resolution() const {
    const auto& profile = _session.mediaProfile;
    if (auto r = profile.videoResolution(); r && r->width() > 0 && r->height() > 0)
        return base::geom::Size(r->width(), r->height());
    const auto& list = profile.videoResolutions();
    if (!list.empty() && list.front().width() > 0 && list.front().height() > 0)
        return base::geom::Size(list.front().width(), list.front().height());
    return base::geom::Size(4, 3);
}

// Depends on whether a tile is zoomed, so the stored y must be computed again after each change of
// _zoomedCamera. With height 600, a strip of 100 and a label height of 20, a zoomed tile gives 600
// - 100 - 40 = 460, which leaves two label heights free below the strip.
double CamerasModule::stripY() const {
    return _size.height() - _rollerSize.height - (_zoomedCamera ? 2.0 * _labelHeight : S.bottomGap);
}

CameraItemUI* CamerasModule::cameraOf(const StreamUser& stream) const {
    // The zoomed tile needs its own test because it is not in _cameras.
    if (_zoomedCamera && _zoomedCamera->stream() == &stream) return _zoomedCamera;
    for (CameraItemUI* tile : _cameras)
        if (tile->stream() == &stream) return tile;
    return nullptr;
}

CameraItemUI* CamerasModule::tileOfUser(std::int32_t userID) const {
    // A negative ID stands for no user; without this test the cast would turn -1 into a huge
    // unsigned ID.
    if (userID < 0) return nullptr;
    const StreamUser* stream = _session.streams.getUserStream(std::uint32_t(userID));
    return stream ? cameraOf(*stream) : nullptr;
}

// --- sizes ---

void CamerasModule::setSizes(const base::geom::Size& size, const base::geom::RectSize& rollerSize) {
    UIModule::setSize(size.width(), size.height());
    _rollerSize = rollerSize;
    // The y that the caller passed is replaced. stripY reads the module's height and the strip's
    // height, so both are stored before this.
    _rollerSize.y = stripY();
    resizeElements();
}

// Brings the parts to the current sizes and ends a running slide. The tiles take the camera
// resolution again only when camSizeChanged is set; the layout and fitZoomed then scale them to
// their places.
void CamerasModule::resizeElements(bool camSizeChanged) {
    placeButton();
    if (camSizeChanged) {
        const base::geom::Size r = resolution();
        for (CameraItemUI* tile : _cameras) tile->setSize(r.width(), r.height());
        if (_zoomedCamera) _zoomedCamera->setSize(r.width(), r.height());
    }
    _scrollList->resize(_rollerSize.width - S.buttonWidth, _rollerSize.height);
    _scrollList->setX(_rollerSize.x);
    _scrollList->setY(_rollerSize.y);
    refreshLayout();
    if (_zoomedCamera) fitZoomed();
    // A slide cut short here does not reach its own end, so the lines below put the end state in
    // place: a collapsed list leaves the module, an expanded one is fully opaque at the x set
    // above.
    stopListAnimation();
    if (_collapsed) {
        if (stripShown()) _spareList = taken<ScrollList>(removeChild(*_scrollList));
    } else {
        _scrollList->setAlpha(1);
    }
}

// Turning by 180 degrees about the top left corner throws the button to the left of and above its
// origin, so the collapsed origin is the opposite corner. With a strip 800 wide at y 500 and a
// button of 30 by 102, the expanded origin is (770, 499) and the collapsed one (800, 601); both
// cover the same area.
void CamerasModule::placeButton() {
    if (_collapsed) {
        _collapseBtn->setRotation(180);
        _collapseBtn->setX(_rollerSize.width);
        _collapseBtn->setY(_rollerSize.y + _collapseBtn->height() - 1);
    } else {
        _collapseBtn->setRotation(0);
        _collapseBtn->setX(_rollerSize.width - S.buttonWidth);
        _collapseBtn->setY(_rollerSize.y - 1);
    }
}

void CamerasModule::showStrip(bool on) {
    if (on) {
        // A collapsed strip stays off the module and only its button appears, so the collapsed
        // state outlasts a time without tiles.
        if (!_collapsed && _spareList) {
            addChild(std::move(_spareList));
            listBack();
        }
        if (_spareBtn) addChild(std::move(_spareBtn));
        placeButton();
        if (_onStage) updateVisibility();
        return;
    }
    // The slide must stop first, as it would go on moving a list that has left the module.
    stopListAnimation();
    if (stripShown()) _spareList = taken<ScrollList>(removeChild(*_scrollList));
    if (buttonShown()) _spareBtn = taken<base::ui::Button>(removeChild(*_collapseBtn));
}

void CamerasModule::listBack() {
    // Off the module the list may have judged its row out of view and hidden it; the row always
    // meets the window, and the list wakes to judge again on the stage.
    if (_sp && _sp->list()) _sp->setVisible(true);
    (void)_scrollList->list();
}

// The list takes only differences, and the two branches keep the unsigned subtraction from
// wrapping: going from 300 to 450 adds 150, going back removes 150, and an equal width makes no
// call.
void CamerasModule::setContentWidth(std::uint32_t width) {
    if (width > _contentWidth)
        _scrollList->addItemWidth(width - _contentWidth);
    else if (width < _contentWidth)
        _scrollList->removeItemWidth(_contentWidth - width);
    _contentWidth = width;
}

// --- streams ---

void CamerasModule::onStreamStatus(platform::events::Event& event) {
    try {
        const auto& e = static_cast<StreamsEvent&>(event);
        auto* stream = dynamic_cast<StreamUser*>(e.stream());
        if (!stream || !e.code()) return;
        if (*e.code() == StreamsEvent::streamVideoAdded) {
            if (passesFilter(*stream)) {
                addCamera(*stream);
            } else if (std::none_of(_filtered.begin(), _filtered.end(),
                                    [stream](const auto& w) { return w.get() == stream; })) {
                // Remembered once, however often the stream reports its video; refilter gives it a
                // tile when it passes.
                _filtered.emplace_back(stream);
            }
        } else if (*e.code() == StreamsEvent::streamVideoRemoved) {
            // Entries whose stream no longer exists are dropped along the way. The stream is
            // either remembered or has a tile, and the call below finds nothing to do in the first
            // case.
            std::erase_if(_filtered, [stream](const auto& w) { return !w.get() || w.get() == stream; });
            removeCamera(*stream);
        }
    } catch (const std::exception& e) {
        _channel.catchError("onStreamStatus", e);
    }
}

bool CamerasModule::passesFilter(const StreamUser& stream) const {
    const auto& activity = _session.activity;
    if (!activity.videoSurveillanceMode()) return true;
    if (dynamic_cast<const StreamLocalUser*>(&stream)) return true;
    const auto* user = stream.user();
    if (!user) return false;
    // The animator is compared in 64 bits, so that -1, meaning no animator, does not match an
    // unsigned ID with the same bits.
    return user->id() == _session.myUserID || std::int64_t(user->id()) == activity.animatorID() ||
           user->type() == core::sync::module::users::EUserType::PRESENTER;
}

// Works in two passes: tiles that fail move to the remembered streams, then each remembered stream
// is judged again. A stream that just failed goes through the second pass too and lands back in
// _filtered.
void CamerasModule::refilter() {
    if (_unloading) return;
    // Collected first, because removeCamera changes _cameras and _zoomedCamera and must not run
    // while they are being walked.
    std::vector<StreamUser*> failing;
    auto check = [&](CameraItemUI* tile) {
        StreamUser* s = tile ? tile->stream() : nullptr;
        if (s && !passesFilter(*s)) failing.push_back(s);
    };
    check(_zoomedCamera);
    for (CameraItemUI* tile : _cameras) check(tile);
    for (StreamUser* s : failing) {
        removeCamera(*s);
        _filtered.emplace_back(s);
    }
    // Moved out because the loop fills _filtered anew. Streams that are gone or have lost their
    // video are not put back.
    auto remembered = std::move(_filtered);
    _filtered.clear();
    for (auto& w : remembered) {
        StreamUser* s = w.get();
        if (!s || !s->hasVideo()) continue;
        if (passesFilter(*s))
            addCamera(*s);
        else
            _filtered.push_back(w);
    }
}

void CamerasModule::addCamera(StreamUser& stream) {
    try {
        // A stream that already has a tile, in the strip or zoomed, gets no second one when its
        // video is reported again.
        if (cameraOf(stream)) return;
        const auto* user = stream.user();
        const bool highlighted = user && std::int64_t(user->id()) == _session.activity.animatorID();
        CameraItemUI& tile =
            _tiles->addChild(std::make_unique<CameraItemUI>(*this, stream, highlighted, _labelHeight));
        // Kept by tile, so that removing one tile ends just its own subscription; the handler
        // holds a reference to the tile and must not outlive it.
        _zoomListeners[&tile] =
            tile.subscribe(CameraItemUIEvent::ZOOM, [this, &tile] { onCameraZoom(tile); });
        _cameras.push_back(&tile);
        // The count leaves out the zoomed tile, so the strip also comes back when a second camera
        // joins a single zoomed one.
        if (_cameras.size() == 1) showStrip(true);
        // With the zoom locked, a tile is to fill the content area whenever there is one, so the
        // newcomer is zoomed at once. zoomTile then hides the strip again if this was its only
        // tile.
        if (_zoomLocked && !_zoomedCamera)
            zoomTile(tile);
        else
            refreshLayout();
    } catch (const std::exception& e) {
        _channel.catchError("addCamera", e);
    }
}

void CamerasModule::removeCamera(const StreamUser& stream) {
    try {
        bool unzoomed = false;
        if (_zoomedCamera && _zoomedCamera->stream() == &stream) {
            // Unzooming puts the tile back into _cameras, where the loop below finds it like any
            // other.
            unzoomTile();
            unzoomed = true;
        }
        for (;;) {
            auto it = std::find_if(_cameras.begin(), _cameras.end(),
                                   [&](const CameraItemUI* t) { return t->stream() == &stream; });
            if (it == _cameras.end()) break;
            CameraItemUI* tile = *it;
            _cameras.erase(it);
            _zoomListeners.erase(tile);
            // The tile is out of the list, the listeners and the display tree before the layout
            // runs, so the remaining tiles close the gap without it. It is unloaded last, while
            // owned still keeps it alive.
            auto owned = taken<CameraItemUI>(tile->parent()->removeChild(*tile));
            if (_cameras.empty()) showStrip(false);
            refreshLayout();
            if (owned) owned->unload();
        }
        // A locked zoom passes on to the animator's tile, or to the oldest one in the strip if the
        // animator has none.
        if (unzoomed && _zoomLocked && !_cameras.empty()) zoom(_session.activity.animatorID());
    } catch (const std::exception& e) {
        _channel.catchError("removeCamera", e);
    }
}

// --- layout ---

void CamerasModule::refreshLayout() {
    try {
        if (_cameras.empty()) setContentWidth(0);
        // Off the stage the row is not yet in the list, so the layout is only noted here and made
        // up for in onAddedToStage. Without tiles there is nothing to place, but the width has
        // already gone back to 0.
        if (!_onStage || _cameras.empty()) {
            _pendingRefresh = true;
            return;
        }
        if (!_scrLayout) {
            _scrLayout = std::make_unique<layouts::ScrollLayout>();
            const auto& list = _session.mediaProfile.videoResolutions();
            if (!list.empty()) _scrLayout->setFallbackSize(list.front());
        }
        const double tileWidth = _scrLayout->distribute(
            {_cameras.begin(), _cameras.end()}, base::geom::Rectangle{0, 0, 0, _rollerSize.height}, 0,
            layouts::ScrollLayout::Order::SortedByReverse);
        const double n = double(_cameras.size());
        // The cast drops a fraction: 3 tiles of 133.5 give 400, not 400.5.
        setContentWidth(std::uint32_t(n * tileWidth));
        const double area = _rollerSize.width - S.buttonWidth;
        // Tiles that all fit are pushed to the right, against the button; otherwise they start at
        // 0 and scroll. With an area of 770 and tiles of 160, floor(4.81) = 4 fit: 3 tiles start
        // at 770 - 480 = 290, while 5 tiles start at 0.
        _tiles->setX(tileWidth > 0 && n <= std::floor(area / tileWidth) ? area - n * tileWidth : 0);
        highlightAnimator();
        _pendingRefresh = false;
        updateVisibility();
    } catch (const std::exception& e) {
        _channel.catchError("refreshLayout", e);
    }
}

// Sets the mark on or off for each tile, the zoomed one included, so a former animator's highlight
// goes without being tracked. A negative animator ID clears them all.
void CamerasModule::highlightAnimator() {
    const std::int64_t animator = _session.activity.animatorID();
    auto apply = [animator](CameraItemUI* tile) {
        const StreamUser* s = tile ? tile->stream() : nullptr;
        const auto* user = s ? s->user() : nullptr;
        if (tile) tile->setHighlighted(user && animator >= 0 && std::int64_t(user->id()) == animator);
    };
    for (CameraItemUI* tile : _cameras) apply(tile);
    apply(_zoomedCamera);
}

// Both rectangles are measured in the module's coordinates, so scrolling and the container's x are
// already in them. If the list is off the module or collapsed, all strip tiles are hidden; the
// zoomed tile is not in _cameras and keeps its state.
void CamerasModule::updateVisibility() {
    const bool listed = stripShown() && !_collapsed && _scrollList->listMask();
    const platform::display::Rectangle view =
        listed ? _scrollList->listMask()->getBounds(*this) : platform::display::Rectangle{};
    for (CameraItemUI* tile : _cameras) {
        const bool shown = listed && tile->background() && tile->background()->getBounds(*this).intersects(view);
        tile->setShown(shown);
    }
}

void CamerasModule::onScroll() {
    // A press that became a drag is no tap.
    if (_scrollList->isTouching())
        for (CameraItemUI* tile : _cameras) tile->clearLastTap();
    updateVisibility();
}

void CamerasModule::onAddedToStage() {
    // The row goes into the list once, and from then on the list owns it; coming back to the stage
    // later needs no repeat.
    if (_onStage) return;
    _onStage = true;
    if (_spareSp)
        _scrollList->addListItem(std::move(_spareSp), false, base::geom::Size(0, _rollerSize.height), false);
    if (_pendingRefresh) refreshLayout();
}

// --- zoom ---

void CamerasModule::fitZoomed() {
    const base::geom::Size r = resolution();
    const double W = _size.width(), H = _size.height();
    // The smaller ratio lets the whole picture fit. A content area of 1000 by 600 and a camera of
    // 640 by 480 give min(1.5625, 1.25) = 1.25, so 800 by 600 at x 100, y 0. The lower bound keeps
    // the size above zero while the module has none.
    const double scale = std::max(0.01, std::min(W / r.width(), H / r.height()));
    const double w = r.width() * scale, h = r.height() * scale;
    _zoomedCamera->setPosition(base::geom::Rectangle{(W - w) / 2, (H - h) / 2, w, h});
}

// The tile counts as the newest from now on: the oldest of three, zoomed and unzoomed, returns as
// the last in the list and not to its former place.
void CamerasModule::appendTile(CameraItemUI& tile) {
    _cameras.push_back(&tile);
    _tiles->addChild(static_cast<platform::display::DisplayObject&>(tile));
}

bool CamerasModule::dispatch(const char* type) {
    if (!hasEventListener(type)) return true;
    CamerasModuleEvent e(type);
    // A listener may end the module during the event. On false the callers return at once and
    // touch no member.
    return fire(e) && !unloaded();
}

void CamerasModule::zoomTile(CameraItemUI& tile) {
    if (_zoomedCamera == &tile) return;
    // Only one tile is zoomed at a time, so the former one goes back to the strip before the new
    // one leaves it. Its shown state is provisional until the layout checks it against the visible
    // window.
    if (CameraItemUI* former = _zoomedCamera) {
        former->setZoomed(false);
        appendTile(*former);
        former->setShown(!_collapsed);
    }
    std::erase(_cameras, &tile);
    // Set before stripY, which reads it to choose the gap below the strip.
    _zoomedCamera = &tile;
    _rollerSize.y = stripY();
    // Index 0 puts the picture beneath the strip and the button.
    addChildAt(static_cast<platform::display::DisplayObject&>(tile), 0);
    tile.setShown(true);
    tile.setZoomed(true);
    // The only tile has just left the strip, so the list and the button go too.
    if (_cameras.empty()) showStrip(false);
    if (!dispatch(CamerasModuleEvent::ZOOM)) return;
    // Runs after the listeners, so a size or tile they changed is already taken into account.
    resizeElements();
}

// The reverse of zoomTile: the tile is back in _cameras before _zoomedCamera is cleared, and
// stripY follows because it depends on that pointer.
void CamerasModule::unzoomTile() {
    CameraItemUI* tile = _zoomedCamera;
    if (!tile) return;
    tile->setZoomed(false);
    appendTile(*tile);
    tile->setShown(!_collapsed);
    _zoomedCamera = nullptr;
    _rollerSize.y = stripY();
    if (!dispatch(CamerasModuleEvent::UNZOOM)) return;
    if (_unloading) return;
    resizeElements();
    // A count of 1 means that the strip was empty, and therefore hidden, while this tile was
    // zoomed.
    if (_cameras.size() == 1) showStrip(true);
}

void CamerasModule::zoom(std::int32_t userID) {
    CameraItemUI* candidate = nullptr;
    if (userID != -1) {
        candidate = tileOfUser(userID);
        // Asking for the tile that is already zoomed changes nothing: the candidate becomes null
        // and the fallback below needs an empty zoom. The same holds for a user without a tile
        // while another is zoomed.
        if (candidate == _zoomedCamera) candidate = nullptr;
    }
    if (!candidate && !_zoomedCamera && !_cameras.empty()) candidate = _cameras.front();
    if (candidate) zoomTile(*candidate);
}

void CamerasModule::unzoom() {
    if (_zoomedCamera) unzoomTile();
}

void CamerasModule::onCameraZoom(CameraItemUI& tile) {
    if (&tile == _zoomedCamera) {
        // The lock only keeps the zoomed tile from going back; a double tap on a strip tile still
        // swaps the two.
        if (!_zoomLocked) unzoomTile();
        return;
    }
    zoomTile(tile);
}

// --- animator and collapse ---

void CamerasModule::onAnimatorChanged(platform::events::Event& event) {
    try {
        const auto& e = static_cast<ActivityEvent&>(event);
        const auto former = std::int32_t(e.oldValue().toNumber()), next = std::int32_t(e.newValue().toNumber());
        if (CameraItemUI* tile = tileOfUser(former)) tile->setHighlighted(false);
        const bool had = former >= 0 && _session.streams.getUserStream(std::uint32_t(former));
        const bool has = next >= 0 && _session.streams.getUserStream(std::uint32_t(next));
        // A new layout is needed only if the former or the next animator has a stream. From -1 to
        // a user without one, nothing on screen changes.
        if (had || has) {
            highlightAnimator();
            refreshLayout();
        }
        // Runs in either case, since the filter lets the animator's stream through and the change
        // may admit one stream and shut out another.
        refilter();
    } catch (const std::exception& e) {
        _channel.catchError("onAnimatorChanged", e);
    }
}

void CamerasModule::stopListAnimation() {
    _slide.cancel();
    if (_scrollList) platform::tween::Tweener::get().killTweensOf(*_scrollList);
}

void CamerasModule::onCollapseClick() {
    _collapsed = !_collapsed;
    stopListAnimation();
    if (_collapsed) {
        // With _collapsed already set, this hides the strip's tiles as the slide starts, not when
        // it ends.
        updateVisibility();
        placeButton();
        platform::tween::TweenOptions options;
        options.onComplete = [this] {
            // Checked again at the end of the slide, because the list may have been expanded or
            // taken off the module by then.
            if (_collapsed && stripShown()) _spareList = taken<ScrollList>(removeChild(*_scrollList));
        };
        _slide = platform::tween::NodeTween::to(*_scrollList, S.slideSeconds,
                                                {{"x", _rollerSize.x + S.collapseShift}, {"alpha", 0}},
                                                std::move(options));
        return;
    }
    // Without strip tiles only the state, the button's place and the list's position change;
    // showStrip attaches the parts when a tile arrives.
    if (!_cameras.empty()) {
        if (_spareList) {
            addChild(std::move(_spareList));
            listBack();
        } else {
            // The list is still on the module if the collapsing slide was cut short; it is then
            // only raised to the top, and the button above it.
            setChildIndex(*_scrollList, numChildren() - 1);
        }
        if (_spareBtn) addChild(std::move(_spareBtn));
        else setChildIndex(*_collapseBtn, numChildren() - 1);
    }
    updateVisibility();
    // Starts from wherever the list stands, so a half-finished collapse turns back without a jump.
    _slide = platform::tween::NodeTween::to(*_scrollList, S.slideSeconds, {{"x", _rollerSize.x}, {"alpha", 1}});
    placeButton();
}

// --- unload ---

void CamerasModule::unload() {
    if (unloaded() || _unloading) return;
    // Set before any listener runs, so that a second unload() from within returns at once and
    // refilter adds no tiles.
    _unloading = true;
    stopListAnimation();
    // The zoomed tile goes back to _cameras so that the loop below unloads it with the others.
    // This does not use unzoomTile, which would lay out and show the strip again.
    if (_zoomedCamera) {
        CameraItemUI* tile = _zoomedCamera;
        tile->setZoomed(false);
        appendTile(*tile);
        _zoomedCamera = nullptr;
        if (hasEventListener(CamerasModuleEvent::UNZOOM)) {
            CamerasModuleEvent e(CamerasModuleEvent::UNZOOM);
            // A false result means the module must not be touched any more, so the rest is left
            // out.
            if (!fire(e)) return;
        }
    }
    // The zoom handlers refer to the tiles and so end before the tiles do.
    _zoomListeners.clear();
    while (!_cameras.empty()) {
        CameraItemUI* tile = _cameras.back();
        _cameras.pop_back();
        auto owned = taken<CameraItemUI>(tile->parent()->removeChild(*tile));
        if (owned) owned->unload();
    }
    _filtered.clear();
    // Ends the session, list and button subscriptions before the list and the button go, so none
    // of their events reaches a half-cleared module.
    _lifetime.release();
    if (_scrollList) {
        _scrollList->unload();
        // The returned owner is not kept, so the list is destroyed here; if it was off the module,
        // the reset below does it.
        if (stripShown()) removeChild(*_scrollList);
    }
    _spareList.reset();
    _scrollList = nullptr;
    _sp = nullptr;
    // The container belongs to the row, and the row to the list once added, so these pointers are
    // cleared together with it.
    _tiles = nullptr;
    _spareSp.reset();
    if (_collapseBtn) {
        _collapseBtn->unload();
        if (buttonShown()) removeChild(*_collapseBtn);
    }
    _spareBtn.reset();
    _collapseBtn = nullptr;
    UIModule::unload();
}

}  // namespace ui::views::Sync::cameras
