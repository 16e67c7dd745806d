#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/Runtime.h"

// Every test program runs on the virtual clock unless a test turns it off, and draws with the
// project's own fonts (before anything asks fontconfig) unless KEL_TEST_SYSTEM_FONTS is set.
int main(int argc, char** argv) {
#ifdef KEL_TEST_FONTS_CONF
    if (!std::getenv("KEL_TEST_SYSTEM_FONTS")) setenv("FONTCONFIG_FILE", KEL_TEST_FONTS_CONF, 1);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    platform::runtime::Runtime::get().setVirtualClock(true);
    return RUN_ALL_TESTS();
}
