#pragma once

// The session views' fixture.
//
// Whole application (SessionShell): the real shell over kel-sim and its media server on loopback,
// on the virtual clock, in the phone or tablet look; enter() follows an invitation link to the
// session screen once the controller is ready:
//
//     SessionShell s({.look = kTablet, .who = Who::Guest, .activity = "1001"});
//     auto* screen = s.enter();                      // ViewCommunication, after "KelSync.Ready"
//     ASSERT_TRUE(screen);
//     s.control("present", {{"document", "201"}, {"page", "2"}});   // any loopback control
//     s.media().joinAccount("1008", "103");          // other participants, from C++
//     Scene scene(*s.shell.stage);                   // scene queries (Scene.h)
//     auto* layer = screen->layer(ViewCommunication::Layer::Documents);
//     s.shell.inject->click(*screen->quitButton());  // the input injector
//     EXPECT_TRUE(s.matches("ui/views/Sync/references/document-page"));  // "-tablet.png" added
//     s.sim().journalOf("rentree.ppt");              // the HTTP journal; s.media().journal(): RTMP
//
// Activity 1008 plays no script (alice is its animator; the guest 9001 is let in by the fixture);
// enter() closes the entry's warnings and audio pop-up unless `.keepEntryWindows`. 1001 plays the seed's live script (participants and a presenter turning pages). `.keysAsTexts`
// makes every text read as its dotted key. Run every look with `for (const Look& look : kLooks)`.
//
// One module alone (ModuleBench.h): a stage, a stand-in shell, and a controller over a fake
// transport made ready with the real models; mount<M>(…) adds the module; transport().calls
// records what is sent; serverCalls() and injectCall() bring the server's calls; advance() moves the
// virtual clock. The live-session controllers of the core's tests: SimSession.h.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/PresenterControl.h"
#include "platform/host/HostSettings.h"
#include "support/NavSteps.h"
#include "support/ShellHarness.h"
#include "support/Snapshot.h"
#include "support/session/KeysAsTexts.h"
#include "support/session/Scene.h"
#include "base/ui/windows/Windows.h"
#include "ui/views/ViewActivityLogin.h"
#include "ui/views/ViewCommunication.h"

namespace kel::test::session {

// The two looks of the application.
struct Look {
    const char* name;
    platform::host::HostSettings::Device device;
    int width, height;
};
inline constexpr Look kTablet{"tablet", platform::host::HostSettings::Device::Tablet, 1280, 800};
inline constexpr Look kPhone{"phone", platform::host::HostSettings::Device::Phone, 960, 540};
inline constexpr Look kLooks[] = {kTablet, kPhone};

enum class Who { Alice, Guest };

class SessionShell {
public:
    struct Options {
        Look look = kTablet;
        Who who = Who::Alice;
        std::string activity = "1008";
        bool keysAsTexts = false;
        // The entry's warnings and audio pop-up stay open (by default enter() closes them, as the
        // user would).
        bool keepEntryWindows = false;
        std::vector<std::string> languages{"fr-CA"};
        // Further changes to the harness's setup (the seed, options).
        std::function<void(ShellHarness::Setup&)> edit;
    };

    SessionShell() : SessionShell(Options{}) {}
    explicit SessionShell(Options options)
        : _options(std::move(options)),
          _keys(_options.keysAsTexts ? std::make_unique<KeysAsTexts>() : nullptr),
          shell(setup(_options, _keys.get())),
          steps(shell) {}
    ~SessionShell() { shell.stop(); }
    SessionShell(const SessionShell&) = delete;
    SessionShell& operator=(const SessionShell&) = delete;

    // The invitation link of the fixture's user to its activity.
    [[nodiscard]] std::string link() const {
        const std::string base = "kel:" + shell.sim->url() + "/";
        if (_options.who == Who::Guest)
            return base + "guestActivity?activityID=" + _options.activity +
                   "&userID=9001&firstName=Gaston&lastName=Invit%C3%A9";
        return base + "ssoUserActivity?activityID=" + _options.activity + "&tokenSSO=sso-alice-link";
    }

