// The actors' input: the remap through the button configuration, the
// history shift and clear, and the pattern byte of the two main buttons.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace input_history_cases {
namespace {

using namespace overlay_b_test;
namespace input = game::actor_input_record;

constexpr u32 half_at = data_at;
constexpr u32 byte_at = data_at + 0x10;
// The game bit of each configuration slot: each its own.
constexpr u16 slot_bits[9] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080, 0x0100};

class Input : public ::testing::Test {
protected:
    // Fills the ROM's copy of the nine slot bits, which must happen before the overlay is loaded.
    Input() {
        for (u32 k = 0; k < 9; k++) {
            w.rom().overlay().put_u16(input::button_map_bits + 2 * k, slot_bits[k]);
        }
        w.load_overlay();
    }
    // The records are nine bytes apart but only the first eight, the button codes, are written.
    void row(u32 i, std::array<u8, 8> codes) {
        for (u32 k = 0; k < 8; k++) {
            w.put_u8(game::menu_options::layout_records + 9 * i + k, codes[k]);
        }
    }
    // The routine changes the half in place. The upper half of the index argument is filled, so
    // the call finds the right row only if the low half alone is used.
    u16 remap(u32 i, u16 half) {
        w.put_u16(half_at, half);
        w.call(func_8013EAD0, {0xFFFF0000u | i, half_at});
        return w.u16_at(half_at);
    }
    u32 rec(u32 i) const { return input::at(i); }
    // Slot 0 is the newest frame; slots beyond the list are zeroed so that nothing stays from an
    // earlier case.
    void history(u32 i, std::initializer_list<u16> a) {
        u32 n = 0;
        for (const u16 h : a) {
            w.put_u16(rec(i) + input::history_a + 2 * n++, h);
        }
        for (; n < 10; n++) {
            w.put_u16(rec(i) + input::history_a + 2 * n, 0);
        }
    }
    // The preset 0xEE shows a byte that was not written, or one whose old bits were kept.
    u8 pattern(u32 i) {
        w.put_u8(byte_at, 0xEE);
        w.call(func_8013ECC0, {i, byte_at});
        return w.u8_at(byte_at);
    }

    OverlayBWorld w;
};

