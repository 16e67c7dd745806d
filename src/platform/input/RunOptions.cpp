#include "platform/input/RunOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/host/Host.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/runtime/Runtime.h"

namespace platform::input {

namespace {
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
}  // namespace

std::optional<RunOptions> RunOptions::fromArguments(const std::vector<std::string>& args, std::string& error) {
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

StageHost::Options RunOptions::stageOptions(std::string title) const {
    using host::Host;
    const Host::Screen screen = Host::get().screen();
    StageHost::Options options;
    options.title = std::move(title);
    options.headless = headless;
    if (screen.fromDisplay) {
        options.width = headless ? Host::kTabletScreen.width : std::min(screen.width, 1024);
        options.height = headless ? Host::kTabletScreen.height : std::min(screen.height, 768);
    } else {
        options.width = screen.width;
        options.height = screen.height;
    }
    return options;
}

runtime::Handle RunOptions::finishOn(display::Stage& stage, const std::string& program) const {
    if (frames <= 0) return {};
    auto left = std::make_shared<int>(frames);
    return runtime::Runtime::get().onFrame([&stage, left, program, path = snapshot] {
        if (--*left > 0) return;
        int code = 0;
        if (!path.empty() && !stage.snapshot(path)) {
            std::fprintf(stderr, "%s: cannot write the snapshot %s\n", program.c_str(), path.c_str());
            code = 1;
        }
        runtime::NativeApplication::get().exit(code);
    });
}

}  // namespace platform::input
