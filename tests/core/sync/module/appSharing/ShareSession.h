#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/KelSyncMobile.h"
#include "core/sync/SyncFixture.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "support/Loop.h"

namespace kel::test::appSharing {

// Alice signed in through the facade against `sim`, in activity 1008 with Carol (103) in the
// room, her session's controller made and connected up to "KelSync.Ready"; none (with the
// failure written) when a step does not come.
inline core::sync::KelSync* enterShareSession(kelsim::KelSim& sim, core::Kel& kel,
                                              std::unique_ptr<kel::test::sync::SyncEvents>& events) {
    bool access = false, signedIn = false;
    auto a = kel.subscribe(core::events::KelCoreEvent::ACCESSCONFIG_SUCCESS, [&] { access = true; });
    auto b = kel.subscribe(core::events::KelCoreEvent::CONNECTION_SUCCESS, [&] { signedIn = true; });
    kel.connect(sim.url(), "alice", "Wonder-Land1");
    if (!runUntil([&] { return signedIn; })) return ADD_FAILURE() << "no sign-in", nullptr;
    kel.accessActivity("1008");
    if (!runUntil([&] { return access; })) return ADD_FAILURE() << "no access", nullptr;
    if (!sim.media()->joinAccount("1008", "103")) return ADD_FAILURE() << "Carol cannot join", nullptr;
    core::sync::KelSync* sync = kel.startSync(std::make_unique<core::sync::KelSyncMobile>(
        base::app::AppDescriptor(), &core::Kel::userInfo(), core::Kel::serverURL() + "/application/",
        core::Kel::serverInfo(), *core::Kel::accessConfig()));
    events = std::make_unique<kel::test::sync::SyncEvents>(*sync);
    sync->makeConnection();
    if (!runUntil([&] { return events->has("Ready"); })) return ADD_FAILURE() << "not ready", nullptr;
    return sync;
}

}  // namespace kel::test::appSharing
