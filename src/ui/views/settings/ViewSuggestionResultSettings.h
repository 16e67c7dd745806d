/*
 * Owns a set of form variables, moved in at construction, lent out read-only and emptied on
 * unload.
 */
#pragma once

#include <utility>

#include "AppUsageData.h"
#include "base/ui/views/ViewSettings.h"

namespace ui::views::settings {

// The form variables that the feedback result view posts.
class ViewSuggestionResultSettings : public base::ui::views::ViewSettings {
public:
    explicit ViewSuggestionResultSettings(AppUsageData::Variables data) : _data(std::move(data)) {}

    // The reference shows the live member: after unload() it reads as empty, so copy what must
    // last longer.
    [[nodiscard]] const AppUsageData::Variables& data() const { return _data; }

    void unload() override {
        _data.clear();
        ViewSettings::unload();
    }

private:
    AppUsageData::Variables _data;
};

}  // namespace ui::views::settings
