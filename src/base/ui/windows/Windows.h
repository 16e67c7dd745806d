#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ui/KeptNode.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/WindowOpener.h"
#include "base/ui/windows/WindowOpenerOptions.h"
#include "platform/events/EventDispatcher.h"

namespace base::ui::views {
class ViewExtended;
}

namespace base::ui::windows {

// The windows of one screen: it makes a window from its class and a settings record, finds it
// again by class and id (a class matches its subclasses; the first match in creation order wins),
// puts it on top of the screen, locks the screen under a window that asks for it, hands the
// opening and the closing to its opener unless told not to, takes the window off the screen and
// keeps persistent windows for their next opening.
//
// The lock follows the windows that ask for it: the screen is unlocked when the last window that
// locks it leaves, not the first. A window on its way out (from its "Window.Closing" to the end of
// its removal) is never taken back: a window of its class opened meanwhile is a new one. A window that leaves the list is destroyed on a later turn of
// the loop, after its "Window.Closed" and unload.
class Windows : public platform::events::EventDispatcher {
public:
    // Without an opener class the windows open and close at once.
    explicit Windows(views::ViewExtended& view, WindowOpenerClass opener = {},
                     std::shared_ptr<WindowOpenerSettings> openerSettings = nullptr);
    ~Windows() override;

    // The listed windows, shown or kept, in creation order.
    [[nodiscard]] std::vector<Window*> instances() const;
    [[nodiscard]] std::size_t length() const { return _instances.size(); }
    // None once unloaded.
    [[nodiscard]] views::ViewExtended* view() const { return _view; }
    [[nodiscard]] WindowOpener* opener() const { return _opener.get(); }

    // Opens (or configures again and brings to the top) the window of the class and id; see the
    // class comment. Throws what the window's constructor or init() throws (a running animation
    // ended first), the manager left as it was.
    Window& open(const WindowClass& window, std::shared_ptr<WindowSettings> settings,
                 std::optional<std::string> id = std::nullopt, const WindowOpenerOptions& options = WindowOpenerOptions());
    // With an id, the first window of that id whatever its class; without, every window of the class.
    void close(const WindowClass& window, const std::optional<std::string>& id = std::nullopt, bool forceUnload = false,
               const WindowOpenerOptions& options = WindowOpenerOptions());
    // Only for an opened window: "Window.Closing", then the opener's closing or the removal.
    void closeInstance(Window& window, bool forceUnload = false, const WindowOpenerOptions& options = WindowOpenerOptions());
    // Every window, last first, through its own close().
    void closeAll(bool forceUnload = false, const WindowOpenerOptions& options = WindowOpenerOptions());
    // The last step of every close: off the screen, the lock, "Windows.Closed", out of the list
    // when forced or not persistent, then the window's doClose().
    void remove(Window& window, bool forceUnload = false, int index = -1);

    [[nodiscard]] Window* get(const WindowClass& window = {}, const std::optional<std::string>& id = std::nullopt) const;
    [[nodiscard]] int getIndex(const WindowClass& window = {}, const std::optional<std::string>& id = std::nullopt) const;
    [[nodiscard]] bool isOpened(const WindowClass& window = {}) const { return getOpened(window) != nullptr; }
    [[nodiscard]] Window* getOpened(const WindowClass& window = {}) const;

    // Ends the opener's animations, then unloads every window (last first) and forgets the screen.
    void unload();

private:
    friend class Window;
    // A window that left the list unloaded: it is destroyed later.
    void forget(Window& window);
    // Unlocks the screen when the window locked it and no window left on the screen does.
    void unlockAfter(const Window& window);
    [[nodiscard]] int indexOf(const Window& window) const;
    // The listed window that open() takes back: the first match that is not on its way out.
    [[nodiscard]] int reusableIndex(const WindowClass& window, const std::optional<std::string>& id) const;
    // Marks a window as leaving while it lives: from its "Window.Closing" to the end of its removal.
    class Leaving;

    views::ViewExtended* _view;
    std::unique_ptr<WindowOpener> _opener;
    std::vector<KeptNode<Window>> _instances;
    // Windows out of the list that wait for their "Window.Closed".
    std::vector<std::unique_ptr<Window>> _closed;
    // Windows between their "Window.Closing" and the end of their removal, once per call under way.
    std::vector<const Window*> _leaving;
};

}  // namespace base::ui::windows
