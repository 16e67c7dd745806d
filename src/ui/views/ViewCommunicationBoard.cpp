#include "ui/views/ViewCommunication.h"

namespace ui::views {

// Mounts the annotation overlay (in Layer::Board), which follows the document viewer's layout.
void ViewCommunication::mountBoard() {}

}  // namespace ui::views
