/*
 * Registers guest callbacks for numbered events, triggers an event and checks the order of the
 * calls, the registers each callback finds and what remains afterwards. The table is sized first,
 * then filled, then sorted by the mod order, and only then is an event triggered. It is shared by
 * the process, so the fixture clears it before and after each test.
 */
#include "guest_machine.hpp"
#include "mod_runtime_fixture.hpp"
#include "zarn/guest.hpp"
#include "zarn/mods/mod_events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zarn::mods::ModContext;
using zarn::test::GuestMachine;

// One callback run: which callback it was and the argument registers it found on entry.
struct Seen {
    std::string mod;
    std::uint32_t a0;
    std::uint32_t a3;
};
// Global because the callbacks are plain functions and cannot capture anything.
std::vector<Seen> seen;

// Each callback records its arguments, then changes registers and memory.
void callback_a(std::uint8_t* rdram, guest_context* ctx) {
    seen.push_back({"A", guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a3)});
    // Spoils the arguments: the next callback records these values unless the registers are put
    // back between calls.
    guest::set_reg(ctx, guest::a0, 0xBAD00001u);
    guest::set_reg(ctx, guest::a3, 0xBAD00002u);
    // Adds 1 here and 10 in the other callback, so a total of 11 means one run of each.
    guest::write_u32(rdram, 0x80400000u, guest::read_u32(rdram, 0x80400000u) + 1);
}
void callback_b(std::uint8_t* rdram, guest_context* ctx) {
    seen.push_back({"B", guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a3)});
    guest::set_reg(ctx, guest::v0, 0xBAD00003u);
    guest::write_u32(rdram, 0x80400000u, guest::read_u32(rdram, 0x80400000u) + 10);
}

class ModEventsTest : public testing::Test {
protected:
    void SetUp() override {
        zarn::mods::clear_event_callbacks();
        seen.clear();
    }
    void TearDown() override { zarn::mods::clear_event_callbacks(); }

    GuestMachine m;
};

TEST_F(ModEventsTest, CallbacksRunInModOrderFromTheTriggerPointsRegisters) {
    ModContext context;
    zarn::test::add_reordered_mods(context);
    zarn::mods::resize_event_callbacks(3);
    // B sits at position 2 and A at position 1 of the order: A runs first.
    zarn::mods::add_event_callback(1, 1, callback_b);
    zarn::mods::add_event_callback(1, 0, callback_a);
    // B was added first, so A can come out ahead only through this sort.
    zarn::mods::sort_event_callbacks(context);
    zarn::test::scribble(*m.ctx(), 9);
    m.set_reg(guest::a0, 0x80201234u);
    m.set_reg(guest::a3, 0x44u);
    // Taken just before the trigger: afterwards the whole context must equal this copy, although
    // both callbacks wrote to it.
    const guest_context before = *m.ctx();

    zarn_trigger_event(m.rdram(), m.ctx(), 1);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].mod, "A");
    EXPECT_EQ(seen[1].mod, "B");
    for (const Seen& s : seen) {
        EXPECT_EQ(s.a0, 0x80201234u) << s.mod;
        EXPECT_EQ(s.a3, 0x44u) << s.mod;
    }
    EXPECT_TRUE(zarn::test::same_context(*m.ctx(), before));
    // What callbacks leave in guest memory stays.
    EXPECT_EQ(m.u32_at(0x80400000u), 11u);
}

TEST_F(ModEventsTest, AnEventWithoutCallbacksChangesNothing) {
    zarn::mods::resize_event_callbacks(2);
    zarn::mods::add_event_callback(1, 0, callback_a);
    zarn::test::scribble(*m.ctx(), 4);
    const guest_context before = *m.ctx();
    // The only callback belongs to event 1, so event 0 must not reach it.
    zarn_trigger_event(m.rdram(), m.ctx(), 0);
    EXPECT_TRUE(zarn::test::same_context(*m.ctx(), before));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(m.u32_at(0x80400000u), 0u);
}

TEST_F(ModEventsTest, ResizingKeepsLowerEventsAndClearingEmptiesTheTable) {
    zarn::mods::resize_event_callbacks(4);
    zarn::mods::add_event_callback(0, 3, callback_a);
    zarn::mods::add_event_callback(3, 4, callback_b);
    // Shrinking drops event 3 with its callback; growing to 4 again gives an empty event 3, not
    // the old one.
    zarn::mods::resize_event_callbacks(2);
    ASSERT_EQ(zarn::mods::event_count(), 2u);
    ASSERT_EQ(zarn::mods::event_callbacks(0).size(), 1u);
    EXPECT_EQ(zarn::mods::event_callbacks(0)[0].mod_index, 3u);
    zarn::mods::resize_event_callbacks(4);
    EXPECT_TRUE(zarn::mods::event_callbacks(3).empty());
    zarn::mods::clear_event_callbacks();
    EXPECT_EQ(zarn::mods::event_count(), 0u);
}

TEST(ModEventsDeathTest, AnIndexPastTheTableEndsTheProcess) {
    zarn::test::expect_mod_error_exit(
        [] {
            GuestMachine m;
            // Leaves events 0 to 2, which makes 3 the first index out of range.
            zarn::mods::resize_event_callbacks(3);
            zarn_trigger_event(m.rdram(), m.ctx(), 3);
        },
        "Event 3 triggered, but only 3 events have been registered!", "event index out of bounds", "zarn_trigger_event",
        "mod_events.cpp");
}

} // namespace
