/*
 * Edits a date through buttons that open roller lists, and hands the result to the window that
 * closes. The date is kept in the settings object rather than in the view: date() reads it and
 * setDate() writes it back. init() fills the labels and lists from it, and can run again with
 * other settings. A tap goes through openList() to choose(), which stores the new date first and
 * then rebuilds the lists that depend on it. The validate button passes the stored date to the
 * parent window.
 */
#include "ui/views/activities/ViewDatePicker.h"

#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/windows/Window.h"
#include "platform/runtime/Runtime.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/ActivityDates.h"
#include "ui/views/activities/DateModule.h"
#include "ui/views/activities/RollerList.h"
#include "ui/views/activities/settings/ViewDatePickerSettings.h"

namespace ui::views::activities {

using base::ui::mobile::TextFormatMobile;
using base::ui::mobile::lists::ListDataItem;
using base::ui::mobile::lists::ListDataItems;

ViewDatePicker::ViewDatePicker(base::ui::views::Views& manager, const std::string& id,
                               base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    // The month list does not depend on the date, so it is built once, before init() takes a label
    // from it. The value of an item is the zero-based month, equal to its index; a name absent
    // from the translated text is replaced by its number, "1" to "12".
    _months = std::make_shared<ListDataItems>();
    const auto names = ActivityDates::split(activitiesText("date.months"));
    for (std::size_t m = 0; m < 12; ++m)
        _months->emplace_back(m < names.size() ? names[m] : std::to_string(m + 1), platform::Value(double(m)));
    // The dash stays on the button until init() finds a date to show.
    _monthBtn = makeButton("-", kStyle.monthWidth, false);
    _yearBtn = makeButton("-", kStyle.yearWidth, false);
    _validateBtn = makeButton(activitiesText("views.viewDatePicker.validateBtn"), kStyle.monthWidth, true);
    _lifetime += _monthBtn->subscribe(base::ui::ButtonEvent::CLICK, [this](platform::events::Event&) { openList(Part::Month); });
    _lifetime += _yearBtn->subscribe(base::ui::ButtonEvent::CLICK, [this](platform::events::Event&) { openList(Part::Year); });
    _lifetime += _validateBtn->subscribe(base::ui::ButtonEvent::CLICK, [this](platform::events::Event&) {
        if (base::ui::windows::Window* window = parentWindow()) {
            // Without a date the window is closed with an empty value, so the receiver has to
            // handle that case.
            const std::optional<double> edited = date();
            window->close(false, edited ? platform::Value(*edited) : platform::Value());
        }
    });
    // This comes last because init() needs the month names and the buttons created above.
    init(this->settings());
}

ViewDatePicker::~ViewDatePicker() = default;

ViewDatePickerSettings* ViewDatePicker::mySettings() const { return settingsAs<ViewDatePickerSettings>(); }

std::optional<double> ViewDatePicker::date() const {
    ViewDatePickerSettings* s = mySettings();
    return s ? s->date : std::nullopt;
}

// The display tree owns the button; the returned pointer is valid only as long as the button stays
// a child of the view.
base::ui::mobile::ButtonMobile* ViewDatePicker::makeButton(const std::string& label, double width, bool emphasized) {
    const bool tablet = context().tablet();
    const platform::display::TextFormat format =
        TextFormatMobile(TextFormatMobile::FONTS_GENERAL, tablet ? kStyle.tabletFont : kStyle.phoneFont, 0xFFFFFF, true,
                         std::nullopt, platform::display::TextAlign::Center);
    auto button = std::make_unique<ui::buttons::ButtonLabel>(label, base::geom::Size(width, kStyle.buttonHeight),
                                                             emphasized, format);
    button->setStyle("padding", base::geom::Padding(4, 2, 4, 2));
    return &addChild(std::move(button));
}

// Settings without a date leave the labels, lists and layout as they were. The guard on the month
// button keeps the body from running before the constructor has made its controls.
void ViewDatePicker::init(base::ui::views::ViewSettingsPtr settings) {
    View::init(std::move(settings));
    if (!constructed() || !_monthBtn) return;
    base::log::guard(_log, "init", [&] {
        const std::optional<double> edited = date();
        if (!edited) return;
        const ActivityDates::Fields f = ActivityDates::fields(*edited);
        _monthBtn->setLabel((*_months)[std::size_t(f.month)].label);
        makeYears();
        const bool dayMode = mySettings()->mode == DateModule::DAY;
        // The day button follows the mode: it is created on entering day mode and dropped on
        // leaving it, so repeated calls in the same mode do not add a second one. makeDays() needs
        // it and therefore runs after this step.
        if (dayMode && !_dayBtn) {
            _dayBtn = makeButton("-", kStyle.dayWidth, false);
            _lifetime += _dayBtn->subscribe(base::ui::ButtonEvent::CLICK, [this](platform::events::Event&) { openList(Part::Day); });
        } else if (!dayMode && _dayBtn) {
            base::ui::mobile::ButtonMobile* gone = _dayBtn;
            // The member is cleared before the button is torn down, so layout() and makeDays() see
            // no day button from here on.
            _dayBtn = nullptr;
            gone->unload();
            context().runtime().deleteLater(removeChild(*gone));
            _days.reset();
        }
        if (dayMode) makeDays();
        layout();
    });
}

// Rebuilds the days for the edited month, for example 29 items for February 2024. It does nothing
// without a day button, which lets choose() call it in any mode. Item i holds day i + 1, a
// relation that openList() and choose() both rely on.
void ViewDatePicker::makeDays() {
    const std::optional<double> edited = date();
    if (!edited || !_dayBtn) return;
    const ActivityDates::Fields f = ActivityDates::fields(*edited);
    const std::int32_t last = ActivityDates::daysInMonth(f.year, f.month);
    _days = std::make_shared<ListDataItems>();
    for (std::int32_t d = 1; d <= last; ++d) _days->emplace_back(std::to_string(d), platform::Value(double(d)));
    _dayBtn->setLabel(std::to_string(std::min(f.day, last)));
}

// Builds 21 years centred on the edited one: 2014 to 2034 for 2024. The edited year thus sits at
// index 10, which openList() uses as its selection. The caller must have checked that there is a
// date.
void ViewDatePicker::makeYears() {
    const ActivityDates::Fields f = ActivityDates::fields(*date());
    _years = std::make_shared<ListDataItems>();
    for (int y = f.year - kStyle.yearsAround; y <= f.year + kStyle.yearsAround; ++y)
        _years->emplace_back(std::to_string(y), platform::Value(double(y)));
    _yearBtn->setLabel(std::to_string(f.year));
}

// Lays the buttons in a row and fits the window to them. At their nominal widths day mode gives 70
// + 18 + 135 + 18 + 86 = 327 and the other modes 239; the loop adds a gap after the last button
// too, hence the subtraction.
void ViewDatePicker::layout() {
    double x = 0;
    for (base::ui::mobile::ButtonMobile* button : {_dayBtn, _monthBtn, _yearBtn}) {
        if (!button) continue;
        button->move(x, 0);
        x += button->width() + kStyle.gap;
    }
    const double rowWidth = x - kStyle.gap;
    _validateBtn->setWidth(rowWidth);
    _validateBtn->move(0, _monthBtn->y() + _monthBtn->height() + kStyle.gap);
    if (base::ui::windows::Window* window = parentWindow())
        window->setContentSize(base::geom::Size(rowWidth, _validateBtn->y() + _validateBtn->height()));
}

// Has an effect only when the parent is a WindowMobilePop; with another window, or none, the cast
// gives null and the call is ignored.
void ViewDatePicker::allowCloseOnClickOut(bool on) {
    if (auto* pop = dynamic_cast<base::ui::mobile::WindowMobilePop*>(parentWindow())) pop->setCloseOnClickOut(on);
}

void ViewDatePicker::openList(Part part) {
    try {
        const std::optional<double> edited = date();
        if (!edited) return;
        const ActivityDates::Fields f = ActivityDates::fields(*edited);
        base::ui::mobile::lists::ListDataItemsPtr items = part == Part::Day ? _days : part == Part::Month ? _months : _years;
        if (!items) return;
        // Turns the date into a list index: day 15 is index 14, the month is already zero-based,
        // and the year is in the middle of its list.
        const int selected = part == Part::Day ? f.day - 1 : part == Part::Month ? f.month : kStyle.yearsAround;
        // While the roller list is open, a tap outside the picker must not close it underneath.
        // The callback and the catch block both switch this back on.
        allowCloseOnClickOut(false);
        _openPart = part;
        _listClosed = RollerList::open(items, selected, kStyle.listWidth, [this, part](std::optional<std::size_t> index) {
            _listClosed.reset();
            _openPart.reset();
            allowCloseOnClickOut(true);
            // No index means that the list closed without a choice, and the date stays as it is.
            if (index) choose(part, *index);
        });
    } catch (const std::exception& e) {
        _log.catchError("openList", e);
        allowCloseOnClickOut(true);
    }
}

void ViewDatePicker::setDate(double date) {
    if (ViewDatePickerSettings* s = mySettings()) s->date = date;
}

// Applies a list index to the stored date. The bounds checks come before any change, so an index
// outside the list leaves both date and labels alone.
void ViewDatePicker::choose(Part part, std::size_t index) {
    const std::optional<double> edited = date();
    if (!edited) return;
    const ActivityDates::Fields f = ActivityDates::fields(*edited);
    switch (part) {
        case Part::Day:
            if (!_days || index >= _days->size()) return;
            setDate(ActivityDates::withDate(*edited, f.year, f.month, std::int32_t(index) + 1));
            _dayBtn->setLabel(std::to_string(index + 1));
            break;
        case Part::Month:
            if (index >= _months->size()) return;
            setDate(ActivityDates::withDate(*edited, f.year, std::int32_t(index), f.day));
            _monthBtn->setLabel((*_months)[index].label);
            // The new month can have another number of days, so the list and the day label are
            // made again from the date just stored.
            makeDays();
            break;
        case Part::Year:
            if (!_years || index >= _years->size()) return;
            // The year is read from the item's value, not computed from the index. It has to be
            // read before makeYears() replaces the list and centres it on the choice: picking 2030
            // gives 2020 to 2040.
            setDate(ActivityDates::withDate(*edited, std::int32_t((*_years)[index].data.toNumber()), f.month, f.day));
            makeDays();
            makeYears();
            break;
    }
}

void ViewDatePicker::unload() {
    if (unloaded()) return;
    // The subscription is dropped before the list is closed, so that closing it does not lead back
    // into choose() during the teardown. RollerList::close() is called only if this picker has a
    // list open.
    _listClosed.reset();
    if (_openPart) RollerList::close();
    _openPart.reset();
    _days.reset();
    _months.reset();
    _years.reset();
    View::unload();
}

}  // namespace ui::views::activities
