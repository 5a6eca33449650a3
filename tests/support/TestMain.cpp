// The test program's entry: tests run on the headless display backend whether started by
// ctest or by hand, so no window opens and input, clock and pixels are the tests' own.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QV_VIDEO_BACKEND", "headless", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
