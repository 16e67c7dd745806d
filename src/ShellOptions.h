#pragma once

#include <optional>
#include <string>
#include <vector>

// What the command line tells the shell: --server URL (the server this run offers), --hd (the
// high-density package), and the arguments that are no option, which the application is invoked
// with ("kel:" links). The options of the host and of the run (--device, --screen, --dpi,
// --frames, --snapshot, --headless) are skipped with their values.
struct ShellOptions {
    std::string server;
    bool hd = false;
    std::vector<std::string> invokeArguments;

    // None, with the reason in `error`, for a --server that is no http or https address.
    [[nodiscard]] static std::optional<ShellOptions> fromArguments(const std::vector<std::string>& args,
                                                                   std::string& error);
};
