/*
 * Building the object brings up a whole session in one blocking call: the seed is loaded, the
 * media server listens, the records and the profile are filled in, and the runtime loop turns
 * until the sync is ready. A failure of the seed, the port or the wait throws, so a finished
 * object holds a ready session. Destruction stops the sync, turns the loop past one frame and then
 * unloads kel.
 */
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/app/AppDescriptor.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/api/APIAccessInfoObject.h"
#include "core/api/APIServerInfoObject.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/users/UserAPI.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/Seed.h"
#include "platform/runtime/Runtime.h"
#include "support/BenchShell.h"
#include "support/SimAccess.h"
#include "ui/views/AppContext.h"

namespace kel::bench {

// Alice (101) in a live session of an activity of kel-sim's media server, in process on loopback,
// its scripts off, until the controller is ready; `prepare` runs before the connection (other
// participants, changes to the access record). The views' context over a stand-in shell.
struct SimSession {
    static constexpr std::uint32_t kMe = 101;
    using Prepare = std::function<void(kelsim::MediaServer&, core::api::APIAccessInfoObject&)>;

    explicit SimSession(const std::string& activity, const Prepare& prepare = {}) {
        std::string error;
        auto seed = kelsim::Seed::load(kelsim::Seed::defaultPath(), std::time(nullptr), &error);
        if (!seed) throw std::runtime_error(error);
        media = std::make_unique<kelsim::MediaServer>(*seed);
        media->setScripts(false);
        const auto port = media->listen();
        if (!port) throw std::runtime_error("no port");
        access = simAccess(activity);
        // The hook has to run before startSync, which takes the access record as it stands then.
        // An empty function is skipped.
        if (prepare) prepare(*media, access);
        server = simServer(*port);
        profile.setId(kMe);
        profile.setFirstName("Alice");
        profile.setLastName("Tremblay");
        sync = kel.startSync(
            std::make_unique<core::sync::KelSync>(base::app::AppDescriptor(), &profile, "app/", &server, access));
        sync->makeConnection();
        platform::runtime::Runtime::get().runUntil([&] { return sync->isReady(); }, 30000);
        // The wait ends on readiness or on its limit of 30000, so readiness is asked again to tell
        // the two apart.
        if (!sync->isReady()) throw std::runtime_error("no session");
    }
    ~SimSession() {
        kel.stopSync();
        platform::runtime::Runtime::get().advance(1000 / platform::runtime::Runtime::kFrameRate + 1);
        kel.unload();
    }
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // Members are destroyed in reverse order, so the context goes before the shell, kel and texts
    // it was built from, and the media server goes last.
    std::unique_ptr<kelsim::MediaServer> media;
    core::api::APIAccessInfoObject access;
    core::api::APIServerInfoObject server;
    core::sync::module::users::UserAPI profile;
    core::Kel kel{2};
    base::xml::TextsXML texts;
    BenchShell shell{texts, kel};
    ui::views::AppContext context{texts, kel, shell};
    // Borrowed: the object itself was handed to kel in startSync.
    core::sync::KelSync* sync = nullptr;
};

}  // namespace kel::bench
