#pragma once

#include <cstdint>
#include <optional>

#include "base/ui/views/ViewSettings.h"

namespace ui::views::activities {

// What the date picker edits: its mode (DateModule::DAY or MONTH) and the date, changed in place;
// the unload drops the date.
class ViewDatePickerSettings : public base::ui::views::ViewSettings {
public:
    explicit ViewDatePickerSettings(std::uint32_t mode = 0, std::optional<double> date = std::nullopt)
        : mode(mode), date(date) {}
    void unload() override { date.reset(); }

    std::uint32_t mode;
    std::optional<double> date;
};

}  // namespace ui::views::activities
