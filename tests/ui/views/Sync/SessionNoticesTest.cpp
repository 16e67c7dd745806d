// The session screen's one-message windows, opened in the windows of a screen standing in for the
// session in the running application: contents, sizes, what each tap answers, the order of the
// two warnings, and their looks on the tablet and the phone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/Windows.h"
#include "base/xml/TextsXML.h"
#include "platform/display/TextField.h"
#include "support/NavSteps.h"
#include "support/Snapshot.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/AppContext.h"
#include "ui/views/HomeArtwork.h"
#include "ui/views/Sync/ViewHeadsetWarning.h"
#include "ui/views/Sync/ViewRoleWarning.h"
#include "ui/views/Sync/cameras/ModeNoticeArtwork.h"
#include "ui/views/Sync/cameras/ViewVideoMeetingActivation.h"
#include "ui/views/Sync/cameras/ViewVideoSurveillanceActivation.h"
#include "ui/views/ViewBackground.h"

using base::ui::windows::Window;
using kel::test::NavSteps;
using kel::test::ShellHarness;
using platform::host::HostSettings;
using ui::views::Sync::ViewHeadsetWarning;
using ui::views::Sync::ViewRoleWarning;
using ui::views::Sync::ViewSessionNotice;
using ui::views::Sync::cameras::ViewVideoMeetingActivation;
using ui::views::Sync::cameras::ViewVideoSurveillanceActivation;

namespace {

// The session screen as far as its windows go: the content background and a window manager.
class SessionStandIn : public base::ui::mobile::ViewMobile {
public:
    SessionStandIn(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
        : ViewMobile(manager, id, std::move(settings)) {
        // The shell may have no background, hence the null check. Where there is one, it is
        // switched to the content look as soon as the screen is built, so it stands behind every
        // notice, the snapshots included.
        if (auto* bg = ui::views::AppContext::of(context()).shell().bg())
            bg->changeTo(ui::views::ViewBackground::CONTENT, false);
    }
};

// A screen to run on. The kind and the size go into the host settings; the name ends both the
// reference picture's file name and the parameterised test's name, so it has to keep to letters,
// digits and underscores.
struct Device {
    const char* name;
    HostSettings::Device device;
    int width, height;
};
constexpr Device kTablet{"tablet", HostSettings::Device::Tablet, 1280, 800};
constexpr Device kPhone{"phone", HostSettings::Device::Phone, 960, 540};

class SessionNotices : public ::testing::Test {
protected:
    // setup() is static because it runs here, before any member exists. Without an argument the
    // tablet is used, so the plain tests all run at 1280 by 800.
    explicit SessionNotices(const Device& device = kTablet) : shell(setup(device)), steps(shell) {}

    static ShellHarness::Setup setup(const Device& device) {
        ShellHarness::Setup s;
        s.sim = true;
        s.host.device = device.device;
        s.host.screenWidth = device.width;
        s.host.screenHeight = device.height;
        s.options.screens.session = base::ui::views::ViewClass::of<SessionStandIn>();
        return s;
    }
    SessionStandIn* session() {
        shell.start();
        if (!steps.throughFirstDisplay()) return nullptr;
        shell.app->showSyncApp();
        return steps.until<SessionStandIn>();
    }
    // Expected wording is looked up in the running application's own texts and never spelled out
    // here, so a change of wording leaves the tests valid.
    std::string text(const std::string& key) const { return shell.app->texts().getText(key); }
    std::string html(const std::string& key) const { return shell.app->texts().getHTMLText(key); }
    // The cast gives null when the front window is not a mobile one, so the result is compared
    // with the expected window before it is used.
    base::ui::mobile::WindowMobile* top() const {
        return dynamic_cast<base::ui::mobile::WindowMobile*>(steps.window());
    }

