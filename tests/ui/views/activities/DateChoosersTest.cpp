// The choosers of the date module: the week list and the date picker pop-up with its roller lists.
#include <gtest/gtest.h>

#include <string>

#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/mobile/lists/ListWindow.h"
#include "base/ui/mobile/lists/ListWindowView.h"
#include "base/ui/mobile/lists/ListWindowViewSettings.h"
#include "base/ui/mobile/lists/ScrollListSelectableItem.h"
#include "base/ui/windows/Windows.h"
#include "ui/views/activities/ListPaneFixture.h"
#include "ui/views/activities/ViewDatePicker.h"

using base::date::DateHelper;
using base::ui::mobile::WindowMobilePop;
using base::ui::mobile::lists::ListWindow;
using base::ui::mobile::lists::ListWindowView;
using base::ui::mobile::lists::ListWindowViewSettings;
using base::ui::windows::WindowClass;
using ui::views::activities::ActivityDates;
using ui::views::activities::DateModule;
using ui::views::activities::ViewDatePicker;

namespace {

// Drives the date module's choosers with simulated taps and compares the module's date and the
// last request with what the choice should give. The helpers look the pop-ups up again on each
// call, so a null answer also serves as the check that one has closed. They go through the pane,
// so a test calls open() first and answers the first request before it touches a chooser. The last
// test needs no pane and reads one button text in three languages.
class DateChoosersTest : public kel::test::ListPaneFixture {
protected:
    DateModule& module() { return *pane->dateModule(); }
    ListWindow* rollerList() const {
        return dynamic_cast<ListWindow*>(pane->windows().getOpened(WindowClass::of<ListWindow>()));
    }
    ListWindowView* rollerView() const {
        ListWindow* w = rollerList();
        return w && w->contents() ? dynamic_cast<ListWindowView*>(w->contents()->activeView()) : nullptr;
    }
    WindowMobilePop* picker() const { return dynamic_cast<WindowMobilePop*>(module_()->datePicker()); }
    DateModule* module_() const { return pane->dateModule(); }
    ViewDatePicker* pickerView() const {
        WindowMobilePop* pop = picker();
        return pop && pop->contents() ? dynamic_cast<ViewDatePicker*>(pop->contents()->activeView()) : nullptr;
    }
    // Chooses row `index` of the open roller list as a tap would.
    void choose(std::size_t index) {
        // A fatal assertion in here leaves only this helper, not the test that called it, so a
        // missing list is reported and the test then runs on.
        ListWindowView* view = rollerView();
        ASSERT_NE(view, nullptr);
        auto* row = view->scrollList()->getListItemAt(index);
        ASSERT_NE(row, nullptr);
        // Shifts the whole list so that the wanted row comes to its top: a row at y 300 puts the
        // list at -300. A row further down could otherwise lie outside the visible part, where the
        // click would miss it.
        view->scrollList()->list()->setY(-row->display().y());
        nextFrames(3);
        inject.click(row->display());
        nextFrames(20);
    }
    // Changing the mode sends a request of its own; the empty answer ends it, so the test goes on
    // with no request under way.
    void mode(std::uint32_t m) {
        tap(*module().modeButton(m));
        nextFrames(10);
        reply({});
    }
    // The same button serves both choosers: in week mode it opens the roller list, in day and
    // month mode the date picker.
    void openChooser() {
        tap(*module().selectionButton());
        nextFrames(20);
    }
};

}  // namespace

TEST_F(DateChoosersTest, theWeekListOffersTwentyTwoWeeksAroundTheCurrentOne) {
    open();
    reply({});
    const double date = module().date();
    openChooser();
    ASSERT_NE(rollerList(), nullptr);
    const auto& items = *module().weekItems();
    ASSERT_EQ(items.size(), DateModule::kWeekItems);
    ASSERT_NE(rollerView()->settingsAs<ListWindowViewSettings>(), nullptr);
    // Index 10 is the current week, so row 0 lies 0 - 10 = -10 weeks away, the step expected
    // below.
    EXPECT_EQ(rollerView()->settingsAs<ListWindowViewSettings>()->selectedIndex, 10);
    EXPECT_EQ(items[10].label, module().periodLabel());
    EXPECT_EQ(items[10].data.toNumber(), date);
    // The first one is ten weeks back: same weekday and time of day.
    choose(0);
    EXPECT_EQ(rollerList(), nullptr);
    // The clock time is compared apart from the date: ten weeks counted as plain milliseconds
    // would come out an hour off if a clock change lay between.
    EXPECT_EQ(DateHelper::toString(module().date(), "hh:mm:ss"), DateHelper::toString(date, "hh:mm:ss"));
    EXPECT_EQ(ActivityDates::fields(module().date()).weekday, ActivityDates::fields(date).weekday);
    EXPECT_EQ(module().date(), ActivityDates::moved(ActivityDates::Mode::Week, date, -10));
    EXPECT_EQ(*backend->last().startDate, DateHelper::toString(*module().startDate(), "yyyy-MM-dd hh:mm:ss"));
}

