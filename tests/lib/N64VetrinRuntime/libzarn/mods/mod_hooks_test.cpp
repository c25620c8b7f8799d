/*
 * Checks the table of hook slots and the getters through which a hook reads the hooked function's
 * return value. The tests size the table, add hooks, sort them where order matters, then fire a
 * slot with run_hook on a guest machine's registers. Hooks are bare functions, so they leave what
 * they saw in globals that the tests compare afterwards. Running a slot saves the registers, gives
 * each hook that saved state and restores it at the end; getters read the innermost saved copy,
 * which belongs to the running thread.
 */
#include "guest_machine.hpp"
#include "mod_runtime_fixture.hpp"
#include "zarn/guest.hpp"
#include "zarn/mods/mod_hooks.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using zarn::mods::ModContext;
using zarn::test::GuestMachine;

// Shared by the three recording hooks and cleared in SetUp; a test that fires slots twice clears
// calls in between.
std::vector<std::string> calls;
std::vector<std::uint32_t> seen_a0;

// Overwrites an argument, the stack pointer and a float register, so a missing restore shows in
// the next hook or in the caller.
void hook_a(std::uint8_t*, guest_context* ctx) {
    calls.push_back("A");
    seen_a0.push_back(guest::reg_u32(ctx, guest::a0));
    guest::set_reg(ctx, guest::a0, 0xDEAD0001u);
    guest::set_reg(ctx, guest::sp, 0x80000010u);
    ctx->fpr[12].d = 99.0;
}
void hook_b(std::uint8_t*, guest_context* ctx) {
    calls.push_back("B");
    seen_a0.push_back(guest::reg_u32(ctx, guest::a0));
    guest::set_reg(ctx, guest::a0, 0xDEAD0002u);
}
void hook_c(std::uint8_t*, guest_context* ctx) {
    calls.push_back("C");
    seen_a0.push_back(guest::reg_u32(ctx, guest::a0));
    guest::set_reg(ctx, guest::v0, 0xDEAD0003u);
}

class ModHooksTest : public testing::Test {
protected:
    void SetUp() override {
        // The slot table is global to the process, so it is emptied before and after each test to
        // keep hooks from leaking into the next one.
        zarn::mods::clear_hooks();
        calls.clear();
        seen_a0.clear();
    }
    void TearDown() override { zarn::mods::clear_hooks(); }

    GuestMachine m;
};

TEST_F(ModHooksTest, EntryHooksRunInModOrderAndReturnHooksInReverse) {
    ModContext context;
    zarn::test::add_reordered_mods(context);
    zarn::mods::resize_hook_slots(2);
    // Slot 0 stays in forward order; only slot 1 is reversed, as a return slot would be.
    zarn::mods::set_hook_slot_reverse(1, true);
    for (std::size_t slot : {0u, 1u}) {
        // Added in index order, B before A: the sort alone decides.
        zarn::mods::add_hook(slot, 1, hook_b);
        zarn::mods::add_hook(slot, 0, hook_a);
        zarn::mods::add_hook(slot, 2, hook_c);
    }
    // The context puts the mods in the order 2, 0, 1, which gives C, A, B going forward and B, A,
    // C in the reversed slot.
    zarn::mods::sort_hooks(context);

    run_hook(m.rdram(), m.ctx(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "A", "B"}));
    calls.clear();
    run_hook(m.rdram(), m.ctx(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A", "C"}));
}

TEST_F(ModHooksTest, EveryHookStartsFromTheSavedRegistersAndTheCallerKeepsThem) {
    ModContext context;
    zarn::test::add_reordered_mods(context);
    zarn::mods::resize_hook_slots(1);
    zarn::mods::add_hook(0, 0, hook_a);
    zarn::mods::add_hook(0, 1, hook_b);
    zarn::mods::add_hook(0, 2, hook_c);
    zarn::mods::sort_hooks(context);
    // Fills the context with varied values so that the comparison at the end covers more than a0.
    zarn::test::scribble(*m.ctx(), 7);
    m.set_reg(guest::a0, 0x80123456u);
    const guest_context before = *m.ctx();

    run_hook(m.rdram(), m.ctx(), 0);

    // All three saw the original a0, although A and B each overwrote it before the next hook ran.
    EXPECT_EQ(seen_a0, (std::vector<std::uint32_t>{0x80123456u, 0x80123456u, 0x80123456u}));
    EXPECT_TRUE(zarn::test::same_context(*m.ctx(), before));
}

TEST_F(ModHooksTest, AnEmptySlotLeavesTheContextAlone) {
    zarn::mods::resize_hook_slots(3);
    zarn::test::scribble(*m.ctx(), 3);
    const guest_context before = *m.ctx();
    run_hook(m.rdram(), m.ctx(), 2);
    EXPECT_TRUE(zarn::test::same_context(*m.ctx(), before));
}

// Nested hooks: slot 0's hook changes v0, reads the getter, runs slot 1 with
// another v0 (deep enough to move the saved stack), then reads it again.
std::vector<std::uint32_t> getter_reads;
// How many more levels inner_hook may open. The test sets it before each use.
int nesting_left = 0;

// The getter puts its answer in v0 of the context it is given, so reading also replaces whatever
// the hook had in v0.
void read_s32(std::uint8_t* rdram, guest_context* ctx) {
    zarnhook_get_return_s32(rdram, ctx);
    getter_reads.push_back(guest::reg_u32(ctx, guest::v0));
}

void inner_hook(std::uint8_t* rdram, guest_context* ctx) {
    read_s32(rdram, ctx);
    if (nesting_left-- > 0) {
        // The read above left the saved value in v0, so each level passes on one more than it
        // received: 1000, then 1001, and so on.
        guest::set_reg(ctx, guest::v0, guest::reg_u32(ctx, guest::v0) + 1);
        run_hook(rdram, ctx, 1);
        // The inner run is over, so its saved context is gone and this must give the level's own
        // value again.
        read_s32(rdram, ctx);
    }
}

void outer_hook(std::uint8_t* rdram, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, 5);
    read_s32(rdram, ctx);
    // Becomes the saved value for slot 1, because run_hook saves the registers as they are when it
    // is called.
    guest::set_reg(ctx, guest::v0, 1000);
    run_hook(rdram, ctx, 1);
    read_s32(rdram, ctx);
}

