#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"

namespace base::ui::views {
class View;
}
namespace ui::lists {
class ListBox;
}

namespace ui::views::Sync {

// The camera and microphone choice of the device pop-overs: a label and a drop-down list beside
// it. Without a chosen device the first entry is the automatic one (no device); then one entry per
// reported name, carrying its index. The chosen name's entry is selected, else the first.
struct DeviceList {
    platform::display::TextField* label = nullptr;
    ui::lists::ListBox* list = nullptr;
};

DeviceList makeDeviceList(base::ui::views::View& view, const std::string& labelText, const std::string& autoText,
                          const std::vector<std::string>& names, const std::optional<std::string>& chosen,
                          double width);
// After the filling: "change" calls `changed`; while the list is open the pop-over holding the
// view stops closing on a press outside it.
void listenToDeviceList(base::ui::views::View& view, ui::lists::ListBox& list, platform::events::Lifetime& lifetime,
                        std::function<void()> changed);
// The list at `y`, its label centred vertically on it.
void placeDeviceList(platform::display::TextField* label, ui::lists::ListBox& list, double y);
// The name of the selected entry; none for the automatic entry.
[[nodiscard]] std::optional<std::string> chosenDevice(const ui::lists::ListBox& list,
                                                      const std::vector<std::string>& names);

}  // namespace ui::views::Sync
