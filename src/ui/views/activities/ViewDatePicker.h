#pragma once

#include <optional>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "base/ui/mobile/lists/ListDataItem.h"
#include "base/ui/views/View.h"
#include "platform/events/Subscription.h"

namespace ui::views::activities {

class ViewDatePickerSettings;

// The sizes, colours and timings of ViewDatePicker.
struct ViewDatePickerStyle {
    double dayWidth = 70, monthWidth = 135, yearWidth = 86, buttonHeight = 45;
    double gap = 18;
    double tabletFont = 18, phoneFont = 14;
    double listWidth = 350;
    int yearsAround = 10;
};

// The content of the date picker pop-up: a day button (day mode only), a month and a year button,
// each opening its roller list, and the validate button, which closes the pop-up with the edited
// date. A choice never changes the time of day; a day past the new month's end is cut to it.
class ViewDatePicker : public base::ui::views::View {
public:
    using Style = ViewDatePickerStyle;
    static constexpr Style kStyle{};

    ViewDatePicker(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewDatePicker() override;

    void init(base::ui::views::ViewSettingsPtr settings) override;
    [[nodiscard]] ViewDatePickerSettings* mySettings() const;
    // The edited date, or none.
    [[nodiscard]] std::optional<double> date() const;

    [[nodiscard]] base::ui::mobile::ButtonMobile* dayButton() const { return _dayBtn; }
    [[nodiscard]] base::ui::mobile::ButtonMobile* monthButton() const { return _monthBtn; }
    [[nodiscard]] base::ui::mobile::ButtonMobile* yearButton() const { return _yearBtn; }
    [[nodiscard]] base::ui::mobile::ButtonMobile* validateButton() const { return _validateBtn; }
    [[nodiscard]] const base::ui::mobile::lists::ListDataItemsPtr& days() const { return _days; }
    [[nodiscard]] const base::ui::mobile::lists::ListDataItemsPtr& months() const { return _months; }
    [[nodiscard]] const base::ui::mobile::lists::ListDataItemsPtr& years() const { return _years; }

    void unload() override;

private:
    enum class Part { Day, Month, Year };
    [[nodiscard]] base::ui::mobile::ButtonMobile* makeButton(const std::string& label, double width, bool emphasized);
    void makeDays();
    void makeYears();
    void layout();
    void openList(Part part);
    void choose(Part part, std::size_t index);
    void setDate(double date);
    void allowCloseOnClickOut(bool on);

    base::ui::mobile::ButtonMobile* _dayBtn = nullptr;
    base::ui::mobile::ButtonMobile* _monthBtn = nullptr;
    base::ui::mobile::ButtonMobile* _yearBtn = nullptr;
    base::ui::mobile::ButtonMobile* _validateBtn = nullptr;
    base::ui::mobile::lists::ListDataItemsPtr _days, _months, _years;
    std::optional<Part> _openPart;
    platform::events::Subscription _listClosed;
    base::log::ConsoleChannelORU _log{"ViewDatePicker"};
};

}  // namespace ui::views::activities
