// The activities screen as a new user sees it, signed in as alice against kel-sim, on a stand-in
// shell: the week's activities in their groups, a tap, the header button, a period change during
// a slow answer, links that arrive while signed in, and the selection of an invitation's activity.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppInvokeAction.h"
#include "base/date/DateHelper.h"
#include "base/ui/UIComponent.h"
#include "base/ui/UiFixture.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Windows.h"
#include "core/Kel.h"
#include "core/activities/Activities.h"
#include "core/events/KelCoreEvent.h"
#include "events/KelMobileEvent.h"
#include "kel-sim/Fault.h"
#include "platform/display/Stage.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"
#include "ui/views/activities/ActivityDates.h"
#include "ui/views/activities/ActivityItemUI.h"
#include "ui/views/activities/DateModule.h"
#include "support/FakeShell.h"
#include "ui/views/activities/LanguageScope.h"
#include "ui/views/activities/ScrollListTitleRenderer.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/activities/ViewActivitiesList.h"

using base::date::DateHelper;
using core::Kel;
using ui::views::activities::ActivityDates;
using ui::views::activities::DateModule;
using ui::views::activities::ScrollListTitleRenderer;
using ui::views::activities::ViewActivities;
using ui::views::activities::ViewActivitiesList;
using Lines = std::vector<std::string>;

namespace {

// The seed's normal activities: id and day from the simulator's start.
struct SeedActivity {
    const char* id;
    // Added to the current date, so a negative value lies in the past: -12 is twelve days ago.
    int day;
    // Local start time without seconds; normalInWeek() appends ":00" before it parses the text.
    const char* time;
};
// Expected ids are worked out from this table, so it has to agree with what the simulator lists.
// Days are relative, which keeps the table valid on whatever date the tests run.
constexpr SeedActivity kNormal[] = {{"1001", 0, "14:00"},  {"1002", 2, "09:30"}, {"1005", -12, "13:00"},
                                    {"1006", 1, "11:00"},  {"1007", 7, "15:00"}, {"1008", 3, "16:00"},
                                    {"1009", 16, "10:00"}};

// A second view class to show in place of the activities screen, so that a test can leave that
// screen and come back to it.
class OtherScreen : public base::ui::views::View {
public:
    using View::View;
};

// Each test signs in first and opens the screen second. The simulator runs behind a real Kel, so
// tests wait with runUntil() for a state to be reached and use frames() only where a fixed stretch
// of time is enough.
class ViewActivitiesSimTest : public kel::test::KelSimSuite {
protected:
    static void SetUpTestSuite() { startSim(); }

    // The members are already built when this body runs, so the listener is in place before
    // signIn() connects and the success event cannot be missed.
    ViewActivitiesSimTest() {
        kel::test::pretendDpi(kel::test::kDpiScale1);
        base::app::App::settings().clickDelay = 100;
        kel->addEventListener(core::events::KelCoreEvent::CONNECTION_SUCCESS,
                              platform::events::Listener::of(this, nullptr, [this](platform::events::Event&) {
                                  signedIn = true;
                              }));
        // The mode is static and outlives a screen. Setting it here and again in the destructor
        // keeps a test from opening on a mode left by another, as the expected periods are all
        // weeks.
        ViewActivitiesList::setLastMode(DateModule::WEEK);
    }
    // Runs before the members are destroyed. The area is unloaded while kel and the shell still
    // exist, the loop gets one step to finish what that started, and only then does kel go. The
    // settings and the host configuration are reached without an object, so they are put back by
    // hand for the next test.
    ~ViewActivitiesSimTest() override {
        area->unload();
        kel::test::advance(1);
        kel.reset();
        base::app::App::settings() = {};
        platform::host::Host::get().configure({});
        ViewActivitiesList::setLastMode(DateModule::WEEK);
    }

