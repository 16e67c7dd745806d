#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "base/ui/mobile/lists/ListDataItem.h"
#include "platform/events/Subscription.h"

namespace ui::views::activities {

// The sizes, colours and timings of RollerList.
struct RollerListStyle {
    double tabletFont = 18, phoneFont = 13;
};

// The roller lists of the date module and of the date picker: a list window, as tall as the
// screen that the application's screen area shows, in that screen's window manager, with the
// roller art, the rows' font (18 points on tablets, 13 on phones) and a drop shadow. `closed`
// hears the chosen index, or none for a close without a choice; the subscription returned
// keeps it.
class RollerList {
public:
    using Style = RollerListStyle;
    static constexpr Style kStyle{};

    [[nodiscard]] static platform::events::Subscription open(base::ui::mobile::lists::ListDataItemsPtr items,
                                                             int selectedIndex, double width,
                                                             std::function<void(std::optional<std::size_t>)> closed);
    // Closes the open one, if any, without a choice.
    static void close();
};

}  // namespace ui::views::activities