TEST_F(DateChoosersTest, thePickerEditsDayMonthAndYearAndValidates) {
    open();
    reply({});
    mode(DateModule::DAY);
    const double date = module().date();
    openChooser();
    ASSERT_NE(pickerView(), nullptr);
    ViewDatePicker& p = *pickerView();
    EXPECT_EQ(p.validateButton()->label(), "Validate");
    EXPECT_EQ(p.years()->size(), 21u);
    // The chosen year sits at index 10 and index 0 is ten years earlier: 2024 has 2014 as its
    // first row.
    EXPECT_EQ((*p.years())[10].label, std::to_string(ActivityDates::fields(date).year));
    ASSERT_NE(p.dayButton(), nullptr);

    // The 31st, then February: its last day. While a list is open the pop-up stays on a tap outside.
    tap(*p.dayButton());
    nextFrames(20);
    EXPECT_FALSE(picker()->closeOnClickOut());
    // The list has one row for each day of the month shown, and that month depends on the day the
    // test runs. Index 30 is the 31st; a month of 30 days falls back to index 29.
    choose(30 < p.days()->size() ? 30 : p.days()->size() - 1);
    EXPECT_TRUE(picker()->closeOnClickOut());
    tap(*p.monthButton());
    nextFrames(20);
    // Months count from 0, so row 1 is February.
    choose(1);
    const auto f = ActivityDates::fields(*p.date());
    EXPECT_EQ(f.month, 1);
    // A 31st has to drop to the 28th or 29th instead of running over into March. The day chosen
    // before is the last of its month and so never below February's last, whatever month the test
    // starts in.
    EXPECT_EQ(f.day, ActivityDates::daysInMonth(f.year, 1));
    EXPECT_EQ(p.monthButton()->label(), "February");
    EXPECT_EQ(p.days()->size(), std::size_t(f.day));
    // The first year of the list: a new list centred on it.
    const int year = f.year;
    tap(*p.yearButton());
    nextFrames(20);
    choose(0);
    // Only the year is checked, not the day: 29 February 2024 has no counterpart in 2014.
    EXPECT_EQ(ActivityDates::fields(*p.date()).year, year - 10);
    EXPECT_EQ((*p.years())[10].label, std::to_string(year - 10));
    EXPECT_EQ(p.yearButton()->label(), std::to_string(year - 10));
    EXPECT_EQ(DateHelper::toString(*p.date(), "hh:mm:ss"), DateHelper::toString(date, "hh:mm:ss"));

    // Copied before the tap, because the picker is gone once the choice is validated.
    const double edited = *p.date();
    tap(*p.validateButton());
    nextFrames(40);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(module().date(), edited);
    EXPECT_EQ(*backend->last().startDate, DateHelper::toString(*module().startDate(), "yyyy-MM-dd hh:mm:ss"));
}

TEST_F(DateChoosersTest, theSelectionButtonClosesAnOpenPickerWithoutAChange) {
    open();
    reply({});
    mode(DateModule::MONTH);
    const double date = module().date();
    // Counted after the mode change has sent its own request, so an equal count at the end shows
    // that closing the picker asked for nothing.
    const std::size_t sent = backend->count();
    openChooser();
    ASSERT_NE(pickerView(), nullptr);
    EXPECT_EQ(pickerView()->dayButton(), nullptr);  // month mode: month and year only
    // On this small stage the pop-over covers the button: the button is pressed from code.
    module().selectionButton()->click();
    nextFrames(20);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(module().date(), date);
    EXPECT_EQ(backend->count(), sent);
}

TEST(DatePickerTexts, theValidateButtonReadsTheLanguagesText) {
    for (const auto& [code, text] : {std::pair{"en-CA", "Validate"}, {"fr-CA", "Valider"}, {"fr-FR", "Valider"}}) {
        // Made anew in each pass, so the language before is back in place when the next one is
        // set.
        kel::test::InLanguage language(code);
        EXPECT_EQ(language.texts().getText("views.viewDatePicker.validateBtn"), text) << code;
    }
}