TEST_F(Input, EachPhysicalButtonFeedsTheFirstSlotThatNamesIt) {
    row(1, {0, 1, 2, 3, 4, 5, 6, 7});
    // Codes 0 to 8 stand for 0x8000, 0x4000, 0x0020, 0x0010, 0x0008, 0x0004, 0x0002, 0x0001 and
    // 0x2000. A button that none of the eight slots claims gives the ninth bit, 0x0100, so 0x2001
    // becomes 0x0180. The bits in 0x1FC0 are no buttons and pass through.
    const struct {
        u16 half, out;
    } identity[] = {{0x8000, 0x0001},          {0x4000, 0x0002},
                    {0x0020, 0x0004},          {0x0010, 0x0008},
                    {0x0008, 0x0010},          {0x0004, 0x0020},
                    {0x0002, 0x0040},          {0x0001, 0x0080},
                    {0xC030, 0x000F},          {0x1FC0, 0x1FC0},
                    {0x0F00 | 0x8000, 0x0F01}, {0x2000, 0x0100},
                    {0x2001, 0x0180},          {0, 0}};
    for (const auto& c : identity) {
        EXPECT_EQ(remap(1, c.half), c.out) << std::hex << c.half;
    }
    // A code named twice: the second slot sees the bit gone.
    row(2, {3, 3, 2, 2, 0, 0, 1, 1});
    EXPECT_EQ(remap(2, 0x0010), 0x0001);
    // Slots 0, 2, 4 and 6 claim codes 3, 2, 0 and 1 first; their repeats in the odd slots add
    // nothing.
    EXPECT_EQ(remap(2, 0xC030), 0x0001 | 0x0004 | 0x0010 | 0x0040);
    EXPECT_EQ(remap(2, 0x0008), 0x0100) << "a button no slot names";
    // Code 8 is a button too.
    row(0, {8, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(remap(0, 0x2000), 0x0001);
    EXPECT_EQ(remap(0, 0x8000), 0x0100) << "0x8000 unnamed";
}

TEST_F(Input, AConfigurationByteOfNineOrMoreNamesNoButton) {
    // 9 is the first value past the valid codes.
    for (const u8 bad : {u8{9}, u8{15}, u8{0xFF}}) {
        row(3, {bad, 1, 2, 3, 4, 5, 6, 7});
        EXPECT_EQ(remap(3, 0x8000), 0x0100) << int(bad) << ": the button is unnamed";
        EXPECT_EQ(remap(3, 0x4000), 0x0002) << int(bad);
        row(3, {0, bad, 2, 3, 4, 5, 6, 7});
        EXPECT_EQ(remap(3, 0x8000), 0x0001) << int(bad) << ": the slot before keeps its own";
        EXPECT_EQ(remap(3, 0x4000), 0x0100) << int(bad);
    }
}

TEST_F(Input, TheShiftKeepsTenFramesAndTheRecentHalves) {
    const u32 r = rec(2);
    for (u32 n = 0; n < 10; n++) {
        w.put_u16(r + input::history_a + 2 * n, static_cast<u16>(0x100 + n));
        w.put_u16(r + input::history_b + 2 * n, static_cast<u16>(0x200 + n));
    }
    w.put_u16(r + input::buttons_a, 0x8001);
    w.put_u16(r + input::buttons_b, 0x4002);
    // Only the low byte of the argument, 2, selects the record.
    w.call(func_8013EBFC, {0xFFFFFF02u});
    EXPECT_EQ(w.u16_at(r + input::history_a), 0x8001);
    EXPECT_EQ(w.u16_at(r + input::history_b), 0x4002);
    // Each entry moves one slot back and the oldest, 0x109, drops out.
    for (u32 n = 1; n < 10; n++) {
        EXPECT_EQ(w.u16_at(r + input::history_a + 2 * n), 0x100 + n - 1) << n;
        EXPECT_EQ(w.u16_at(r + input::history_b + 2 * n), 0x200 + n - 1) << n;
    }
    // The recent half joins the new frame with the one before it: 0x8001 and 0x100 give 0x8101.
    EXPECT_EQ(w.u16_at(r + input::buttons_recent), 0x8001 | 0x100);
    EXPECT_EQ(w.u16_at(r + input::buttons_recent_b), 0x4002 | 0x200);
    EXPECT_EQ(w.u16_at(rec(3) + input::history_a), 0) << "the next record untouched";

    // Clears only the previous frame, slot 1, in both histories; the slots on either side keep
    // their values.
    w.call(func_8013EC88, {2});
    EXPECT_EQ(w.u16_at(r + input::history_a + 2), 0);
    EXPECT_EQ(w.u16_at(r + input::history_b + 2), 0);
    EXPECT_EQ(w.u16_at(r + input::history_a), 0x8001);
    EXPECT_EQ(w.u16_at(r + input::history_a + 4), 0x101);
    // A press cleared from the previous frame is not seen released.
    w.put_u16(r + input::buttons_a, 0);
    // Nothing is held now and the first button was down one frame ago, so the pattern reports a
    // release of it until that frame is cleared.
    history(2, {0, 0x8000});
    EXPECT_EQ(pattern(2), 0x02 | 0x04);
    w.call(func_8013EC88, {2});
    EXPECT_EQ(pattern(2), 0x02);
}

TEST_F(Input, ThePatternOfTheTwoMainButtons) {
    const u32 r = rec(1);
    // Bit 0x01 needs a main button in all of slots 0 to 7, though not the same one; 0x02 means
    // neither is down now. On a release the nearest slot with a press supplies 0x04, 0x08 and the
    // direction bit 0x20, so a direction held now does not count. Bit 0x10, both buttons, appears
    // only while they are held.
    const struct {
        const char* what;
        u16 now;
        std::vector<u16> slots; // slot 0 first
        u8 expected;
    } cases[] = {
        {"held eight frames", 0x8000, {0x8000, 0x4000, 0x8000, 0xC000, 0x8000, 0x8000, 0x4000, 0x8000}, 0x01 | 0x04},
        {"held seven frames", 0x8000, {0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x0000}, 0x00},
        {"both held eight frames",
         0xC000,
         {0xC000, 0xC000, 0xC000, 0xC000, 0xC000, 0xC000, 0xC000, 0xC000},
         0x01 | 0x10 | 0x04 | 0x08},
        {"held with a direction",
         0x4100,
         {0x4100, 0x4000, 0x4000, 0x4000, 0x4000, 0x4000, 0x4000, 0x4000},
         0x01 | 0x08 | 0x20},
        {"released, last the second", 0x0F00, {0x0F00, 0x0000, 0x4000, 0x8000}, 0x02 | 0x08},
        {"released, last both with a direction", 0x3FFF, {0x3FFF, 0xC200}, 0x02 | 0x04 | 0x08 | 0x20},
        {"released, pressed nine frames ago", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8000}, 0x02 | 0x04},
        {"released, pressed ten frames ago", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x02},
        {"never pressed", 0, {}, 0x02},
    };
    for (const auto& c : cases) {
        w.put_u16(r + input::buttons_a, c.now);
        for (u32 n = 0; n < 10; n++) {
            // Short lists are padded with zeros up to ten slots.
            w.put_u16(r + input::history_a + 2 * n, n < c.slots.size() ? c.slots[n] : 0);
        }
        EXPECT_EQ(pattern(1), c.expected) << c.what;
    }
}

} // namespace
} // namespace input_history_cases
