// The activity pane as a new user sees it, signed in as alice against kel-sim: the details of
// activity 1001 with its dial-in numbers, its participants and recordings, the download window,
// and the large format that opens kel-sim's address, which serves the file.

#include <gtest/gtest.h>

#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ui/UiFixture.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "core/Kel.h"
#include "core/activities/Activities.h"
#include "core/events/KelCoreEvent.h"
#include "platform/display/Stage.h"
#include "platform/host/DesktopOpener.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"
#include "ui/views/activities/ActivityItemUI.h"
#include "ui/views/activities/DateModule.h"
#include "support/FakeShell.h"
#include "ui/views/activities/LanguageScope.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/activities/ViewActivitiesList.h"
#include "ui/views/activities/activity/ActivityDetailsUI.h"
#include "ui/views/activities/activity/RecordItemUI.h"
#include "ui/views/activities/activity/ViewActivity.h"
#include "ui/views/activities/activity/ViewActivityDetails.h"
#include "ui/views/activities/activity/ViewActivityDownload.h"
#include "ui/views/activities/activity/ViewActivityParticipants.h"
#include "ui/views/activities/activity/ViewActivityRecords.h"

namespace {

using core::Kel;
using namespace ui::views::activities;
using namespace ui::views::activities::activity;
using Lines = std::vector<std::string>;

// Holds a signed-in screen on a stage of 1024 by 700 and records addresses that would go to the
// desktop. Its helpers look views up at each call, because tabs and panes appear only as answers
// come in.
class ActivityTabsSimTest : public kel::test::KelSimSuite {
protected:
    static void SetUpTestSuite() { startSim(); }

    ActivityTabsSimTest() {
        kel::test::pretendDpi(kel::test::kDpiScale1);
        base::app::App::settings().clickDelay = 100;
        // Registered before the test connects, so the flag cannot miss the event.
        kel->addEventListener(core::events::KelCoreEvent::CONNECTION_SUCCESS,
                              platform::events::Listener::of(this, nullptr, [this](platform::events::Event&) {
                                  signedIn = true;
                              }));
        ViewActivitiesList::setLastMode(DateModule::WEEK);
        // Addresses are collected here instead of being opened on the desktop. The recorder refers
        // to this object, so the destructor puts the previous one back before the object goes.
        previous = platform::host::DesktopOpener::setRecorder([this](const std::string& url) { opened.push_back(url); });
    }
    ~ActivityTabsSimTest() override {
        (void)platform::host::DesktopOpener::setRecorder(previous);
        // The views are unloaded and the loop stepped once while kel still exists; kel is released
        // after that.
        area->unload();
        kel::test::advance(1);
        kel.reset();
        base::app::App::settings() = {};
    }
    static void frames(int n) { kel::test::advance(n * kel::test::kFrameMs); }
    // Aims at the middle of the given box in stage coordinates, so the node must be laid out and
    // in view.
    void tap(const platform::display::DisplayObject& node, double w, double h) {
        const auto c = node.localToGlobal({w / 2, h / 2});
        inject.click(c.x, c.y);
    }
    // Null until the screen is shown and its activity pane has an active view of this class.
    ViewActivity* pane() const {
        return screen && screen->activityPane() ? dynamic_cast<ViewActivity*>(screen->activityPane()->activeView())
                                                : nullptr;
    }
    // Gives the active tab as T, or null when there is no pane or another tab is active. A wait
    // can therefore use it to find out whether a tab has arrived.
    template <class T>
    T* tab() const {
        return pane() ? dynamic_cast<T*>(pane()->contents()->activeView()) : nullptr;
    }

