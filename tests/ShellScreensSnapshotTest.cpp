// The screens as the application composes them, over its own background, reached as a user reaches
// them against kel-sim on tablet and phone: the home screen, the sign-in form, the week with the
// empty pane, an activity's details, participants and recordings, the download window, the access
// screen and the session screen with its top bar.
#include <gtest/gtest.h>

#include <string>

#include "base/date/DateHelper.h"
#include "base/ui/mobile/WindowMobile.h"
#include "core/Kel.h"
#include "core/activities/Activities.h"
#include "core/sync/events/KelSyncEvent.h"
#include "platform/runtime/Runtime.h"
#include "support/NavSteps.h"
#include "support/Snapshot.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonTab.h"
#include "ui/views/ViewAccess.h"
#include "base/ui/windows/Windows.h"
#include "ui/views/ViewCommunication.h"
#include "ui/views/ViewLogin.h"
#include "ui/views/activities/ActivityItemUI.h"
#include "ui/views/activities/DateModule.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/activities/ViewActivitiesList.h"
#include "ui/views/activities/activity/RecordItemUI.h"
#include "ui/views/activities/activity/ViewActivity.h"
#include "ui/views/activities/activity/ViewActivityDetails.h"
#include "ui/views/activities/activity/ViewActivityDownload.h"
#include "ui/views/activities/activity/ViewActivityParticipants.h"
#include "ui/views/activities/activity/ViewActivityRecords.h"

using kel::test::NavSteps;
using kel::test::ShellHarness;
using platform::host::HostSettings;
using namespace ui::views::activities;
using namespace ui::views::activities::activity;

namespace {

struct Device {
    const char* name;
    HostSettings::Device device;
    int width, height;
};
constexpr Device kDevices[] = {{"tablet", HostSettings::Device::Tablet, 1280, 800},
                               {"phone", HostSettings::Device::Phone, 960, 540}};

// A user's way through the shell on one device, on a fixed today (Wednesday 30 December 2026, in
// the week of the longest label) so that kel-sim's week is the same at every run.
class ScreensOf {
public:
    explicit ScreensOf(const Device& device) : _device(device) {
        platform::runtime::Runtime::get().setWallClock(
            static_cast<std::int64_t>(base::date::DateHelper::localDate(2026, 11, 30, 10)));
        ViewActivitiesList::setLastMode(DateModule::WEEK);
        ShellHarness::Setup s;
        s.host.device = device.device;
        s.host.screenWidth = device.width;
        s.host.screenHeight = device.height;
        s.sim = true;
        s.options.syncFactory = NavSteps::fakeSyncs();
        shell = std::make_unique<ShellHarness>(std::move(s));
        steps = std::make_unique<NavSteps>(*shell);
    }

    // The whole stage against "references/shell-<screen>-<device>.png", once the network and the
    // screen's animations are done.
    ::testing::AssertionResult matches(const std::string& screen) {
        settle();
        NavSteps::hideConsole();
        return kel::test::matchesReference(*shell->stage,
                                           "ui/references/shell-" + screen + "-" + _device.name + ".png");
    }
    void settle() {
        auto& rt = platform::runtime::Runtime::get();
        EXPECT_TRUE(kel::test::runUntil([&] { return rt.busyCount() == 0; }, 30000)) << "network work in flight";
        kel::test::advance(1500);
    }

    ViewActivities* activities() const { return steps->screen<ViewActivities>(); }
    ViewActivitiesList* list() const {
        auto* s = activities();
        return s && s->listPane() ? dynamic_cast<ViewActivitiesList*>(s->listPane()->activeView()) : nullptr;
    }
    ViewActivity* pane() const {
        auto* s = activities();
        return s && s->activityPane() ? dynamic_cast<ViewActivity*>(s->activityPane()->activeView()) : nullptr;
    }
    template <class T>
    T* tab() const {
        auto* p = pane();
        return p && p->contents() ? dynamic_cast<T*>(p->contents()->activeView()) : nullptr;
    }

    std::unique_ptr<ShellHarness> shell;
    std::unique_ptr<NavSteps> steps;

private:
    Device _device;
};

}  // namespace

