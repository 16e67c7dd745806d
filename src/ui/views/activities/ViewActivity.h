#pragma once

#include <string>

#include "base/ui/mobile/ViewMobile.h"
#include "platform/display/TextField.h"

namespace ui::views::activities {

// The sizes, colours and timings of ViewActivity.
struct ViewActivityStyle {
    double headerHeight = 44;
    double textSize = 14;
    double textWidth = 300;
};

// The right-hand pane of the activities screen. For now it shows its empty state: the text that
// asks for an activity of the list, centred below the header's height.
class ViewActivity : public base::ui::mobile::ViewMobile {
public:
    using Style = ViewActivityStyle;
    static constexpr Style kStyle{};

    ViewActivity(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);

    [[nodiscard]] platform::display::TextField* emptyText() const { return _empty; }
    void unload() override;

private:
    void layout();

    platform::display::TextField* _empty = nullptr;
};

}  // namespace ui::views::activities