    // An ASSERT leaves only this function, so a failed sign-in is recorded but the calling test
    // goes on.
    void signIn() {
        shell.invokeSettings().userName = "alice";
        kel->connect(sim->url(), "alice", "Wonder-Land1");
        ASSERT_TRUE(kel::test::runUntil([&] { return signedIn; }, 60000));
    }
    // The screen, once its list is built.
    ViewActivities& open() {
        // The cast holds because the class asked for is the one shown. The member is set before
        // the wait, since pane() returns null without it.
        screen = static_cast<ViewActivities*>(area->show(base::ui::views::ViewClass::of<ViewActivities>()));
        // EXPECT and not ASSERT: a fatal assertion can only be used in a function that returns
        // void. Both conditions count, because a built list may still be waiting for an answer.
        EXPECT_TRUE(kel::test::runUntil([&] { return pane() && pane()->built() && !Kel::activities()->updatingList(); },
                                        60000));
        frames(3);
        return *screen;
    }
    // Looked up again at each call, so it follows what the list pane shows now. It is null before
    // open() and while that pane has no active view or one of another class.
    ViewActivitiesList* pane() const {
        return screen && screen->listPane() ? dynamic_cast<ViewActivitiesList*>(screen->listPane()->activeView())
                                            : nullptr;
    }
    static void frames(int n) { kel::test::advance(n * kel::test::kFrameMs); }
    // Clicks the middle of a w by h box laid on the node, turned into stage coordinates: with a
    // width of 337 the local x is 168.5. The click enters through the input manager instead of
    // being sent to the node.
    void tap(const platform::display::DisplayObject& node, double w, double h) {
        const auto c = node.localToGlobal({w / 2, h / 2});
        inject.click(c.x, c.y);
    }
    void tap(const base::ui::UIComponent& button) { tap(button, button.width(), button.height()); }
    // Writes the list as text, group titles in brackets and other rows by id, so that order and
    // grouping are checked in one comparison. It needs an open list pane.
    Lines rows() const {
        Lines out;
        auto* list = pane()->list();
        for (std::size_t i = 0; i < list->length(); ++i) {
            auto* row = list->getListItemAt(i);
            auto* title = dynamic_cast<ScrollListTitleRenderer*>(row);
            out.push_back(title ? "[" + title->text() + "]" : row->id());
        }
        return out;
    }
    // The normal seed activities in the week of now, earliest first.
    static Lines normalInWeek() {
        // Which activities fall in the week depends on the weekday of the run: 1002, two days on,
        // may belong to this week or the next. The expected ids are therefore calculated with the
        // same period function the checks use.
        const auto week = ActivityDates::period(ActivityDates::Mode::Week, DateHelper::now());
        std::vector<std::pair<double, std::string>> found;
        for (const auto& a : kNormal) {
            const double start = DateHelper::extractDate(
                DateHelper::toString(ActivityDates::addDays(DateHelper::now(), a.day), "yyyy-MM-dd ") + a.time + ":00");
            // Both ends of the period count as inside. The start is stored first in the pair, so
            // the sort below orders by time and falls back on the id for equal times.
            if (start >= week.start && start <= week.end) found.emplace_back(start, a.id);
        }
        std::sort(found.begin(), found.end());
        Lines ids;
        for (const auto& f : found) ids.push_back(f.second);
        return ids;
    }
    std::size_t sent(const std::string& call) const { return count(call); }

    // Declaration order matters from here on: the input manager takes the stage, the injector
    // takes the manager, the shell takes the texts and kel, and the area takes the shell's
    // context.
    platform::display::Stage stage{1024, 700};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
    kel::test::InLanguage english{"en-CA"};
    std::unique_ptr<Kel> kel = std::make_unique<Kel>(2);
    kel::test::FakeShell shell{english.texts(), *kel};
    // The stage owns the area; this is only a pointer to the child it was given.
    base::ui::views::Views* area =
        &stage.addChild(std::make_unique<base::ui::views::Views>(shell.context, base::geom::Size(1024, 700)));
    ViewActivities* screen = nullptr;
    bool signedIn = false;
};

}  // namespace

