#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/ButtonToggleGroup.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/views/Views.h"
#include "platform/display/TextField.h"
#include "platform/events/Weak.h"
#include "ui/buttons/ButtonTab.h"

namespace core::activities {
class Activities;
class Activity;
}  // namespace core::activities

namespace ui::views::activities::activity {

// The sizes and colours of ViewActivity (pixels as they stand, not scaled).
struct ViewActivityStyle {
    double tabletHeaderHeight = 44, phoneHeaderHeight = 48;
    double tabletTitleSize = 20, phoneTitleSize = 16;
    double tabletTabHeight = 52, phoneTabHeight = 60;
    double narrowTab = 165;
    double tabletTabSize = 14, tabletWideTabSize = 18;
    double phoneTabSize = 11, phoneWideTabSize = 12;  // when the pane is built
    double phoneTabSizeLater = 12, phoneWideTabSizeLater = 16;  // after each re-layout
    double tabletEmptySize = 16, phoneEmptySize = 12;
    double emptyWidth = 270;
    double iconGap = 32, iconRise = 6;
    double margin = 16;
    double titleGap = 10;
    double watermarkAlpha = 0.08;
};

// The right-hand pane of the activities screen: the current activity's title over three tabs
// (Details, Recordings, Participants) whose views it shows one at a time, or an empty state while
// no activity is current. It follows the choice of the current activity only; each tab follows
// the model's refreshes itself.
class ViewActivity : public base::ui::mobile::ViewMobile {
public:
    using Style = ViewActivityStyle;
    static constexpr Style kStyle{};
    static constexpr const char* VIEW_DETAILS = "Details";
    static constexpr const char* VIEW_RECORDS = "Records";
    static constexpr const char* VIEW_PARTICIPANTS = "Participants";

    // A ViewActivitySettings record may name the model to follow (the facade's otherwise).
    ViewActivity(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewActivity() override;

    [[nodiscard]] static ViewActivity* inst();
    [[nodiscard]] const std::optional<std::string>& activeView() const { return _activeView; }
    // Shows the named tab; nothing when it is the one shown.
    void activateView(const std::string& view);

    [[nodiscard]] core::activities::Activity* activity() const { return _activity.get(); }
    [[nodiscard]] core::activities::Activities* model() const { return _model.get(); }
    [[nodiscard]] platform::display::TextField* title() const { return _title; }
    [[nodiscard]] platform::display::TextField* emptyText() const { return _emptyText; }
    [[nodiscard]] bool emptyShown() const { return _emptyText && _emptyText->visible(); }
    [[nodiscard]] ui::buttons::ButtonTab* tab(std::size_t i) const { return _tabs.at(i); }
    [[nodiscard]] base::ui::views::Views* contents() const { return _contents; }

    void unload() override;

private:
    void onCurrentSet(core::activities::Activity* activity);
    void showTitle();
    void enterEmpty();
    void leaveEmpty();
    void layout(bool relayout);
    void placeEmpty();
    [[nodiscard]] double headerHeight() const;
    [[nodiscard]] double titleWidth() const;

    bool _tablet = true;
    platform::events::Weak<core::activities::Activities> _model;
    platform::events::Weak<core::activities::Activity> _activity;
    std::optional<std::string> _activeView;
    bool _titlePlaced = false;
    base::ui::UISprite* _header = nullptr;
    platform::display::TextField* _title = nullptr;
    platform::display::TextFormat _titleFormat;
    platform::display::TextFormat _tabFormat;
    platform::display::TextField* _emptyText = nullptr;
    base::ui::UISprite* _icon = nullptr;
    base::ui::UISprite* _watermark = nullptr;
    std::array<ui::buttons::ButtonTab*, 3> _tabs{};
    base::ui::ButtonToggleGroup _group;
    base::ui::views::Views* _contents = nullptr;
    base::log::ConsoleChannelORU _log{"ViewActivity"};
};

}  // namespace ui::views::activities::activity