    // The return values of the closes of `win`, as "Closing:<value>" and "Closed:<value>".
    void watchCloses(Window& win) {
        // Each event adds one line to `closed`, in the order of arrival. A window closed with true
        // leaves "Window.Closing:true", then "Window.Closed:true".
        for (auto type : {base::ui::windows::WindowEvent::CLOSING, base::ui::windows::WindowEvent::CLOSED})
            closes.push_back(win.subscribe(type, [this](base::ui::windows::WindowEvent& e) {
                closed.push_back(std::string(e.type()) + ":" + describe(e.returnValue()));
            }));
    }
    // An undefined value, from a close without an answer, reads "none". Anything that is neither
    // boolean nor undefined reads "other", which matches no expected answer and so fails the
    // comparison.
    static std::string describe(const platform::Value& v) {
        if (v.isBool()) return v.asBool() ? "true" : "false";
        return v.isUndefined() ? "none" : "other";
    }

    // Declared before `steps`, which is built from it: members are initialised in the order of
    // declaration.
    ShellHarness shell;
    NavSteps steps;
    std::vector<platform::events::Subscription> closes;
    std::vector<std::string> closed;
};

// One notice and what it is expected to show. `buttons` and `answers` run in parallel: answers[i]
// belongs to buttons[i], so a new button needs an entry in both.
struct Kind {
    const char* name;
    // The notice's own id and width; the width is unscaled and is multiplied by the native scale
    // before it is compared.
    const ViewSessionNotice::Window* window;
    // The open functions share this signature, so one loop can drive notices of different classes.
    Window& (*open)(base::ui::views::ViewExtended&);
    // Ends in a dot, because the last part is simply appended:
    // "views.viewCommunication.roleWarning." and "title" give the title's key.
    const char* keys;  // the text keys' common path
    const char* textKey;
    bool html;
    base::ui::GraphicClass icon;
    // The distance from the text to the first button, used without the native scale. It is 21 for
    // the warnings and 10 for the camera notices; further buttons follow at 10 in every notice.
    double firstGap;
    std::vector<std::pair<const char*, bool>> buttons;  // label key, emphasized
    std::vector<std::string> answers;  // what a tap on each button closes the window with
};

const std::vector<Kind>& kinds() {
    // Built on the first call, from within a running test, and shared by later calls.
    static const std::vector<Kind> all{
        {"role-warning", &ViewRoleWarning::kWindow, &ViewRoleWarning::open, "views.viewCommunication.roleWarning.",
         "info", false, base::ui::GraphicClass::of<ui::views::IconWarning>(), 21, {{"okBtn", true}}, {"none"}},
        {"headset-warning", &ViewHeadsetWarning::kWindow, &ViewHeadsetWarning::open,
         "views.viewCommunication.headsetWarning.", "info", true, base::ui::GraphicClass::of<ui::views::IconWarning>(),
         21, {{"okBtn", true}}, {"none"}},
        {"video-meeting", &ViewVideoMeetingActivation::kWindow, &ViewVideoMeetingActivation::open,
         "views.viewCommunication.videoMeetingMode.activation.", "prompt", false,
         base::ui::GraphicClass::of<ui::views::Sync::cameras::IconCamera>(), 10,
         {{"acceptBtn", true}, {"declineBtn", false}}, {"true", "false"}},
        {"video-surveillance", &ViewVideoSurveillanceActivation::kWindow, &ViewVideoSurveillanceActivation::open,
         "views.viewCommunication.videoSurveillanceMode.", "prompt", false,
         base::ui::GraphicClass::of<ui::views::Sync::cameras::IconCamera>(), 10, {{"okBtn", false}}, {"none"}},
    };
    return all;
}

}  // namespace

// Each window: id, title, header icon, no close button, the screen locked; the text from its key
// across the width, the buttons stacked below it, the window fitted to them; each button closes
// the window with its answer, and a close by the screen carries none.
TEST_F(SessionNotices, eachWindowShowsItsTextAndButtonsAndAnswersWithTheButtonTapped) {
    auto* screen = session();
    ASSERT_TRUE(screen);
    const double scale = screen->context().nativeScale();
    for (const Kind& k : kinds()) {
        // Runs one step past the last button: that extra round closes the window from the screen.
        // The video meeting notice is thus opened three times, for the answers "true", "false" and
        // "none".
        for (std::size_t tapped = 0; tapped <= k.buttons.size(); ++tapped) {
            SCOPED_TRACE(std::string(k.name) + " button " + std::to_string(tapped));
            Window& win = k.open(*screen);
            auto* view = dynamic_cast<ViewSessionNotice*>(steps.untilContent<base::ui::views::View>());
            ASSERT_TRUE(view);
            auto* mobile = top();
            // The returned reference has to be the front window, since the checks below use both
            // names for it.
            ASSERT_EQ(mobile, &win);
            EXPECT_EQ(win.id(), k.window->id);
            EXPECT_EQ(win.title(), text(std::string(k.keys) + "title"));
            ASSERT_TRUE(mobile->headerIcon());
            EXPECT_TRUE(k.icon.isInstance(mobile->headerIcon()));
            // Holds when there is no close button as well as when there is one that is hidden.
            EXPECT_FALSE(mobile->closeButton() && mobile->closeButtonShown());
            EXPECT_TRUE(screen->locked());
            EXPECT_DOUBLE_EQ(win.settings()->position->width, k.window->width * scale);

            const std::string key = std::string(k.keys) + k.textKey;
            if (k.html) {
                // The bracket mark-up shows as bold.
                platform::display::TextField probe;
                // The probe turns the same mark-up into plain text, so both sides are compared
                // without tags; the bold is then looked for separately in the view's HTML.
                probe.setHtmlText(html(key));
                EXPECT_EQ(view->text()->text(), probe.text());
                EXPECT_NE(view->text()->htmlText().find("<B>"), std::string::npos);
            } else {
                EXPECT_EQ(view->text()->text(), text(key));
            }
            // More than one line shows that the text wraps within the view's width.
            EXPECT_GT(view->text()->numLines(), 1);
            EXPECT_DOUBLE_EQ(view->text()->width(), view->width());
            ASSERT_EQ(view->buttons().size(), k.buttons.size());
            // Follows the stack downwards. With a text of height H and buttons of height B, accept
            // is expected at H + 10 and decline at H + 10 + B + 10.
            double y = view->text()->height() + k.firstGap;
            for (std::size_t i = 0; i < k.buttons.size(); ++i) {
                auto* b = view->buttons()[i];
                EXPECT_EQ(b->label(), text(std::string(k.keys) + k.buttons[i].first));
                EXPECT_EQ(b->emphasized(), k.buttons[i].second);
                EXPECT_DOUBLE_EQ(b->width(), view->width());
                EXPECT_DOUBLE_EQ(b->height(), ViewSessionNotice::kButtonHeight * scale);
                EXPECT_DOUBLE_EQ(b->y(), y);
                y += b->height() + 10;
            }
            // The content ends exactly at the lower edge of the last button, with no margin added.
            const auto* last = view->buttons().back();
            EXPECT_DOUBLE_EQ(win.contents()->size().height(), last->y() + last->height());

            // Lines from the previous round are still in the list and would spoil the exact
            // comparison below.
            closed.clear();
            watchCloses(win);
            std::string answer = "none";
            if (tapped < k.buttons.size()) {
                steps.tap(*view->buttons()[tapped]);
                answer = k.answers[tapped];
            } else {
                // The window is picked by its id, and no return value is passed, so both events
                // must read "none".
                screen->windows().close(base::ui::windows::WindowClass(), k.window->id);
            }
            // Waits for the window to be gone and for both events, since the comparison would fail
            // if it ran between closing and closed.
            ASSERT_TRUE(kel::test::runUntil([&] { return steps.openWindows() == 0 && closed.size() == 2; }));
            EXPECT_EQ(closed, (std::vector<std::string>{"Window.Closing:" + answer, "Window.Closed:" + answer}));
            EXPECT_FALSE(screen->locked());
            // These subscriptions belong to the window just closed; the next round makes its own.
            closes.clear();
            kel::test::advance(500);
        }
    }
}

// Both warnings at entry: the headset warning on top; closing it shows the role warning.
TEST_F(SessionNotices, theHeadsetWarningOpensOnTopOfTheRoleWarning) {
    auto* screen = session();
    ASSERT_TRUE(screen);
    // Opened first and without waiting, so the headset warning is opened while this one is still
    // coming up.
    ViewRoleWarning::open(*screen);
    ViewHeadsetWarning::open(*screen);
    auto* headset = steps.untilContent<ViewHeadsetWarning>();
    ASSERT_TRUE(headset);
    // The role warning is already open underneath, though the headset warning is the one in front.
    EXPECT_EQ(steps.openWindows(), 2u);
    steps.tap(*headset->okButton());
    ASSERT_TRUE(kel::test::runUntil([&] { return steps.openWindows() == 1; }));
    auto* role = steps.untilContent<ViewRoleWarning>();
    ASSERT_TRUE(role);
    // The lock has to outlast the first window: it is released only when the last one closes.
    EXPECT_TRUE(screen->locked());
    steps.tap(*role->okButton());
    ASSERT_TRUE(kel::test::runUntil([&] { return steps.openWindows() == 0 && !screen->locked(); }));
}

// Accept and decline tapped within one click delay: the closing and the closed window carry the
// first answer.
TEST_F(SessionNotices, theFirstAnswerStands) {
    auto* screen = session();
    ASSERT_TRUE(screen);
    Window& win = ViewVideoMeetingActivation::open(*screen);
    auto* view = steps.untilContent<ViewVideoMeetingActivation>();
    ASSERT_TRUE(view);
    watchCloses(win);
    shell.inject->click(*view->acceptButton());
    kel::test::advance(20);  // within the click delay of the first
    shell.inject->click(*view->declineButton());
    // At least two, not exactly two: surplus events also end the wait and then show up in the
    // exact comparison.
    ASSERT_TRUE(kel::test::runUntil([&] { return closed.size() >= 2 && steps.openWindows() == 0; }));
    // Leaves the second tap time to take effect, so that a late extra close would be recorded
    // before the list is compared.
    kel::test::advance(1000);
    EXPECT_EQ(closed, (std::vector<std::string>{"Window.Closing:true", "Window.Closed:true"}));
}

namespace {

// The parameter is a pointer to one of the device constants above, which live as long as the
// program.
class SessionNoticesLooks : public SessionNotices, public ::testing::WithParamInterface<const Device*> {
protected:
    // The test framework sets the parameter before it creates the fixture, so it can already
    // choose the device here, before the shell is built.
    SessionNoticesLooks() : SessionNotices(*GetParam()) {}
};

}  // namespace

TEST_P(SessionNoticesLooks, ofEachWindow) {
    auto* screen = session();
    ASSERT_TRUE(screen);
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        k.open(*screen);
        ASSERT_TRUE(steps.untilContent<ViewSessionNotice>());
        // Lets the opening run its course, so the picture is taken of a window at rest.
        kel::test::advance(1000);
        NavSteps::hideConsole();
        // Gives, for example, "ui/references/session-role-warning-tablet.png".
        const std::string reference = std::string("ui/references/session-") + k.name + "-" + GetParam()->name + ".png";
        // A mismatch is recorded but does not stop the loop, so one run reports every notice that
        // differs.
        EXPECT_TRUE(kel::test::matchesReference(*shell.stage, reference)) << reference;
        screen->windows().closeAll();
        // Fatal, because a window left open would be in the next notice's picture.
        ASSERT_TRUE(kel::test::runUntil([&] { return steps.openWindows() == 0; }));
        kel::test::advance(1000);
    }
}

// The generator names each run after its device, as in
// "Devices/SessionNoticesLooks.ofEachWindow/phone".
INSTANTIATE_TEST_SUITE_P(Devices, SessionNoticesLooks, ::testing::Values(&kTablet, &kPhone),
                         [](const auto& info) { return std::string(info.param->name); });
