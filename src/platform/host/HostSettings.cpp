#include "platform/host/HostSettings.h"

#include <charconv>
#include <string_view>

namespace platform::host {

namespace {

bool parseUnsigned(std::string_view text, unsigned& out) {
    if (text.empty()) return false;
    unsigned v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v == 0 || v > 100000) return false;
    out = v;
    return true;
}

}  // namespace

std::optional<HostSettings> HostSettings::fromArguments(const std::vector<std::string>& args, std::string* error) {
    HostSettings s;
    auto fail = [&](const std::string& why) -> std::optional<HostSettings> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name != "--device" && name != "--screen" && name != "--dpi") continue;
        if (!value) {
            if (i + 1 >= args.size()) return fail(std::string(name) + " needs a value");
            value = args[++i];
        }
        if (name == "--device") {
            if (*value == "phone")
                s.device = Device::Phone;
            else if (*value == "tablet")
                s.device = Device::Tablet;
            else
                return fail("--device takes phone or tablet");
        } else if (name == "--screen") {
            auto x = value->find('x');
            unsigned w = 0, h = 0;
            if (x == std::string_view::npos || !parseUnsigned(value->substr(0, x), w) ||
                !parseUnsigned(value->substr(x + 1), h))
                return fail("--screen takes WIDTHxHEIGHT in pixels");
            s.screenWidth = static_cast<int>(w);
            s.screenHeight = static_cast<int>(h);
        } else {
            unsigned d = 0;
            if (!parseUnsigned(*value, d)) return fail("--dpi takes a positive number");
            s.dpi = d;
        }
    }
    return s;
}

}  // namespace platform::host
