#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/KeptNode.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Subscription.h"
#include "platform/events/Weak.h"
#include "ui/views/activities/SortedActivities.h"

namespace core::activities {
class Activities;
class Activity;
}  // namespace core::activities

namespace ui::views::activities {

class ActivityIndicator;
class ActivityItemUI;
class DateModule;
class ScrollListTitleRenderer;

// The sizes, colours and timings of ViewActivitiesList.
struct ViewActivitiesListStyle {
    double tabletHeaderHeight = 44;
    double tabletTitleSize = 20, phoneTitleSize = 16;
    double refreshWidth = 50, refreshIcon = 22, refreshInset = 2;
    double dateModuleHeight = 85;
    double tabletLoadingSize = 14, phoneLoadingSize = 12;
    double indicatorRoom = 35, indicatorLeft = 38, indicatorUp = 6, indicatorCorner = 8;
    double tapSlop = 5;
    std::uint32_t debugListDelay = 30, debugCurrentDelay = 15;
};

// The left pane of the activities screen: a header with the title and the refresh button, the date
// module that chooses the period, and the kinetic list of the model's available activities of the
// period in three groups (standard, permanent, personal), each under a title row with its count.
// The list is built once, at the first frame when the model already holds activities or at the
// first answer, and then follows the model's events row by row: a refresh that changed nothing
// moves nothing. A tap on a row makes its activity current.
class ViewActivitiesList : public base::ui::mobile::ViewMobile {
public:
    static constexpr const char* STANDARD_TITLE = "standardTitle";
    static constexpr const char* PERMANENT_TITLE = "permanentTitle";
    static constexpr const char* PERSONAL_TITLE = "personalTitle";

    using Style = ViewActivitiesListStyle;
    static constexpr Style kStyle{};

    ViewActivitiesList(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewActivitiesList() override;

    // The mode last chosen in any pane of the run; week at start.
    [[nodiscard]] static std::uint32_t lastMode();
    static void setLastMode(std::uint32_t mode);

    [[nodiscard]] core::activities::Activities* model() const { return _model.get(); }
    [[nodiscard]] DateModule* dateModule() const { return _dateModule; }
    [[nodiscard]] base::ui::mobile::lists::ScrollList* list() const { return _list; }
    [[nodiscard]] bool built() const { return _built; }
    [[nodiscard]] const SortedActivities& sorted() const { return _sorted; }
    [[nodiscard]] ActivityItemUI* selectedRow() const { return _selectedRow; }
    [[nodiscard]] ActivityItemUI* rowOf(std::string_view id) const;
    [[nodiscard]] ScrollListTitleRenderer* titleRow(std::string_view id) const;
    // Each of these while it is on the pane, else none.
    [[nodiscard]] base::ui::mobile::ButtonMobile* refreshButton() const;
    [[nodiscard]] ActivityIndicator* indicator() const;
    [[nodiscard]] platform::display::TextField* loadingText() const;
    [[nodiscard]] bool dateChangePending() const { return _pendingDateChange; }

    void unload() override;

private:
    void build();
    void layout();
    void onModelEvent(std::string_view type, core::activities::Activity* activity);
    void firstBuild();
    // Inserts the row of a listed activity at its place.
    void insertRow(const SortedActivities::Entry& entry, std::size_t sortedIndex);
    [[nodiscard]] std::unique_ptr<ActivityItemUI> makeRow(const std::string& id, const core::activities::Activity* activity);
    void removeRow(std::string_view id);
    void addTitleRow(const char* id);
    void reorder();
    void setTitleText(int group);
    // Keeps the sorted list in step with the model when an event went by unseen.
    void checkSorted();
    void selectCurrentRow();
    void onRowPress(ActivityItemUI& row);
    void onRowClick(ActivityItemUI& row);
    void onItemSelected(ActivityItemUI& row, bool fromRow);
    void onDateChange();
    void showIndicator();
    void hideIndicator();
    [[nodiscard]] double scrollOffset() const;
    [[nodiscard]] static std::string dateText(const core::activities::Activity& activity);

    platform::events::Weak<core::activities::Activities> _model;
    SortedActivities _sorted;
    std::unordered_set<std::string> _rows;
    std::optional<double> _rowHeight;
    bool _built = false;
    bool _pendingReorder = false;
    bool _pendingDateChange = false;
    ActivityItemUI* _selectedRow = nullptr;
    std::optional<double> _pressOffset;
    std::unordered_map<std::string, std::unique_ptr<platform::events::Lifetime>> _rowEvents;
    base::ui::UISprite* _header = nullptr;
    platform::display::TextField* _title = nullptr;
    base::ui::KeptNode<base::ui::mobile::ButtonMobile> _refreshBtn;
    base::ui::UISprite* _separator = nullptr;
    DateModule* _dateModule = nullptr;
    base::ui::UISprite* _scrollBackground = nullptr;
    base::ui::KeptNode<platform::display::TextField> _loading;
    base::ui::mobile::lists::ScrollList* _list = nullptr;
    std::unique_ptr<base::ui::mobile::lists::ScrollList> _spareList;  // until the first build
    base::ui::KeptNode<ActivityIndicator> _indicator;
    platform::events::Subscription _firstFrame;
    platform::events::Lifetime _modelEvents;
    base::log::ConsoleChannelORU _log{"ViewActivitiesList"};
};

}  // namespace ui::views::activities
