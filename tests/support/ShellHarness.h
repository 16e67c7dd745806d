#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KelMobile.h"
#include "KelMobileHD.h"
#include "kel-sim/KelSim.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "platform/runtime/InvokeEvent.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SingleInstance.h"
#include "platform/storage/AppFolders.h"
#include "support/LogCapture.h"
#include "support/Loop.h"
#include "support/TempDir.h"

namespace kel::test {

// The host of a test run: the machine's facts, with the user's languages of the test's choice.
class ShellHost : public platform::host::Host {
public:
    explicit ShellHost(std::vector<std::string> languages) : _languages(std::move(languages)) {}
    std::vector<std::string> languages() override { return _languages; }

private:
    std::vector<std::string> _languages;
};

// The application run headless inside a test: on the virtual clock, with folders of its own
// (data, cache, runtime), the store in its SQLite file unless the Secret Service is asked for (then
// under a store name of its own, erased at the end), kel-sim on loopback when asked, the exits it
// asks for recorded instead of ending the loop, and every log line captured.
class ShellHarness {
public:
    struct Setup {
        platform::host::HostSettings host;  // device, screen, dpi, package folder
        std::vector<std::string> languages{"fr-CA"};
        KelMobile::Options options;
        bool hd = false;
        bool secretStore = false;
        bool sim = false;  // kel-sim serves, and its address is the offered server
        bool simMedia = false;  // with sim: its media server too, on a free port
        bool simFeedbackSite = false;  // kel-sim's maker pages are the feedback site
        std::vector<kelsim::KelSim::SiteRoot> simSiteRoots;  // plug-in sites at roots of their own
        std::function<void(kelsim::Seed&)> editSeed;  // changes to kel-sim's seed before it serves
        // Makes the main object in place of KelMobile (a stand-in with operations of its own).
        std::function<std::unique_ptr<KelMobile>(platform::display::Stage&, KelMobile::Options)> make;
    };

    ShellHarness() : ShellHarness(Setup{}) {}
    explicit ShellHarness(Setup setup) : _setup(std::move(setup)) {
        for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const char* was = std::getenv(var);
            _savedEnv[var] = was ? std::optional<std::string>(was) : std::nullopt;
        }
        ::setenv("XDG_DATA_HOME", (folders / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folders / "cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (folders / "run").c_str(), 1);
        _previousHost = platform::host::Host::install(std::make_unique<ShellHost>(_setup.languages));
        platform::host::Host::get().configure(_setup.host);
        platform::runtime::NativeApplication::get().setExitHandler([this](int code) { exits.push_back(code); });
        if (_setup.sim) {
            std::string error;
            kelsim::KelSim::Options o;
            // The seed's days around the application's today.
            const auto today = std::time_t(platform::runtime::Runtime::get().wallClock() / 1000);
            o.seed = kelsim::Seed::load(kelsim::Seed::defaultPath(), today, &error);
            o.siteRoots = _setup.simSiteRoots;
            if (_setup.simMedia) {
                o.serveMedia = true;
                o.mediaPort = 0;
            }
            if (o.seed && _setup.editSeed) _setup.editSeed(*o.seed);
            sim = std::make_unique<kelsim::KelSim>(std::move(o));
            EXPECT_TRUE(sim->start(&error)) << error;
            _setup.options.offeredServerURL = sim->url();
            if (_setup.simFeedbackSite) _setup.options.feedbackSite = sim->url() + "/maker";
        }
        if (!_setup.secretStore) {
            _setup.options.store.useSecretStore = false;
        } else {
            static int runs = 0;
            _setup.options.storeName = "localData-test-" + std::to_string(::getpid()) + "-" + std::to_string(++runs);
        }
        const auto screen = platform::host::Host::get().screen();
        stage = std::make_unique<platform::display::Stage>(screen.width, screen.height);
        input = std::make_unique<platform::input::InputManager>(*stage);
        inject = std::make_unique<platform::input::InputInjector>(*input);
    }

    ~ShellHarness() {
        if (app && _setup.secretStore) app->dataStore().eraseAll();
        instance.reset();
        stop();
        inject.reset();
        input.reset();
        stage.reset();
        sim.reset();
        platform::runtime::NativeApplication::get().setExitHandler(nullptr);
        platform::host::Host::install(std::move(_previousHost));
        for (const auto& [var, value] : _savedEnv) {
            if (value)
                ::setenv(var.c_str(), value->c_str(), 1);
            else
                ::unsetenv(var.c_str());
        }
    }
    ShellHarness(const ShellHarness&) = delete;
    ShellHarness& operator=(const ShellHarness&) = delete;

    // Makes the main object and puts it on the stage; `links` are the command line's arguments.
    KelMobile& start(std::vector<std::string> links = {}) {
        std::unique_ptr<KelMobile> made = _setup.make ? _setup.make(*stage, _setup.options)
                                          : _setup.hd ? std::make_unique<KelMobileHD>(*stage, _setup.options)
                                                      : std::make_unique<KelMobile>(*stage, _setup.options);
        app = &stage->addChild(std::move(made));
        if (!links.empty()) platform::runtime::NativeApplication::get().invoke(std::move(links));
        return *app;
    }
    // Takes the main object off the stage and destroys it.
    void stop() {
        if (!app) return;
        KelMobile* gone = app;
        app = nullptr;
        (void)stage->removeChild(*gone);
    }

    // The runtime's invoke event with these arguments, at once.
    static void invoke(std::vector<std::string> arguments) {
        platform::runtime::InvokeEvent e(std::move(arguments));
        platform::runtime::NativeApplication::get().dispatchEvent(e);
    }

    // Listens as the running application of its folders does, so that a later start hands its
    // arguments to this one.
    bool listen() {
        auto claim = platform::runtime::SingleInstance::claim(platform::storage::AppFolders::runtimeDir(), {});
        EXPECT_EQ(claim.role, platform::runtime::SingleInstance::Role::Primary) << claim.error;
        instance = std::move(claim.listener);
        return instance != nullptr;
    }

    // Runs the loop until the screens exist (or a time-out).
    bool untilScreens() {
        return runUntil([this] { return app && (app->contents() || app->textsFailureNotice()); });
    }

    [[nodiscard]] const Setup& setup() const { return _setup; }

    LogCapture logs;
    TempDir folders;
    std::unique_ptr<kelsim::KelSim> sim;
    std::unique_ptr<platform::display::Stage> stage;
    std::unique_ptr<platform::input::InputManager> input;
    std::unique_ptr<platform::input::InputInjector> inject;
    KelMobile* app = nullptr;
    std::unique_ptr<platform::runtime::SingleInstance> instance;
    std::vector<int> exits;

private:
    Setup _setup;
    std::unique_ptr<platform::host::Host> _previousHost;
    std::map<std::string, std::optional<std::string>> _savedEnv;
};

}  // namespace kel::test
