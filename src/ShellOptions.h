#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the command line tells the shell: --server URL (the server this run offers),
// --feedback-site URL (the maker's site that takes comments: https, or http on loopback), --hd (the
// high-density package), and the arguments that are no option, which the application is invoked
// with ("kel:" links). The options of the host and of the run (--device, --screen, --dpi,
// --frames, --snapshot, --headless) are skipped with their values.
struct ShellOptions {
    std::string server;
    // Empty: no feedback link is offered.
    std::string feedbackSite;
    bool hd = false;
    std::vector<std::string> invokeArguments;

    // None, with the reason in `error`, for a --server that is no http or https address.
    // Why an address cannot be the feedback site, or none: it must be https with a host, or http
    // to a loopback host (127.x.x.x, "localhost", "[::1]").
    [[nodiscard]] static std::optional<std::string> feedbackSiteFault(std::string_view url);

    [[nodiscard]] static std::optional<ShellOptions> fromArguments(const std::vector<std::string>& args,
                                                                   std::string& error);
};
