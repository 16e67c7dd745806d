#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/geom/Size.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/ButtonToggleGroup.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "base/ui/mobile/lists/ListDataItem.h"
#include "platform/events/Subscription.h"
#include "platform/events/Weak.h"
#include "ui/views/activities/ActivityDates.h"

namespace base::ui::mobile {
class ViewMobile;
}
namespace base::ui::windows {
class Window;
}

namespace ui::views::activities {

// The sizes, colours and timings of DateModule.
struct DateModuleStyle {
    double tabletSelectionFont = 17, phoneSelectionFont = 12;
    double selectionHeight = 38, selectionMargin = 5;
    double tabletModeFont = 12, phoneModeFont = 10;
    double modeWidth = 74, modeTop = 10, modeHeightRatio = 2.5;
    double arrowSize = 25, arrowBottom = 10;
    double weekListWidth = 400;
    double pickerWidth = 386, pickerHeight = 230;
};

// The period chooser under the activity list's header: three mode buttons (day, week, month),
// previous and next arrows, and a selection button that shows the period's label and opens the
// week list (week mode) or the date picker pop-up (day and month modes) on the main view. It
// builds itself when it first reaches the display, and fires "change" after every computation
// of the period, also when the period stayed the same.
class DateModule : public base::ui::UISprite {
public:
    static constexpr std::uint32_t DAY = 0;
    static constexpr std::uint32_t WEEK = 1;
    static constexpr std::uint32_t MONTH = 2;
    static constexpr std::string_view CHANGE = "change";
    static constexpr std::size_t kWeekItems = 22;
    static constexpr std::size_t kCurrentWeekItem = 10;

    using Style = DateModuleStyle;
    static constexpr Style kStyle{};

    // No date: the moment of construction. No main view: the screen that the application's screen
    // area shows when the picker opens.
    DateModule(base::geom::Size size, base::ui::mobile::ViewMobile* mainView, std::optional<double> initialDate = std::nullopt,
               std::uint32_t initialMode = WEEK);
    ~DateModule() override;

    [[nodiscard]] std::uint32_t selectionMode() const { return _selectionMode; }
    [[nodiscard]] double date() const { return _date; }
    // None until the first computation.
    [[nodiscard]] std::optional<double> startDate() const { return _startDate; }
    [[nodiscard]] std::optional<double> endDate() const { return _endDate; }
    [[nodiscard]] base::geom::Size size() const override { return _size; }
    [[nodiscard]] bool built() const { return _selectionBtn != nullptr; }

    [[nodiscard]] base::ui::mobile::ButtonMobile* selectionButton() const { return _selectionBtn; }
    [[nodiscard]] base::ui::mobile::ButtonMobile* modeButton(std::uint32_t mode) const {
        return mode < _modeBtns.size() ? _modeBtns[mode] : nullptr;
    }
    [[nodiscard]] base::ui::mobile::ButtonMobile* previousButton() const { return _previousBtn; }
    [[nodiscard]] base::ui::mobile::ButtonMobile* nextButton() const { return _nextBtn; }
    [[nodiscard]] const base::ui::mobile::lists::ListDataItemsPtr& weekItems() const { return _weekItems; }
    // The open date picker pop-up, or none.
    [[nodiscard]] base::ui::windows::Window* datePicker() const { return _picker.get(); }

    // The label of the period for the language texts and locale of the moment.
    [[nodiscard]] std::string periodLabel() const;

    void unload() override;

private:
    // Whether the module shows in the tablet look: its screen's, or the host's without a screen.
    [[nodiscard]] bool tablet() const;
    void build();
    void setMode(std::uint32_t mode);
    void computePeriod();
    void step(std::int32_t direction);
    void selectionClick();
    void openWeekList();
    void openDatePicker();
    void useDate(double date);
    [[nodiscard]] ActivityDates::Mode mode() const { return ActivityDates::Mode(_selectionMode); }

    base::geom::Size _size;
    base::ui::mobile::ViewMobile* _mainView;
    std::uint32_t _selectionMode;
    double _date;
    std::optional<double> _startDate, _endDate;
    base::ui::ButtonToggleGroup _modeGroup;
    base::ui::UISprite* _background = nullptr;
    base::ui::mobile::ButtonMobile* _selectionBtn = nullptr;
    std::array<base::ui::mobile::ButtonMobile*, 3> _modeBtns{};
    base::ui::mobile::ButtonMobile* _previousBtn = nullptr;
    base::ui::mobile::ButtonMobile* _nextBtn = nullptr;
    base::ui::mobile::lists::ListDataItemsPtr _weekItems;
    platform::events::Weak<base::ui::windows::Window> _picker;
    platform::events::Subscription _pickerClosed;
    platform::events::Subscription _weekClosed;
    platform::events::Subscription _added;
    base::log::ConsoleChannelORU _log{"DateModule"};
};

}  // namespace ui::views::activities
