// Resident memory of the application in a window: on the home screen, then in a live session of
// 100 users (Alice and 99 others in activity 1008 of kel-sim's media server, in process), each once
// the screen settled; the peak beside them. In the window of the display KEL_XVFB_DISPLAY names
// (scripts/bench starts an Xvfb), otherwise headless. On the real clock, as the app runs.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "KelMobile.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/users/IUsers.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "platform/host/Host.h"
#include "platform/input/StageHost.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/runtime/Runtime.h"
#include "base/ui/views/Views.h"
#include "ui/views/ViewCommunication.h"
#include "ui/views/ViewHome.h"

#ifndef KEL_SOURCE_DIR
// When the build doesn't define it, the package is looked for in the current directory.
#define KEL_SOURCE_DIR "."
#endif

namespace {

// With Alice the others make 100 users, which is what the check before the session reading asks
// for.
constexpr std::uint32_t kOthers = 99, kFirstOther = 1000;
// Long enough for the slide, the pictures and the trim that follows a screen change.
constexpr std::int64_t kSettleMs = 4000;

// Both figures are in KiB and stay 0 when the status file lacks their line.
struct Memory {
    double rssKiB = 0, hwmKiB = 0;
};

Memory memory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The test matches only at the start of the line. atof skips the blanks and stops at the
        // unit, so "VmRSS:   51200 kB" gives 51200, printed later as 50.0 MB.
        if (line.rfind("VmRSS:", 0) == 0) m.rssKiB = std::atof(line.c_str() + 6);
        else if (line.rfind("VmHWM:", 0) == 0) m.hwmKiB = std::atof(line.c_str() + 6);
    }
    return m;
}

