/*
 * Drives the reconnection window as a small state machine. The constructor enters IDLE, whose
 * timer tick asks the connection to reconnect; the connection's events then move the view to
 * TRYING, FAILED or SUCCESS. Each change goes through setStatus(), which sets the timer, the text,
 * the graphic and the attempt line together and then centres the top row. SUCCESS is final, and
 * its own timer tick closes the window.
 */
#include "ui/views/Sync/ViewReconnection.h"

#include <algorithm>

#include "base/net/RTMPConnectionEvent.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/windows/Window.h"
#include "base/utils/StringHelper.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/info/ExitInfo.h"
#include "core/sync/net/KelNetConnection.h"
#include "IShell.h"
#include "platform/display/TextField.h"
#include "platform/runtime/TimerEvent.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/AppContext.h"
#include "ui/views/FormArtwork.h"
#include "ui/views/HomeArtwork.h"
#include "ui/views/activities/ActivityIndicator.h"

namespace ui::views::Sync {

using base::net::RTMPConnectionEvent;
using platform::display::TextField;

namespace {

constexpr base::ui::mobile::LabelStyle kStatusStyle{.size = 18, .color = 0xFFFFFF};
constexpr base::ui::mobile::LabelStyle kTryStyle{.size = 14, .color = 0xA5B2BE,
                                                 .align = platform::display::TextAlign::Center};

}  // namespace

ViewReconnection::ViewReconnection(base::ui::views::Views& manager, const std::string& id,
                                   base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)), _timer(std::make_unique<platform::runtime::Timer>(kIdleDelayMs)) {
    _statusText = &addChild(base::ui::mobile::makeLabel(kStatusStyle));
    _statusText->setY(6);
    _statusText->setText(text("status.reconnecting"));
    // The attempt line starts outside the display list, owned by _tryTextOff. _tryText points to
    // it wherever it is, so its text can be set before it is shown.
    _tryTextOff = base::ui::mobile::makeLabel(kTryStyle);
    _tryText = _tryTextOff.get();
    _tryText->setY(_statusText->y() + _statusText->height() + 2);
    _quitBtn = &addChild(std::make_unique<buttons::ButtonLabel>(text("quitBtn"),
                                                                 base::geom::Size(width(), kButtonHeight), true));
    // Measured from the attempt line's place even while that line is hidden, so the button and the
    // window's height stay put when it comes and goes.
    _quitBtn->setY(_tryText->y() + 40);
    _lifetime += _quitBtn->subscribe(base::ui::ButtonEvent::CLICK, [this] {
        // The window is about to close by itself after a success, so a late click must not leave
        // the session just recovered.
        if (_status == SUCCESS) return;
        if (const AppContext* app = AppContext::find(context()))
            app->shell().quit(core::sync::info::ExitInfo(core::sync::info::ExitInfo::MANUAL));
    });
    if (base::ui::windows::Window* win = parentWindow())
        win->setContentSize(base::geom::Size(_quitBtn->width(), _quitBtn->y() + _quitBtn->height()));

    _lifetime += _timer->subscribe(platform::runtime::TimerEvent::TIMER, [this] { onTick(); });
    // Without a connection there is nothing to follow: the view stays in IDLE, and its tick does
    // nothing.
    if (core::sync::net::KelNetConnection* nc = connection()) {
        _lifetime += nc->subscribe(RTMPConnectionEvent::CONNECTION_CONNECTED, [this] {
            _log.debug("Connection: ", RTMPConnectionEvent::CONNECTION_CONNECTED);
            // A success is final: what the connection says afterwards changes nothing here.
            if (_status != SUCCESS) setStatus(SUCCESS);
        });
        _lifetime += nc->subscribe(RTMPConnectionEvent::CONNECTION_FAILED, [this] {
            _log.debug("Connection: ", RTMPConnectionEvent::CONNECTION_FAILED);
            if (_status != SUCCESS) setStatus(FAILED);
        });
        _lifetime += nc->subscribe(RTMPConnectionEvent::CONNECTION_TRY, [this] { onTry(); });
    }
    // Last, because it starts the timer and lays out the children made above.
    setStatus(IDLE);
}

ViewReconnection::~ViewReconnection() = default;

std::string ViewReconnection::text(const std::string& key) const {
    if (key == "quitBtn") return context().texts().getText("views.viewQuit.quitBtn");
    return context().texts().getText("views.viewCommunication.reconnectionWin." + key);
}

// Looked up at each use instead of being kept, and null when the application context or the
// session controller is missing.
core::sync::net::KelNetConnection* ViewReconnection::connection() const {
    const AppContext* app = AppContext::find(context());
    core::sync::KelSync* sync = app ? app->kel().syncController() : nullptr;
    return sync ? sync->ncKEL() : nullptr;
}

// The line counts as shown only when this view is its parent and _tryTextOff no longer owns it.
bool ViewReconnection::tryTextShown() const { return _tryText && !_tryTextOff && _tryText->parent() == this; }

// Also brings the view back from FAILED when the connection starts another attempt. The counts are
// written before setStatus(), so that the centring there measures the new line. For attempt 2 of
// 5, "%count%" becomes 2 and "%total%" becomes 5; both are 0 without a connection.
void ViewReconnection::onTry() {
    _log.debug("Connection: ", RTMPConnectionEvent::CONNECTION_TRY);
    if (_status == SUCCESS) return;
    core::sync::net::KelNetConnection* nc = connection();
    std::string line = text("try");
    base::utils::StringHelper::replaceFirst(line, "%count%", std::to_string(nc ? nc->reconnectionTry() : 0));
    base::utils::StringHelper::replaceFirst(line, "%total%", std::to_string(nc ? nc->reconnectionTries() : 0));
    _tryText->setText(line);
    setStatus(TRYING);
}

