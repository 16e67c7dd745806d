#pragma once

#include <string>

#include "base/geom/Size.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "platform/events/Subscription.h"

namespace base::ui::mobile {
class ViewMobile;
}
namespace base::ui::windows {
class Window;
}
namespace core::sync {
class KelSync;
}
namespace platform::display {
class DisplayObject;
}

namespace ui::views::Sync {

// Opens a pop-over of the screen's pop-up manager showing `content`, anchored to `target` and
// closed by a press outside both; an id already open is initialised again instead.
base::ui::windows::Window& openSessionPopup(base::ui::mobile::ViewMobile& screen, const std::string& id,
                                            std::string title, platform::display::DisplayObject& target,
                                            base::geom::Size size, base::ui::views::ViewClass content);

// While held, the local user going onto the telephone closes the pop-up that shows `view`, once the
// user's event is dispatched; errors go to `log`. None outside a session.
[[nodiscard]] platform::events::Subscription closeWhenOnPhone(base::ui::views::View& view,
                                                              base::log::ConsoleChannelORU& log);

// The running session controller of the screen's application; none outside a session.
[[nodiscard]] core::sync::KelSync* sessionOf(const base::ui::views::ScreenContext& context);

}  // namespace ui::views::Sync
