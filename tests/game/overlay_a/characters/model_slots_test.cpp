/*
 * Runs the guest code of the four model slots and checks it against hand-worked values: load
 * steps, animation choice, drawing, lights, floor heights and the frame driver. A test writes slot
 * fields or menu state into the SlotWorld's memory, calls a guest function, and reads back the
 * memory and calls(), the log of what the slot code called. The log keeps growing, so a test
 * clears it before the part it compares. Countdown steps depend on the frame, so new_frame() has
 * to come between them.
 */
#include "../slot_world.hpp"
#include "../../kernel/graphics/lit_objects.hpp"

#include "death_test.hpp"
#include "game/figures/edit_record.hpp"
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/overlay_a/character_sub_record.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <optional>

namespace slot_test {
namespace {

namespace ms = game::model_slot;
namespace slots = game::model_slots;

// Gives the bit pattern, so floats can be compared exactly and matched with arguments logged as
// 32-bit words.
u32 bits(float f) {
    u32 b;
    std::memcpy(&b, &f, 4);
    return b;
}

class ModelSlots : public testing::Test {
protected:
    SlotWorld w;

    void set_mode(s32 mode) { w.put_u32(slots::menu_mode, static_cast<u32>(mode)); }
    s16 s16_at(u32 address) const { return static_cast<s16>(w.u16_at(address)); }
    // Asks slot i for character id: the pending request an idle step takes.
    void ask(u32 i, s16 id, u16 variant = 0) {
        w.put_u16(w.slot(i) + ms::pending_id, static_cast<u16>(id));
        w.put_u16(w.slot(i) + ms::pending_variant, variant);
    }
    s16 countdown(u32 i) const { return s16_at(w.slot(i) + ms::load_countdown); }
    s16 loaded_id(u32 i) const { return s16_at(w.slot(i) + ms::loaded_id); }
};

// ---- Load steps ----

TEST_F(ModelSlots, TwoSlotsInAFrameTakeCountdownStepsOneAtATime) {
    // A rebuild sets the countdown to 3, and a frame allows one countdown step for the slots
    // together. Slot 0 is stepped first, so it takes frames 3 to 5 and goes 2, 1, 0; slot 1 gets
    // its turn in frame 6.
    ask(0, 7);
    ask(1, 9);
    // Frame 1: both idle slots take their requests; frame 2: both rebuild.
    for (int f = 0; f < 2; f++) {
        w.new_frame();
        w.step(0);
        w.step(1);
    }
    ASSERT_EQ(countdown(0), 3);
    ASSERT_EQ(countdown(1), 3);
    // Frames 3..5: slot 0 counts down while slot 1 waits behind the lock.
    for (int f = 0; f < 3; f++) {
        w.new_frame();
        w.step(0);
        w.step(1);
        EXPECT_EQ(countdown(0), 2 - f);
        EXPECT_EQ(countdown(1), 3);
    }
    EXPECT_EQ(loaded_id(0), 7);
    EXPECT_EQ(loaded_id(1), -1);
    w.new_frame();
    w.step(0);
    w.step(1);
    EXPECT_EQ(countdown(1), 2) << "slot 1 steps in the first frame slot 0 takes none";
}

TEST_F(ModelSlots, ARequestShowsAfterFourCallsOnFourFrames) {
    ask(2, 12, 0x0102);
    w.step(2); // idle: takes the request
    EXPECT_EQ(s16_at(w.slot(2) + ms::requested_id), 12);
    // Cleared after the idle step, so that the list below starts with the rebuild.
    calls().clear();
    int calls_to_load = 0;
    for (int f = 0; f < 8 && loaded_id(2) != 12; f++) {
        w.new_frame();
        // Read before the step, which changes it. The rebuild frame does not count, as the
        // countdown is still 0 when it begins.
        const bool counting = countdown(2) != 0;
        w.step(2);
        calls_to_load++;
        if (counting) {
            // A second call in a frame with a countdown step changes nothing.
            const s16 c = countdown(2);
            w.step(2);
            EXPECT_EQ(countdown(2), c);
        }
    }
    // One call rebuilds and sets the countdown to 3, three more bring it to 0, and the last of
    // them sets the loaded id.
    EXPECT_EQ(calls_to_load, 4);
    EXPECT_EQ(w.u16_at(w.slot(2) + ms::loaded_costume), 2);
    const std::vector<std::string> expected = {"display", "held_item", "prop", "apply", "describe", "build", "build"};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(calls()[0].args, (std::vector<u32>{2, slots::state_hidden}));
    EXPECT_EQ(calls()[1].args, (std::vector<u32>{2, 2, 0xFFFFFFFF, 0}));
    EXPECT_EQ(calls()[3].args[1], w.slot(2) + ms::current_colours);
    EXPECT_EQ(calls()[4].args[0], w.slot(2));
    EXPECT_EQ(w.u32_at(w.slot(2) + ms::display_state), slots::state_hidden) << "the driver shows it";
}

// Loaded and requested id agree, so the slot is idle and accepts the new request. The ids then
// differ, but the rebuild waits for the next step, which is why nothing has been called yet.
TEST_F(ModelSlots, AMatchingSlotTakesThePendingRequestAtOnce) {
    w.loaded(1, 30);
    ask(1, 31, 3);
    w.step(1);
    EXPECT_EQ(s16_at(w.slot(1) + ms::requested_id), 31);
    EXPECT_EQ(w.u16_at(w.slot(1) + ms::requested_variant), 3);
    EXPECT_EQ(loaded_id(1), 30) << "no rebuild in this call";
    EXPECT_TRUE(calls().empty());
}

// The request is written straight to the requested id, so the first step finds a difference from
// the loaded 5. The slot is hidden and marked -1 without a countdown. Five steps give a single
// display call, so hiding is not repeated.
TEST_F(ModelSlots, ANegativeIdStaysHiddenAndLoadsNothing) {
    w.put_u16(w.slot(3) + ms::loaded_id, 5);
    w.put_u16(w.slot(3) + ms::requested_id, 0xFFFF);
    w.put_u32(w.slot(3) + ms::display_state, slots::state_shown);
    for (int f = 0; f < 5; f++) {
        w.new_frame();
        w.step(3);
    }
    EXPECT_EQ(w.u32_at(w.slot(3) + ms::display_state), slots::state_hidden);
    EXPECT_EQ(countdown(3), 0);
    EXPECT_EQ(loaded_id(3), -1);
    EXPECT_EQ(names(), (std::vector<std::string>{"display"}));
}

// ---- Modes below -9: the change test of the sub-overlay's edits ----

struct EditCase {
    s32 mode;
    u8 current_17;
    u8 target_17;
    bool rebuild;
    u8 current_17_after;
};

// In modes -17 and -16 triple 17 is kept: target and current are compared as they are. In the
// other modes here the target counts as 0. So mode -12 with 3 on both sides still rebuilds and
// brings the current byte to 0, while mode -10 with 0 and 9 sees no change.
TEST(ModelSlotCases, EditModesTellTriple17ByTheirKeepRule) {
    std::optional<SlotWorld> fresh;
    const EditCase cases[] = {
        {-17, 5, 0, true, 0}, {-17, 0, 5, true, 5},  {-16, 0, 6, true, 6}, {-16, 4, 4, false, 4},
        {-15, 5, 0, true, 0}, {-15, 0, 5, false, 0}, {-12, 3, 3, true, 0}, {-10, 0, 9, false, 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " current " << int(c.current_17) << " target "
                                        << int(c.target_17));
        // emplace destroys the last world before it builds the next, so no case sees another's
        // memory.
        SlotWorld& world = fresh.emplace();
        world.put_u32(slots::menu_mode, static_cast<u32>(c.mode));
        world.loaded(0, 40);
        const u32 s = world.slot(0);
        for (u32 b = 0; b < 57; b++) {
            world.put_u8(s + ms::current_colours + b, static_cast<u8>(b + 1));
            world.put_u8(s + ms::target_colours + b, static_cast<u8>(b + 1));
        }
        world.put_u8(s + ms::current_colours + 51, c.current_17);
        world.put_u8(s + ms::target_colours + 51, c.target_17);
        world.put_u8(s + ms::target_colours + 54, 0x77); // triple 18 is never compared
        world.step(0);
        EXPECT_EQ(world.u16_at(s + ms::load_countdown), c.rebuild ? 3 : 0);
        EXPECT_EQ(world.u8_at(s + ms::current_colours + 51), c.current_17_after);
        if (c.rebuild) {
            // Triple 18 starts no rebuild of its own but is copied along when one happens.
            EXPECT_EQ(world.u8_at(s + ms::current_colours + 54), 0x77);
            EXPECT_EQ(world.u8_at(s + ms::current_colours + 50), 51) << "targets stay as edited";
        }
    }
}

// Case 0 changes the size, which is also handed on to the apply call. Cases 1 and 2 change target
// bytes 13 and 14, the second and third byte of triple 4: the comparison must not stop at a
// triple's first byte.
TEST(ModelSlotCases, ASizeOrSecondByteDifferenceIsAChange) {
    std::optional<SlotWorld> fresh;
    for (int which = 0; which < 3; which++) {
        SlotWorld& world = fresh.emplace();
        world.put_u32(slots::menu_mode, static_cast<u32>(-12));
        world.loaded(0, 40);
        const u32 s = world.slot(0);
        if (which == 0) {
            world.put_u16(s + ms::requested_size, 90);
        } else {
            world.put_u8(s + ms::target_colours + 3 * 4 + static_cast<u32>(which), 1);
        }
        world.step(0);
        EXPECT_EQ(world.u16_at(s + ms::load_countdown), 3) << which;
        EXPECT_EQ(world.u16_at(s + ms::loaded_size), which == 0 ? 90 : 0);
        EXPECT_EQ(calls_named("apply")[0].args[2], which == 0 ? 90u : 0u);
    }
}

// ---- Modes from -9: the section 3 block's keep rule, colours from the records ----

struct KeepCase {
    s32 mode;
    std::int8_t pairing;
    s16 screen;
    bool keep;
};

// With pairing 1 on screens 19 and 20, modes -1 and -2 drop triple 17 and the other modes tried
// keep it. Elsewhere -2 and -6 drop it and -1, -7 and -8 keep it. Mode -6 therefore keeps it on
// screen 19 with pairing 1 but not with pairing 0.
TEST(ModelSlotCases, ModesFromMinus9TakeTheKeepRuleOfTheSection3Block) {
    std::optional<SlotWorld> fresh;
    const KeepCase cases[] = {
        {-1, 1, 19, false}, {-2, 1, 20, false}, {-6, 1, 19, true},  {-3, 1, 20, true},
        {-9, 1, 19, true},  {-6, 1, 21, false}, {-6, 0, 19, false}, {-2, 0, 5, false},
        {-1, 0, 5, true},   {-1, 2, 19, true},  {-8, 0, 0, true},   {-7, 1, 18, true},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pairing " << int(c.pairing) << " screen "
                                        << c.screen);
        SlotWorld& world = fresh.emplace();
        world.put_u32(slots::menu_mode, static_cast<u32>(c.mode));
        world.put_u8(game::menu_history::entries, static_cast<u8>(c.pairing));
        world.put_u16(game::menu::screen_id, static_cast<u16>(c.screen));
        // The character's record: its colours packed with triple 17 byte 0 = 7.
        const u32 record = world.call(func_8000A63C, {21, 1});
        const u32 image = 0x804C0000;
        for (u32 b = 0; b < 57; b++) {
            world.put_u8(image + b, static_cast<u8>(b & 3));
        }
        // A nonzero first byte in triple 17 tells the outcomes apart: the target block gets the 7
        // either way, the current block gets 7 or 0. The record must be packed before the rebuild
        // step reads it.
        world.put_u8(image + 51, 7);
        world.put_u8(image + 54, 0x2B);
        world.call(func_800F6144_s4, {image, record});
        SlotWorld& ww = world;
        ww.put_u16(ww.slot(0) + ms::pending_id, 21);
        ww.put_u16(ww.slot(0) + ms::pending_variant, 1);
        ww.step(0); // takes the request
        const u32 s = ww.slot(0);
        const u32 saved_s0 = 0x11111111, saved_s1 = 0x22222222, saved_s2 = 0x33333333;
        // Set after the request was taken, so the check covers the rebuild step. The s registers
        // belong to the caller, and a called function must give them back as it found them.
        ww.set_reg(guest::s0, saved_s0);
        ww.set_reg(guest::s1, saved_s1);
        ww.set_reg(guest::s2, saved_s2);
        const u32 sp = ww.reg(guest::sp);
        ww.step(0); // rebuilds
        EXPECT_EQ(ww.reg(guest::s0), saved_s0);
        EXPECT_EQ(ww.reg(guest::s1), saved_s1);
        EXPECT_EQ(ww.reg(guest::s2), saved_s2);
        EXPECT_EQ(ww.reg(guest::sp), sp);
        EXPECT_EQ(ww.u16_at(s + ms::load_countdown), 3);
        EXPECT_EQ(ww.u8_at(s + ms::target_colours + 51), 7);
        EXPECT_EQ(ww.u8_at(s + ms::target_colours + 54), 0x2B) << "record byte 44";
        EXPECT_EQ(ww.u8_at(s + ms::current_colours + 51), c.keep ? 7 : 0);
        const u32 size = ww.call(func_80009A34, {21});
        EXPECT_EQ(ww.u16_at(s + ms::requested_size), static_cast<u16>(size));
        EXPECT_EQ(ww.u16_at(s + ms::loaded_size), static_cast<u16>(size));
    }
}

// The same kinds of edit start a rebuild in mode -12. Here colours and size come from the records,
// so a difference in the slot must not count.
TEST_F(ModelSlots, ModesFromMinus9IgnoreColourEdits) {
    set_mode(-3);
    w.loaded(0, 40);
    w.put_u8(w.slot(0) + ms::target_colours, 9);
    w.put_u16(w.slot(0) + ms::requested_size, 50);
    w.step(0);
    EXPECT_EQ(countdown(0), 0);
    EXPECT_TRUE(calls().empty());
}

TEST_F(ModelSlots, ModeMinus5AsksS6ForTheColours) {
    set_mode(-5);
    ask(0, 22, 0x0008);
    w.step(0);
    // Written between request and rebuild to show that the rebuild replaces it: the current block
    // ends with 12 and not 0x55.
    w.put_u8(w.slot(0) + ms::target_colours + 3 * 17, 0x55);
    w.step(0);
    const u32 s = w.slot(0);
    EXPECT_EQ(countdown(0), 3);
    EXPECT_EQ(w.u8_at(s + 0x2B4), 1) << "S6's variant bit 3";
    EXPECT_EQ(w.u8_at(s + 0x2DC), 12);
    EXPECT_EQ(w.u8_at(s + ms::current_colours + 0x2B4 - ms::target_colours), 1);
    EXPECT_EQ(w.u8_at(s + ms::current_colours + 51), 12) << "mode -5 keeps triple 17";
}

// ---- The animation resolver ----

struct ResolveCase {
    s32 request;
    u32 flags;
    u32 expected;
};

// Requests -1 to -6 take that entry of a default table picked by the lowest body bit in the flags,
// or of table 0 without one: -3 with 0x20 gives 6203, and -2 with 0x30 goes by 0x10 and gives
// 6102. From 0 to 291 the slot's own table answers, and an empty entry falls back to default entry
// 1. Ids from 5641 to 10311 stand for themselves. Apart from -7 to -9, what lies outside these
// ranges gives 5646.
TEST_F(ModelSlots, TheResolverAnswersEveryRequestRange) {
    const u32 s = w.slot(1);
    // Default tables: entry n of the table for flags bit b is 100 x table + n.
    const u32 tables[] = {0x80106590, 0x801065A0, 0x801065B0, 0x801065C0, 0x801065D0, 0x801065F0, 0x80106600};
    for (u32 t = 0; t < 7; t++) {
        for (u32 n = 1; n <= 6; n++) {
            w.put_u16(tables[t] + 2 * n, static_cast<u16>(6000 + 100 * t + n));
        }
    }
    w.put_u16(0x80106610 + 2 * 3, 6543);
    // Request -9 goes by the previous animation: 7000 is given the value 3 here, and entry 3 of
    // the table at 0x80106610 is 6543. Request -8 is one past entry 226, so 7100 gives 7101.
    w.animation(7000, 20, 3);
    w.put_u16(s + ms::previous_animation, 7000);
    w.put_u16(s + ms::animation_table + 2 * 226, 7100);
    w.put_u16(s + ms::animation_table + 2 * 0, 7200);
    w.put_u16(s + ms::animation_table + 2 * 291, 7291);
    // Request -7 gives 5955 without a stance bit and 5956 to 5960 for the bits 0x4000 to 0x40000;
    // with two of them set the lower one wins.
    const ResolveCase cases[] = {
        {-9, 0, 6543},
        {-8, 0, 7101},
        {-7, 0, 5955},
        {-7, 0x4000, 5956},
        {-7, 0x8000, 5957},
        {-7, 0x10000, 5958},
        {-7, 0x20000, 5959},
        {-7, 0x40000, 5960},
        {-7, 0x4000 | 0x40000, 5956},
        {-1, 0, 6001},
        {-6, 0, 6006},
        {-3, 0x10, 6103},
        {-3, 0x20, 6203},
        {-3, 0x40, 6303},
        {-3, 0x80, 6403},
        {-3, 0x100, 6503},
        {-3, 0x200, 6603},
        {-2, 0x30, 6102},
        {-4, 0x1 | 0x200, 6604},
        {-10, 0, 5646},
        {-32768, 0, 5646},
        {0, 0, 7200},
        {5, 0x40, 6301},
        {291, 0, 7291},
        {290, 0, 6001},
        {292, 0, 5646},
        {5640, 0, 5646},
        {5641, 0, 5641},
        {10311, 0, 10311},
        {10312, 0, 5646},
        {32767, 0, 5646},
    };
    for (const ResolveCase& c : cases) {
        w.put_u32(s + ms::flags, c.flags);
        EXPECT_EQ(w.call(func_800F5190, {s, static_cast<u32>(c.request)}), c.expected)
            << "request " << c.request << " flags 0x" << std::hex << c.flags;
    }
}

// ---- Update and draw ----

class SlotDraw : public ModelSlots {
protected:
    // Animation 6000 ends at frame 10. Two values show conversions: the draw parameter 0xFE must
    // reach the pose call sign-extended as -2, and the facing 0x1234 must be cut to 12 bits,
    // 0x234.
    void SetUp() override {
        w.animation(6000, 10);
        w.loaded(2, 14);
        const u32 s = w.slot(2);
        w.put_u16(s + ms::animation_request, 6000);
        w.put_f32(s + ms::position, 12.0f);
        w.put_f32(s + ms::position + 4, 33.0f);
        w.put_f32(s + ms::position + 8, 600.0f);
        w.put_u8(s + ms::draw_parameter, 0xFE);
        w.put_u32(s + ms::facing, 0x1234);
    }
    void draw(u16 counter) {
        w.put_u16(w.slot(2) + ms::frame_counter, counter);
        calls().clear();
        w.call(func_800F53C8, {2, 0x5555});
    }
};

// Frame 10 is still drawn; 11 and 400 are not clamped to it but start again at 0. The counter is
// left one past the frame drawn, so a draw of 10 stores 11 and the next one wraps.
TEST_F(SlotDraw, ACounterPastTheLastFrameWrapsToZero) {
    const std::pair<u16, u32> cases[] = {{0, 0}, {10, 10}, {11, 0}, {400, 0}};
    for (auto [counter, drawn] : cases) {
        draw(counter);
        const auto pose = calls_named("pose");
        ASSERT_EQ(pose.size(), 1u);
        EXPECT_EQ(pose[0].args, (std::vector<u32>{2, 6000, drawn, w.slot(2) + ms::position, 0, 0xFFFFFFFE}));
        EXPECT_EQ(w.u16_at(w.slot(2) + ms::frame_counter), drawn + 1);
        EXPECT_EQ(w.u16_at(w.slot(2) + ms::drawn_frame), drawn + 1);
        EXPECT_EQ(w.u16_at(w.slot(2) + ms::last_frame), 10);
        EXPECT_EQ(w.u16_at(w.slot(2) + ms::animation_id), 6000);
    }
    EXPECT_EQ(w.u32_at(w.slot(2) + ms::facing), 0x234u);
}

// Hidden, the slot does not pose or advance its counter, but the facing is still cut to 12 bits.
// The display call gets 0x80 from the slot's state, not the 0x5555 given to the draw.
TEST_F(SlotDraw, AHiddenSlotOnlyPassesItsSceneValue) {
    w.put_u32(w.slot(2) + ms::display_state, slots::state_hidden);
    draw(3);
    EXPECT_EQ(calls(), (std::vector<Call>{{"display", {2, 0x80}}})) << "the state's low half";
    EXPECT_EQ(w.u32_at(w.slot(2) + ms::facing), 0x234u);
    EXPECT_EQ(w.u16_at(w.slot(2) + ms::frame_counter), 3);
}

struct FloorCase {
    u32 state;
    s32 mode;
    float z;
    float a1;
    float a2;
};

// a1 and a2 are the last two arguments of the floor call. In state 4 the first is 90, and the
// second is the slot's own y, 33, at z = 600 but 0 at z = 550. In state 0 the mode decides: -3 and
// -4 give 0 twice, -5 gives the slot's y twice, and -2 and -17 give -1000.
TEST_F(SlotDraw, FloorMatricesByStateAndMode) {
    const FloorCase cases[] = {
        {4, -2, 600.0f, 90.0f, 33.0f},        {4, -2, 550.0f, 90.0f, 0.0f},  {0, -4, 600.0f, 0.0f, 0.0f},
        {0, -3, 600.0f, 0.0f, 0.0f},          {0, -5, 600.0f, 33.0f, 33.0f}, {0, -2, 600.0f, -1000.0f, -1000.0f},
        {0, -17, 600.0f, -1000.0f, -1000.0f},
    };
    for (const FloorCase& c : cases) {
        w.put_u32(w.slot(2) + ms::display_state, c.state);
        set_mode(c.mode);
        w.put_f32(w.slot(2) + ms::position + 8, c.z);
        draw(1);
        EXPECT_EQ(calls_named("parts").size(), c.state == 4 ? 1u : 0u);
        const auto floor = calls_named("floor");
        ASSERT_EQ(floor.size(), 1u);
        EXPECT_EQ(floor[0].args, (std::vector<u32>{2, bits(c.a1), bits(c.a2)})) << c.state << " " << c.mode;
    }
}

TEST_F(SlotDraw, ALightRequestGivesTheSceneTheSlotsOrTheDefaultLight) {
    const u32 s = w.slot(2);
    // The intensities are stored as bytes, so 0x1290 becomes 0x90 and 0x3377 becomes 0x77. These
    // values stay unused in the first draw, because the variant lacks bit 15.
    w.call(func_800F5350, {2, static_cast<u32>(-30), 40, 50, 0x1290, 0x3377});
    // Variant bit 15 clear: the default light.
    w.put_u16(s + ms::light_refresh, 1);
    draw(1);
    auto light = calls_named("light");
    ASSERT_EQ(light.size(), 1u);
    EXPECT_EQ(light[0].args, (std::vector<u32>{0x80088460 + 5500 * 2, 0x8011BF88, 255, 128}));
    EXPECT_EQ(w.f32_at(0x8011BF88), 250.0f);
    EXPECT_EQ(w.f32_at(0x8011BF8C), 1000.0f);
    EXPECT_EQ(w.f32_at(0x8011BF90), -1000.0f);
    EXPECT_EQ(w.u8_at(0x8011B0EC), 255);
    EXPECT_EQ(w.u8_at(0x8011C7B0), 128);
    // The draw clears the request, so one request lights one draw. That is why it is set again
    // below, and why the last draw gives no light call.
    EXPECT_EQ(w.u16_at(s + ms::light_refresh), 0);
    // Variant bit 15 set: the slot's own light.
    w.put_u16(s + ms::requested_variant, 0x8000);
    w.put_u16(s + ms::light_refresh, 1);
    draw(1);
    light = calls_named("light");
    ASSERT_EQ(light.size(), 1u);
    EXPECT_EQ(light[0].args, (std::vector<u32>{0x80088460 + 5500 * 2, 0x8011BF88, 0x90, 0x77}));
    EXPECT_EQ(w.f32_at(0x8011BF88), -30.0f);
    EXPECT_EQ(w.f32_at(0x8011BF8C), 40.0f);
    EXPECT_EQ(w.f32_at(0x8011BF90), 50.0f);
    EXPECT_EQ(w.u8_at(0x8011B0EC), 0x90);
    // No request: no light.
    draw(1);
    EXPECT_TRUE(calls_named("light").empty());
}

// The light the update hands to the scene shades the slot's figure: a tree of
// two objects from the figure's record, the root straight below the light's
// position, its child straight above it. A vertex facing the light gets the
// full shade, one facing away or across the ambient level (the second byte).
TEST_F(SlotDraw, TheHandedLightShadesTheSlotsFigure) {
    const u32 root = 0x80088460 + 5500 * 2;
    const lit_objects::FigureTree figure{root, root + 220, 0x804C0000};
    w.put_u64(game::graphics::light_limit, std::bit_cast<std::uint64_t>(255.0));
    struct Case {
        u16 variant;
        float x, y, z; // the light's position
        u32 intensity, ambient;
    } cases[] = {{0, 250.0f, 1000.0f, -1000.0f, 255, 128}, {0x8000, -30.0f, 40.0f, 50.0f, 0x90, 0x77}};
    w.call(func_800F5350, {2, static_cast<u32>(-30), 40, 50, 0x1290, 0x3377});
    for (const Case& c : cases) {
        figure.place(w, c.x, c.y, c.z, 500.0f);
        w.put_u16(w.slot(2) + ms::requested_variant, c.variant);
        w.put_u16(w.slot(2) + ms::light_refresh, 1);
        draw(1);
        ASSERT_EQ(calls_named("light").size(), 1u);
        const std::vector<u8> root_shades = lit_objects::FigureTree::expected_root(c.intensity, c.ambient);
        // These two lines check the helper's own numbers, so that the comparison below rests on
        // shades that really differ.
        EXPECT_EQ(root_shades[0], 255) << "the model: facing the light is the full shade";
        EXPECT_EQ(root_shades[1], c.ambient) << "the model: facing away is the ambient level";
        EXPECT_EQ(figure.root_shades(w), root_shades) << c.intensity;
        EXPECT_EQ(figure.child_shades(w), lit_objects::FigureTree::expected_child(c.intensity, c.ambient))
            << c.intensity;
    }
}

// The 0xAB fill shows which slots were written: index 2 changes one slot, index -1 changes all
// four. Directions are signed halfwords, so -9 is stored as 0xFFF7, and 0xFF10 is cut to the byte
// 0x10.
TEST_F(ModelSlots, LightDirectionsGoToOneSlotOrAll) {
    for (u32 i = 0; i < 4; i++) {
        w.fill_bytes(w.slot(i) + ms::light_intensity, 0xAB, 8);
    }
    EXPECT_EQ(w.call(func_800F5350, {2, 1, 2, 3, 0xFF10, 0xFF20}), 0u);
    for (u32 i = 0; i < 4; i++) {
        const u32 s = w.slot(i);
        EXPECT_EQ(w.u16_at(s + ms::light_direction), i == 2 ? 1 : 0xABAB) << i;
        EXPECT_EQ(w.u8_at(s + ms::light_intensity), i == 2 ? 0x10 : 0xAB) << i;
    }
    w.call(func_800F5350, {static_cast<u32>(-1), 7, 8, static_cast<u32>(-9), 5, 6});
    for (u32 i = 0; i < 4; i++) {
        const u32 s = w.slot(i);
        EXPECT_EQ(w.u16_at(s + ms::light_direction), 7) << i;
        EXPECT_EQ(w.u16_at(s + ms::light_direction + 2), 8) << i;
        EXPECT_EQ(w.u16_at(s + ms::light_direction + 4), 0xFFF7) << i;
        EXPECT_EQ(w.u8_at(s + ms::light_intensity), 5) << i;
        EXPECT_EQ(w.u8_at(s + ms::light_second), 6) << i;
    }
    EXPECT_TRUE(w.sentinels_intact());
}

// The trace lines a child process writes while it draws slots 0 and 1: its
// standard error goes to a file, of which the lines of the slot trace are kept.
std::string traced_lines(const char* trace) {
    if (trace != nullptr) {
        setenv("QZV_TRACE", trace, 1);
    } else {
        unsetenv("QZV_TRACE");
    }
    char path[] = "/tmp/slot_trace_XXXXXX";
    // mkstemp writes the real name into path, so path must be a writable array; it is used again
    // to read and to remove the file.
    const int fd = mkstemp(path);
    // Standard error is not put back afterwards, so this function belongs in a child process that
    // exits.
    dup2(fd, 2);
    {
        SlotWorld world;
        world.loaded(1, 3);
        // 0xFFF9 is request -7 and is printed signed. It resolves to 5955, the id set on the next
        // line, so the second frame prints the same line as the first.
        world.put_u16(world.slot(1) + ms::animation_request, 0xFFF9);
        world.put_u16(world.slot(1) + ms::animation_id, 5955);
        world.put_u32(world.slot(1) + ms::display_state, 4);
        // The trace prints the stack pointer, so it is fixed to make the lines predictable.
        world.set_reg(guest::sp, 0x801FFF00);
        for (int frame = 0; frame < 2; frame++) {
            world.call(func_800F53C8, {0, 0});
            world.call(func_800F53C8, {1, 0});
        }
    }
    std::fflush(stderr);
    std::ifstream in(path);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        // rfind limited to position 0 asks whether the line starts with the tag, so other output
        // on standard error is left out.
        if (line.rfind("[vosk][music]", 0) == 0) {
            kept += line + "\n";
        }
    }
    unlink(path);
    return kept;
}

