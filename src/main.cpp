#include <cstdio>
#include <cstring>

#include "platform/runtime/Runtime.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("kel-mobile 0.1.0");
            return 0;
        }
    }
    std::fputs("kel-mobile: the screens are not built yet; see the README.\n", stderr);
    return 0;
}
