// kel-gallery PAGE: the toolkit's gallery in a window (--headless --snapshot FILE for a PNG).
// --device phone|tablet, --screen WxH and --dpi N pretend a device, as for the app.
#include <cstdio>
#include <string>
#include <vector>

#include "gallery/Gallery.h"
#include "platform/host/Host.h"
#include "platform/host/HostSettings.h"
#include "platform/input/RunOptions.h"
#include "platform/input/StageHost.h"
#include "platform/runtime/Runtime.h"

// Checks the arguments, builds the named page on a stage and runs the loop until it ends. Bad
// options or an unknown page end with code 2, a stage that can't be opened with code 1; otherwise
// the loop's own code is returned. The host is configured before the stage opens, and the stage is
// released only after the loop has ended.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    std::string error;
    auto settings = platform::host::HostSettings::fromArguments(args, &error);
    auto run = settings ? platform::input::RunOptions::fromArguments(args, error) : std::nullopt;
    std::string page;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) == 0) {
            const bool takesValue = a == "--device" || a == "--screen" || a == "--dpi" || a == "--frames" || a == "--snapshot";
            // Steps over the option's value, so that "--device phone" does not make "phone" the
            // page.
            if (takesValue) ++i;
            continue;
        }
        // The last bare argument wins. With none the name stays empty.
        page = a;
    }
    if (!settings || !run) {
        std::fprintf(stderr, "kel-gallery: %s\n", error.c_str());
        return 2;
    }
    bool known = false;
    for (const auto& p : kel::gallery::pages()) known = known || p == page;
    if (!known) {
        std::string list;
        for (const auto& p : kel::gallery::pages()) list += " " + p;
        std::fprintf(stderr, "usage: kel-gallery PAGE [--headless] [--snapshot FILE] [--device phone|tablet]\npages:%s\n",
                     list.c_str());
        return 2;
    }
    platform::host::Host::get().configure(*settings);
    auto host = platform::input::StageHost::open(run->stageOptions("Kel gallery: " + page), error);
    if (!host) {
        std::fprintf(stderr, "kel-gallery: %s (try --headless)\n", error.c_str());
        return 1;
    }
    kel::gallery::build(page, host->stage());
    platform::runtime::Handle counter = run->finishOn(host->stage(), "kel-gallery");
    const int code = platform::runtime::Runtime::get().run();
    // Cancelled while the stage it was attached to still exists.
    counter.cancel();
    host.reset();
    return code;
}
