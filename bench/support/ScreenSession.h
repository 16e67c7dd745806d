#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "AppInvoke.h"
#include "base/local/LocalCache.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/stageVideo/StageVideoManager.h"
#include "base/ui/views/Views.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "kel-sim/MediaServer.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"
#include "platform/host/Host.h"
#include "platform/runtime/Runtime.h"
#include "support/BenchShell.h"
#include "support/SimSession.h"
#include "ui/views/AppContext.h"
#include "ui/views/Sync/cameras/CamerasModule.h"
#include "ui/views/ViewCommunication.h"

namespace kel::bench {

// The stand-in shell with what the session screen reads of it: the invocation events, a file cache
// in a scratch folder, no video planes, an empty invocation.
class ScreenShell : public BenchShell {
public:
    ScreenShell(base::xml::TextsXML& texts, core::Kel& kel, const std::string& cacheRoot)
        : BenchShell(texts, kel), _cache("cache", true, cacheRoot) {}
    platform::events::EventDispatcher& dispatcher() override { return _dispatcher; }
    base::local::ILocalCache& fileCache() override { return _cache; }
    base::stageVideo::StageVideoManager& stageVideoManager() override { return _videos; }
    AppInvoke& invokeSettings() override { return _invoke; }

private:
    platform::events::EventDispatcher _dispatcher;
    base::local::LocalCache _cache;
    base::stageVideo::StageVideoManager _videos;
    AppInvoke _invoke;
};

inline double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
inline double residentKiB() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

// The benches' process: logs off, the virtual clock, the tablet look over the package in
// `packageDir`, the user folders in a scratch folder, whose path it returns (empty when none).
inline std::string startScreenBench(int& argc, char** argv, const char* packageDir) {
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    platform::runtime::Runtime::get().setVirtualClock(true);
    char folder[] = "/tmp/kel-bench-XXXXXX";
    if (!::mkdtemp(folder)) return {};
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) ::setenv(var, folder, 1);
    platform::host::HostSettings host;
    host.packageDir = packageDir;
    host.device = platform::host::HostSettings::Device::Tablet;
    platform::host::Host::get().configure(host);
    benchmark::Initialize(&argc, argv);
    return folder;
}

inline void nextFrame() {
    platform::runtime::Runtime::get().advance(1000 / platform::runtime::Runtime::kFrameRate + 1);
}

// The users model alone: Alice and `others` participants numbered from `first`, added as one batch
// through `producer`, its data source.
struct UsersAlone {
    UsersAlone(std::uint32_t others, std::uint32_t first) {
        using namespace core::sync::module::users;
        auto me = std::make_unique<UserCurrent>();
        me->setId(SimSession::kMe);
        Users::Records records;
        records.push_back(std::move(me));
        users = std::make_unique<Users>(std::move(records), SimSession::kMe);
        users->addDataSource(&producer);
        Users::Records batch;
        for (std::uint32_t i = 0; i < others; ++i) {
            auto u = std::make_unique<User>();
            u->setId(first + i);
            u->setFirstName("Participant");
            u->setLastName(std::to_string(first + i));
            batch.push_back(std::move(u));
        }
        UsersDataEvent added(UsersDataEvent::ADD, std::move(batch));
        (void)producer.fire(added);
    }

    platform::events::EventDispatcher producer;
    std::unique_ptr<core::sync::module::users::Users> users;
};

// A live session of activity 1008 (SimSession) with `others` participants in the room, the first
// `streams` of them publishing camera and microphone, and the session screen on a tablet-sized
// stage once show() is called.
struct ScreenSession {
    static constexpr std::uint32_t kFirstOther = 1000;

    ScreenSession(std::uint32_t others, std::uint32_t streams, const std::string& cacheRoot)
        : live("1008",
               [&](kelsim::MediaServer& media, core::api::APIAccessInfoObject& access) {
                   access.MaxSimultaneousCamera = std::to_string(streams);
                   access.MaxSimultaneousMicrophone = std::to_string(streams);
                   media.populate(media.roomOf("1008"), kFirstOther, others);
                   for (std::uint32_t i = 0; i < streams; ++i) (void)media.publishTestStream(kFirstOther + i);
               }),
          shell(live.texts, live.kel, cacheRoot),
          context(live.texts, live.kel, shell),
          stage(1280, 800) {}
    ~ScreenSession() { hide(); }

    ui::views::ViewCommunication& show() {
        area = &stage.addChild(std::make_unique<base::ui::views::Views>(context, base::geom::Size(1280, 800)));
        screen = static_cast<ui::views::ViewCommunication*>(
            area->show(base::ui::views::ViewClass::of<ui::views::ViewCommunication>(), nullptr));
        return *screen;
    }
    // The camera tiles of the shown screen.
    [[nodiscard]] std::size_t tiles() const {
        auto* layer = screen ? screen->layer(ui::views::ViewCommunication::Layer::Cameras) : nullptr;
        for (std::size_t i = 0; layer && i < layer->numChildren(); ++i)
            if (auto* strip = dynamic_cast<ui::views::Sync::cameras::CamerasModule*>(&layer->getChildAt(i)))
                return strip->length();
        return 0;
    }
    // What the session holds short of the figures' setup; empty when all is there.
    [[nodiscard]] std::string shortOf(std::uint32_t others, std::uint32_t streams) const {
        const std::uint32_t users = live.sync->users() ? live.sync->users()->getCount(-1, false) : 0;
        if (users < others + 1) return "users: " + std::to_string(users);
        if (tiles() < streams) return "tiles: " + std::to_string(tiles());
        return {};
    }
    void hide() {
        if (!area) return;
        area->unload();
        stage.removeChild(*area);
        area = nullptr;
        screen = nullptr;
        nextFrame();
    }

    SimSession live;
    ScreenShell shell;
    ui::views::AppContext context;
    platform::display::Stage stage;
    base::ui::views::Views* area = nullptr;
    ui::views::ViewCommunication* screen = nullptr;
};

}  // namespace kel::bench