TEST_F(ViewActivitiesSimTest, aSignedInUserSeesTheWeeksActivitiesInTheirGroupsAndSelectsOne) {
    signIn();
    open();
    const auto week = ActivityDates::period(ActivityDates::Mode::Week, DateHelper::now());
    EXPECT_EQ(*Kel::activities()->startDate(), week.start);
    EXPECT_EQ(*Kel::activities()->endDate(), week.end);
    // Opening the screen must ask for the list once, not once for each thing that is set up.
    EXPECT_EQ(sent("GetActivities"), 1u);
    // The title carries the number of rows below it. With three activities in the week it reads
    // "[Standards (3)]" and three ids follow; permanent and personal activities are listed
    // whatever the week.
    Lines expected{"[Standards (" + std::to_string(normalInWeek().size()) + ")]"};
    for (const auto& id : normalInWeek()) expected.push_back(id);
    for (const char* more : {"[Permanents (1)]", "1003", "[Personals (1)]", "1004"}) expected.push_back(more);
    EXPECT_EQ(rows(), expected);

    // The list pane keeps its width and the activity pane takes the rest, after a resize too.
    const auto panes = [&] {
        const auto* list = screen->listPane();
        const auto* activity = screen->activityPane();
        return std::vector<double>{list->x(),     list->size().width(),     list->size().height(),
                                   activity->x(), activity->size().width(), activity->size().height()};
    };
    // Each half is x, width and height. The list stays 337 wide, so the activity pane starts at
    // 337 and gets 1024 - 337 = 687; at 800 it gets 463.
    EXPECT_EQ(panes(), (std::vector<double>{0, 337, 700, 337, 687, 700}));
    area->setSize(base::geom::Size(800, 560));
    frames(2);
    EXPECT_EQ(panes(), (std::vector<double>{0, 337, 560, 337, 463, 560}));
    // The full size comes back because the button check below is calculated for a width of 1024.
    area->setSize(base::geom::Size(1024, 700));
    frames(2);

    // A tap on the permanent room asks for its details.
    const std::size_t details = sent("GetActivity");
    auto* row = pane()->rowOf("1003");
    ASSERT_NE(row, nullptr);
    tap(*row, 337, row->height());
    ASSERT_TRUE(kel::test::runUntil([&] { return sent("GetActivity") > details; }, 60000));
    EXPECT_EQ(Kel::activities()->currentID(), std::optional<std::string>("1003"));
    EXPECT_TRUE(row->selected());

    // The header button opens the disconnection window, which quits.
    ASSERT_NE(screen->disconnectBtn(), nullptr);
    EXPECT_EQ(screen->disconnectBtn()->label(), "Quit");
    // The button's right edge may reach 1019, five short of the screen's edge, with half a unit
    // allowed for rounding.
    EXPECT_LE(screen->disconnectBtn()->x() + screen->disconnectBtn()->width(), 1024 - 5 + 0.5);
    tap(*screen->disconnectBtn());
    frames(20);
    EXPECT_NE(screen->windows().get({}, std::string(ViewActivities::kDisconnectionWindow)), nullptr);
    EXPECT_EQ(screen->disconnectionAction(), "Quit");
}

TEST_F(ViewActivitiesSimTest, aPeriodChangeDuringASlowAnswerWaitsForIt) {
    signIn();
    open();
    // The delay must be in place before the refresh, so that the refresh is still unanswered when
    // the next week is asked for.
    sim->addFault(kelsim::Fault::delay("GetActivities", 1500));
    tap(*pane()->refreshButton());
    // Without this wait the next tap could come before the refresh has started, and there would be
    // nothing to wait behind.
    ASSERT_TRUE(kel::test::runUntil([&] { return Kel::activities()->updatingList(); }, 10000));
    tap(*pane()->dateModule()->nextButton());
    frames(10);
    EXPECT_TRUE(pane()->dateChangePending());
    const auto next = ActivityDates::period(
        ActivityDates::Mode::Week, ActivityDates::moved(ActivityDates::Mode::Week, DateHelper::now(), 1));
    // The model keeps the old period until the slow answer is in; the start date moving to the
    // next week shows that the held change was then applied.
    ASSERT_TRUE(kel::test::runUntil([&] { return Kel::activities()->startDate() == next.start; }, 60000));
    EXPECT_FALSE(pane()->dateChangePending());
    ASSERT_TRUE(kel::test::runUntil([&] { return !Kel::activities()->updatingList(); }, 60000));
    // One for opening, one for the refresh and one for the next week: the held change is sent
    // once.
    EXPECT_EQ(sent("GetActivities"), 3u);
}

