#include "ui/views/ViewHome.h"

#include "IShell.h"
#include "platform/runtime/Runtime.h"
#include "ui/views/ViewBackground.h"

namespace ui::views {

namespace {
bool& firstDisplay() {
    static bool first = true;
    return first;
}
}  // namespace

ViewHome::ViewHome(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    if (auto* shell = IShell::current())
        if (auto* bg = shell->bg()) bg->changeTo(ViewBackground::HOME, false);
    if (!firstDisplay()) return;
    firstDisplay() = false;
    platform::runtime::Runtime::get().post(*this, [this] {
        platform::events::Event e(FIRST_DISPLAY);
        dispatchEvent(e);
    });
}

void ViewHome::newRun() { firstDisplay() = true; }

}  // namespace ui::views
