#include "ui/views/ViewCommunication.h"

namespace ui::views {

// Mounts the document viewer (in Layer::Documents), given the documents model, the touch surface, the
// controller's application address, the module area and the invocation's server address; activated
// unless the activity is in video-meeting mode.
void ViewCommunication::mountDocuments() {}

}  // namespace ui::views
