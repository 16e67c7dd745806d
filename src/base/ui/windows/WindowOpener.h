#pragma once

#include <memory>

#include "base/ui/ClassOf.h"
#include "base/ui/windows/WindowOpenerOptions.h"
#include "base/ui/windows/WindowOpenerSettings.h"
#include "platform/events/Trackable.h"

namespace base::ui::windows {

class Window;
class Windows;

// How a window manager opens and closes its windows. This one animates nothing: an opened window
// shows at once, a closed one is removed through the manager at once.
class WindowOpener : public platform::events::Trackable {
public:
    WindowOpener(Windows& windows, std::shared_ptr<WindowOpenerSettings> settings);
    virtual ~WindowOpener() = default;
    WindowOpener(const WindowOpener&) = delete;
    WindowOpener& operator=(const WindowOpener&) = delete;

    // None once unloaded.
    [[nodiscard]] Windows* windows() const { return _windows; }
    [[nodiscard]] const std::shared_ptr<WindowOpenerSettings>& settings() const { return _settings; }
    [[nodiscard]] bool opening() const { return _opening; }
    [[nodiscard]] bool closing() const { return _closing; }

    virtual void open(Window& window, const WindowOpenerOptions& options = WindowOpenerOptions());
    virtual void close(Window& window, bool forceUnload = false, const WindowOpenerOptions& options = WindowOpenerOptions());
    // Ends every running animation at once.
    virtual void endAll() {}
    // Forgets the manager.
    virtual void unload();

protected:
    bool _opening = false;
    bool _closing = false;

private:
    Windows* _windows;
    std::shared_ptr<WindowOpenerSettings> _settings;
};

// An opener class as a value, made with (manager, settings).
using WindowOpenerClass = ClassOf<WindowOpener, Windows&, std::shared_ptr<WindowOpenerSettings>>;

}  // namespace base::ui::windows
