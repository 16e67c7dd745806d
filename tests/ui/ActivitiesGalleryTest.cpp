// The activities page of the gallery against its references on both screens: the week, a day, the
// date picker and the week list; an activity's three tabs, the download window and the notice of
// an activity without recordings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/app/App.h"
#include "base/ui/Language.h"
#include "base/ui/UIComponent.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "gallery/ActivitiesPage.h"
#include "gallery/Gallery.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "support/Loop.h"
#include "support/Snapshot.h"
#include "base/date/DateHelper.h"
#include "platform/display/TextMeasurer.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/ActivityDates.h"
#include "ui/views/activities/LanguageScope.h"
#include "ui/views/activities/ActivityItemUI.h"
#include "ui/views/activities/DateModule.h"
#include "ui/views/activities/ViewActivitiesList.h"
#include "ui/views/activities/activity/RecordItemUI.h"
#include "ui/views/activities/activity/ViewActivity.h"
#include "ui/views/activities/activity/ViewActivityParticipants.h"
#include "ui/views/activities/activity/ViewActivityRecords.h"

namespace {

using Device = platform::host::HostSettings::Device;
using ui::views::activities::DateModule;
// The name goes into the trace and into each reference's file name, so renaming an entry changes
// which images are compared.
const std::pair<const char*, Device> kDevices[] = {{"phone", Device::Phone}, {"tablet", Device::Tablet}};

// Held as a base class because bases are built before members: the host already answers for the
// chosen device when the derived screen's stage reads its width and height.
struct Pretending {
    explicit Pretending(Device device) {
        platform::host::HostSettings s;
        s.device = device;
        platform::host::Host::get().configure(s);
    }
};

// The activities page on the device's screen, its list answered.
struct ActivitiesScreen : Pretending {
    // Keeps the language in force before the page is built, so that the destructor can put it
    // back.
    explicit ActivitiesScreen(Device device) : Pretending(device), language(base::app::App::language().localizedLanguage()) {
        // The last mode is static and outlives a screen. Without this reset, a page could open in
        // the mode an earlier one left, and the "week" frame would not show the week.
        ui::views::activities::ViewActivitiesList::setLastMode(DateModule::WEEK);
        pages = kel::gallery::build("activities", stage);
        kel::test::advance(2000);
    }
    // Unloads the page while the stage and input still exist, since members are destroyed only
    // after this body, and runs the loop once more before resetting. The rest restores state
    // shared by the whole process, so the next device or test starts from defaults.
    ~ActivitiesScreen() {
        if (pages) pages->unload();
        kel::test::advance(1);
        ui::views::activities::ViewActivitiesList::setLastMode(DateModule::WEEK);
        base::app::App::language().setLocalizedLanguage(language);
        platform::input::InputManager::setTouchMode(platform::input::TouchMode::TouchPoint);
        platform::host::Host::get().configure({});
        base::app::App::settings() = {};
    }
    // The cast to a reference throws std::bad_cast if another view is active. It also reads
    // through the pages pointer, which is why the tests assert that pointer first.
    kel::gallery::ActivitiesPage& page() const { return dynamic_cast<kel::gallery::ActivitiesPage&>(*pages->activeView()); }
    DateModule& module() const { return *page().pane()->dateModule(); }
    ui::views::activities::activity::ViewActivity& activity() const { return *page().activityPane(); }
    template <class T>
    T* tab() const {
        // Gives null when the open tab's view is of another type, so the tests also use it to
        // check which tab is shown.
        return dynamic_cast<T*>(activity().contents()->activeView());
    }
    void tap(const platform::display::DisplayObject& node, double w, double h) {
        // Aims at the middle of the node, converted from its own coordinates to the stage's. An
        // unscaled 100 by 40 button placed at (20, 10) is clicked at (70, 30).
        const auto c = node.localToGlobal({w / 2, h / 2});
        inject.click(c.x, c.y);
        kel::test::advance(2000);  // the click delay, the request and the openings
    }
    void tap(const base::ui::UIComponent& button) { tap(button, button.width(), button.height()); }
    void tapRow(const char* id) {
        auto* row = page().pane()->rowOf(id);
        // A fatal assertion leaves only this function: with a missing row the test itself goes on,
        // and its next check on the opened activity has to catch it.
        ASSERT_NE(row, nullptr) << id;
        tap(*row, row->width(), row->height());
    }
    ::testing::AssertionResult matches(const std::string& frame, const char* device) {
        // Draws the state reached so far before comparing. Frame "week" on "phone" is held against
        // ui/references/activities-week-phone.png.
        stage.render();
        return kel::test::matchesReference(stage, "ui/references/activities-" + frame + "-" + device + ".png");
    }

