/*
 * Each test runs a trap in a death-test child and checks that it ends with exit status 1 and a
 * message naming the address it was given.
 */
#include "zarn/traps.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The traps print to standard output; each child sends it to standard error,
// which the death-test matcher reads.
TEST(TrapsDeathTest, SwitchErrorNamesFunctionJumpAndTable) {
    // The threadsafe style runs the test binary again for the child instead of carrying on from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            switch_error("func_800E9D80", 0x800E9E0C, 0x80108818);
        },
        testing::ExitedWithCode(1),
        "Switch-case out of bounds in func_800E9D80 at 0x800E9E0C for jump table at 0x80108818");
}

TEST(TrapsDeathTest, BreakNamesItsAddress) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            do_break(0x80008558);
        },
        testing::ExitedWithCode(1), "Encountered break at original vram 0x80008558");
}

TEST(TrapsDeathTest, MissingFunctionNamesItsAddress) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No redirect here: the match works only if this message reaches standard error by itself.
    EXPECT_EXIT(zarn::missing_function(0x80001234, "func_80001234"), testing::ExitedWithCode(1),
                "func_80001234 at 0x80001234 is not implemented");
}

} // namespace
