/*
 * Keeps the list of windows of one screen and takes each from creation or reuse through display to
 * removal. open() lists and attaches a window, then lets the opener animate it; closeInstance()
 * announces the closing and reaches remove() directly or through the opener. remove() detaches the
 * window and, unless it is persistent, moves it from the list to _closed, where it stays owned
 * until forget() or unload(). Listeners run in the middle of these steps and may change the list,
 * so windows are held by weak references and indexes are looked up again.
 */
#include "base/ui/windows/Windows.h"

#include <algorithm>
#include <stdexcept>

#include "base/data/Token.h"
#include "base/events/Events.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/WindowsEvent.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Runtime.h"

namespace base::ui::windows {

namespace {
// An empty class or a missing id matches anything, so with neither given the first listed window
// is found.
bool matches(const Window& window, const WindowClass& windowClass, const std::optional<std::string>& id) {
    return (!windowClass || windowClass.isInstance(&window)) && (!id || *id == window.id());
}

bool locks(const Window& window) { return window.settings() && window.settings()->lockView; }
}  // namespace

// Marks a window as being closed for the length of a scope, so that reusableIndex() passes over
// it. Scopes nest: closeInstance() and remove() may each add the same window, and each destructor
// erases one entry, so the mark lasts until the outer scope ends. The pointer is only compared, so
// it may outlive the window.
class Windows::Leaving {
public:
    Leaving(Windows& windows, const Window& window) : _windows(windows), _window(&window) {
        _windows._leaving.push_back(_window);
    }
    ~Leaving() {
        auto& all = _windows._leaving;
        if (auto it = std::find(all.begin(), all.end(), _window); it != all.end()) all.erase(it);
    }
    Leaving(const Leaving&) = delete;
    Leaving& operator=(const Leaving&) = delete;

private:
    Windows& _windows;
    const Window* _window;
};

Windows::Windows(views::ViewExtended& view, WindowOpenerClass opener, std::shared_ptr<WindowOpenerSettings> openerSettings)
    : _view(&view) {
    if (opener) _opener = opener.make(*this, std::move(openerSettings));
}

Windows::~Windows() = default;

std::vector<Window*> Windows::instances() const {
    std::vector<Window*> out;
    out.reserve(_instances.size());
    for (const auto& entry : _instances) out.push_back(entry.get());
    return out;
}

int Windows::getIndex(const WindowClass& window, const std::optional<std::string>& id) const {
    for (std::size_t i = 0; i < _instances.size(); ++i)
        if (matches(*_instances[i], window, id)) return int(i);
    return -1;
}

Window* Windows::get(const WindowClass& window, const std::optional<std::string>& id) const {
    const int i = getIndex(window, id);
    return i < 0 ? nullptr : _instances[std::size_t(i)].get();
}

Window* Windows::getOpened(const WindowClass& window) const {
    for (const auto& entry : _instances)
        if (entry->opened() && (!window || window.isInstance(entry.get()))) return entry.get();
    return nullptr;
}

// Lets a listener open the same class during a closing and get another window instead of the one
// about to be removed.
int Windows::reusableIndex(const WindowClass& window, const std::optional<std::string>& id) const {
    for (std::size_t i = 0; i < _instances.size(); ++i) {
        const Window& w = *_instances[i];
        if (matches(w, window, id) && std::find(_leaving.begin(), _leaving.end(), &w) == _leaving.end()) return int(i);
    }
    return -1;
}

int Windows::indexOf(const Window& window) const {
    for (std::size_t i = 0; i < _instances.size(); ++i)
        if (_instances[i].get() == &window) return int(i);
    return -1;
}

Window& Windows::open(const WindowClass& window, std::shared_ptr<WindowSettings> settings, std::optional<std::string> id,
                      const WindowOpenerOptions& options) {
    if (!_view) throw std::logic_error("Windows::open: the manager is unloaded");
    // Finishes a running close first, so its window has left the list, or is free for reuse if
    // persistent, before the search below.
    if (_opener) _opener->endAll();
    if (!settings) settings = std::make_shared<WindowSettings>();
    // Without an id, any listed window of the class that is not leaving is reused: opening a class
    // twice in a row initialises the first window again and makes no second one.
    int index = reusableIndex(window, id);
    if (index < 0) {
        // A class is needed only to make a window; a listed one can be reopened by id alone.
        if (!window) throw std::invalid_argument("Windows::open: no window class");
        if (!id) id = data::Token::getDefaultRandom(10);
        // Made before anything changes: a window whose constructor throws is never listed.
        std::unique_ptr<Window> made = window.make(*_view, *id, settings, *this);
        _instances.emplace_back(std::move(made));
        index = int(_instances.size()) - 1;
    } else {
        _instances[std::size_t(index)]->init(settings);
    }
    Window& shown = _instances[std::size_t(index)].attachTo(*_view);
    if (settings->lockView) _view->lock(true, &shown, settings->lockMaskClass, settings->lockSettings);
    // The opener only starts here, so with an animated one the opened events below fire while the
    // picture has yet to appear.
    if (_opener && options.allowAnimation) _opener->open(shown, options);
    // Set before the events, since closeInstance() ignores a window that is not opened and a
    // listener may want to close it.
    shown.setOpened(true);
    WindowEvent opened(WindowEvent::OPENED);
    (void)shown.fire(opened);
    WindowsEvent managerOpened(WindowsEvent::OPENED, &shown);
    (void)fire(managerOpened);
    return shown;
}

void Windows::close(const WindowClass& window, const std::optional<std::string>& id, bool forceUnload,
                    const WindowOpenerOptions& options) {
    for (std::size_t i = 0; i < _instances.size();) {
        Window& w = *_instances[i];
        // A given id decides alone, the class is then ignored, and the loop stops after that
        // window.
        const bool match = id ? w.id() == *id : (!window || window.isInstance(&w));
        if (!match) {
            ++i;
            continue;
        }
        const std::size_t before = _instances.size();
        closeInstance(w, forceUnload, options);
        if (id) return;
        // If the list shrank, the next window has moved into slot i. With three windows and an
        // animated opener, closing the first leaves it listed, so i becomes 1; closing the second
        // ends the first's animation and removes it, so i stays 1 and now points at the third.
        if (_instances.size() >= before) ++i;
    }
}

void Windows::closeInstance(Window& window, bool forceUnload, const WindowOpenerOptions& options) {
    if (!window.opened()) return;
    // Taken before listeners run, so it may be stale by the time remove() gets it; remove() checks
    // it.
    const int index = indexOf(window);
    platform::events::Weak<Window> alive(window);
    const Leaving leaving(*this, window);
    WindowEvent closing(WindowEvent::CLOSING, window.returnValue());
    (void)window.fire(closing);
    // A listener may have destroyed the window or unloaded the manager.
    if (!alive || !_view) return;
    if (_opener && options.allowAnimation) {
        _opener->close(window, forceUnload, options);
    } else {
        // An opening or closing still under way leaves no shield or picture on the screen.
        if (_opener) _opener->endAll();
        remove(window, forceUnload, index);
    }
    // Cleared even while an animation still runs, which makes a repeated close of this window do
    // nothing.
    if (alive) window.setOpened(false);
}

// Works on a weak copy of the list, last listed first, because each close may erase entries or
// destroy other windows.
void Windows::closeAll(bool forceUnload, const WindowOpenerOptions& options) {
    std::vector<platform::events::Weak<Window>> windows;
    for (const auto& entry : _instances) windows.emplace_back(entry.get());
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (Window* w = it->get(); w && !w->unloaded()) w->close(forceUnload, {}, options);
}

// The index is only a hint: unless it points at this very window it is searched for again, and a
// window no longer listed still goes through the remaining steps.
void Windows::remove(Window& window, bool forceUnload, int index) {
    if (index < 0 || std::size_t(index) >= _instances.size() || _instances[std::size_t(index)].get() != &window)
        index = indexOf(window);
    if (index >= 0) _instances[std::size_t(index)].detach();
    if (_view) unlockAfter(window);
    platform::events::Weak<Window> alive(window);
    const Leaving leaving(*this, window);
    WindowsEvent closed(WindowsEvent::CLOSED, &window);
    // When fire() returns false the window is already off the screen but stays in the list, and
    // doClose() is not called.
    if (!fire(closed) || !alive) return;
    index = indexOf(window);  // a listener may have changed the list
    if (index >= 0 && (forceUnload || !window.persistent())) {
        // Ownership moves to _closed before the entry is erased, so the window is still alive for
        // doClose().
        if (auto owned = _instances[std::size_t(index)].release()) _closed.push_back(std::move(owned));
        _instances.erase(_instances.begin() + index);
    }
    window.doClose(forceUnload);
}

// Lifts the lock only when a locking window leaves and no other locking window is on the screen:
// with two of them open, closing one keeps the lock. Callers make sure _view is set.
void Windows::unlockAfter(const Window& window) {
    if (!locks(window) || !_view->locked()) return;
    for (std::size_t i = 0; i < _view->numChildren(); ++i) {
        const auto* other = dynamic_cast<const Window*>(&_view->getChildAt(i));
        if (other && other != &window && locks(*other)) return;
    }
    _view->lock(false);
}

void Windows::forget(Window& window) {
    for (auto it = _closed.begin(); it != _closed.end(); ++it) {
        if (it->get() != &window) continue;
        std::unique_ptr<Window> gone = std::move(*it);
        _closed.erase(it);
        // Destruction is deferred, so the window outlives this call. A window not in _closed is
        // left alone.
        platform::runtime::Runtime::get().deleteLater(std::move(gone));
        return;
    }
}

void Windows::unload() {
    if (!_view) return;
    if (_opener) {
        // Comes first, while _view is still set, so that a closing under way can finish through
        // remove().
        _opener->unload();
        platform::runtime::Runtime::get().deleteLater(std::move(_opener));
    }
    while (!_instances.empty()) {
        // Each entry leaves the list before its window unloads, so code run by that unload cannot
        // find it here.
        KeptNode<Window> entry = std::move(_instances.back());
        _instances.pop_back();
        entry.detach();
        unlockAfter(*entry);
        std::unique_ptr<Window> window = entry.release();
        window->unload();
        platform::runtime::Runtime::get().deleteLater(std::move(window));
    }
    // Their "Window.Closed" would come after the screen is gone: they only unload.
    std::vector<std::unique_ptr<Window>> closed;
    // Swapped out because a window's unload may lead to forget(), which would otherwise erase from
    // the list being walked.
    closed.swap(_closed);
    for (auto& window : closed) {
        window->unload();
        platform::runtime::Runtime::get().deleteLater(std::move(window));
    }
    // From here open() throws and a second unload() returns at once.
    _view = nullptr;
    events::Events::removeAllListeners(this);
}

}  // namespace base::ui::windows
