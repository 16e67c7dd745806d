#pragma once

#include <string>
#include <vector>

#include "base/ui/UISprite.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "platform/display/TextField.h"
#include "ui/views/activities/activity/ActivityTab.h"
#include "ui/views/activities/activity/FrameBudget.h"
#include "ui/views/activities/activity/ListOrder.h"

namespace core::activities {
class Activities;
class Activity;
class ActivityRecord;
}  // namespace core::activities

namespace ui::views::activities::activity {

class RecordItemUI;

// The Recordings tab: the current activity's recordings by date, oldest first, built over
// several frames within a time budget and then kept in step with the recording events row by row;
// a notice when there is none. A tap on a row (a press that did not turn into a scroll of 5
// pixels) opens the recording's download window.
class ViewActivityRecords : public ActivityTab {
public:
    static constexpr double kWatermarkAlpha = 0.08;
    static constexpr double kTapSlop = 5;
    static constexpr double kTabletNoticeSize = 16, kPhoneNoticeSize = 12, kNoticeWidth = 270;
    static constexpr double kIconGap = 32, kIconRise = 6;

    ViewActivityRecords(base::ui::views::Views& manager, const std::string& id,
                        base::ui::views::ViewSettingsPtr settings);

    // The recordings by date, oldest first (the model's order among equal dates).
    [[nodiscard]] static std::vector<core::activities::ActivityRecord*> byDate(const core::activities::Activity& activity);

    [[nodiscard]] base::ui::mobile::lists::ScrollList* list() const { return _list; }
    [[nodiscard]] platform::display::TextField* notice() const { return _notice; }
    [[nodiscard]] bool noticeShown() const { return _notice && _notice->visible(); }
    [[nodiscard]] bool building() const { return static_cast<bool>(_frames); }
    [[nodiscard]] std::vector<std::string> rowIds() const;

    void unload() override;

private:
    void listen(core::activities::Activity& activity) override;
    void fullBuild() override;
    [[nodiscard]] bool awaitsDetails(const core::activities::Activity& activity) const override;
    void buildFrame();
    void sort();
    void addRow(const core::activities::ActivityRecord& record);
    void updateNotice();
    void layout();

    std::vector<core::activities::ActivityRecord*> _sorted;
    ListOrder _order;
    std::size_t _nextRecord = 0;
    double _pressPosition = -1;
    FrameBudget _budget;
    base::ui::UISprite* _watermark = nullptr;
    base::ui::mobile::lists::ScrollList* _list = nullptr;
    platform::display::TextField* _notice = nullptr;
    base::ui::UISprite* _icon = nullptr;
    platform::events::Subscription _frames;
    platform::events::Lifetime _rowEvents;
};

}  // namespace ui::views::activities::activity
