/*
 * Sorts the command line in one left-to-right pass into the offered server, the feedback site, the
 * high-density flag and the arguments left for invocation. The two addresses are checked as they
 * are met, and the first bad one ends the pass with no result and the reason in `error`. When an
 * option is repeated, its last value stands.
 */
#include "ShellOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "InvokeLink.h"

namespace {
// An option that takes a separate value must be listed here: without "--dpi", the "132" of "--dpi
// 132" would land among the invoke arguments.
constexpr std::array<std::string_view, 7> kValued{"--device", "--screen", "--dpi",         "--frames",
                                                  "--snapshot", "--server", "--feedback-site"};

// "localhost", "[::1]" or a dotted address 127.x.x.x (a name that merely starts with "127." is
// no loopback address).
bool loopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    return host.rfind("127.", 0) == 0 &&
           host.find_first_not_of("0123456789.") == std::string_view::npos;
}
}  // namespace

std::optional<std::string> ShellOptions::feedbackSiteFault(std::string_view url) {
    if (InvokeLink::serverFault(url)) return "--feedback-site takes an https address with a host";
    if (url.rfind("https://", 0) == 0) return std::nullopt;
    if (url.rfind("http://", 0) != 0) return "--feedback-site takes an https address with a host";
    std::string_view authority = url.substr(7);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    std::string_view host = authority;
    // A bracketed host holds colons itself, so "[::1]:8080" is cut after the "]" and
    // "localhost:8080" at the colon. With no "]", npos + 1 wraps to 0 and the empty host is
    // refused.
    if (host.empty() || host.front() != '[') host = host.substr(0, host.find(':'));
    else host = host.substr(0, host.find(']') + 1);
    if (!loopbackHost(host)) return "--feedback-site takes plain http only on loopback";
    return std::nullopt;
}

std::optional<ShellOptions> ShellOptions::fromArguments(const std::vector<std::string>& args, std::string& error) {
    ShellOptions o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.empty() || a[0] != '-') {
            o.invokeArguments.push_back(a);
            continue;
        }
        // Only the first "=" splits, so an address may hold more of them in its query.
        const auto eq = a.find('=');
        const std::string name = a.substr(0, eq);
        std::optional<std::string> value;
        if (eq != std::string::npos)
            value = a.substr(eq + 1);
        else if (std::find(kValued.begin(), kValued.end(), name) != kValued.end() && i + 1 < args.size())
            value = args[++i];
        if (name == "--hd") o.hd = true;
        if (name == "--feedback-site") {
            const auto fault = value ? feedbackSiteFault(*value) : std::optional<std::string>("--feedback-site takes an address");
            if (fault) {
                error = *fault;
                return std::nullopt;
            }
            o.feedbackSite = *value;
            continue;
        }
        // Other options end here, their values already consumed above.
        if (name != "--server") continue;
        if (!value || InvokeLink::serverFault(*value)) {
            error = "--server takes an http or https address with a host";
            return std::nullopt;
        }
        o.server = *value;
    }
    return o;
}