    // Declaration order matters here: the input manager is built on the stage and the injector on
    // the manager, and they are destroyed in the reverse order.
    platform::display::Stage stage{platform::host::Host::get().screen().width, platform::host::Host::get().screen().height};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
    std::string language;
    base::ui::views::Views* pages = nullptr;
};

}  // namespace

// One screen goes through all the frames, so each image depends on the taps before it, and a step
// added in the middle can change those that follow.
TEST(ActivitiesGallery, theWeekADayThePickerAndTheWeekListMatchTheirReferences) {
    for (const auto& [name, device] : kDevices) {
        SCOPED_TRACE(name);
        ActivitiesScreen screen(device);
        ASSERT_NE(screen.pages, nullptr);
        EXPECT_TRUE(screen.matches("week", name));
        screen.tap(*screen.module().modeButton(DateModule::DAY));
        EXPECT_TRUE(screen.matches("day", name));
        // The same button serves both modes: in day mode it opens the date picker, and in week
        // mode, further down, the week list.
        screen.tap(*screen.module().selectionButton());
        ASSERT_NE(screen.module().datePicker(), nullptr);
        EXPECT_TRUE(screen.matches("picker", name));
        screen.module().datePicker()->close();
        kel::test::advance(2000);
        screen.tap(*screen.module().modeButton(DateModule::WEEK));
        screen.tap(*screen.module().modeButton(DateModule::WEEK));  // the mode shown, again
        // A second tap on the current mode must leave it selected rather than toggle it off.
        EXPECT_TRUE(screen.module().modeButton(DateModule::WEEK)->selected());
        EXPECT_FALSE(screen.module().modeButton(DateModule::DAY)->selected());
        EXPECT_EQ(screen.module().selectionMode(), DateModule::WEEK);
        screen.tap(*screen.module().selectionButton());
        EXPECT_TRUE(screen.matches("weeklist", name));
    }
}

TEST(ActivitiesGallery, anActivitysTabsItsDownloadWindowAndTheNoticeOfNoRecordingMatchTheirReferences) {
    using namespace ui::views::activities::activity;
    for (const auto& [name, device] : kDevices) {
        SCOPED_TRACE(name);
        ActivitiesScreen screen(device);
        ASSERT_NE(screen.pages, nullptr);
        screen.tapRow("1001");
        ASSERT_EQ(screen.activity().activeView(), std::optional<std::string>(ViewActivity::VIEW_DETAILS));
        EXPECT_TRUE(screen.matches("details", name));

        // Participants come before recordings on purpose: the recordings tab has to be the last
        // one open for the check on the second activity below.
        screen.tap(*screen.activity().tab(2));
        ASSERT_NE(screen.tab<ViewActivityParticipants>(), nullptr);
        // The list must have finished building, or the image would catch it half filled.
        EXPECT_FALSE(screen.tab<ViewActivityParticipants>()->building());
        EXPECT_TRUE(screen.matches("participants", name));

        screen.tap(*screen.activity().tab(1));
        auto* records = screen.tab<ViewActivityRecords>();
        ASSERT_NE(records, nullptr);
        EXPECT_TRUE(screen.matches("records", name));
        auto* record = dynamic_cast<RecordItemUI*>(records->list()->getListItemAt(0));
        ASSERT_NE(record, nullptr);
        screen.tap(*record, record->width(), record->height());
        ASSERT_EQ(screen.page().windows().length(), 1u);
        EXPECT_TRUE(screen.matches("download", name));
        screen.page().windows().closeAll(false);
        kel::test::advance(2000);

        // Another activity keeps the Recordings tab; this one has none.
        screen.tapRow("1002");
        ASSERT_NE(screen.tab<ViewActivityRecords>(), nullptr);
        EXPECT_TRUE(screen.matches("norecording", name));
    }
}