    platform::display::Stage stage{1024, 700};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
    kel::test::InLanguage english{"en-CA"};
    std::unique_ptr<Kel> kel = std::make_unique<Kel>(2);
    kel::test::FakeShell shell{english.texts(), *kel};
    base::ui::views::Views* area =
        &stage.addChild(std::make_unique<base::ui::views::Views>(shell.context, base::geom::Size(1024, 700)));
    ViewActivities* screen = nullptr;
    bool signedIn = false;
    // Filled by the recorder, in the order of the openings.
    Lines opened;
    platform::host::DesktopOpener::Recorder previous;
};

TEST_F(ActivityTabsSimTest, aliceReadsTheTabsOfHerActivityAndOpensARecordingsDownload) {
    shell.invokeSettings().userName = "alice";
    kel->connect(sim->url(), "alice", "Wonder-Land1");
    ASSERT_TRUE(kel::test::runUntil([&] { return signedIn; }, 60000));
    screen = static_cast<ViewActivities*>(area->show(base::ui::views::ViewClass::of<ViewActivities>()));
    // A function and not a pointer, since the list view may not exist yet when the wait below
    // begins.
    auto list = [&]() -> ViewActivitiesList* {
        return screen->listPane() ? dynamic_cast<ViewActivitiesList*>(screen->listPane()->activeView()) : nullptr;
    };
    ASSERT_TRUE(kel::test::runUntil([&] { return list() && list()->built() && !Kel::activities()->updatingList(); }, 60000));
    frames(3);
    ASSERT_NE(pane(), nullptr);
    // Nothing has been chosen yet, so the pane shows its empty state before the first tap.
    EXPECT_TRUE(pane()->emptyShown());

    auto* row = list()->rowOf("1001");
    ASSERT_NE(row, nullptr);
    tap(*row, 337, row->height());
    // Each part guards the next: the tab may be missing, then have no activity, then only a listed
    // one, then no body. The texts below exist only once all four hold.
    ASSERT_TRUE(kel::test::runUntil(
        [&] { return tab<ViewActivityDetails>() && tab<ViewActivityDetails>()->activity() &&
                     tab<ViewActivityDetails>()->activity()->detailed() && tab<ViewActivityDetails>()->body(); },
        60000));
    frames(3);
    ViewActivityDetails* details = tab<ViewActivityDetails>();
    EXPECT_EQ(pane()->title()->text(), "Réunion d'équipe & suivi");
    ActivityDetailsUI* body = details->body();
    ASSERT_NE(body, nullptr);
    ASSERT_GE(body->numberLines().size(), 3u);
    EXPECT_EQ(body->numberLines()[1]->text(), "Montréal : +1 514 555 0100");
    EXPECT_EQ(body->numberLinks()[1], "tel://+15145550100");
    EXPECT_EQ(body->description()->text(), "Ordre du jour : bilan de la semaine.");
    EXPECT_TRUE(details->accessButton()->enabled());

    tap(*pane()->tab(2), pane()->tab(2)->width(), pane()->tab(2)->height());
    // The tab becomes active before its rows are complete, so the wait also covers the building.
    // The records tab is treated the same way.
    ASSERT_TRUE(kel::test::runUntil([&] { return tab<ViewActivityParticipants>() && !tab<ViewActivityParticipants>()->building(); },
                                    60000));
    // A group's title row comes before the people in it, so the first id is that of a group.
    EXPECT_EQ(tab<ViewActivityParticipants>()->rowIds().front(), "animatorsGroup");

    tap(*pane()->tab(1), pane()->tab(1)->width(), pane()->tab(1)->height());
    ASSERT_TRUE(kel::test::runUntil([&] { return tab<ViewActivityRecords>() && !tab<ViewActivityRecords>()->building(); },
                                    60000));
    ViewActivityRecords* records = tab<ViewActivityRecords>();
    ASSERT_EQ(records->rowIds(), (Lines{"r-1001-1"}));
    auto* record = dynamic_cast<RecordItemUI*>(records->list()->getListItemAt(0));
    frames(10);
    tap(*record, record->width(), record->height());
    // The window is counted before instances().at(0) is used below, which would throw on an empty
    // list.
    ASSERT_TRUE(kel::test::runUntil([&] { return screen->windows().length() == 1; }, 10000));
    frames(20);
    auto* download = dynamic_cast<ViewActivityDownload*>(screen->windows().instances().at(0)->contents()->activeView());
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->button(0)->label(), "Large format");
    EXPECT_TRUE(download->button(0)->emphasized());
    tap(*download->button(0), download->button(0)->width(), download->button(0)->height());
    ASSERT_TRUE(kel::test::runUntil([&] { return !opened.empty(); }, 60000));
    // Compares the whole list, so a second opening from the same tap would fail too.
    EXPECT_EQ(opened, Lines{sim->url() + "/recordings/r-1001-1/f1"});

    // The address serves the file, as the browser would fetch it.
    httplib::Client client(sim->url());
    // A real request over HTTP, made apart from kel and without its session.
    const auto answer = client.Get("/recordings/r-1001-1/f1");
    // The result is false when the request itself failed, and then there is no response to read
    // below.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "video/mp4");
    EXPECT_FALSE(answer->body.empty());
    EXPECT_EQ(client.Get("/recordings/r-1001-1/f3")->status, 404);  // not downloadable
    // A format the recording does not have is answered in the same way as one that cannot be
    // downloaded.
    EXPECT_EQ(client.Get("/recordings/r-1001-1/nope")->status, 404);
}

}  // namespace
