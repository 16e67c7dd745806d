/*
 * Places a window next to a target object, above or below it, with an arrow pointing at the
 * target, and closes it on a press elsewhere if so configured. position() picks the side, swaps
 * the arrow and moves the window; _redraw() sizes the body and then calls position(), which may
 * itself need a redraw, so the _placing flag breaks that loop. Stage presses are listened to while
 * the window can be on the stage. A closing started from the pop-over itself also releases a
 * toggle button used as target.
 */
#include "base/ui/mobile/WindowMobilePop.h"

#include <algorithm>
#include <cmath>

#include "base/ui/Button.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/WindowEvent.h"
#include "platform/display/Stage.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"

namespace base::ui::mobile {

using platform::display::DisplayObject;

WindowMobilePop::WindowMobilePop(views::ViewExtended& parentView, const std::string& id,
                                 std::shared_ptr<windows::WindowSettings> settings, windows::Windows& manager)
    : WindowMobile(parentView, id, settings, manager) {
    if (const auto* s = dynamic_cast<const WindowMobilePopSettings*>(settings.get())) _target = s->target;
    _lifetime += subscribe(windows::WindowEvent::CLOSED, [this] { closedHandler(); });
    _lifetime += subscribe(DisplayObject::ADDED_TO_STAGE, [this] { listenToPresses(); });
    _lifetime += subscribe(DisplayObject::REMOVED_FROM_STAGE, [this] { _pressesOnStage.reset(); });
    // The base constructor could run just WindowMobile::init(); this call adds the pop-over's own
    // part.
    init(std::move(settings));
}

WindowMobilePop::~WindowMobilePop() = default;

void WindowMobilePop::setTarget(DisplayObject* target) {
    // With a null target position() returns early, and the window stays where it is.
    _target = target;
    position();
}

void WindowMobilePop::init(std::shared_ptr<windows::WindowSettings> settings) {
    WindowMobile::init(std::move(settings));
    const WindowMobilePopSettings* s = myPopSettings();
    setCloseOnClickOut(s && s->closeOnClickOut);
}

void WindowMobilePop::setCloseOnClickOut(bool value) {
    _closeOnClickOut = value;
    if (value)
        listenToPresses();
    else
        _pressesOnStage.reset();
}

void WindowMobilePop::listenToPresses() {
    if (!_closeOnClickOut || unloaded()) return;
    platform::display::Stage* s = stage();
    // Before the window is on the stage itself, the parent screen's stage serves. If neither has
    // one, ADDED_TO_STAGE brings another try. A subscription already held is kept, so a press
    // isn't handled twice.
    if (!s && parentView()) s = parentView()->stage();
    if (!s || _pressesOnStage) return;
    _pressesOnStage =
        s->subscribe(platform::input::MouseEvent::MOUSE_DOWN, [this](platform::events::Event& e) { stagePress(e); });
}

void WindowMobilePop::stagePress(platform::events::Event& event) {
    auto* press = dynamic_cast<platform::input::MouseEvent*>(&event);
    // Presses are ignored until the window is open.
    if (!press || !_closeOnClickOut || !opened()) return;
    const platform::display::Point p = press->stagePoint();
    const platform::display::Point corner = localToGlobal({0, 0});
    // The right and bottom edges are outside: a window at x 100 and 200 wide contains 299 but not
    // 300.
    const bool inside =
        p.x >= corner.x && p.x < corner.x + size().width() && p.y >= corner.y && p.y < corner.y + size().height();
    if (inside) return;
    // A press on the target doesn't close the window here; the response is left to the target.
    if (DisplayObject* t = _target.get(); t && t->stage()) {
        if (t->getBounds(*t->stage()).contains(p.x, p.y)) return;
    }
    close();
}

double WindowMobilePop::headerHeight() const { return headerBg() ? headerBg()->height() : 0; }

void WindowMobilePop::_redraw() {
    WindowMobile::_redraw();
    if (!settings() || !bodyBg() || !contents()) return;
    const geom::Padding& bp = settings()->bodyPadding;
    const double W = size().width(), H = size().height();
    // The whole height includes the arrow: with H 300, a header of 44 and an arrow of 12, the body
    // gets 243.
    const double body = std::max(0.0, H - headerHeight() - _arrowHeight - 1);
    bodyBg()->setSize(W, body);
    contents()->setSize(std::max(0.0, W - bp.horizontal()), std::max(0.0, body - bp.vertical()));
    placeParts();
    // Laid out again, the pop-over takes its place again (not while it is placing itself).
    if (!_placing) position();
}

void WindowMobilePop::placeParts() {
    if (!settings()) return;
    const geom::Padding& hp = settings()->headerPadding;
    const geom::Padding& bp = settings()->bodyPadding;
    const double header = headerHeight();
    // Header and arrow overlap by one pixel so that no gap shows. With an arrow of 12 below the
    // target, the header starts at 11; above the target, in a window 300 high, the body ends at
    // 287 and the arrow starts at 286.
    const double headerY = _above ? 0 : _arrowHeight - 1;
    if (headerBg()) headerBg()->setY(headerY);
    if (titleField()) titleField()->setY(hp.top + headerY);
    if (headerIcon()) headerIcon()->setY(headerY + std::round((header - headerIcon()->height()) / 2));
    if (_closeButton) _closeButton->setY(headerY + (header - _closeButton->height()) / 2);
    const double bodyY = headerY + header;
    if (bodyBg()) bodyBg()->setY(bodyY);
    if (contents()) contents()->setY(bodyY + bp.top);
    if (_arrow) _arrow->setY(_above ? size().height() - _arrowHeight - 2 : 0);
}

void WindowMobilePop::useArrow(const GraphicClass& skin) {
    // Keeping an arrow of the same class makes repeated position() calls cheap.
    if (_arrow && skin.isInstance(_arrow)) return;
    if (_arrow) {
        _arrow->unload();
        platform::runtime::Runtime::get().deleteLater(removeChild(*_arrow));
        _arrow = nullptr;
    }
    if (!skin) return;
    auto made = skin.make();
    made->setMouseEnabled(false);
    _arrowWidth = made->width();
    _arrowHeight = made->height();
    _arrow = &addChild(std::move(made));
}

void WindowMobilePop::position() {
    DisplayObject* target = _target.get();
    views::ViewExtended* screen = parentView();
    if (!target || !screen || !settings()) return;
    const platform::display::Rectangle t = target->getBounds(*screen);
    const double w = size().width(), h = size().height();
    const double screenW = screen->width(), screenH = screen->height();
    // On a screen 480 high, a window of 200 for a target at y 400 goes above, at 200. For a target
    // at y 100 and 40 high it goes below, at 141.
    bool above = t.y + h >= screenH && t.y >= h;
    double y = above ? t.y - h : t.y + t.height + 1;
    if (!above && y + h > screenH) {
        // Fits on neither side: where more of it shows, held inside the screen.
        const double shownBelow = screenH - y;
        const double shownAbove = t.y;
        if (shownAbove > shownBelow) {
            above = true;
            y = t.y - h;
        }
        // A window of 300 for a target at y 250, 40 high, on a screen of 480 has 189 below and 250
        // above: it goes above, and y, at -50, is raised to 0.
        y = std::max(0.0, std::min(y, screenH - h));
    }
    const WindowMobilePopSettings* s = myPopSettings();
    const double heightBefore = _arrowHeight;
    _above = above;
    useArrow(above ? (s ? s->arrowSkinDown : GraphicClass()) : (s ? s->arrowSkinUp : GraphicClass()));
    // The window's whole height stays the same here, so the y worked out above still holds.
    if (_arrowHeight != heightBefore) {
        // The body follows the real arrow's height.
        _placing = true;
        _redraw();
        _placing = false;
    }
    placeParts();
    // Centred on the target, then held inside the screen: for a target at 280, 30 wide, a window
    // of 200 on a screen of 320 would start at 195 and is moved to 120.
    double x = t.x + t.width / 2 - w / 2;
    if (x < 0)
        x = 0;
    else if (x + w > screenW)
        x = screenW - w;
    move(x, y);
    if (_arrow) {
        // Converted after move(), since the result depends on the window's new place. In the case
        // above the target is at 160 inside the window, so an arrow 20 wide goes to 165 and still
        // points at the target's centre.
        const platform::display::Point left = globalToLocal(screen->localToGlobal({t.x, t.y}));
        _arrow->setX(left.x + t.width / 2 - _arrowWidth / 2);
        // Adding a child again brings it to the front, which keeps the arrow over the pixel it
        // shares with the box.
        if (numChildren() > 0 && getChildIndex(*_arrow) != numChildren() - 1) addChild(*_arrow);
    }
}

void WindowMobilePop::setContentSize(const geom::Size& content) {
    if (!settings()) return;
    const geom::Padding& hp = settings()->headerPadding;
    const geom::Padding& bp = settings()->bodyPadding;
    // The reverse of the sum in _redraw(): content 200, body padding 20, title 18, header padding
    // 12 and an arrow of 12 give 265. With a header background 32 high, _redraw() gets a body of
    // 220 and content of 200 back.
    const double title = titleField() ? titleField()->textHeight() : 0;
    setSize(content.width() + bp.horizontal(),
            content.height() + bp.vertical() + title + 2 + hp.vertical() + _arrowHeight + 1);
}

void WindowMobilePop::showCloseButton(bool viewGoBack, std::optional<std::string> newLabel) {
    WindowMobile::showCloseButton(viewGoBack, std::move(newLabel));
    // The base class centres a new button as if the header were at y 0, but an arrow on top pushes
    // the header down. Placing it here also covers a _redraw() that returned before placeParts().
    if (_closeButton) _closeButton->setY(headerBg()->y() + (headerHeight() - _closeButton->height()) / 2);
}

void WindowMobilePop::_closeButtonHandler(ButtonEvent& event) {
    // This way of closing goes through the manager, so it is marked here; going back a screen
    // isn't a closing.
    if (!_closeAsBack) _closedFromPop = true;
    WindowMobile::_closeButtonHandler(event);
}

void WindowMobilePop::close(bool forceUnload, platform::Value returnValue,
                            const windows::WindowOpenerOptions& options) {
    _closedFromPop = true;
    WindowMobile::close(forceUnload, std::move(returnValue), options);
}

void WindowMobilePop::closedHandler() {
    // A closing not marked as the pop-over's own leaves the target's selected state alone.
    if (!_closedFromPop) return;
    _closedFromPop = false;
    if (auto* button = dynamic_cast<Button*>(_target.get()); button && button->toggle()) button->setSelected(false);
}

void WindowMobilePop::unload() {
    if (unloaded()) return;
    _pressesOnStage.reset();
    // Turned off before the base class unloads, so that a stage event during it can't subscribe to
    // presses again.
    _closeOnClickOut = false;
    WindowMobile::unload();
}

}  // namespace base::ui::mobile