TEST_F(ViewActivitiesSimTest, linksThatArriveWhileSignedIn) {
    signIn();
    open();
    const std::string server = sim->url();
    std::string shouted = server;
    // The parameter is unsigned because toupper is undefined for negative char values.
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    struct Case {
        const char* name;
        std::uint32_t action;
        std::string serverURL;
        std::string userName;
        std::string call;        // on the shell
        std::string disconnect;  // the window's action
    };
    // An empty call with an empty window action means that the link changes nothing. The first two
    // rows show that a closing slash and the case of the address make no difference when servers
    // are compared.
    const std::vector<Case> cases = {
        {"user link, same server", AppInvokeAction::USER_ACTIVITY, server + "/", "alice", "accessInvokedActivity 1002", ""},
        {"sso link, same server in capitals", AppInvokeAction::SSO_USER_ACTIVITY, shouted, "", "accessInvokedActivity 1002", ""},
        {"user link, another server", AppInvokeAction::USER_ACTIVITY, "http://127.0.0.2:9", "alice", "", "AccessActivity"},
        {"guest link, same server", AppInvokeAction::GUEST_ACTIVITY, server, "", "", "AccessActivity"},
        {"sign-in link, same user and server", AppInvokeAction::USER_LOGIN, server, "alice", "", ""},
        {"sign-in link, another user", AppInvokeAction::USER_LOGIN, server, "bob", "", "DoLogin"},
        {"sign-in link, another server", AppInvokeAction::USER_LOGIN, "https://kel.example.org", "alice", "", "DoLogin"},
        {"no action", AppInvokeAction::NO_ACTION, server, "alice", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls and windows of the case before are cleared, so each case is judged alone.
        shell.calls.clear();
        screen->windows().closeAll(true, base::ui::windows::WindowOpenerOptions(false));
        frames(2);
        AppInvoke link;
        link.action = c.action;
        link.serverURL = c.serverURL;
        link.userName = c.userName;
        link.activityID = "1002";
        // The event carries no link itself, so the link has to be waiting in the shell before the
        // event is dispatched.
        shell.pending = link;
        events::KelMobileEvent e;
        shell.dispatcher().dispatchEvent(e);
        frames(10);
        EXPECT_EQ(shell.calls, c.call.empty() ? Lines{} : Lines{c.call});
        const bool windowOpen = screen->windows().get({}, std::string(ViewActivities::kDisconnectionWindow)) != nullptr;
        EXPECT_EQ(windowOpen, !c.disconnect.empty());
        if (!c.disconnect.empty()) EXPECT_EQ(screen->disconnectionAction(), c.disconnect);
        // Makes the next case start as alice, whatever this link left in the settings.
        shell.invokeSettings().userName = "alice";
    }
}

TEST_F(ViewActivitiesSimTest, theFirstUpdateSelectsTheInvitationsActivityOnceOnly) {
    signIn();
    // An invitation to an activity sixteen days on, out of the week shown.
    shell.invokeSettings().activityID = "1009";
    open();
    // The next answer (the refresh button's) lists it too: it is made current, though out of the
    // period. An answer that came before the screen listened would not be seen.
    const std::string later =
        DateHelper::toString(ActivityDates::addDays(DateHelper::now(), 16), "yyyy-MM-dd") + "T10:00:00";
    sim->addFault(kelsim::Fault::answer(
        "GetActivities", "<Activities><Result><Status>SUCCESS</Status></Result><ListActivities><Activity><ID>1009</ID>"
                         "<Status>1</Status><LastUpdate>x</LastUpdate><HasAccess>1</HasAccess><Title>Seminar</Title>"
                         "<Type>1</Type><Date>" + later + "</Date></Activity></ListActivities></Activities>"));
    tap(*pane()->refreshButton());
    // Waits for any current activity, so that a wrong choice fails on the next line instead of
    // running out the time.
    ASSERT_TRUE(kel::test::runUntil([&] { return Kel::activities()->currentID().has_value(); }, 60000));
    EXPECT_EQ(Kel::activities()->currentID(), std::optional<std::string>("1009"));
    // Being current does not bring an activity into the list: sixteen days on is outside the week,
    // so it has no row.
    EXPECT_EQ(pane()->rowOf("1009"), nullptr);
    EXPECT_FALSE(screen->firstUpdatePending());

    // Another activity made current, the screen left and shown again: nothing is selected anew.
    Kel::activities()->setCurrent(std::string("1003"));
    // Showing another class leaves the activities screen, and the model is expected to be
    // suspended meanwhile.
    area->show(base::ui::views::ViewClass::of<OtherScreen>());
    frames(5);
    EXPECT_TRUE(Kel::activities()->suspended());
    open();
    EXPECT_FALSE(screen->firstUpdatePending());
    // Gives a late selection time to happen; without it a second use of the invitation could go
    // unnoticed.
    frames(10);
    EXPECT_EQ(Kel::activities()->currentID(), std::optional<std::string>("1003"));
    ASSERT_NE(pane()->rowOf("1003"), nullptr);
    EXPECT_TRUE(pane()->rowOf("1003")->selected());
}
