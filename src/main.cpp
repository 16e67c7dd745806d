#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KelMobile.h"
#include "KelMobileHD.h"
#include "ShellOptions.h"
#include "base/console/ConsoleORU.h"
#include "platform/host/Host.h"
#include "platform/host/HostSettings.h"
#include "platform/input/RunOptions.h"
#include "platform/input/StageHost.h"
#include "platform/media/MediaSettings.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SingleInstance.h"
#include "platform/storage/AppFolders.h"

// The password that opens and closes the on-screen debug console: a setting of the build
// (KEL_CONSOLE_PASSWORD, eight letters or digits). Without one, typing opens nothing.
#ifndef KEL_CONSOLE_PASSWORD
#define KEL_CONSOLE_PASSWORD ""
#endif

#ifndef KEL_VERSION
#define KEL_VERSION "0.1.0"
#endif

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("kel-mobile " KEL_VERSION);
            return 0;
        }
    }
    const std::vector<std::string> args(argv, argv + argc);
    // The phone or tablet look and the screen to pretend: --device phone|tablet, --screen WxH, --dpi N.
    std::string error;
    auto settings = platform::host::HostSettings::fromArguments(args, &error);
    auto run = settings ? platform::input::RunOptions::fromArguments(args, error) : std::nullopt;
    auto shell = run ? ShellOptions::fromArguments(args, error) : std::nullopt;
    if (!shell) {
        std::fprintf(stderr, "kel-mobile: %s\n", error.c_str());
        return 2;
    }
    // The synthetic camera and microphones (--media.testDevices[=on|off]): on in headless runs.
    platform::media::MediaSettings mediaDefaults;
    mediaDefaults.testDevices = run->headless;
    auto media = platform::media::MediaSettings::fromArguments(args, mediaDefaults, &error);
    if (!media) {
        std::fprintf(stderr, "kel-mobile: %s\n", error.c_str());
        return 2;
    }
    platform::media::MediaSettings::get() = *media;

    // One application per user: a later start hands its links to the running one and ends before
    // it touches anything the running one uses.
    using platform::runtime::SingleInstance;
    auto claim = SingleInstance::claim(platform::storage::AppFolders::runtimeDir(), shell->invokeArguments);
    switch (claim.role) {
        case SingleInstance::Role::HandedOver: return 0;
        case SingleInstance::Role::Failed:
            std::fprintf(stderr, "kel-mobile: %s\n", claim.error.c_str());
            return 1;
        case SingleInstance::Role::Alone:
            std::fprintf(stderr, "kel-mobile: no link from a later start will reach this one (%s)\n",
                         claim.error.c_str());
            break;
        case SingleInstance::Role::Primary: break;
    }

    platform::host::Host::get().configure(*settings);
    auto host = platform::input::StageHost::open(run->stageOptions("Kel"), error);
    if (!host) {
        std::fprintf(stderr, "kel-mobile: %s (try --headless)\n", error.c_str());
        return 1;
    }
    base::console::ConsoleORU console;
    KelMobile::Options options;
    options.offeredServerURL = shell->server;
    options.feedbackSite = shell->feedbackSite;
    options.consolePassword = KEL_CONSOLE_PASSWORD;
    auto& stage = host->stage();
    std::unique_ptr<KelMobile> app = shell->hd ? std::make_unique<KelMobileHD>(stage, std::move(options))
                                               : std::make_unique<KelMobile>(stage, std::move(options));
    stage.addChild(std::move(app));
    platform::runtime::NativeApplication::get().invoke(shell->invokeArguments);
    // What start-up freed goes back once the first screens are up.
    platform::runtime::Heap::trimSoon();

    auto& runtime = platform::runtime::Runtime::get();
    platform::runtime::Handle counter = run->finishOn(stage, "kel-mobile");
    const int code = runtime.run();
    counter.cancel();
    host.reset();  // the main object and the console's view go with the stage
    return code;
}
