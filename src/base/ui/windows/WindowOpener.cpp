/*
 * Opens with no work of its own and closes by handing the window straight to the manager's
 * remove(); after unload() the manager pointer is null and close() does nothing.
 */
#include "base/ui/windows/WindowOpener.h"

#include "base/ui/windows/Windows.h"

namespace base::ui::windows {

WindowOpener::WindowOpener(Windows& windows, std::shared_ptr<WindowOpenerSettings> settings)
    : _windows(&windows), _settings(std::move(settings)) {}

void WindowOpener::open(Window&, const WindowOpenerOptions&) {}

void WindowOpener::close(Window& window, bool forceUnload, const WindowOpenerOptions&) {
    if (_windows) _windows->remove(window, forceUnload);
}

void WindowOpener::unload() { _windows = nullptr; }

}  // namespace base::ui::windows
