/*
 * Adds a window manager and a lock veil to a screen, each made when first needed. Locking chooses
 * or replaces the veil, raises the child that must stay reachable and puts the veil under it;
 * unlocking takes the veil out but keeps it for the next lock. Unloading undoes these in order
 * before the base class takes down the rest.
 */
#include "base/ui/views/ViewExtended.h"

#include <stdexcept>

#include "base/ui/windows/Windows.h"
#include "platform/runtime/Runtime.h"

namespace base::ui::views {

ViewExtended::ViewExtended(Views& manager, const std::string& id, ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    _resized = subscribe(ViewEvent::RESIZED, [this](ViewEvent& e) { _viewResizeHandler(e); });
}

ViewExtended::~ViewExtended() = default;

windows::Windows& ViewExtended::windows() const {
    if (!_windows) throw std::logic_error(std::string(kNoWindows));
    return *_windows;
}

void ViewExtended::initWindows(windows::WindowOpenerClass opener,
                               std::shared_ptr<windows::WindowOpenerSettings> openerSettings) {
    if (!_windows) _windows = std::make_unique<windows::Windows>(*this, std::move(opener), std::move(openerSettings));
}

void ViewExtended::lock(bool flag, platform::display::DisplayObject* under, ViewLockClass lockMaskClass,
                        std::shared_ptr<ViewLockSettings> settings) {
    if (flag == _locked) return;
    if (!flag) {
        if (_lockMask) _lockMask->hide(_lockMask, *this);
        _locked = false;
        ViewEvent unlocked(ViewEvent::UNLOCKED);
        (void)fire(unlocked);
        return;
    }
    if (!lockMaskClass) lockMaskClass = defaultLockMaskClass;
    // Since show() is thus always given settings, a kept veil does not carry over the look of an
    // earlier lock.
    if (!settings) settings = std::make_shared<ViewLockSettings>();
    // A veil of another class is replaced. Releasing it empties the keeper, so the next line makes
    // the new one.
    if (_lockMask && !lockMaskClass.isInstance(_lockMask.get())) {
        _lockMask->unload();
        platform::runtime::Runtime::get().deleteLater(_lockMask.release());
    }
    if (!_lockMask) _lockMask = KeptNode<ViewLock>(lockMaskClass.make(size(), settings));
    // With three children and this one at index 0, 0 + 1 differs from 3 and it moves to index 2. A
    // child already on top is left alone.
    if (under && under->parent() == this && getChildIndex(*under) + 1 != numChildren())
        setChildIndex(*under, numChildren() - 1);
    _lockMask->show(_lockMask, *this, under, settings);
    // The flag changes before the event, so listeners read the new state from locked().
    _locked = true;
    ViewEvent locked(ViewEvent::LOCKED);
    (void)fire(locked);
}

void ViewExtended::_viewResizeHandler(ViewEvent&) {
    // A veil that is off the display is resized too, because locking again does not set its size.
    if (_lockMask) _lockMask->setSize(size());
}

void ViewExtended::unload() {
    if (unloaded()) return;
    _resized.reset();
    // Unlocked ("View.Unlocked") before the windows unload, and both before the screen's children.
    if (_locked) lock(false);
    if (_windows) {
        _windows->unload();
        platform::runtime::Runtime::get().deleteLater(std::move(_windows));
    }
    if (_lockMask) _lockMask->unload();
    View::unload();
}

}  // namespace base::ui::views
