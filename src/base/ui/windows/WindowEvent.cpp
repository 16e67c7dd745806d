/*
 * Lets listeners reach the firing window; the result is null when the target is not a Window.
 */
#include "base/ui/windows/WindowEvent.h"

#include "base/ui/windows/Window.h"

namespace base::ui::windows {

Window* WindowEvent::window() const { return dynamic_cast<Window*>(target()); }

}  // namespace base::ui::windows
