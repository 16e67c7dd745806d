#include "ui/views/ViewCommunication.h"

namespace ui::views {

// Mounts the application-sharing viewer (in Layer::AppSharing), given the module area, the application-
// sharing model and the touch surface.
void ViewCommunication::mountAppSharing() {}

}  // namespace ui::views
