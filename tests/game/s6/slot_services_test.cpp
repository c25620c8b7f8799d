/*
 * Calls two guest routines by address in a SlotWorld and checks the slot fields they leave. The
 * one at 0x801223A0 fills a slot's colours and size from the record of its id and costume; the one
 * at 0x80122558 serves the slots once a frame, advancing loads, restreaming animations and moving
 * the light. Calls made on the way are logged under names such as stream and build, so a test can
 * read both the log and the memory afterwards.
 */
#include "slot_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/cast_slots.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace slot_test {
namespace {

namespace ms = game::model_slot;
namespace slots = game::model_slots;
namespace s6 = game::s6_cast;

class S6SlotServices : public testing::Test {
protected:
    SlotWorld w;
    // Runs before each TEST_F body; the S6SlotSetup test makes its own worlds and does not get it.
    void SetUp() override { w.put_u32(slots::menu_mode, static_cast<u32>(-5)); }
    s16 s16_at(u32 address) const { return static_cast<s16>(w.u16_at(address)); }
};

// The two expected bytes are bytes 11 and 51 of the slot's target colours, the ones the comparison
// loop leaves out.
struct VariantCase {
    u16 variant;
    u8 byte_2b4;
    u8 byte_2dc;
};

// Bit 3 alone decides the first byte, 1 or 0. The second byte is 0 with both bits or neither, 12
// with bit 3 only, and the record's own 9 with bit 2 only. 0xFFF4 must act like 0x0004.
TEST(S6SlotSetup, VariantBits3And2ChooseTwoColourBytes) {
    // The record's own triple 17 byte 0 is 9 and triple 3 byte 2 is 3.
    const VariantCase cases[] = {{0x000C, 1, 0}, {0x0008, 1, 12}, {0x0004, 0, 9}, {0x0000, 0, 0}, {0xFFF4, 0, 9}};
    std::optional<SlotWorld> fresh;
    for (const VariantCase& c : cases) {
        // emplace destroys the old world before it builds the next, so no case sees another's
        // memory.
        SlotWorld& w = fresh.emplace();
        const u32 s = w.slot(1);
        w.put_u16(s + ms::requested_id, 17);
        w.put_u16(s + ms::loaded_costume, 2);
        w.put_u16(s + ms::requested_variant, c.variant);
        // The id and costume must be the ones the slot holds, since the routine looks up the
        // slot's own record.
        const u32 record = w.call(func_8000A63C, {17, 2});
        const u32 image = 0x804C0000;
        // 57 bytes are 19 triples; b % 3 gives the bytes of a triple different values, so a swap
        // inside one shows.
        for (u32 b = 0; b < 57; b++) {
            w.put_u8(image + b, static_cast<u8>(b % 3));
        }
        w.put_u8(image + 51, 9);
        w.put_u8(image + 11, 3);
        // Writes the image into the record. func_800F6108 then reads it back, so the slot is
        // compared with what the record yields, not with what went in.
        w.call(func_800F6144_s4, {image, record});
        const u32 expected = 0x804C0100;
        w.call(func_800F6108, {record, expected});
        w.set_reg(guest::s0, 0xABCD0123);
        w.call_address(0x801223A0, {s});
        EXPECT_EQ(w.reg(guest::s0), 0xABCD0123u);
        EXPECT_EQ(w.u8_at(s + 0x2B4), c.byte_2b4) << std::hex << c.variant;
        EXPECT_EQ(w.u8_at(s + 0x2DC), c.byte_2dc) << std::hex << c.variant;
        for (u32 b = 0; b < 57; b++) {
            if (b != 11 && b != 51) {
                EXPECT_EQ(w.u8_at(s + ms::target_colours + b), w.u8_at(expected + b)) << b;
            }
        }
        EXPECT_EQ(w.u16_at(s + ms::requested_size), static_cast<u16>(w.call(func_80009A34, {17})));
    }
}

TEST_F(S6SlotServices, LoadAtOnceRunsAWholeLoadInOneCall) {
    const u32 s = w.slot(0);
    w.put_u16(s + ms::requested_id, 5);
    w.put_u16(s + ms::pending_id, 5);
    w.put_u32(slots::load_at_once, 1);
    w.put_u32(slots::load_lock, 1);
    // One call has to bring the countdown to 0, where the next test still finds 3 after its first
    // call.
    w.call_address(0x80122558);
    EXPECT_EQ(s16_at(s + ms::loaded_id), 5);
    EXPECT_EQ(w.u16_at(s + ms::load_countdown), 0);
    const auto n = names();
    EXPECT_EQ(std::count(n.begin(), n.end(), "describe"), 1);
    EXPECT_EQ(std::count(n.begin(), n.end(), "build"), 2);
}

TEST_F(S6SlotServices, WithoutTheFlagOneStepAFrameAcrossTheSlots) {
    for (u32 i = 0; i < 2; i++) {
        w.put_u16(w.slot(i) + ms::requested_id, static_cast<u16>(5 + i));
        w.put_u16(w.slot(i) + ms::pending_id, static_cast<u16>(5 + i));
    }
    w.call_address(0x80122558); // both rebuild
    EXPECT_EQ(w.u16_at(w.slot(0) + ms::load_countdown), 3);
    EXPECT_EQ(w.u16_at(w.slot(1) + ms::load_countdown), 3);
    // The next frame takes one off slot 0 alone; slot 1 waits at 3.
    w.new_frame();
    w.call_address(0x80122558);
    EXPECT_EQ(w.u16_at(w.slot(0) + ms::load_countdown), 2);
    EXPECT_EQ(w.u16_at(w.slot(1) + ms::load_countdown), 3);
}

struct StreamCase {
    u16 resolved_before;
    s16 counter;
    s16 drawn;
    bool streams;
};

TEST_F(S6SlotServices, LoadedSlotsRestreamWhenTheirAnimationOrCounterMoves) {
    w.animation(6100, 40);
    w.animation(6200, 50);
    const StreamCase cases[] = {
        {6200, 3, 3, true},  // resolved id changed on a moving counter
        {6200, 0, 0, false}, // changed, but the counter is back at 0 and was drawn
        {6100, 7, 6, true},  // same id, the counter moved past the drawn frame
        {6100, 7, 7, false}, // nothing moved
    };
    const u32 s = w.slot(3);
    for (const StreamCase& c : cases) {
        calls().clear();
        w.loaded(3, 11);
        w.put_u16(s + ms::animation_request, 6100);
        w.put_u16(s + ms::animation_id, c.resolved_before);
        w.put_u16(s + ms::frame_counter, static_cast<u16>(c.counter));
        w.put_u16(s + ms::drawn_frame, static_cast<u16>(c.drawn));
        // Neither animation has this length (they have 40 and 50), so 40 afterwards shows that the
        // field was rewritten.
        w.put_u16(s + ms::last_frame, 1);
        w.call_address(0x80122558);
        const auto streams = calls_named("stream");
        if (c.streams) {
            ASSERT_EQ(streams.size(), 1u);
            EXPECT_EQ(streams[0].args, (std::vector<u32>{3, 6100, static_cast<u32>(c.counter)}));
            EXPECT_EQ(w.u16_at(s + ms::animation_id), 6100);
            EXPECT_EQ(w.u16_at(s + ms::last_frame), 40);
            EXPECT_EQ(s16_at(s + ms::drawn_frame), c.counter);
        } else {
            EXPECT_TRUE(streams.empty());
            // Without a stream the old resolved id stays even where the request differs, so a
            // later call can still find the change.
            EXPECT_EQ(w.u16_at(s + ms::animation_id), c.resolved_before);
            EXPECT_EQ(w.u16_at(s + ms::last_frame), 1);
        }
    }
    // A slot still loading, or with nothing loaded, is left alone.
    calls().clear();
    // The last case left the counter at 7, so a drawn frame of 0 would restream; only the
    // countdown of 2 holds it back.
    w.put_u16(s + ms::drawn_frame, 0);
    w.put_u16(s + ms::load_countdown, 2);
    w.put_u32(slots::load_lock, 1);
    w.call_address(0x80122558);
    EXPECT_TRUE(calls_named("stream").empty());
}

TEST_F(S6SlotServices, TheLightGoesToTheFirstShownSlotFromTheIndex) {
    struct LightCase {
        u32 start;
        std::array<bool, 4> shown;
        u32 end;
        int lit;
    };
    // The search starts at the stored index and wraps after slot 3: from 3 with only slot 1 shown
    // it passes 3 and 0 and stops at 1. With none shown the index stays, and lit -1 matches no
    // slot.
    const LightCase cases[] = {
        {2, {false, false, false, false}, 2, -1},
        {1, {false, false, false, true}, 3, 3},
        {0, {true, false, true, false}, 0, 0},
        {3, {false, true, false, false}, 1, 1},
    };
    for (const LightCase& c : cases) {
        w.put_u32(s6::light_slot, c.start);
        for (u32 i = 0; i < 4; i++) {
            w.put_u32(w.slot(i) + ms::display_state, c.shown[i] ? (i == 2 ? 4u : 0u) : 0x80u);
            // The cases share one world, so a mark from the previous one has to be cleared.
            w.put_u16(w.slot(i) + ms::light_refresh, 0);
        }
        w.call_address(0x80122558);
        EXPECT_EQ(w.u32_at(s6::light_slot), c.end);
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(w.u16_at(w.slot(i) + ms::light_refresh), static_cast<int>(i) == c.lit ? 1 : 0)
                << "start " << c.start << " slot " << i;
        }
    }
}

} // namespace
} // namespace slot_test
