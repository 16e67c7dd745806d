/*
 * Lays out and runs the header of a mobile window: button on the left, icon on the right, title in
 * what remains. init() brings both parts into line with the settings record and can be run again
 * on a live window. Whatever changes the button goes on to _redraw(), which places the icon first,
 * because the title's room is measured up to it. The button has two modes held in one flag, and
 * its handler either steps back a screen or asks the manager to close.
 */
#include "base/ui/mobile/WindowMobile.h"

#include <algorithm>
#include <cmath>

#include "base/ui/views/Views.h"
#include "base/ui/windows/Windows.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/runtime/Runtime.h"

namespace base::ui::mobile {

WindowMobile::WindowMobile(views::ViewExtended& parentView, const std::string& id,
                           std::shared_ptr<windows::WindowSettings> settings, windows::Windows& manager)
    : Window(parentView, id, settings, manager) {
    // During construction this reaches WindowMobile::init() even for a derived window, so a
    // subclass with its own init() has to call it from its own constructor.
    init(std::move(settings));
}

WindowMobile::~WindowMobile() = default;

void WindowMobile::init(std::shared_ptr<windows::WindowSettings> settings) {
    Window::init(std::move(settings));
    const WindowMobileSettings* s = mySettings();
    if (s && s->closable) {
        showCloseButton(false);
    } else if (_closeButton) {
        dropCloseButton();
        _closeButtonShown = false;
    }
    if (s && s->headerIcon) {
        // An icon already of the wanted class is kept and just placed again; another class
        // replaces it.
        if (!_headerIcon || !s->headerIcon.isInstance(_headerIcon)) {
            dropHeaderIcon();
            _headerIcon = &addChild(s->headerIcon.make());
            _headerIcon->setCacheAsBitmap(true);
        }
        _positionHeaderIcon();
    } else {
        dropHeaderIcon();
    }
    platform::display::DropShadowFilter shadow;
    shadow.distance = 1;
    shadow.angle = 45;
    shadow.color = 0x000000;
    shadow.alpha = 0.9;
    shadow.blurX = shadow.blurY = 1;
    shadow.strength = 1;
    shadow.quality = 1;
    if (titleField()) titleField()->setFilters({shadow});
}

void WindowMobile::showCloseButton(bool viewGoBack, std::optional<std::string> newLabel) {
    const WindowMobileSettings* s = mySettings();
    // A label passed in wins even when it is empty; without one the record's label is used, and
    // without a mobile record the label is empty.
    const std::string label = newLabel ? *newLabel : s ? s->closeLabel : std::string();
    if (!_closeButton) {
        const CloseButtonClass made = s ? s->closeButton : CloseButtonClass::of<ButtonMobileBack>();
        _closeButton = &addChild(made.make(false, label));
        // The place is worked out when the button is made: with a header 44 high and a button 30
        // high, y is 7.
        const double header = headerBg() ? headerBg()->height() : 0;
        _closeButton->move(settings() ? settings()->headerPadding.left : 0, (header - _closeButton->height()) / 2);
        _closeButtonClick = _closeButton->subscribe(ButtonEvent::CLICK, [this](ButtonEvent& e) { _closeButtonHandler(e); });
    } else {
        _closeButton->setLabel(label);
    }
    _closeButtonShown = true;
    _closeAsBack = viewGoBack;
    _redraw();
}

void WindowMobile::hideCloseButton() {
    dropCloseButton();
    _closeButtonShown = false;
    _redraw();
}

void WindowMobile::dropCloseButton() {
    if (!_closeButton) return;
    // The member is cleared before unload(), so code run by the unloading finds no button.
    ButtonMobileBack* button = _closeButton;
    _closeButton = nullptr;
    _closeButtonClick.reset();
    button->unload();
    // It may be hiding itself from its own click.
    platform::runtime::Runtime::get().deleteLater(removeChild(*button));
}

void WindowMobile::dropHeaderIcon() {
    if (!_headerIcon) return;
    UISprite* icon = _headerIcon;
    _headerIcon = nullptr;
    icon->setMask(nullptr);
    icon->unload();
    platform::runtime::Runtime::get().deleteLater(removeChild(*icon));
}

void WindowMobile::_redraw() {
    Window::_redraw();
    _positionHeaderIcon();
    platform::display::TextField* title = titleField();
    if (!title || !settings()) return;
    const geom::Padding& hp = settings()->headerPadding;
    const double W = size().width();
    const double left = (_closeButton ? _closeButton->x() + _closeButton->width() : 0) + hp.left;
    // With W 320, paddings of 10, a button from 10 to 70 and an icon at 280, left is 80 and room
    // is 190. A title 200 wide is set at 80 with width 190; one 150 wide gets the field from 10 to
    // 310.
    const double room = (_headerIcon ? _headerIcon->x() : W) - left - hp.right;
    if (title->textWidth() > room) {
        title->setX(left);
        title->setWidth(std::max(0.0, room));
    } else {
        title->setX(hp.left);
        title->setWidth(std::max(0.0, W - hp.horizontal()));
    }
}

void WindowMobile::_positionHeaderIcon() {
    if (!_headerIcon || !headerBg() || !settings()) return;
    const geom::Padding& hp = settings()->headerPadding;
    const double header = headerBg()->height();
    // Dividing by the current scale recovers the unscaled height, so repeated calls don't shrink
    // the icon further. An icon 64 high in a header of 44 with 12 of vertical padding gets scale
    // 0.5, and the next call finds 64 again.
    const double natural = _headerIcon->scaleY() != 0 ? _headerIcon->height() / _headerIcon->scaleY() : 0;
    if (natural > 0) _headerIcon->setScale(std::max(0.0, header - hp.vertical()) / natural);
    _headerIcon->move(headerBg()->width() - hp.right - _headerIcon->width(),
                      std::round((header - _headerIcon->height()) / 2));
}

void WindowMobile::_closeButtonHandler(ButtonEvent&) {
    if (_closeAsBack) {
        // Going back works for one press. A closable window keeps its button, which closes at the
        // next press; otherwise the button goes.
        _closeAsBack = false;
        if (contents()) contents()->showPrevious();
        const WindowMobileSettings* s = mySettings();
        if (!s || !s->closable) hideCloseButton();
        return;
    }
    // Set ahead of the close request, so that the value is in place when closing starts.
    setReturnValue(platform::Value(CLOSE_BUTTON_VALUE));
    if (manager()) manager()->close({}, id(), false);
}

void WindowMobile::unload() {
    if (unloaded()) return;
    dropCloseButton();
    dropHeaderIcon();
    Window::unload();
}

}  // namespace base::ui::mobile
