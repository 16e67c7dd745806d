/*
 * Runs controllers against one simulated server that lives as long as the suite, while the
 * records, controllers and event logs are made anew for each test. A test calls enter(), or make()
 * and then makeConnection(), and waits on the event log with saw(). Controllers and logs are added
 * in pairs, so sync() and seen() speak of the same, latest controller. Because the server outlives
 * each test, TearDown puts its settings back before the next one starts.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/sync/KelSyncMobile.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserCurrent.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"

namespace kel::test::sync {

// One in-process kel-sim with its media server, shared by a suite; each test enters activity
// 1008 ("sessions/1008", where the seed plays no script) with controllers that it makes, Alice
// (101), an animator of it, unless told otherwise.
class SimSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim = kel::test::startKelSim(true);
        ASSERT_TRUE(sim);
    }
    static void TearDownTestSuite() { sim.reset(); }

    void SetUp() override {
        media().setScripts(false);
        records = std::make_unique<SessionRecords>(sim->mediaPort(), 1, "sessions/1008");
    }
    void TearDown() override {
        // Every controller is unloaded before any is destroyed.
        for (auto& s : syncs) s->unload();
        syncs.clear();
        events.clear();
        // The server sees the clients go before the next test.
        runUntil([] { return media().present(media().roomOf("1008")).empty(); }, 5000);
        // From here on the shared server's switches, chat and journal are reset, so a test that
        // changed them does not affect the next.
        media().waitingRoom().set(kelsim::WaitingRoom::Decision::Auto);
        media().admission().clear();
        media().setAnswerHandshake(true);
        media().setStatsInterval(0);
        media().chatObject().setCollisions(false);
        media().chatObject().clear();
        media().clearJournal();
        // Members still listed once the clients have gone are taken out one by one, leaving the
        // room empty.
        for (const auto& u : media().members(room())) (void)media().leave(u.id);
    }

    static kelsim::MediaServer& media() { return *sim->media(); }
    static std::string room() { return media().roomOf("1008"); }

    // A controller of the suite's session; the last one made is sync().
    template <class T = core::sync::KelSyncMobile>
    T& make(std::uint32_t userID = 101, const char* type = "animateur", const char* firstName = "Alice",
            const char* lastName = "Tremblay") {
        // The profile is filled first because the controller's constructor receives its address.
        records->profile.setId(userID);
        records->profile.setFirstName(firstName);
        records->profile.setLastName(lastName);
        auto s = std::make_unique<T>(base::app::AppDescriptor(), &records->profile, "app/", &records->server,
                                     records->access);
        // The comparison goes through std::string to compare characters, not pointers. "animateur"
        // gives type 3 and any other word gives 1.
        s->myUser()->setType(type == std::string("animateur") ? 3 : 1);
        events.push_back(std::make_unique<SyncEvents>(*s));
        // The reference is taken before the move empties the pointer; it stays valid because the
        // object itself does not move.
        T& out = *s;
        syncs.push_back(std::move(s));
        return out;
    }
    // Needs at least one make() before it, as does seen(): back() on an empty vector is undefined.
    core::sync::KelSync& sync() { return *syncs.back(); }
    SyncEvents& seen() { return *events.back(); }
    bool saw(const std::string& line, std::int64_t ms = 20000) {
        return runUntil([&] { return seen().has(line); }, ms);
    }
    bool enter(std::int64_t ms = 20000) {
        make();
        sync().makeConnection();
        return saw("Ready", ms);
    }
    core::sync::module::users::IUsers& users() { return *sync().users(); }

    static inline std::unique_ptr<kelsim::KelSim> sim;
    // Declared before the controllers, which hold pointers into it, so that it is destroyed after
    // them.
    std::unique_ptr<SessionRecords> records;
    std::vector<std::unique_ptr<core::sync::KelSync>> syncs;
    std::vector<std::unique_ptr<SyncEvents>> events;
};

}  // namespace kel::test::sync
