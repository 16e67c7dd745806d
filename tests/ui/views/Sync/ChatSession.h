#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/app/App.h"
#include "base/ui/UiFixture.h"
#include "base/ui/views/Views.h"
#include "core/Kel.h"
#include "core/sync/KelSyncMobile.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/ChatEntry.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/SimChat.h"
#include "support/FakeShell.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"

namespace kel::test::chatview {

constexpr std::uint32_t kAlice = 101, kBob = 102, kCarol = 103;

// One in-process kel-sim with its media server for the suite. Each test enters activity 1008 (no
// script) as Alice (an animator) unless told otherwise, through the fake shell's facade, so that
// the session views find the controller as the running session; the activity and chat objects
// are connected as the session screen connects them. `panel()` is a 300-pixel screen area over
// the shell's context; `other()` enters a second, bare client.
class ChatSession : public UiFixture {
protected:
    static void SetUpTestSuite() {
        sim = startKelSim(true);
        ASSERT_TRUE(sim);
    }
    static void TearDownTestSuite() { sim.reset(); }

    ChatSession() {
        stage.setSize(400, 600);
        media().setScripts(false);
        records = std::make_unique<sync::SessionRecords>(sim->mediaPort(), 1, "sessions/1008");
    }
    ~ChatSession() override {
        if (_panel) _panel->unload();
        advance(1);
        shell.kel().stopSync();
        for (auto& s : others) s->unload();
        others.clear();
        advance(1);
        runUntil([] { return media().present(media().roomOf("1008")).empty(); }, 5000);
        media().chatObject().setCollisions(false);
        media().chatObject().clear();
        media().clearJournal();
        for (const auto& u : media().members(room())) (void)media().leave(u.id);
    }

    static kelsim::MediaServer& media() { return *sim->media(); }
    static std::string room() { return media().roomOf("1008"); }

    std::unique_ptr<core::sync::KelSyncMobile> made(std::uint32_t id, const char* type, const char* first,
                                                    const char* last) {
        records->profile.setId(id);
        records->profile.setFirstName(first);
        records->profile.setLastName(last);
        auto s = std::make_unique<core::sync::KelSyncMobile>(base::app::AppDescriptor(), &records->profile, "app/",
                                                             &records->server, records->access);
        s->myUser()->setType(std::string(type) == "animateur" ? 3 : 1);
        return s;
    }
    static bool ready(core::sync::KelSync& s) {
        auto* so = s.chatSharedObject();
        return s.isReady() && so && so->get(core::sync::sharedObject::chat::ChatSO::MESSAGE_COUNT).isNumber();
    }
    static void connectObjects(core::sync::KelSync& s) {
        s.activitySO()->connect();
        s.chatSO()->connect();
    }
    // The local client, as the running session of the shell.
    core::sync::KelSync& enter(std::uint32_t id = kAlice, const char* type = "animateur", const char* first = "Alice",
                               const char* last = "Tremblay") {
        core::sync::KelSync* s = shell.kel().startSync(made(id, type, first, last));
        s->makeConnection();
        EXPECT_TRUE(runUntil([&] { return s->isReady(); }, 20000));
        connectObjects(*s);
        EXPECT_TRUE(runUntil([&] { return ready(*s); }, 20000));
        return *s;
    }
    // Another client in the same session.
    core::sync::KelSync& other(std::uint32_t id = kCarol, const char* type = "participant", const char* first = "Carol",
                               const char* last = "Roy") {
        others.push_back(made(id, type, first, last));
        core::sync::KelSync& s = *others.back();
        s.makeConnection();
        EXPECT_TRUE(runUntil([&] { return s.isReady(); }, 20000));
        connectObjects(s);
        EXPECT_TRUE(runUntil([&] { return ready(s); }, 20000));
        return s;
    }
    core::sync::KelSync& session() { return *shell.kel().syncController(); }
    core::sync::module::chat::Chat& chat() { return *session().chat(); }

    base::ui::views::Views& panel(double height = 500, double width = 300) {
        if (!_panel)
            _panel = &top().addChild(
                std::make_unique<base::ui::views::Views>(shell.context, base::geom::Size(width, height)));
        return *_panel;
    }

    // The application's root, which a soft keyboard lifts.
    base::app::App& top() {
        if (!_top) _top = &stage.addChild(std::make_unique<Top>());
        return *_top;
    }

    static inline std::unique_ptr<kelsim::KelSim> sim;
    FakeShell shell;
    std::unique_ptr<sync::SessionRecords> records;
    std::vector<std::unique_ptr<core::sync::KelSync>> others;

private:
    struct Top : base::app::App {};
    base::app::App* _top = nullptr;
    base::ui::views::Views* _panel = nullptr;
};

}  // namespace kel::test::chatview
