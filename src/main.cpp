#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/HostSettings.h"
#include "platform/runtime/Runtime.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("kel-mobile 0.1.0");
            return 0;
        }
    }
    // The phone or tablet look and the screen to pretend: --device phone|tablet, --screen WxH, --dpi N.
    std::string error;
    auto settings = platform::host::HostSettings::fromArguments(std::vector<std::string>(argv, argv + argc), &error);
    if (!settings) {
        std::fprintf(stderr, "kel-mobile: %s\n", error.c_str());
        return 2;
    }
    platform::host::Host::get().configure(*settings);
    std::fputs("kel-mobile: the screens are not built yet; see the README.\n", stderr);
    return 0;
}
