/*
 * Gives form tests a running application whose back end answers while the screens that would
 * follow are only noted. FormsRun completes the harness setup with a factory for FormsShell and
 * with FormsHome as the home screen, starts it, and then opens forms in windows over that home.
 * The forms and the shell's sign-in operations share one AppInvoke record, so what a form leaves
 * there is what a connection uses. Results are read from that record, from the list of screens and
 * from the list of opened addresses.
 */
#pragma once

#include "IShell.h"
#include "ui/views/ViewBackground.h"

#include <memory>
#include <string>
#include <vector>

#include "AppInvokeAction.h"
#include "KelMobile.h"
#include "base/app/App.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Windows.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "platform/host/DesktopOpener.h"
#include "support/Loop.h"
#include "support/ShellHarness.h"
#include "ui/views/FormArtwork.h"
#include "ui/views/ViewActivityLogin.h"
#include "ui/views/ViewLogin.h"
#include "ui/views/ViewSuggestion.h"
#include "ui/views/settings/ViewLoginSettings.h"
#include "ui/windows/WindowSettings.h"

namespace kel::test {

// The main object with the sign-in operations that the shell's navigation will bring: login and
// connectToActivity start the back end as the shell does (the failure of a connection forgets the
// password), openSuggestionWin opens the feedback window; the screens it would move to are only
// recorded.
class FormsShell : public KelMobile {
public:
    using KelMobile::KelMobile;

    void login(const std::string& serverURL, const std::string& username, const std::string& password) override {
        // Subscribing comes before connecting, so that a failure raised during the connection
        // already finds its handler.
        listen();
        AppInvoke& record = invokeSettings();
        record.serverURL = serverURL;
        record.userName = username;
        record.userPassword = password;
        // Without this, a record left at SSO_USER_ACTIVITY would send a later connectToActivity
        // down the token branch instead of using the name and password just stored.
        record.action = AppInvokeAction::USER_LOGIN;
        kel().setServerURL(serverURL);
        kel().connect(serverURL, username, password, record.serverType);
    }

    // Works from the shared record alone, which must be filled beforehand. The guest flag is
    // tested first, so it wins even when the record's action is SSO_USER_ACTIVITY.
    void connectToActivity(bool asGuest) override {
        listen();
        AppInvoke& record = invokeSettings();
        kel().setServerURL(record.serverURL);
        if (asGuest) {
            appUsageData().userFirstName = record.firstName;
            appUsageData().userLastName = record.lastName;
            kel().connectGuest(record.serverURL, record.userID, record.activityID, record.firstName, record.lastName);
        } else if (record.action == AppInvokeAction::SSO_USER_ACTIVITY) {
            kel().connectSSO(record.serverURL, record.tokenSSO);
        } else {
            kel().connect(record.serverURL, record.userName, record.userPassword, record.serverType);
        }
    }

    void accessActivities() override { screens.push_back("activities"); }
    // Entries keep the order of the calls: accessActivities followed by accessActivity("1008")
    // leaves "activities", "access 1008".
    void accessActivity(const std::string& activityID) override { screens.push_back("access " + activityID); }

    void openSuggestionWin() override {
        auto* screen = dynamic_cast<base::ui::mobile::ViewMobile*>(contents()->activeView());
        // The window is opened by the active screen's own window manager, so with no mobile view
        // active nothing opens.
        if (!screen) return;
        const double scale = base::app::App::nativeScale();
        screen->windows().open(
            base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(),
            std::make_shared<ui::windows::WindowSettings>(
                texts().getText("views.suggestion.title"), base::geom::RectSize(0, 0, 450 * scale, 270 * scale),
                base::ui::GraphicClass::of<ui::views::IconSuggestion>(),
                base::ui::views::ViewClass::of<ui::views::ViewSuggestion>(), nullptr, true,
                texts().getText("views.suggestion.cancelBtn"), false, true));
    }