TEST_F(ModHooksTest, GettersReadTheInnermostSavedContext) {
    zarn::mods::resize_hook_slots(2);
    zarn::mods::add_hook(0, 0, outer_hook);
    zarn::mods::add_hook(1, 0, inner_hook);
    getter_reads.clear();
    // Gives 41 runs of inner_hook, for levels 0 to 40. The last finds the counter at zero and
    // opens no further level.
    nesting_left = 40;
    m.set_reg(guest::v0, 77);

    run_hook(m.rdram(), m.ctx(), 0);

    // The outer hook sees the hooked function's 77 although it wrote 5; the
    // nested levels see 1000, 1001, ... 1040 on the way in and again on the way out.
    std::vector<std::uint32_t> expected{77};
    for (std::uint32_t level = 0; level <= 40; level++) {
        expected.push_back(1000 + level);
    }
    // Yields 39 down to 0: the deepest level opens nothing, so it reads once, while the other
    // inner levels read twice.
    for (std::uint32_t level = 40; level-- > 0;) {
        expected.push_back(1000 + level);
    }
    expected.push_back(77);
    EXPECT_EQ(getter_reads, expected);
    // The outer hook's 5 and 1000 do not reach the caller, which gets its own 77 back.
    EXPECT_EQ(m.reg(guest::v0), 77u);
}

TEST_F(ModHooksTest, ResizingKeepsLowerSlotsAndDropsUpperOnes) {
    zarn::mods::resize_hook_slots(3);
    // No sort is needed, so there is no ModContext and the mod indexes 4 and 5 are arbitrary
    // labels.
    zarn::mods::add_hook(0, 4, hook_a);
    zarn::mods::add_hook(2, 5, hook_c);
    zarn::mods::set_hook_slot_reverse(0, true);
    zarn::mods::set_hook_slot_reverse(2, true);

    zarn::mods::resize_hook_slots(1);
    ASSERT_EQ(zarn::mods::hook_slot_count(), 1u);
    ASSERT_EQ(zarn::mods::hook_slot(0).entries.size(), 1u);
    EXPECT_EQ(zarn::mods::hook_slot(0).entries[0].mod_index, 4u);
    EXPECT_EQ(zarn::mods::hook_slot(0).reverse, 1);

    // Growing again must give a new slot 2, without the old hook or reverse flag, not bring back
    // what was there before shrinking.
    zarn::mods::resize_hook_slots(3);
    EXPECT_TRUE(zarn::mods::hook_slot(2).entries.empty());
    EXPECT_EQ(zarn::mods::hook_slot(2).reverse, 0);
    run_hook(m.rdram(), m.ctx(), 2);
    EXPECT_TRUE(calls.empty());

    zarn::mods::clear_hooks();
    EXPECT_EQ(zarn::mods::hook_slot_count(), 0u);
}

// The getters over one saved context.
using Getter = void(std::uint8_t*, guest_context*);
Getter* probe_getter = nullptr;
guest_context probe_result{};