// Returns the exit code, so that main can report and leave in one statement.
int fail(const char* what) {
    std::fprintf(stderr, "bench_session_memory: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    platform::runtime::Heap::keep();  // as the app runs
    const char* display = std::getenv("KEL_XVFB_DISPLAY");
    // A variable that is set but empty counts as headless too.
    const bool windowed = display && *display;
    // SDL reads these variables when its video starts, so they are set before the stage is opened.
    if (windowed) {
        ::setenv("DISPLAY", display, 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    // A writable array, because mkdtemp puts the real name in place of the X's.
    char folder[] = "/tmp/kel-bench-XXXXXX";
    if (!::mkdtemp(folder)) return fail("no scratch folder");
    // Set before the host is configured and the app is built, so that data and cache go to a new,
    // empty folder and nothing kept from an earlier run changes the figures.
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) ::setenv(var, folder, 1);
    platform::host::HostSettings settings;
    settings.packageDir = KEL_SOURCE_DIR;
    platform::host::Host::get().configure(settings);
    auto& runtime = platform::runtime::Runtime::get();

    kelsim::KelSim::Options simOptions;
    simOptions.seed = kelsim::Seed::load(kelsim::Seed::defaultPath(), std::time(nullptr), nullptr);
    simOptions.serveMedia = true;
    simOptions.mediaPort = 0;
    kelsim::KelSim sim(std::move(simOptions));
    if (!sim.start()) return fail("kel-sim did not start");
    kelsim::MediaServer& media = *sim.media();
    // The room is filled before the app exists, so Alice enters a session that already has its
    // other users.
    media.populate(media.roomOf("1008"), kFirstOther, kOthers);
    // Taken after the server is up and filled but before the stage opens. It is printed for
    // comparison and not subtracted from the other readings.
    const Memory simAlone = memory();

    const auto screen = platform::host::Host::get().screen();
    platform::input::StageHost::Options stageOptions;
    stageOptions.headless = !windowed;
    // A window is at most 1024 by 768: a 1920 by 1080 screen gives 1024 by 768, an 800 by 600 one
    // stays as it is. Headless takes the full size of the screen.
    stageOptions.width = windowed ? std::min(screen.width, 1024) : screen.width;
    stageOptions.height = windowed ? std::min(screen.height, 768) : screen.height;
    std::string error;
    auto host = platform::input::StageHost::open(stageOptions, error);
    if (!host) return fail(error.c_str());
    KelMobile::Options options;
    options.offeredServerURL = sim.url();
    options.store.useSecretStore = false;
    // The stage owns the app; this reference is good until removeChild near the end.
    auto& app = host->stage().addChild(std::make_unique<KelMobile>(host->stage(), options));
    platform::runtime::Heap::trimSoon();
    // Gives null until the app has contents. A dynamic_cast of null is null as well, so the waits
    // below can ask from the start.
    auto active = [&]() -> base::ui::views::View* { return app.contents() ? app.contents()->activeView() : nullptr; };
    if (!runtime.runUntil([&] { return app.contents() != nullptr; }, 60000)) return fail("no screens");
    // The one-time network notice is taken as read, as on every start after the first.
    app.dataStore().write("networkWarned", platform::Value(true));
    bool homeShown = false;
    if (!runtime.runUntil([&] { return dynamic_cast<ui::views::ViewHome*>(active()) != nullptr; }, 60000))
        return fail("no home screen");
    // The wait just above has established the type, so a static_cast is enough. The handle is kept
    // in a variable for as long as the event is awaited.
    auto firstDisplay = static_cast<ui::views::ViewHome*>(active())->subscribe(
        ui::views::ViewHome::FIRST_DISPLAY, [&] { homeShown = true; });
    if (!runtime.runUntil([&] { return homeShown; }, 60000)) return fail("the home screen did not settle");
    runtime.runFor(kSettleMs);
    const Memory home = memory();

    // Enters the session through a link, with the same activity number as the room filled above.
    platform::runtime::NativeApplication::get().invoke(
        {"kel:" + sim.url() + "/ssoUserActivity?activityID=1008&tokenSSO=sso-alice-link"});
    // Asked again on each turn of the wait: the sync object has to exist, report itself ready, and
    // have the communication view as the active one.
    auto inSession = [&] {
        auto* sync = core::Kel::syncApp();
        return sync && sync->isReady() && dynamic_cast<ui::views::ViewCommunication*>(active()) != nullptr;
    };
    if (!runtime.runUntil(inSession, 60000)) return fail("no session screen");
    // The result is not looked at: work still pending after 30 seconds doesn't end the run, and
    // the settling time follows either way.
    runtime.runUntil([&] { return runtime.busyCount() == 0; }, 30000);
    runtime.runFor(kSettleMs);
    auto* users = core::Kel::syncApp()->users();
    const std::uint32_t count = users ? users->getCount(-1, false) : 0;
    // A session with fewer than 99 + 1 users ends the run, so no figure is printed for a partly
    // filled one. A missing users module counts as 0.
    if (count < kOthers + 1) return fail(("users in the session: " + std::to_string(count)).c_str());
    const Memory session = memory();

    const char* where = windowed ? "in a window" : "headless";
    std::printf("resident memory, home screen, %s (MB): %.1f\n", where, home.rssKiB / 1024);
    std::printf("resident memory, %u-user session, %s (MB): %.1f\n", count, where, session.rssKiB / 1024);
    std::printf("resident memory, %u-user session / home screen, %s: %.2f\n", count, where,
                home.rssKiB > 0 ? session.rssKiB / home.rssKiB : 0.0);
    std::printf("resident memory, kel-sim in process before the app, counted in the figures above (MB): %.1f\n",
                simAlone.rssKiB / 1024);
    // The high-water mark belongs to the whole process since its start, so it covers kel-sim and
    // the home screen as well as the session.
    std::printf("resident memory, peak up to the %u-user session, %s (MB): %.1f\n", count, where,
                session.hwmKiB / 1024);
    // The app is taken down and the runtime given half a second before the folder it writes to is
    // deleted. The error code keeps a failed deletion from throwing.
    host->stage().removeChild(app);
    runtime.runFor(500);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