TEST(ShellScreensSnapshot, fromTheHomeScreenToTheSessionAsAUserGoesOnTheTabletAndThePhone) {
    for (const Device& device : kDevices) {
        SCOPED_TRACE(device.name);
        ScreensOf run(device);
        NavSteps& steps = *run.steps;
        run.shell->start();
        ASSERT_TRUE(steps.throughFirstDisplay());
        auto* home = steps.screen<ui::views::ViewHome>();
        ASSERT_TRUE(home);
        EXPECT_TRUE(run.matches("home"));

        steps.tap(*home->signInButton());
        auto* form = steps.untilContent<ui::views::ViewLogin>();
        ASSERT_TRUE(form);
        steps.typeInto(*form->usernameInput(), "alice");
        steps.typeInto(*form->passwordInput(), "Wonder-Land1");
        EXPECT_TRUE(run.matches("signin"));

        steps.tap(*form->connectionBtn());
        ASSERT_TRUE(steps.until<ViewActivities>());
        ASSERT_TRUE(kel::test::runUntil([&] {
            return run.list() && run.list()->built() && !core::Kel::activities()->updatingList() && run.pane();
        }, 30000));
        EXPECT_TRUE(run.pane()->emptyShown());
        EXPECT_TRUE(run.matches("week"));

        auto* row = run.list()->rowOf("1001");
        ASSERT_TRUE(row);
        steps.tap(*row);
        ASSERT_TRUE(kel::test::runUntil([&] { return run.tab<ViewActivityDetails>() && !run.pane()->emptyShown(); }));
        EXPECT_TRUE(run.matches("details"));

        steps.tap(*run.pane()->tab(2));
        ASSERT_TRUE(kel::test::runUntil([&] {
            auto* t = run.tab<ViewActivityParticipants>();
            return t && !t->building();
        }));
        EXPECT_TRUE(run.matches("participants"));

        steps.tap(*run.pane()->tab(1));
        ASSERT_TRUE(kel::test::runUntil([&] {
            auto* t = run.tab<ViewActivityRecords>();
            return t && t->list() && t->list()->length() > 0;
        }));
        EXPECT_TRUE(run.matches("records"));
        auto* record = dynamic_cast<RecordItemUI*>(run.tab<ViewActivityRecords>()->list()->getListItemAt(0));
        ASSERT_TRUE(record);
        steps.tap(*record);
        ASSERT_TRUE(steps.untilContent<ViewActivityDownload>());
        EXPECT_TRUE(run.matches("download"));
        auto* window = dynamic_cast<base::ui::mobile::WindowMobile*>(steps.window());
        ASSERT_TRUE(window && window->closeButton());
        steps.tap(*window->closeButton());
        ASSERT_TRUE(kel::test::runUntil([&] { return steps.openWindows() == 0; }));
        kel::test::advance(1000);

        steps.tap(*run.pane()->tab(0));
        ASSERT_TRUE(kel::test::runUntil([&] {
            auto* t = run.tab<ViewActivityDetails>();
            return t && t->accessButton() && t->accessButton()->enabled();
        }, 5000)) << "details " << run.tab<ViewActivityDetails>() << " pane " << run.pane()->activeView().value_or("none");
        kel::test::advance(1000);
        steps.tap(*run.tab<ViewActivityDetails>()->accessButton());
        auto* access = steps.until<ui::views::ViewAccess>();
        ASSERT_TRUE(access);
        ASSERT_TRUE(kel::test::runUntil([] { return core::Kel::syncApp() != nullptr; }));
        EXPECT_TRUE(run.matches("access"));

        // The live session answers ready: the session screen with its top bar.
        dynamic_cast<kel::test::FakeSync&>(*core::Kel::syncApp()).fireEvent(core::sync::events::KelSyncEvent::APP_READY);
        auto* session = steps.until<ui::views::ViewCommunication>();
        ASSERT_TRUE(session);
        EXPECT_TRUE(session->quitButton());
        // The presenter's entry warnings, read and closed.
        session->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
        EXPECT_TRUE(run.matches("session"));
    }
}
