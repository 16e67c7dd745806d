#include "ui/views/ViewCommunication.h"

namespace ui::views {

// Mounts the participants and the chat (in sideColumn(), 300 wide, right of the content).
void ViewCommunication::mountSideColumn() {}

}  // namespace ui::views