// The trace switch is read once per process: each case runs in a child of its
// own, started afresh, which ends with 0 when it wrote the expected lines.
TEST(ModelSlotTrace, OneLinePerSlotAndFrameWhenTheSwitchIsSet) {
    // In this style the child runs the test program anew, so it has not read the switch yet. A
    // plain forked copy would keep what the parent had read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string line0 = "[vosk][music] f53C8 sp=0x801FFF00 slot=0 s0=0x804A0010 cur2E6=0 nxt2E8=0 "
                                      "st2FC=0x00000080 arg2FE=0x0080\n";
            const std::string line1 = "[vosk][music] f53C8 sp=0x801FFF00 slot=1 s0=0x804A031C cur2E6=-7 nxt2E8=5955 "
                                      "st2FC=0x00000004 arg2FE=0x0004\n";
            const std::string lines = traced_lines("");
            std::fprintf(stdout, "%s", lines.c_str());
            std::exit(lines == line0 + line1 + line0 + line1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ModelSlotTrace, NothingWhenTheSwitchIsUnset) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(traced_lines(nullptr).empty() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// ---- Floor and position helpers ----

struct FloorRuleCase {
    float x;
    float z;
    u32 ramp;
    float y;
};

// The square reaches to just under 300 on both axes and has height 90, with or without the ramp
// flag. With the flag, x = 0 and z past 550 give (z - 550) x slope: z = 1000 gives 450 x
// 0.1234567, about 55.56; x = 160 is already off the ramp. At z = 1800 the height is 200, and at z
// = 9000 too, even with x = 5000. Without the flag, points off the square get 0.
TEST_F(ModelSlots, TheFloorRuleSquareAndRamp) {
    const double slope = 0.1234567;
    w.put_u64(0x80108920, std::bit_cast<std::uint64_t>(slope));
    const float mid = static_cast<float>((1000.0 - 550.0) * slope);
    // Widened to double before the subtraction and narrowed once at the end, because the result is
    // compared bit by bit.
    const float odd = static_cast<float>((static_cast<double>(600.3f) - 550.0) * slope);
    const FloorRuleCase cases[] = {
        {0.0f, 0.0f, 0, 90.0f},    {299.5f, -299.5f, 0, 90.0f}, {300.0f, 0.0f, 0, 0.0f},
        {0.0f, -300.0f, 0, 0.0f},  {0.0f, 1000.0f, 0, 0.0f},    {0.0f, 1000.0f, 1, mid},
        {0.0f, 600.3f, 1, odd},    {160.0f, 1000.0f, 1, 0.0f},  {-160.0f, 1000.0f, 1, 0.0f},
        {159.0f, 550.0f, 1, 0.0f}, {0.0f, 1800.0f, 1, 200.0f},  {5000.0f, 9000.0f, 1, 200.0f},
        {0.0f, 200.0f, 1, 90.0f},  {0.0f, 1800.0f, 0, 0.0f},
    };
    const u32 p = 0x804C1000;
    for (const FloorRuleCase& c : cases) {
        w.put_f32(p, c.x);
        // Starts at a height no case expects, so a call that writes nothing would be seen.
        w.put_f32(p + 4, -7.0f);
        w.put_f32(p + 8, c.z);
        w.call(func_800F4EA0, {p, c.ramp});
        EXPECT_EQ(bits(w.f32_at(p + 4)), bits(c.y)) << c.x << ", " << c.z << " ramp " << c.ramp;
        EXPECT_EQ(w.f32_at(p), c.x);
        EXPECT_EQ(w.f32_at(p + 8), c.z);
    }
}

TEST_F(ModelSlots, AimPointsAndRootPositions) {
    const u32 body = 0x8009756C + 2480 * 3 + 0x54;
    w.put_f32(body, 10.0f);
    w.put_f32(body + 4, 20.0f);
    w.put_f32(body + 8, 30.0f);
    w.put_f32(w.slot(1) + ms::position, -1.0f);
    w.put_f32(w.slot(1) + ms::position + 4, -2.0f);
    w.put_f32(w.slot(1) + ms::position + 8, -3.0f);
    const u32 out = 0x804C2000;
    // Without bit 2 the index is a body and the aim point lies 50 above it, 20 + 50 = 70. With bit
    // 2 it is a model slot, here 1, and the point lies 140 above, -2 + 140 = 138.
    w.call(func_800F5018, {3, out});
    EXPECT_EQ(w.f32_at(out), 10.0f);
    EXPECT_EQ(w.f32_at(out + 4), 70.0f);
    EXPECT_EQ(w.f32_at(out + 8), 30.0f);
    w.call(func_800F5018, {4 | 1, out});
    EXPECT_EQ(w.f32_at(out), -1.0f);
    EXPECT_EQ(w.f32_at(out + 4), 138.0f);
    EXPECT_EQ(w.f32_at(out + 8), -3.0f);
    // Mode 0 leaves y as the caller had it; 1 and -1 put in the floor height, which is 90 at x =
    // 10, z = 30.
    const std::pair<s32, float> floors[] = {{1, 90.0f}, {-1, 90.0f}, {0, 5.0f}};
    for (auto [mode, y] : floors) {
        w.put_f32(out + 4, 5.0f);
        w.call(func_800F50CC, {3, out, static_cast<u32>(mode)});
        EXPECT_EQ(w.f32_at(out), 10.0f);
        EXPECT_EQ(w.f32_at(out + 4), y) << mode;
        EXPECT_EQ(w.f32_at(out + 8), 30.0f);
    }
    w.put_f32(body + 8, 300.0f);
    w.call(func_800F50CC, {3, out, 2});
    EXPECT_EQ(w.f32_at(out + 4), 0.0f) << "off the platform";
}

// The size is stored as a halfword, so 0x12345 loses its top digit. The drawn frame comes back
// sign-extended. func_800F569C answers -1 and must leave the four slots of 780 bytes untouched.
TEST_F(ModelSlots, Accessors) {
    const u32 s = w.slot(3);
    EXPECT_EQ(w.call(func_800F5A58, {3}), s + 0x2A9);
    w.call(func_800F5A80, {3, 0x12345});
    EXPECT_EQ(w.u16_at(s + ms::requested_size), 0x2345);
    w.put_u16(s + ms::drawn_frame, 0xFFF0);
    EXPECT_EQ(w.call(func_800F4FF0, {3}), 0xFFFFFFF0u);
    const auto before = w.bytes_at(block_at, 780 * 4);
    EXPECT_EQ(w.call(func_800F569C, {3}), 0xFFFFFFFFu);
    EXPECT_EQ(w.bytes_at(block_at, 780 * 4), before);
}

// Answers 0 for no difference and -1 for one. State 128 counts as a difference even when ids and
// colours agree. In mode -2 triple 17 is measured against 0, so equal bytes of 3 still differ;
// mode -17 compares them as they are.
TEST_F(ModelSlots, TheDifferenceTest) {
    w.loaded(0, 40);
    const u32 s = w.slot(0);
    set_mode(-2);
    EXPECT_EQ(w.call(func_800F5AA8, {0}), 0u);
    w.put_u32(s + ms::display_state, 128);
    EXPECT_EQ(w.call(func_800F5AA8, {0}), 0xFFFFFFFFu);
    w.put_u32(s + ms::display_state, 4);
    EXPECT_EQ(w.call(func_800F5AA8, {0}), 0u);
    w.put_u8(s + ms::current_colours + 51, 3);
    w.put_u8(s + ms::target_colours + 51, 3);
    EXPECT_EQ(w.call(func_800F5AA8, {0}), 0xFFFFFFFFu) << "without keep a set byte counts";
    set_mode(-17);
    EXPECT_EQ(w.call(func_800F5AA8, {0}), 0u);
    w.put_u16(s + ms::requested_size, 1);
    EXPECT_EQ(w.call(func_800F5AA8, {0}), 0xFFFFFFFFu);
}

TEST_F(ModelSlots, ColourTriplesGoThroughTheRecordsColourCode) {
    const u32 record = 0x804C3000;
    const u32 image = 0x804C3100;
    const u32 back = 0x804C3200;
    const u32 reference = 0x804C3300;
    // Byte 44 of the record holds image byte 54 as it is, and the 21 bytes from 45 hold the packed
    // triples. The fill shows that byte 43, just before them, is not touched.
    w.fill_bytes(record, 0x5A, 66);
    for (u32 b = 0; b < 57; b++) {
        w.put_u8(image + b, static_cast<u8>(3 * b + 1));
    }
    w.call(func_800F6144_s4, {image, record});
    EXPECT_EQ(w.u8_at(record + 44), 3 * 54 + 1);
    EXPECT_EQ(w.u8_at(record + 43), 0x5A) << "the name ends where it did";
    w.call(func_8001A9D4, {image, reference});
    EXPECT_EQ(w.bytes_at(record + 45, 21), w.bytes_at(reference, 21));
    w.fill_bytes(back, 0xEE, 57);
    w.fill_bytes(reference, 0xEE, 57);
    w.call(func_800F6108, {record, back});
    w.call(func_8001AC78, {record + 45, reference});
    // The way back is compared with func_8001AC78's own result and not with the image, so the test
    // does not assume that packing keeps all the bits. Bytes 55 and 56 are left alone.
    EXPECT_EQ(w.bytes_at(back, 54), w.bytes_at(reference, 54));
    EXPECT_EQ(w.u8_at(back + 54), 3 * 54 + 1);
    EXPECT_EQ(w.u8_at(back + 55), 0xEE);
    EXPECT_EQ(w.u8_at(back + 56), 0xEE);
}

// ---- The per-frame load driver ----

TEST_F(ModelSlots, KindTwoDrivesSlotsZeroAndOne) {
    w.put_u32(slots::driver_kind, 2);
    w.put_u16(game::sprites::screen_tint, 0x0101);
    w.put_u16(game::sprites::screen_tint + 2, 0x0080);
    w.put_u16(game::sprites::screen_tint + 4, 0x0033);
    w.put_u32(slots::load_lock, 1);
    w.put_u32(slots::driver_ids, 8);
    w.put_u32(slots::driver_variants, 0x102);
    w.put_u32(slots::driver_ids + 4, 9);
    w.put_u32(slots::driver_variants + 4, 0x8000);
    // The counter picks one driven slot for a light refresh: 7 with two slots gives slot 1. Below,
    // 9 with one slot gives slot 0, and in the next test 6 with four slots gives slot 2, the
    // remainder of dividing by the number of slots.
    w.put_u32(game::main_loop::frame_counter, 7);
    set_mode(-11);
    w.call(func_800F5BB4);
    EXPECT_EQ(calls(), (std::vector<Call>{{"ambient", {0x101, 0x80, 0x33, 255}},
                                          {"s7_request", {0, 8, 0x102}},
                                          {"s7_request", {1, 9, 0x8000}},
                                          {"s7_finish", {2}}}));
    EXPECT_EQ(w.u32_at(slots::load_at_once), 1u);
    EXPECT_EQ(w.u32_at(slots::load_lock), 0u);
    EXPECT_EQ(w.u16_at(w.slot(1) + ms::light_refresh), 1);
    EXPECT_EQ(w.u16_at(w.slot(0) + ms::light_refresh), 0);
    EXPECT_EQ(w.u32_at(slots::mode_copy), static_cast<u32>(-11));

    calls().clear();
    w.put_u16(w.slot(1) + ms::light_refresh, 0);
    // An id of -1 asks for nothing: slot 1 gets no request, and the finish call is given 1 instead
    // of 2.
    w.put_u32(slots::driver_ids + 4, static_cast<u32>(-1));
    w.put_u32(game::main_loop::frame_counter, 9);
    w.call(func_800F5BB4);
    EXPECT_EQ(names(), (std::vector<std::string>{"ambient", "s7_request", "s7_finish"}));
    EXPECT_EQ(calls()[2].args, (std::vector<u32>{1}));
    EXPECT_EQ(w.u16_at(w.slot(0) + ms::light_refresh), 1);
    EXPECT_EQ(w.u16_at(w.slot(1) + ms::light_refresh), 0);
}

TEST(ModelSlotCases, OtherKindsDriveAllFourAtOnceOnTheirModes) {
    // The requests go out to all four slots in each of these modes; the mode decides about loading
    // at once. Of those tried, -10, -8, -6, -4 and -3 set it.
    std::optional<SlotWorld> fresh;
    const std::pair<s32, u32> modes[] = {{-11, 0}, {-10, 1}, {-9, 0}, {-8, 1}, {-6, 1},
                                         {-5, 0},  {-4, 1},  {-3, 1}, {-2, 0}, {0, 0}};
    for (auto [mode, at_once] : modes) {
        SlotWorld& world = fresh.emplace();
        world.put_u32(slots::driver_kind, 3);
        world.put_u32(slots::menu_mode, static_cast<u32>(mode));
        world.put_u32(game::main_loop::frame_counter, 6);
        for (u32 i = 0; i < 4; i++) {
            world.put_u32(slots::driver_ids + 4 * i, 10 + i);
            world.put_u32(slots::driver_variants + 4 * i, 20 + i);
        }
        world.call(func_800F5BB4);
        const auto requests = calls_named("s7_request");
        ASSERT_EQ(requests.size(), 4u);
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(requests[i].args, (std::vector<u32>{i, 10 + i, 20 + i}));
        }
        EXPECT_EQ(world.u32_at(slots::load_at_once), at_once) << mode;
        EXPECT_EQ(world.u16_at(world.slot(2) + ms::light_refresh), 1);
        EXPECT_EQ(world.u32_at(slots::mode_copy), static_cast<u32>(mode));
    }
}

TEST_F(ModelSlots, KindOneRunsS6sDriver) {
    // The test makes no step itself, so the pending id must have been taken inside the driver
    // call. The mode is copied for this kind too.
    w.put_u32(slots::driver_kind, 1);
    set_mode(-5);
    ask(0, 3);
    w.call(func_800F5BB4);
    EXPECT_TRUE(calls_named("s7_request").empty());
    EXPECT_EQ(s16_at(w.slot(0) + ms::requested_id), 3) << "S6's driver ran the load step";
    EXPECT_EQ(w.u32_at(slots::mode_copy), static_cast<u32>(-5));
}

// ---- Bad input ----

TEST_F(ModelSlots, NoRequestWritesOutsideTheSlots) {
    // The requests lie at and just past the ends of the resolver's ranges. 5 modes x 5 ids x 4
    // variants make 100 combinations with 24 steps and 24 draws each, in one world that is not
    // reset, so odd states carry over from one to the next.
    const s32 requests[] = {-32768, -300, -10, -9, -8, -7, -6, -1, 0, 291, 292, 5640, 5641, 10311, 10312, 32767};
    const s32 ids[] = {-32768, -1, 0, 75, 32767};
    const u16 variants[] = {0, 3, 0x8000, 0xFFFF};
    const s32 modes[] = {-17, -12, -9, -5, -2};
    w.animation(5641, 3);
    w.animation(10311, 0x7FFF);
    for (s32 mode : modes) {
        set_mode(mode);
        for (s32 id : ids) {
            for (u16 variant : variants) {
                for (u32 i = 0; i < 4; i++) {
                    ask(i, static_cast<s16>(id), variant);
                    w.put_u16(w.slot(i) + ms::animation_request, static_cast<u16>(requests[(i + variant) % 16]));
                }
                for (int f = 0; f < 6; f++) {
                    w.new_frame();
                    for (u32 i = 0; i < 4; i++) {
                        w.step(i);
                        w.call(func_800F53C8, {i, 0});
                    }
                }
                // Checked after each combination, so a stray write is reported with the mode, id
                // and variant at hand.
                ASSERT_TRUE(w.sentinels_intact()) << "mode " << mode << " id " << id << " variant " << variant;
            }
        }
    }
    calls().clear();
}

} // namespace
} // namespace slot_test
