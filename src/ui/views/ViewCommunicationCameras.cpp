#include "ui/views/ViewCommunication.h"

namespace ui::views {

// Mounts the camera strip (in Layer::Cameras), with the module area and its strip at the bottom of it.
void ViewCommunication::mountCameras() {}

}  // namespace ui::views
