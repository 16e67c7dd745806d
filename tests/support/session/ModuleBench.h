#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/app/App.h"
#include "base/local/LocalCache.h"
#include "base/net/NetCallEvent.h"
#include "base/net/RTMPConnection.h"
#include "base/ui/UiFixture.h"
#include "base/ui/Unloadable.h"
#include "platform/events/Weak.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/sync/KelSyncMobile.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/net/KelNetConnection.h"
#include "platform/display/Stage.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "support/FakeShell.h"
#include "support/Loop.h"
#include "support/TempDir.h"
#include "support/session/KeysAsTexts.h"
#include "support/session/Scene.h"
#include "support/session/SessionShell.h"

namespace kel::test::session {

// One session module alone (see SessionShell.h): a stage of the look's size with its input, a
// stand-in shell (FakeShell: texts, facade, `context`, and a file cache) whose facade runs a mobile controller with
// the real models over a fake transport, made ready by a handshake the bench plays. What the
// module sends is in transport().calls; the server's calls come with serverCalls() (as the
// server's "onCall") or injectCall() (an event on the main connection); the clock is virtual.
class ModuleBench {
public:
    // The stand-in shell with a file cache of its own, in a folder of the bench.
    class Shell : public FakeShell {
    public:
        Shell(base::xml::TextsXML& texts, core::Kel& kel) : FakeShell(texts, kel) {}
        ~Shell() override { cache.unload(); }
        base::local::ILocalCache& fileCache() override { return cache; }

        TempDir folder;
        base::local::LocalCache cache{"cache", true, folder.path()};
    };

    struct Options {
        Look look = kTablet;
        bool keysAsTexts = false;
        std::string language = "fr-CA";
        unsigned audioType = 1;
        // The own user: Alice (101), animator, unless told otherwise.
        std::uint32_t userID = 101;
        unsigned userType = 3;
        bool ready = true;  // plays the handshake at once
    };
    using Controller = sync::OverFakeTransport<core::sync::KelSyncMobile>;

    ModuleBench() : ModuleBench(Options{}) {}
    explicit ModuleBench(Options options)
        : _options(std::move(options)),
          stage(_options.look.width, _options.look.height),
          input(stage),
          inject(input),
          texts(nullptr, _options.keysAsTexts ? KeysAsTexts::document(_options.language)
                                              : FakeShell::loadTexts(_options.language)),
          kel(2),
          shell(texts, kel),
          records(1935, _options.audioType, "sessions/1008") {
        platform::host::HostSettings host;
        host.device = _options.look.device;
        host.screenWidth = _options.look.width;
        host.screenHeight = _options.look.height;
        platform::host::Host::get().configure(host);
        base::app::App::settings().clickDelay = 100;
        base::app::App::settings().doubleClickDelay = 600;
        records.profile.setId(_options.userID);
        auto made = std::make_unique<Controller>(base::app::AppDescriptor(), &records.profile, "app/",
                                                 &records.server, records.access, nullptr, &stage, true);
        made->myUser()->setType(_options.userType);
        _sync = made.get();
        kel.startSync(std::move(made));
        if (_options.ready) ready();
    }
    ~ModuleBench() {
        for (auto it = _mounted.rbegin(); it != _mounted.rend(); ++it) {
            auto* m = dynamic_cast<base::ui::Unloadable*>(it->get());
            if (m && !m->unloaded()) m->unload();
        }
        stage.removeChildren();
        kel.stopSync();
        kel.unload();
        advance(0);
        platform::input::InputManager::setTouchMode(platform::input::TouchMode::TouchPoint);
        platform::host::Host::get().configure({});
        base::app::App::settings() = {};
    }
    ModuleBench(const ModuleBench&) = delete;
    ModuleBench& operator=(const ModuleBench&) = delete;

    // The handshake: the connection succeeds, the server's first calls make the models.
    void ready() {
        _sync->makeConnection();
        transport().status(base::net::RTMPConnection::STATUS_SUCCESS);
        serverCalls("initConnection",
                    {platform::Value::object(
                        {{"rights", platform::Value::object({{"micro", platform::Value(true)},
                                                             {"camera", platform::Value(true)}})}})});
        serverCalls("initAllUsers", {platform::Value::array(), platform::Value::array(), platform::Value::array()});
        EXPECT_TRUE(_sync->isReady());
    }

    // Adds a module (any display object) to the stage at (x, y); unloaded at the end of the bench.
    template <class M, class... Args>
    M& mount(Args&&... args) {
        auto made = std::make_unique<M>(std::forward<Args>(args)...);
        M& out = stage.addChild(std::move(made));
        _mounted.emplace_back(out);
        return out;
    }

    [[nodiscard]] Controller& sync() { return *_sync; }
    [[nodiscard]] net::FakeTransport& transport() { return *_sync->transport; }
    [[nodiscard]] core::sync::net::KelNetConnection& connection() { return *_sync->ncKEL(); }
    // The calls sent under one name, in order, with their own arguments (a call of the server's
    // method "onCall" is named by its first argument).
    [[nodiscard]] std::vector<net::FakeTransport::Call> calls(const std::string& name) {
        std::vector<net::FakeTransport::Call> out;
        for (auto c : transport().calls) {
            if (c.name == "onCall" && !c.args.empty() && c.args.front().isString()) {
                c.name = c.args.front().asString();
                c.args.erase(c.args.begin());
            }
            if (c.name == name) out.push_back(std::move(c));
        }
        return out;
    }
    // A call of the server, through the client's "onCall" as the server makes it.
    platform::Value serverCalls(const std::string& name, std::vector<platform::Value> args = {}) {
        args.insert(args.begin(), platform::Value(name));
        return transport().serverCalls("onCall", std::move(args));
    }
    // An event on the main connection, as its dispatcher of server calls fires it.
    void injectCall(base::net::NetCallEvent& event) { connection().dispatchEvent(event); }
    void injectCall(const std::string& type, std::vector<platform::Value> params = {}) {
        base::net::NetCallEvent e(type, std::move(params));
        injectCall(e);
    }
    [[nodiscard]] Scene scene() const { return Scene(stage); }
    static void frames(int n = 1) { advance(n * kFrameMs); }
    ::testing::AssertionResult matches(const std::string& reference, SnapshotTolerance tolerance = {}) {
        frames(2);
        return matchesReference(stage, reference + "-" + _options.look.name + ".png", tolerance);
    }

private:
    Options _options;

public:
    platform::display::Stage stage;
    platform::input::InputManager input;
    platform::input::InputInjector inject;
    base::xml::TextsXML texts;
    core::Kel kel;
    Shell shell;
    sync::SessionRecords records;

private:
    Controller* _sync = nullptr;
    std::vector<platform::events::Weak<platform::display::DisplayObject>> _mounted;
};

}  // namespace kel::test::session
