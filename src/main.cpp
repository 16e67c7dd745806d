#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/console/ConsoleORU.h"
#include "base/log/ConsoleChannelORU.h"
#include "platform/host/Host.h"
#include "platform/host/HostSettings.h"
#include "platform/input/RunOptions.h"
#include "platform/input/StageHost.h"
#include "platform/media/MediaSettings.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Runtime.h"

// The password that opens and closes the on-screen debug console: a setting of the build
// (KEL_CONSOLE_PASSWORD, eight letters or digits). Without one, typing opens nothing.
#ifndef KEL_CONSOLE_PASSWORD
#define KEL_CONSOLE_PASSWORD ""
#endif

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("kel-mobile 0.1.0");
            return 0;
        }
    }
    const std::vector<std::string> args(argv, argv + argc);
    // The phone or tablet look and the screen to pretend: --device phone|tablet, --screen WxH, --dpi N.
    std::string error;
    auto settings = platform::host::HostSettings::fromArguments(args, &error);
    if (!settings) {
        std::fprintf(stderr, "kel-mobile: %s\n", error.c_str());
        return 2;
    }
    auto run = platform::input::RunOptions::fromArguments(args, error);
    if (!run) {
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
    platform::host::Host::get().configure(*settings);

    auto host = platform::input::StageHost::open(run->stageOptions("Kel"), error);
    if (!host) {
        std::fprintf(stderr, "kel-mobile: %s (try --headless)\n", error.c_str());
        return 1;
    }

    // A debug build starts the debug console over the stage at once, as wide as the stage and 200
    // pixels high; a release build leaves it to the hidden gesture of the shell.
    base::console::ConsoleORU console;
    if (base::console::Console::kDebugBuild) {
        base::console::Console::Settings consoleSettings;
        consoleSettings.commandLine = true;
        console.setSettings(consoleSettings);
        console.start(host->stage(), KEL_CONSOLE_PASSWORD);
    }
    base::log::ConsoleChannelORU log("KelMobile");
    log.info("kel-mobile 0.1.0,", host->stage().stageWidth(), "x", host->stage().stageHeight(),
             run->headless ? "headless" : "in a window");

    auto& runtime = platform::runtime::Runtime::get();
    platform::runtime::Handle counter = run->finishOn(host->stage(), "kel-mobile");
    const int code = runtime.run();
    counter.cancel();
    host.reset();  // the console's view goes with the stage
    return code;
}
