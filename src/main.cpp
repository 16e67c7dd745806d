#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/console/ConsoleORU.h"
#include "base/log/ConsoleChannelORU.h"
#include "platform/host/Host.h"
#include "platform/host/HostSettings.h"
#include "platform/input/StageHost.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/runtime/Runtime.h"

// The password that opens and closes the on-screen debug console: a setting of the build
// (KEL_CONSOLE_PASSWORD, eight letters or digits). Without one, typing opens nothing.
#ifndef KEL_CONSOLE_PASSWORD
#define KEL_CONSOLE_PASSWORD ""
#endif

namespace {

// How this run shows itself: --headless (no window, frames kept in memory), --frames N (end
// after N frames) and --snapshot FILE (write the last frame as a PNG when the run ends).
struct RunOptions {
    bool headless = false;
    int frames = 0;  // 0: until the window closes
    std::string snapshot;
};

// The value of `--name VALUE` or `--name=VALUE` at args[i], moving i past it.
std::optional<std::string> valueOf(const std::vector<std::string>& args, std::size_t& i, std::string_view name) {
    const std::string& a = args[i];
    if (a == name) {
        if (i + 1 >= args.size()) return std::nullopt;
        return args[++i];
    }
    return a.substr(name.size() + 1);
}

bool startsWith(const std::string& a, std::string_view name) {
    return a == name || (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=');
}

std::optional<RunOptions> runOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--headless") {
            o.headless = true;
        } else if (startsWith(args[i], "--frames")) {
            auto v = valueOf(args, i, "--frames");
            int n = 0;
            const char* end = v ? v->data() + v->size() : nullptr;
            if (!v || std::from_chars(v->data(), end, n).ptr != end || n < 1) {
                error = "--frames takes a number of frames above 0";
                return std::nullopt;
            }
            o.frames = n;
        } else if (startsWith(args[i], "--snapshot")) {
            auto v = valueOf(args, i, "--snapshot");
            if (!v || v->empty()) {
                error = "--snapshot takes a file name";
                return std::nullopt;
            }
            o.snapshot = *v;
        }
    }
    if (!o.snapshot.empty() && o.frames == 0) o.frames = 1;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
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
    auto run = runOptions(args, error);
    if (!run) {
        std::fprintf(stderr, "kel-mobile: %s\n", error.c_str());
        return 2;
    }
    platform::host::Host::get().configure(*settings);

    // The stage takes the pretended screen; a desktop's own screen gives a window of a usual size.
    using platform::host::Host;
    Host::Screen screen = Host::get().screen();
    platform::input::StageHost::Options options;
    options.title = "Kel";
    options.headless = run->headless;
    if (screen.fromDisplay) {
        options.width = run->headless ? Host::kTabletScreen.width : std::min(screen.width, 1024);
        options.height = run->headless ? Host::kTabletScreen.height : std::min(screen.height, 768);
    } else {
        options.width = screen.width;
        options.height = screen.height;
    }
    auto host = platform::input::StageHost::open(options, error);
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
    platform::runtime::Handle counter;
    if (run->frames > 0) {
        auto left = std::make_shared<int>(run->frames);
        counter = runtime.onFrame([&host, &run, left] {
            if (--*left > 0) return;
            int code = 0;
            if (!run->snapshot.empty() && !host->stage().snapshot(run->snapshot)) {
                std::fprintf(stderr, "kel-mobile: cannot write the snapshot %s\n", run->snapshot.c_str());
                code = 1;
            }
            platform::runtime::NativeApplication::get().exit(code);
        });
    }
    const int code = runtime.run();
    counter.cancel();
    host.reset();  // the console's view goes with the stage
    return code;
}
