#include "ShellOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "InvokeLink.h"

namespace {
constexpr std::array<std::string_view, 6> kValued{"--device", "--screen", "--dpi", "--frames", "--snapshot", "--server"};
}  // namespace

std::optional<ShellOptions> ShellOptions::fromArguments(const std::vector<std::string>& args, std::string& error) {
    ShellOptions o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.empty() || a[0] != '-') {
            o.invokeArguments.push_back(a);
            continue;
        }
        const auto eq = a.find('=');
        const std::string name = a.substr(0, eq);
        std::optional<std::string> value;
        if (eq != std::string::npos)
            value = a.substr(eq + 1);
        else if (std::find(kValued.begin(), kValued.end(), name) != kValued.end() && i + 1 < args.size())
            value = args[++i];
        if (name == "--hd") o.hd = true;
        if (name != "--server") continue;
        if (!value || InvokeLink::serverFault(*value)) {
            error = "--server takes an http or https address with a host";
            return std::nullopt;
        }
        o.server = *value;
    }
    return o;
}
