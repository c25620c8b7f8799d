#include "game/functions.hpp"
#include "trap_section.hpp"

#include <gtest/gtest.h>

// The trap test's table: func_80000460 is written in trap_test.cpp, its
// neighbour keeps its trap.
namespace {

TEST(GeneratedTraps, OnlyTheFunctionsLeftToTheirTrapsLieInTheTrapSection) {
    EXPECT_TRUE(zarn::test::resolves_to_trap(&func_80000450));
    EXPECT_FALSE(zarn::test::resolves_to_trap(&func_80000460));
    EXPECT_FALSE(zarn::test::resolves_to_trap(nullptr));
}

} // namespace
