/*
 * Ties a drop-down's window to the input of the stage. The press subscription is made once, in the
 * constructor or when the window reaches a stage, and lasts across closings until unload(). The
 * key and CLOSED subscriptions belong to one opening: init() makes them and _closedHandler() drops
 * them. The input handlers therefore ask opened() and unloaded() before they act.
 */
#include "base/ui/mobile/lists/ListWindow.h"

#include "base/ui/mobile/lists/ListBox.h"
#include "base/ui/mobile/lists/ListWindowSettings.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/windows/WindowEvent.h"
#include "platform/display/Stage.h"
#include "platform/input/Keyboard.h"

namespace base::ui::mobile::lists {

using platform::display::DisplayObject;
using platform::events::Capture;
using platform::input::KeyboardEvent;
using platform::input::MouseEvent;

ListWindow::ListWindow(views::ViewExtended& parentView, const std::string& id,
                       std::shared_ptr<windows::WindowSettings> settings, windows::Windows& manager)
    : Window(parentView, id, settings, manager) {
    init(std::move(settings));
    _persistent = true;
    followStagePresses();
}

ListWindow::~ListWindow() = default;

platform::display::Stage* ListWindow::screenStage() const {
    // While the window itself is not on the display, the parent view's stage serves; the result is
    // null when neither has one.
    if (platform::display::Stage* own = stage()) return own;
    return parentView() ? parentView()->stage() : nullptr;
}

void ListWindow::followStagePresses() {
    // Runs again from the ADDED_TO_STAGE handler when no stage was known at first; the early
    // return keeps a second press subscription from being made.
    if (_stagePress) return;
    if (platform::display::Stage* s = screenStage()) {
        _arrival.reset();
        _stagePress = s->subscribe(MouseEvent::MOUSE_DOWN, [this](MouseEvent& e) { _stagePressHandler(e); });
    } else if (!_arrival) {
        _arrival = subscribe(DisplayObject::ADDED_TO_STAGE, [this] { followStagePresses(); });
    }
}

void ListWindow::init(std::shared_ptr<windows::WindowSettings> settings) {
    Window::init(std::move(settings));
    const auto* own = settingsAs<ListWindowSettings>();
    _hostList = own ? own->hostList() : nullptr;
    // No header shows; its height still counts in the window's layout.
    if (headerBg()) headerBg()->setVisible(false);
    if (titleField()) titleField()->setVisible(false);
    _closed = subscribe(windows::WindowEvent::CLOSED, [this] { _closedHandler(); });
    // Dropped before the stage is looked up, so that no subscription of an earlier record stays
    // when there is none.
    _keys.reset();
    _capturedKeys.reset();
    if (platform::display::Stage* s = screenStage()) {
        // At the stage itself (no focus) and on the way down to a focused node.
        _keys = s->subscribe(KeyboardEvent::KEY_DOWN, [this](KeyboardEvent& e) { _keyHandler(e); }, Capture::No,
                             kKeyPriority);
        _capturedKeys = s->subscribe(KeyboardEvent::KEY_DOWN, [this](KeyboardEvent& e) { _keyHandler(e); },
                                     Capture::Yes, kKeyPriority);
    }
}

void ListWindow::_stagePressHandler(MouseEvent& event) {
    // Presses still arrive here after the window has closed, as _closedHandler() leaves their
    // subscription alone.
    if (!opened() || unloaded()) return;
    const DisplayObject& space = top();
    // Bounds and press are both compared in the coordinates of the top of the tree.
    if (getBounds(space).contains(event.stageX(), event.stageY())) return;
    close();
}

void ListWindow::_keyHandler(KeyboardEvent& event) {
    using platform::input::Keyboard::BACK;
    using platform::input::Keyboard::ESCAPE;
    if (event.keyCode() != BACK && event.keyCode() != ESCAPE) return;
    if (!opened() || unloaded()) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    close();
}

void ListWindow::_closedHandler() {
    _closed.reset();
    _keys.reset();
    _capturedKeys.reset();
}

void ListWindow::unload() {
    _stagePress.reset();
    _arrival.reset();
    _closed.reset();
    _keys.reset();
    _capturedKeys.reset();
    Window::unload();
}

}  // namespace base::ui::mobile::lists
