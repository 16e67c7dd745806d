#pragma once

// The end-to-end fixture: the application headless in the test's process, in its real composition
// (the shell, its background, the project's fonts), on the real clock, against kel-sim running as a
// program of its own (SimProcess); the user's steps go through the input injector only.
//
//     E2eSession e({.look = kPhone, .who = Who::Alice, .activity = "1008"});
//     auto* screen = e.enter();                 // through the invitation link and its windows
//     e.sim.control("join", {{"activity", "1008"}, {"account", "102"}});
//     EXPECT_TRUE(e.until([&] { ... }));        // every wait has its deadline
//     EXPECT_EQ(e.sim.count("sendNewUser", 101), 1u);

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <vector>
#include <string>

#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/windows/Windows.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "platform/media/MediaSettings.h"
#include "e2e/session/SimProcess.h"
#include "support/Loop.h"
#include "support/NavSteps.h"
#include "support/ShellHarness.h"
#include "support/Snapshot.h"
#include "support/session/Scene.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/views/ViewActivityLogin.h"
#include "ui/views/ViewCommunication.h"

namespace kel::test::e2e {

using session::kLooks;
using session::kPhone;
using session::kTablet;
using session::Look;
using session::Scene;
using session::Who;

constexpr std::uint32_t kAlice = 101;
constexpr std::uint32_t kGuest = 9001;
// One flow's steps wait at most this long each, in real time.
constexpr std::int64_t kStepMs = 20000;

class E2eSession {
public:
    struct Options {
        Look look = kTablet;
        Who who = Who::Alice;
        std::string activity = "1008";
        // kel-sim's own screen share, as scripts/run starts it; off where the frames are compared.
        bool shareScreen = true;
    };

    explicit E2eSession(Options options)
        : _options(std::move(options)), sim(_options.shareScreen), shell(setup(_options, sim)), steps(shell) {}
    ~E2eSession() { shell.stop(); }
    E2eSession(const E2eSession&) = delete;
    E2eSession& operator=(const E2eSession&) = delete;

    [[nodiscard]] std::uint32_t me() const { return _options.who == Who::Guest ? kGuest : kAlice; }
    [[nodiscard]] const Options& options() const { return _options; }

    // Follows the user's invitation link to the session screen, confirming a guest's names and
    // closing the entry's windows with their own buttons; none on a time-out.
    ui::views::ViewCommunication* enter() {
        if (!sim.running()) return nullptr;
        const std::string base = "kel:" + sim.url() + "/";
        shell.start({_options.who == Who::Guest
                         ? base + "guestActivity?activityID=" + _options.activity +
                               "&userID=9001&firstName=Gaston&lastName=Invit%C3%A9"
                         : base + "ssoUserActivity?activityID=" + _options.activity + "&tokenSSO=sso-alice-link"});
        if (!steps.throughFirstDisplay()) {
            ADD_FAILURE() << "the application did not start";
            return nullptr;
        }
        if (_options.who == Who::Guest) {
            auto* join = steps.untilContent<ui::views::ViewActivityLogin>(kStepMs);
            if (!join) return nullptr;
            steps.tap(*join->enterButton());
        }
        if (!until([&] { return sync() && sync()->isReady() && screen(); })) {
            ADD_FAILURE() << "no session screen";
            return nullptr;
        }
        wait(800);
        return screen();
    }

    // Closes the open windows of the session screen one by one with their close or first button,
    // as the user would; the class names of their screens, topmost first.
    std::vector<std::string> closeWindows() {
        std::vector<std::string> closed;
        while (auto* w = steps.window()) {
            auto* shown = w->contents() ? w->contents()->activeView() : nullptr;
            closed.push_back(shown ? className(*shown) : std::string());
            auto* mobile = dynamic_cast<base::ui::mobile::WindowMobile*>(w);
            if (mobile && mobile->closeButton() && Scene::shown(*mobile->closeButton())) {
                tap(*mobile->closeButton());
            } else {
                auto* button = Scene(*w).first<ui::buttons::ButtonLabel>(
                    [](const platform::display::DisplayObject& o) { return Scene::shown(o); });
                if (!button) break;
                tap(*button);
            }
            if (!until([&, w] { return steps.window() != w; }, 5000)) break;
            wait(400);
        }
        until([&] { return settled(); }, 5000);
        return closed;
    }

    [[nodiscard]] ui::views::ViewCommunication* screen() const { return steps.screen<ui::views::ViewCommunication>(); }
    [[nodiscard]] static core::sync::KelSync* sync() { return core::Kel::syncApp(); }
    [[nodiscard]] Scene scene() const { return Scene(*shell.stage); }

    void tap(const platform::display::DisplayObject& node) { steps.tap(node); }
    bool until(const std::function<bool()>& done, std::int64_t ms = kStepMs) { return runUntil(done, ms); }
    void wait(std::int64_t ms) { advance(ms); }

    // The connection cut by kel-sim and the session back through the reconnection window; true
    // once the controller is ready again and the window has closed.
    bool dropAndReturn() {
        bool lost = false;
        auto heard = sync()->subscribe("KelSync.ConnectionLost", [&] { lost = true; });
        if (!sim.control("drop", {{"user", std::to_string(me())}}) || !until([&] { return lost; })) return false;
        return until([&] { return sync() && sync()->isReady() && settled(); }, 3 * kStepMs);
    }

    // No window on the session screen, none closing, and the screen unlocked: taps reach it.
    [[nodiscard]] bool settled() const {
        auto* s = screen();
        return s && s->windows().length() == 0 && !s->locked();
    }

    // The whole stage against "<reference>-<look>.png" once the network is quiet and the
    // animations are done.
    ::testing::AssertionResult matches(const std::string& reference, SnapshotTolerance tolerance = {}) {
        auto& rt = platform::runtime::Runtime::get();
        EXPECT_TRUE(until([&] { return rt.busyCount() == 0; })) << "network work in flight";
        wait(1500);
        NavSteps::hideConsole();
        return matchesReference(*shell.stage, "e2e/session/references/" + reference + "-" + _options.look.name + ".png",
                                tolerance);
    }

private:
    static std::string className(const base::ui::views::View& view) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, &status);
        std::string out = status == 0 && name ? name : typeid(view).name();
        std::free(name);
        const std::size_t colon = out.rfind("::");
        return colon == std::string::npos ? out : out.substr(colon + 2);
    }
    static ShellHarness::Setup setup(const Options& o, const SimProcess& sim) {
        // The synthetic camera and microphones, as scripts/run lists them against kel-sim.
        platform::media::MediaSettings::get().testDevices = true;
        ShellHarness::Setup s;
        s.host.device = o.look.device;
        s.host.screenWidth = o.look.width;
        s.host.screenHeight = o.look.height;
        s.options.offeredServerURL = sim.url();
        return s;
    }

    Options _options;
    RealClock _real;

public:
    SimProcess sim;
    ShellHarness shell;
    NavSteps steps;
};

}  // namespace kel::test::e2e