// Calls the chosen getter on probe_result instead of the hook's own context, since run_hook
// restores that one and the answer would be lost.
void probe_hook(std::uint8_t* rdram, guest_context* ctx) {
    probe_getter(rdram, &probe_result);
    (void)ctx;
}

// One getter with the v0 and v1 that the hooked function left behind, and the two registers
// expected after the call.
struct GetterCase {
    const char* name;
    Getter* getter;
    std::uint64_t v0;
    std::uint64_t v1;
    std::uint64_t want_v0;
    std::uint64_t want_v1;
};

// Marks v0 and v1 before the getter runs. Getters of 32 bits or less must leave v1 alone, so those
// cases expect this marker back.
constexpr std::uint64_t kCallerV0 = 0x1111222233334444ull;
constexpr std::uint64_t kCallerV1 = 0x5555666677778888ull;

TEST_F(ModHooksTest, GettersConvertTheSavedResults) {
    // Results of 32 bits are sign-extended to the full register even when unsigned, so u32
    // 0xFFFFFFFE gives 0xFFFFFFFFFFFFFFFE. Narrower unsigned ones are zero-extended: 0x1F0 gives
    // 0xF0 as u8 but 0xFFFFFFFFFFFFFFF0 as s8. A 64-bit result uses the low word of v0 and of v1,
    // each sign-extended separately.
    const GetterCase cases[] = {
        {"s32", zarnhook_get_return_s32, 0x1234567880000000ull, 0, 0xFFFFFFFF80000000ull, kCallerV1},
        {"u32", zarnhook_get_return_u32, 0x12345678FFFFFFFEull, 0, 0xFFFFFFFFFFFFFFFEull, kCallerV1},
        {"ptr", zarnhook_get_return_ptr, 0x0000000080001234ull, 0, 0xFFFFFFFF80001234ull, kCallerV1},
        {"u32 positive", zarnhook_get_return_u32, 0xFFFFFFFF00000007ull, 0, 7, kCallerV1},
        {"s16 of 0xFFFF", zarnhook_get_return_s16, 0xFFFF, 0, 0xFFFFFFFFFFFFFFFFull, kCallerV1},
        {"u16 of 0xFFFF", zarnhook_get_return_u16, 0xFFFF, 0, 65535, kCallerV1},
        {"s16", zarnhook_get_return_s16, 0x12348000ull, 0, 0xFFFFFFFFFFFF8000ull, kCallerV1},
        {"u16", zarnhook_get_return_u16, 0xABCD7FFFull, 0, 0x7FFF, kCallerV1},
        {"s8", zarnhook_get_return_s8, 0x1F0ull, 0, 0xFFFFFFFFFFFFFFF0ull, kCallerV1},
        {"u8", zarnhook_get_return_u8, 0x1F0ull, 0, 0xF0, kCallerV1},
        {"s8 positive", zarnhook_get_return_s8, 0xFF7Full, 0, 0x7F, kCallerV1},
        {"s64", zarnhook_get_return_s64, 0x0000000180000000ull, 0xABCDEF017FFFFFFFull, 0xFFFFFFFF80000000ull,
         0x7FFFFFFF},
        {"u64", zarnhook_get_return_u64, 0x00000000FFFFFFFFull, 0x0000000100000002ull, 0xFFFFFFFFFFFFFFFFull, 2},
    };
    for (const GetterCase& c : cases) {
        // Starts each case from an empty table; otherwise the probe would be added again and run
        // once more per case.
        zarn::mods::clear_hooks();
        zarn::mods::resize_hook_slots(1);
        zarn::mods::add_hook(0, 0, probe_hook);
        probe_getter = c.getter;
        probe_result = guest_context{};
        probe_result.gpr[guest::v0] = kCallerV0;
        probe_result.gpr[guest::v1] = kCallerV1;
        m.ctx()->gpr[guest::v0] = c.v0;
        m.ctx()->gpr[guest::v1] = c.v1;
        run_hook(m.rdram(), m.ctx(), 0);
        EXPECT_EQ(probe_result.gpr[guest::v0], c.want_v0) << c.name;
        EXPECT_EQ(probe_result.gpr[guest::v1], c.want_v1) << c.name;
    }
}