// The widest week labels of two years, in English and French, stay between the arrows and under
// the mode bar; one too wide for its pane is cut with "...".
TEST(ActivitiesGallery, theLongestWeekLabelsFitBetweenTheArrowsAndUnderTheModes) {
    using ui::views::activities::ActivityDates;
    for (const auto& [name, device] : kDevices) {
        for (const char* language : {"en-CA", "fr-CA"}) {
            SCOPED_TRACE(std::string(name) + " " + language);
            ActivitiesScreen screen(device);
            ASSERT_NE(screen.pages, nullptr);
            // Set after the screen is built, so only the measuring and the module made below rely
            // on it. It is also destroyed before the screen, whose destructor then restores the
            // language it saved.
            kel::test::InLanguage in(language);
            // Measuring with the real button's format makes the widths comparable with what the
            // label draws.
            const auto format = screen.module().selectionButton()->labelField().getTextFormat();
            const double start = base::date::DateHelper::localDate(2026, 0, 4, 12);
            double widest = start, widestWidth = 0;
            for (int week = 0; week < 104; ++week) {
                // Each step is a fixed 604,800,000 ms, so a clock change moves the local hour by
                // one. Starting from midday keeps every step on the intended day, where midnight
                // could slip to the day before.
                const double date = start + week * 7 * 86'400'000.0;
                const auto p = ActivityDates::period(ActivityDates::Mode::Week, date);
                const double w = platform::display::TextMeasurer::width(
                    ActivityDates::weekLabel(p.start, p.end, ui::views::activities::activitiesText("views.viewDatePicker.weekSelection"),
                                             ui::views::activities::activitiesLocale()),
                    format);
                // The strict comparison keeps the earliest of equally wide weeks.
                if (w > widestWidth) widest = date, widestWidth = w;
            }
            auto& module = screen.page().addChild(
                std::make_unique<DateModule>(screen.module().size(), nullptr, widest, DateModule::WEEK));
            kel::test::advance(100);
            ASSERT_TRUE(module.built());
            const auto& label = module.selectionButton()->labelField();
            const auto box = label.getBounds(module);
            // The text is taken as centred in its box: a box at 50, 200 wide, with a text of 120
            // gives a left edge of 90 and a right edge of 210. The box itself may overlap the
            // arrows; only the text must not.
            const double textLeft = box.x + (box.width - label.textWidth()) / 2;
            EXPECT_GE(textLeft, module.previousButton()->x() + module.previousButton()->width()) << label.text();
            EXPECT_LE(textLeft + label.textWidth(), module.nextButton()->x()) << label.text();
            const auto& modes = *module.modeButton(DateModule::WEEK);
            const auto line = label.getLineMetrics(0);
            // Estimates the top of the capitals as three quarters of the font size above the
            // baseline. With size 16 and an ascent of 15, that is 15 - 12 = 3 below the gutter.
            EXPECT_GE(box.y + platform::display::TextField::kGutter + (line.ascent - format.size.value_or(12) * 0.75),
                      modes.y() + modes.height())
                << "the tops of its capitals under the mode bar";
            const std::string shown = label.text();
            // For a cut label, what precedes the dots must begin the full label: "abc..." passes
            // for "abcdef". A label of nothing but dots goes to the other branch and must equal
            // the full text.
            if (shown.size() > 3 && shown.substr(shown.size() - 3) == "...")
                EXPECT_EQ(module.periodLabel().rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
            else
                EXPECT_EQ(shown, module.periodLabel());
            module.unload();
            screen.page().removeChild(module);
        }
    }
}
