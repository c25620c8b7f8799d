// The rule derivation's way through section 8: the rule tail, the option
// step, the vertex colour fill and the derivation's end, all run.
#include "logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace {

namespace selection = game::menu_selection_state;
namespace match = game::menu_match;
namespace words = game::overlay_b_setup_words;

constexpr u32 record_block = 0x80C50000u;
constexpr u8 stored_option = 0x0B; // the code table holds 16 values

TEST(Section8Chain, StoredOptionColoursTheModelAndTheFrameComesBack) {
    for (const u8 step : {1, 0}) {
        LogicWorld w;
        w.put_u16(selection::mode, 0x0003);
        w.put_u16(selection::entry_count, 4);
        w.put_u8(match::option_step, step);
        w.put_u32(match::pick_counter, 3);
        w.put_u32(game::main_loop::frame_counter, 17);
        // Panel 1 on row 3 with stored record 1 whose option byte is set.
        w.put_u16(0x8016EDDCu, 3);
        w.put_u8(0x8009FDB4u, 1);
        w.put_u32(0x80106474u, record_block);
        w.put_u8(record_block + 524 + 22656 + 502, stored_option);
        w.put_u8(0x8003A170u + stored_option, 10); // a wide colour set
        for (u32 i = 0; i < 256; i++) {
            w.put_u8(0x8003A180u + i, static_cast<u8>(i + 1));
            w.put_u8(0x8003A280u + i, static_cast<u8>(i + 2));
            w.put_u8(0x8003A380u + i, static_cast<u8>(i + 3));
        }
        const u32 sp = w.reg(guest::sp);
        w.set_reg(guest::s0, 0x5050);
        w.set_reg(guest::s1, 0x5151);
        w.set_reg(guest::s2, 0x5252);
        w.call(func_801466D8);
        EXPECT_EQ(LogicWorld::section_8_calls, (std::vector<u32>{0x8016CE8Cu, 0x8016CF08u}));
        EXPECT_EQ(w.u8_at(match::option_match), stored_option);
        EXPECT_EQ(w.u8_at(words::option_copy), stored_option);
        // Block 2's vertex 13: row 1, column 1 of the wide layout, offset 56.
        const u32 v = w.u32_at(0x8007CEACu + 2 * 220) + 16 * 13;
        EXPECT_EQ(w.u8_at(v + 12), 57 + 1);
        EXPECT_EQ(w.u8_at(v + 13), 57 + 2);
        EXPECT_EQ(w.u8_at(v + 14), 57 + 3);
        EXPECT_EQ(w.u8_at(v + 15), 255);
        const u8 value = w.u8_at(words::step_value);
        if (step == 1) {
            EXPECT_GE(value, 1);
            EXPECT_LE(value, 6);
        } else {
            EXPECT_EQ(value, 0);
        }
        EXPECT_EQ(w.reg(guest::sp), sp);
        EXPECT_EQ(w.reg(guest::s0), 0x5050u);
        EXPECT_EQ(w.reg(guest::s1), 0x5151u);
        EXPECT_EQ(w.reg(guest::s2), 0x5252u);
    }
}

} // namespace
} // namespace menu_test
