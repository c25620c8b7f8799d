#include "game/functions.hpp"
#include "guest_machine.hpp"

#include <gtest/gtest.h>

// The one function of the table that is written; its neighbour keeps its trap.
void func_80000460(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, 0x460);
}

namespace {

TEST(GeneratedTrapsDeathTest, ADefinitionReplacesItsTrapAndTheRestTrap) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zarn::test::GuestMachine m;
    EXPECT_EQ(m.call(func_80000460), 0x460u);
    EXPECT_EXIT(m.call(func_80000450), testing::ExitedWithCode(1),
                "guest function func_80000450 at 0x80000450 is not implemented");
}

} // namespace