    std::vector<std::string> screens;

private:
    void listen() {
        // Both sign-in paths call this, and a second subscription would run the handler twice for
        // one failure.
        if (_listening) return;
        _listening = true;
        // The handler uses this shell, so its subscription is kept in a member of the shell.
        _subscriptions += kel().subscribe(core::events::KelCoreEvent::CONNECTION_FAILED, [this] {
            invokeSettings().userPassword.clear();
            dataStore().erase("password");
        });
    }

    bool _listening = false;
    platform::events::Lifetime _subscriptions;
};

// The home screen's place without its content: the forms open their windows on an empty screen
// over the home background.
class FormsHome : public base::ui::mobile::ViewMobile {
public:
    FormsHome(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
        : ViewMobile(manager, id, std::move(settings)) {
        // The view needs a current shell when it is built; a shell without a background is
        // accepted and left as it is.
        if (auto* bg = IShell::current()->bg()) bg->changeTo(ui::views::ViewBackground::HOME, false);
    }
};

// A headless run of the forms against kel-sim: the FormsShell on the stage, the home screen
// shown, the desktop's opener recorded.
class FormsRun {
public:
    explicit FormsRun(ShellHarness::Setup setup) : shell(withShell(std::move(setup))) {
        // Installed before the shell starts, so addresses opened during the start are recorded
        // too. The recorder writes into this object, which is why the destructor puts the previous
        // one back before the members go.
        previousRecorder = platform::host::DesktopOpener::setRecorder([this](const std::string& url) {
            opened.push_back(url);
        });
        // The cast holds because withShell makes the harness build a FormsShell.
        app = static_cast<FormsShell*>(&shell.start());
        EXPECT_TRUE(shell.untilScreens());
        advance(100);
    }
    ~FormsRun() { platform::host::DesktopOpener::setRecorder(std::move(previousRecorder)); }

    static ShellHarness::Setup defaults(bool phone = false) {
        ShellHarness::Setup s;
        s.sim = true;
        s.simFeedbackSite = true;
        s.languages = {"en-CA"};
        s.host.device = phone ? platform::host::HostSettings::Device::Phone : platform::host::HostSettings::Device::Tablet;
        return s;
    }

    [[nodiscard]] base::ui::mobile::ViewMobile& home() const {
        return *dynamic_cast<base::ui::mobile::ViewMobile*>(app->contents()->activeView());
    }

    // Opens a window of the app's look on the home screen, showing `view` with the shell's request.
    base::ui::mobile::WindowMobile& open(const base::ui::views::ViewClass& view, double height = 330) {
        const double scale = base::app::App::nativeScale();
        auto settings = std::make_shared<ui::windows::WindowSettings>(
            "Kel", base::geom::RectSize(0, 0, 450 * scale, height * scale), base::ui::GraphicClass{}, view,
            std::make_shared<ui::views::settings::ViewLoginSettings>(&app->invokeSettings()), true,
            app->texts().getText("windows.cancelButton"));
        auto& w = home().windows().open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(), settings);
        // A cast to a reference throws if the window is of another class, so the caller needs no
        // null check.
        return dynamic_cast<base::ui::mobile::WindowMobile&>(w);
    }

    template <class V>
    [[nodiscard]] V* shown(base::ui::mobile::WindowMobile& w) const {
        // Null when the window currently shows a view of another class, which lets a test tell
        // whether a form has been replaced.
        return dynamic_cast<V*>(w.contents()->activeView());
    }

    ShellHarness shell;
    FormsShell* app = nullptr;
    std::vector<std::string> opened;
    platform::host::DesktopOpener::Recorder previousRecorder;

private:
    static ShellHarness::Setup withShell(ShellHarness::Setup s) {
        // Only the home screen and the factory are overwritten; the rest of the caller's setup is
        // kept.
        s.options.screens.home = base::ui::views::ViewClass::of<FormsHome>();
        s.make = [](platform::display::Stage& stage, KelMobile::Options options) -> std::unique_ptr<KelMobile> {
            return std::make_unique<FormsShell>(stage, std::move(options));
        };
        return s;
    }
};

}  // namespace kel::test