    // Starts the application with the link and runs until the session screen shows, its
    // controller ready and the screens' slide done; none on a time-out.
    ui::views::ViewCommunication* enter(std::int64_t timeoutMs = 30000) {
        shell.start({link()});
        if (!steps.throughFirstDisplay()) {
            ADD_FAILURE() << "the application did not start";
            return nullptr;
        }
        // A guest confirms the join window's names.
        if (_options.who == Who::Guest) {
            auto* join = steps.untilContent<ui::views::ViewActivityLogin>();
            if (!join) return nullptr;
            steps.tap(*join->enterButton());
        }
        const bool ready = runUntil(
            [&] {
                auto* s = sync();
                return s && s->isReady() && steps.screen<ui::views::ViewCommunication>();
            },
            timeoutMs);
        if (!ready) {
            auto* active = steps.active();
            ADD_FAILURE() << "no session screen; on " << (active ? typeid(*active).name() : "no screen")
                          << (sync() ? ", the controller made" : ", no controller");
            return nullptr;
        }
        advance(500);
        if (!_options.keepEntryWindows) {
            screen()->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
            screen()->popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
        }
        return screen();
    }

    [[nodiscard]] ui::views::ViewCommunication* screen() const { return steps.screen<ui::views::ViewCommunication>(); }
    [[nodiscard]] static core::sync::KelSync* sync() { return core::Kel::syncApp(); }
    [[nodiscard]] kelsim::KelSim& sim() const { return *shell.sim; }
    [[nodiscard]] kelsim::MediaServer& media() const { return *shell.sim->media(); }
    [[nodiscard]] std::string room() const { return media().roomOf(_options.activity); }
    [[nodiscard]] const Options& options() const { return _options; }
    [[nodiscard]] Scene scene() const { return Scene(*shell.stage); }

    // Runs a loopback control of kel-sim (tools/kel-sim/README.md) at once, as its POST would;
    // false, with a test failure, for a control that does not exist or parameters that do not fit.
    bool control(const std::string& name, const std::multimap<std::string, std::string>& params = {}) {
        std::string error;
        auto work = kelsim::parseLoopbackControl(name, params, &error);
        if (!work) {
            ADD_FAILURE() << name << ": " << error;
            return false;
        }
        (*work)(media());
        return true;
    }

    // The whole stage against "<reference>-<look>.png", once the network and the animations are
    // done.
    ::testing::AssertionResult matches(const std::string& reference, SnapshotTolerance tolerance = {}) {
        auto& rt = platform::runtime::Runtime::get();
        EXPECT_TRUE(runUntil([&] { return rt.busyCount() == 0; }, 30000)) << "network work in flight";
        advance(1500);
        NavSteps::hideConsole();
        return matchesReference(*shell.stage, reference + "-" + _options.look.name + ".png", tolerance);
    }

private:
    static ShellHarness::Setup setup(const Options& o, const KeysAsTexts* keys) {
        ShellHarness::Setup s;
        s.host.device = o.look.device;
        s.host.screenWidth = o.look.width;
        s.host.screenHeight = o.look.height;
        if (keys) s.host.packageDir = keys->packageDir();
        s.languages = o.languages;
        s.sim = true;
        s.simMedia = true;
        if (o.who == Who::Guest && o.activity != "1001") {
            const std::string activity = o.activity;
            s.editSeed = [activity](kelsim::Seed& seed) {
                for (auto& a : seed.activities)
                    if (a.id == activity) a.guests = true;
                for (auto& g : seed.guests)
                    if (g.id == "9001") g.activityId = activity;
            };
        }
        if (o.edit) o.edit(s);
        return s;
    }

    Options _options;
    std::unique_ptr<KeysAsTexts> _keys;

public:
    ShellHarness shell;
    NavSteps steps;
};

}  // namespace kel::test::session
