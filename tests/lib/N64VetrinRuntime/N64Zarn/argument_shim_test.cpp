/*
 * Checks that an ArgumentShim turns a function with a third argument into a two-argument guest
 * function that supplies a fixed value for it. The target functions write what they received into
 * one global record, which each test reads right after its call. The other tests cover moving a
 * shim and the two cases that leave it without an entry: no target, and no executable memory.
 */
#include "n64zarn/argument_shim.hpp"

#include "address_space_limit.hpp"
#include "guest_machine.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using N64Zarn::ArgumentShim;
using zarn::test::GuestMachine;

// What the latest call recorded. store_value replaces the whole record, while note_return_address
// changes only the return address.
struct Seen {
    std::uint8_t* rdram = nullptr;
    guest_context* ctx = nullptr;
    std::size_t value = 0;
    void* return_address = nullptr;
};
Seen seen;

// Kept out of line so that it is really called and has a return address of its own to record.
__attribute__((noinline)) void store_value(std::uint8_t* rdram, guest_context* ctx, std::size_t value) {
    seen = {rdram, ctx, value, __builtin_return_address(0)};
    ctx->gpr[2] = value * 2;
}

// A two-argument function called where the shim is called, for its return address.
__attribute__((noinline)) void note_return_address(std::uint8_t*, guest_context*) {
    seen.return_address = __builtin_return_address(0);
}

// One call site for every function it is handed.
__attribute__((noinline)) void call_through(zarn::GuestFunction* function, std::uint8_t* rdram, guest_context* ctx) {
    // The empty asm statement after this call keeps it from becoming a tail jump. Otherwise the
    // called function would return to the caller of call_through, and the two return addresses in
    // the test below would differ for that reason alone.
    function(rdram, ctx);
    asm volatile("" ::: "memory");
}

TEST(ArgumentShim, PassesItsValueAndReturnsStraightToItsCaller) {
    GuestMachine machine;
    ArgumentShim shim(&store_value, 5);
    ASSERT_NE(shim.entry, nullptr);
    call_through(shim.entry, machine.rdram(), machine.ctx());
    EXPECT_EQ(seen.rdram, machine.rdram());
    EXPECT_EQ(seen.ctx, machine.ctx());
    EXPECT_EQ(seen.value, 5u);
    EXPECT_EQ(machine.ctx()->gpr[2], 10u);
    // The target returns where a direct call from the same place would.
    void* through_shim = seen.return_address;
    // Uses the same call site, so equal addresses mean that the shim left no frame of its own
    // between caller and target. The first address had to be saved, as this call overwrites it.
    call_through(&note_return_address, machine.rdram(), machine.ctx());
    EXPECT_EQ(through_shim, seen.return_address);
}

// The second value has bits set above the low 32, so a shim that passed only half of it would
// fail. Calling low again after high shows that the value belongs to the shim.
TEST(ArgumentShim, ShimsOfOneTargetAreIndependent) {
    GuestMachine machine;
    ArgumentShim low(&store_value, 1);
    ArgumentShim high(&store_value, 0xFFFFFFFF00000007ull);
    low.entry(machine.rdram(), machine.ctx());
    EXPECT_EQ(seen.value, 1u);
    high.entry(machine.rdram(), machine.ctx());
    EXPECT_EQ(seen.value, 0xFFFFFFFF00000007ull);
    low.entry(machine.rdram(), machine.ctx());
    EXPECT_EQ(seen.value, 1u);
}

TEST(ArgumentShim, MovedShimKeepsItsEntry) {
    GuestMachine machine;
    ArgumentShim first(&store_value, 3);
    ArgumentShim second = std::move(first);
    EXPECT_EQ(first.entry, nullptr);
    EXPECT_EQ(first.code, nullptr);
    ASSERT_NE(second.entry, nullptr);
    second.entry(machine.rdram(), machine.ctx());
    EXPECT_EQ(seen.value, 3u);
}

TEST(ArgumentShim, NoTargetGivesNoEntry) {
    ArgumentShim shim(nullptr, 5);
    EXPECT_EQ(shim.entry, nullptr);
    EXPECT_EQ(shim.code, nullptr);
}

TEST(ArgumentShimDeathTest, NoExecutableMemoryGivesNoEntry) {
    // In this style the child process runs the test afresh. The address space limit stays in that
    // child, which reports its result by its exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            n64zarn_test::limit_address_space();
            ArgumentShim shim(&store_value, 5);
            _exit(shim.entry == nullptr && shim.code == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