TEST_F(ModHooksTest, FloatGettersCopyTheF0Slot) {
    zarn::mods::resize_hook_slots(1);
    zarn::mods::add_hook(0, 0, probe_hook);
    m.ctx()->fpr[0].w.lo = std::bit_cast<std::uint32_t>(1.5f);
    m.ctx()->fpr[0].w.hi = 0xAAAAAAAAu;

    probe_getter = zarnhook_get_return_float;
    probe_result = guest_context{};
    // The float getter writes only the low word. The high word must keep this value and not take
    // the 0xAAAAAAAA in the saved context.
    probe_result.fpr[0].w.hi = 0x12345678u;
    run_hook(m.rdram(), m.ctx(), 0);
    EXPECT_EQ(probe_result.fpr[0].w.lo, std::bit_cast<std::uint32_t>(1.5f));
    EXPECT_EQ(probe_result.fpr[0].w.hi, 0x12345678u);

    // A double fills the whole slot, so all 64 bits are compared.
    m.ctx()->fpr[0].d = -2.25;
    probe_getter = zarnhook_get_return_double;
    probe_result = guest_context{};
    run_hook(m.rdram(), m.ctx(), 0);
    EXPECT_EQ(probe_result.fpr[0].u64, std::bit_cast<std::uint64_t>(-2.25));
}

// Every getter on a thread that has run no hook, here while this thread's own
// hook holds non-zero results.
std::vector<guest_context> other_thread_results;

void read_all_getters_elsewhere(std::uint8_t* rdram, guest_context*) {
    // Joined before the hook returns, so the outer context stays saved throughout and the results
    // vector needs no lock.
    std::thread([rdram] {
        for (Getter* getter :
             {zarnhook_get_return_s32, zarnhook_get_return_u32, zarnhook_get_return_ptr, zarnhook_get_return_s16,
              zarnhook_get_return_u16, zarnhook_get_return_s8, zarnhook_get_return_u8, zarnhook_get_return_s64,
              zarnhook_get_return_u64, zarnhook_get_return_float, zarnhook_get_return_double}) {
            guest_context ctx{};
            // Filled with other values first, so a zero found later was written by the getter and
            // not left from initialisation.
            zarn::test::scribble(ctx, 11);
            getter(rdram, &ctx);
            other_thread_results.push_back(ctx);
        }
    }).join();
}

TEST_F(ModHooksTest, AThreadThatRanNoHookReadsZero) {
    zarn::mods::resize_hook_slots(1);
    zarn::mods::add_hook(0, 0, read_all_getters_elsewhere);
    zarn::test::scribble(*m.ctx(), 5);
    other_thread_results.clear();
    run_hook(m.rdram(), m.ctx(), 0);
    ASSERT_EQ(other_thread_results.size(), 11u);
    // Results keep the order of the getter list: 0 to 8 are the integer getters, of which 7 and 8
    // also write v1, 9 is float and 10 is double.
    for (std::size_t i = 0; i < 9; i++) {
        EXPECT_EQ(other_thread_results[i].gpr[guest::v0], 0u) << "getter " << i;
    }
    EXPECT_EQ(other_thread_results[7].gpr[guest::v1], 0u);
    EXPECT_EQ(other_thread_results[8].gpr[guest::v1], 0u);
    EXPECT_EQ(other_thread_results[9].fpr[0].fl, 0.0f);
    EXPECT_EQ(other_thread_results[10].fpr[0].d, 0.0);
}

TEST_F(ModHooksTest, RegistersTheElevenGettersAsPlainExports) {
    zarn::mods::register_hook_exports();
    const std::pair<const char*, Getter*> getters[] = {
        {"zarnhook_get_return_s32", zarnhook_get_return_s32},
        {"zarnhook_get_return_u32", zarnhook_get_return_u32},
        {"zarnhook_get_return_ptr", zarnhook_get_return_ptr},
        {"zarnhook_get_return_s16", zarnhook_get_return_s16},
        {"zarnhook_get_return_u16", zarnhook_get_return_u16},
        {"zarnhook_get_return_s8", zarnhook_get_return_s8},
        {"zarnhook_get_return_u8", zarnhook_get_return_u8},
        {"zarnhook_get_return_s64", zarnhook_get_return_s64},
        {"zarnhook_get_return_u64", zarnhook_get_return_u64},
        {"zarnhook_get_return_float", zarnhook_get_return_float},
        {"zarnhook_get_return_double", zarnhook_get_return_double},
    };
    // Each name must lead to exactly its own function and must not also be registered as a
    // callback export.
    for (const auto& [name, getter] : getters) {
        EXPECT_EQ(zarn::find_mod_export(name), getter) << name;
        EXPECT_EQ(zarn::find_mod_callback_export(name), nullptr) << name;
    }
}

// Does not use the fixture, so the lambda makes its own machine and sizes the table itself before
// firing a slot that is not there.
TEST(ModHooksDeathTest, ASlotPastTheTableEndsTheProcess) {
    zarn::test::expect_mod_error_exit(
        [] {
            GuestMachine m;
            zarn::mods::resize_hook_slots(2);
            run_hook(m.rdram(), m.ctx(), 5);
        },
        "Hook slot 5 triggered, but only 2 hook slots have been registered!", "hook slot out of bounds", "run_hook",
        "mod_hooks.cpp");
}

} // namespace