void ViewReconnection::setStatus(std::uint32_t status) {
    // Stops whatever delay the previous status was waiting for. If the connection begins an
    // attempt by itself during the idle second, the pending tick is dropped and no second
    // reconnection is asked for.
    _timer->stop();
    _status = status;
    _log.debug("Status: " + std::to_string(status));
    switch (status) {
        case IDLE:
            _timer->setDelay(kIdleDelayMs);
            _timer->reset();
            _timer->start();
            showGraphic(Graphic::Spinner);
            break;
        case TRYING:
            _statusText->setText(text("status.reconnecting"));
            showGraphic(Graphic::Spinner);
            break;
        case FAILED:
            _statusText->setText(text("status.failed"));
            _quitBtn->setEnabled(true);
            showGraphic(Graphic::Warning);
            break;
        case SUCCESS:
            _statusText->setText(text("status.success"));
            _quitBtn->setEnabled(false);
            _timer->setDelay(kSuccessDelayMs);
            _timer->reset();
            _timer->start();
            showGraphic(Graphic::Success);
            break;
    }
    // The attempt line stays visible after a failure, so the last count can still be read; IDLE
    // and SUCCESS hide it.
    const bool withTry = status == TRYING || status == FAILED;
    if (withTry && _tryTextOff) {
        addChild(std::move(_tryTextOff));
    } else if (!withTry && !_tryTextOff) {
        // Ownership returns from the display list to _tryTextOff. The cast holds because the child
        // removed is the very TextField made in the constructor.
        _tryTextOff.reset(static_cast<TextField*>(removeChild(*_tryText).release()));
    }
    // Comes after the text and graphic changes, since the row is centred from their new widths.
    layoutTop();
}

void ViewReconnection::onTick() {
    // Makes each delay fire once. It must come before the branches: reconnect() may change the
    // status, and closing the window may unload this view, which destroys the timer.
    _timer->stop();
    _log.debug("timer ended: " + std::to_string(_status));
    if (_status == IDLE) {
        if (core::sync::net::KelNetConnection* nc = connection()) nc->reconnect();
    } else if (_status == SUCCESS) {
        if (base::ui::windows::Window* win = parentWindow()) win->close();
    }
}

// Leaves exactly one of _spinner and _icon set, which layoutTop() relies on. Asking for the
// spinner again restarts its animation, while asking for the same icon again keeps the one shown.
void ViewReconnection::showGraphic(Graphic graphic) {
    if (graphic == Graphic::Spinner) {
        if (_icon) {
            removeChild(*_icon);
            _icon = nullptr;
        }
        if (!_spinner) _spinner = &addChild(std::make_unique<activities::ActivityIndicator>());
        _spinner->stop();
        _spinner->play();
        _spinner->setY(8);
    } else {
        if (_spinner) {
            _spinner->stop();
            // Unloaded while still a child, because the owner returned by removeChild() is dropped
            // and the spinner is destroyed with it.
            _spinner->unload();
            removeChild(*_spinner);
            _spinner = nullptr;
        }
        if (_icon && _graphic != graphic) {
            removeChild(*_icon);
            _icon = nullptr;
        }
        if (!_icon) {
            std::unique_ptr<platform::display::DisplayObject> icon;
            if (graphic == Graphic::Warning)
                icon = std::make_unique<IconWarning>();
            else
                icon = std::make_unique<IconSuccess>();
            const double w = icon->width(), h = icon->height();
            // Fits the icon into a square of 46 and keeps its proportions: one of 92 by 46 is
            // scaled by min(0.5, 1) = 0.5 to 46 by 23. An empty icon is left unscaled, which
            // avoids dividing by zero.
            if (w > 0 && h > 0) icon->setScale(std::min(kIconSide / w, kIconSide / h));
            icon->setY(2);
            _icon = &addChild(std::move(icon));
        }
    }
    _graphic = graphic;
}

// Centres the graphic, the gap and the status text as one row. In a view 380 wide with an icon and
// a text of 142, the row is 46 + 12 + 142 = 200, so it starts at 90 and the text at 148. An icon
// narrower than 46 is centred in its square, so the text does not shift.
void ViewReconnection::layoutTop() {
    const double graphicWidth = _spinner ? activities::ActivityIndicator::kSize : kIconSide;
    const double rowWidth = graphicWidth + kGap + _statusText->width();
    const double left = (width() - rowWidth) / 2;
    if (_spinner) _spinner->setX(left);
    if (_icon) _icon->setX(left + (kIconSide - _icon->width()) / 2);
    _statusText->setX(left + graphicWidth + kGap);
    if (tryTextShown()) _tryText->setX((width() - _tryText->width()) / 2);
}

void ViewReconnection::unload() {
    if (unloaded()) return;
    _timer->stop();
    // The connection is not owned here, so its events must stop reaching this view before the
    // parts they use are destroyed. The timer's subscription ends here too, ahead of the timer
    // itself.
    _lifetime.release();
    if (_spinner) {
        _spinner->unload();
        _spinner = nullptr;
    }
    _tryTextOff.reset();
    _timer.reset();
    View::unload();
}

}  // namespace ui::views::Sync
