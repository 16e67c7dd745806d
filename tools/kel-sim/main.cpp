// kel-sim: the simulated Kel back end on loopback, for tests and for trying the app without a
// real server.
//
//   kel-sim --http 127.0.0.1:PORT [--data FILE] [--clips DIR] [--rtmp HOST:PORT [--share-screen]]
//           [--site-root PATH=HOST:PORT ...] [--quiet]
//
// With --rtmp it also serves the media server of the live sessions there, and the access records
// point at it, and the screen-sharing service on free ports of the same host. Port 0 picks a free
// port. The first line of standard output names the web address, "kel-sim http 127.0.0.1:PORT",
// the next the media server's, "kel-sim rtmp 127.0.0.1:PORT", then the screen-sharing service's,
// "kel-sim kss 127.0.0.1 rtmp PORT,PORT rfb PORT". With --share-screen Carol (103) shares her
// screen from the start, as the stream "screen" that a publisher sends to the service. Each
// --site-root serves the seed's plug-in site PATH at the root of its own address too, named on a
// line "kel-sim site PATH http://HOST:PORT". The maker's pages are under "/maker/". Runs until
// SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/ScreenSharing.h"
#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Runtime.h"

namespace {

bool splitAddress(const std::string& text, std::string& host, int& port) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    char* end = nullptr;
    long p = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || p < 0 || p > 65535 || colon + 1 == text.size()) return false;
    host = text.substr(0, colon);
    port = static_cast<int>(p);
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: kel-sim --http HOST:PORT [--data FILE] [--clips DIR] [--rtmp HOST:PORT [--share-screen]]"
                         " [--site-root PATH=HOST:PORT ...] [--quiet]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    kelsim::KelSim::Options options;
    options.log = true;
    bool haveHttp = false;
    bool shareScreen = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--http" && hasValue) {
            if (!splitAddress(argv[++i], options.host, options.port)) return usage();
            haveHttp = true;
        } else if (arg == "--data" && hasValue) {
            options.dataFile = argv[++i];
        } else if (arg == "--clips" && hasValue) {
            options.clipsFolder = argv[++i];
        } else if (arg == "--rtmp" && hasValue) {
            if (!splitAddress(argv[++i], options.mediaHost, options.mediaPort)) return usage();
            options.serveMedia = true;
        } else if (arg == "--site-root" && hasValue) {
            const std::string value = argv[++i];
            const std::size_t eq = value.find('=');
            kelsim::KelSim::SiteRoot root;
            if (eq == std::string::npos || eq == 0) return usage();
            root.site = value.substr(0, eq);
            if (!splitAddress(value.substr(eq + 1), root.host, root.port)) return usage();
            options.siteRoots.push_back(std::move(root));
        } else if (arg == "--share-screen") {
            shareScreen = true;
        } else if (arg == "--quiet") {
            options.log = false;
        } else {
            return usage();
        }
    }
    if (!haveHttp || (shareScreen && !options.serveMedia)) return usage();

    // Signals are taken by sigwait below; the server's threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    kelsim::KelSim sim(options);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "kel-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("kel-sim http %s:%d\n", options.host.c_str(), sim.port());
    if (options.serveMedia) {
        std::printf("kel-sim rtmp %s:%d\n", options.mediaHost.c_str(), sim.mediaPort());
        const kelsim::ScreenSharing& kss = *sim.screenSharing();
        std::printf("kel-sim kss %s rtmp %s rfb %s\n", options.mediaHost.c_str(),
                    kelsim::ScreenSharing::portList(kss.rtmpPorts()).c_str(),
                    kelsim::ScreenSharing::portList(kss.rfbPorts()).c_str());
        if (shareScreen) {
            kelsim::SimShare::Share share;
            share.host = 103;
            sim.media()->share().start(share);
        }
    }
    for (std::size_t n = 0; n < options.siteRoots.size(); ++n)
        std::printf("kel-sim site %s %s\n", options.siteRoots[n].site.c_str(), sim.siteRootUrl(n).c_str());
    std::fflush(stdout);

    // The media server runs on the loop of this thread; a signal ends the loop.
    auto& runtime = platform::runtime::Runtime::get();
    struct Loop : platform::events::Trackable {} loop;
    const platform::events::Guard guard(&loop);
    std::thread waiter([&runtime, &stopSignals, guard] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        runtime.postFromThread(guard, [&runtime] { runtime.quit(0); });
    });
    runtime.run();
    waiter.join();
    sim.stop();
    return 0;
}
