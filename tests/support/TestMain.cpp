#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"

// Every test program runs on the virtual clock unless a test turns it off.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::runtime::Runtime::get().setVirtualClock(true);
    return RUN_ALL_TESTS();
}
