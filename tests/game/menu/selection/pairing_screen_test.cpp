// The entry list and pairing screen (panel 9): set-up by entry count, the
// value and navigation steps, the exchange of two entries and the command
// handler, on the menu world with the section's pairing table and synthetic
// command-row lists. Calls to the hand-over and the season step are recorded.
#include "../logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match/match_results.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/frame/shared_panel.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace pairing_screen_cases {
namespace {

namespace pairing = game::menu_pairing;
namespace record = game::pairing_record;
namespace selection = game::menu_selection_state;
namespace match = game::menu_match;
namespace menu = game::menu;
namespace panel = game::menu_panel;
namespace item = game::menu_item;

constexpr u32 items_at = 0x80C40000u;
constexpr u32 descriptions_at = 0x80C48000u;
// Stands as the kind of items 0 to 23 before any set-up runs. A kind that still reads 0xBEEF shows
// that the code left that item's kind alone, while a kind of 0 shows that it was cleared on
// purpose.
constexpr u16 sentinel = 0xBEEF;

// Command-row kinds of each list: list k holds 0x700 + 0x10k + j, its last a 0.
constexpr u32 lists[] = {pairing::list_cancelled, pairing::list_entries,   pairing::list_humans,
                         pairing::list_walk,      pairing::list_computers, pairing::list_players};
// Each list has its own range, so the kind found on item 19 tells which list was laid out: list 1
// gives 0x710 and 0x711, list 3 gives 0x730 and 0x731. The third row is 0 in each list, which
// brings out the dimmed command.
u16 list_kind(u32 k, u32 j) {
    return j == 2 ? 0 : static_cast<u16>(0x700 + 0x10 * k + j);
}

// Puts panel 9's items, their descriptions, the command lists and sixteen entries into guest
// memory, and reads results back from there. The constructor only prepares data; a test gets a
// laid-out screen by calling setup, and may call it again to lay the screen out afresh.
class PairingScreen : public ::testing::Test {
protected:
    LogicWorld w;

    PairingScreen() {
        w.put_u32(panel::at(9) + panel::items, items_at);
        // The shared panel, whose items the entry list command hides.
        w.put_u32(game::shared_panel::items, items_at + 0x4000);
        // Twenty-four items reach past item 21, the last one checked. Each home x is different, so
        // a position taken from the wrong description shows up: item 3 has home 30 and is expected
        // at 390.
        for (u32 j = 0; j < 24; j++) {
            const u32 d = descriptions_at + 0x20 * j;
            w.put_u16(d, static_cast<u16>(10 * j)); // home x
            w.put_u32(at(j) + item::description, d);
            w.put_u16(at(j) + item::kind, sentinel);
        }
        // Three halfwords take six bytes, which is also the distance from list 1 to list 2. A
        // fourth row would overwrite the start of the next list.
        for (u32 k = 0; k < 6; k++) {
            for (u32 j = 0; j < 3; j++) {
                w.put_u16(lists[k] + 2 * j, list_kind(k, j));
            }
        }
        // The value 0x100 + e identifies an entry wherever an exchange moves it. The last argument
        // is the control byte, so odd entries start as humans and even ones do not.
        for (u32 e = 0; e < 16; e++) {
            w.entry(e, static_cast<s16>(0x100 + e), 0, static_cast<u8>(e & 1));
        }
        w.put_u32(menu::sound_request, 0xFFFFFFFFu);
    }
    static u32 at(u32 j) { return items_at + item::size * j; }
    u16 kind(u32 j) const { return w.u16_at(at(j) + item::kind); }
    u16 flags(u32 j) const { return w.u16_at(at(j) + item::flags); }
    s8 value(u32 j) const { return static_cast<s8>(w.u8_at(at(j) + item::value)); }
    void set_value(u32 j, s32 v) { w.put_u8(at(j) + item::value, static_cast<u8>(v)); }
    s32 cursor() const { return static_cast<s16>(w.u16_at(panel::at(9) + panel::selected)); }
    void set_cursor(s32 j) { w.put_u16(panel::at(9) + panel::selected, static_cast<u16>(j)); }
    u32 sound() const { return w.u32_at(menu::sound_request); }
    // Mode and count must be in memory before the call, as the layout is derived from them. The
    // other words keep what earlier steps of the same test left there.
    void setup(u16 mode, s16 n) {
        w.put_u16(selection::mode, mode);
        w.put_u16(selection::entry_count, static_cast<u16>(n));
        EXPECT_EQ(w.call(func_8014235C), 9u);
    }
    // A negative code backs out of the command with the same number: -0x442 cancels the pick that
    // 0x442 began. The cast keeps the bit pattern, so -0x442 is passed as 0xFFFFFBBE.
    u32 command(s32 code) { return w.call(func_801435EC, {static_cast<u32>(code)}); }
    void depth(u16 d) { w.put_u16(menu::history_depth, d); }
    u16 depth() const { return w.u16_at(menu::history_depth); }
};

TEST_F(PairingScreen, NineEntriesGiveColumnsOfFiveAndFourAndEightPairings) {
    // Seventeen rows are one more than the table holds, so the last is a guard. Four different
    // byte values show which bytes of a record were rewritten.
    for (u32 r = 0; r < 17; r++) {
        w.put_bytes(record::at(r), {0x33, 0x44, 0x55, 0x66});
    }
    setup(0, 9);
    EXPECT_EQ(w.u32_at(record::column_1_count), 5u);
    EXPECT_EQ(w.u32_at(record::column_2_count), 4u);
    // Entry count 9 starts at pairing row 18; row r is {r, 0x11 + r, ...}.
    for (u32 n = 0; n < 16; n++) {
        // Nine entries make eight pairings. Record 0 must hold 18 and 0x11 + 18 = 35, record 7
        // must hold 25 and 42, and records 8 to 15 are filled with 0xFF on both sides.
        const u32 r = record::at(n);
        EXPECT_EQ(w.u8_at(r + record::played), 0u) << n;
        EXPECT_EQ(w.u8_at(r + record::side_a), n < 8 ? 18 + n : 0xFFu) << n;
        EXPECT_EQ(w.u8_at(r + record::side_b), n < 8 ? 0x11 + 18 + n : 0xFFu) << n;
        EXPECT_EQ(w.u8_at(r + 1), 0x44u) << "byte +1 is left";
    }
    EXPECT_EQ(w.u8_at(record::at(16)), 0x33u) << "nothing past the table";
    EXPECT_EQ(static_cast<s32>(w.u32_at(record::current)), -1);
    EXPECT_EQ(w.u32_at(pairing::list_pointer), record::table);
    // Item 0, the columns and the spare items.
    EXPECT_EQ(kind(0), pairing::kind_value);
    EXPECT_EQ(w.u16_at(at(0) + pairing::value_state), 1u);
    EXPECT_EQ(w.f32_at(at(0) + item::x), 360.0f);
    EXPECT_EQ(w.f32_at(at(0) + item::y), 24.0f);
    // Each column owns eight items, 1 to 8 and 9 to 16. The first y is 8 * (8 - count) - 32 and
    // rows are 16 apart, which centres a column on item 0's y of 24: five rows run from -8 to 56,
    // four from 0 to 48.
    for (u32 i = 0; i < 8; i++) {
        const u32 a = 1 + i;
        const u32 b = 9 + i;
        if (i < 5) {
            EXPECT_EQ(kind(a), 0x1360u + i);
            EXPECT_EQ(w.f32_at(at(a) + item::y), static_cast<float>(8 * 3 - 32 + 16 * static_cast<s32>(i)));
            EXPECT_EQ(w.f32_at(at(a) + item::x), static_cast<float>(10 * a + 360));
        } else {
            EXPECT_EQ(kind(a), 0u);
            EXPECT_EQ(flags(a) & 1u, 1u);
        }
        if (i < 4) {
            // The kinds number the entries and not the items, so the second column goes on from
            // 0x1365 after the five of the first, although its items start at 9.
            EXPECT_EQ(kind(b), 0x1365u + i);
            EXPECT_EQ(w.f32_at(at(b) + item::y), static_cast<float>(8 * 4 - 32 + 16 * static_cast<s32>(i)));
        } else {
            EXPECT_EQ(kind(b), 0u);
        }
    }
    // The spare items take flag 1 like the unused column slots, but their kind is not cleared, so
    // the sentinel must survive.
    EXPECT_EQ(flags(17) & 1u, 1u);
    EXPECT_EQ(flags(18) & 1u, 1u);
    EXPECT_EQ(kind(17), sentinel);
    // Command row of list 0x80168570 with text 130; its zero kind is dimmed.
    EXPECT_EQ(kind(19), list_kind(1, 0));
    EXPECT_EQ(kind(20), list_kind(1, 1));
    EXPECT_EQ(flags(21) & 2u, 2u);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 130u);
    EXPECT_EQ(cursor(), 19);
    for (u32 word :
         {pairing::first_position, game::menu_entry::rows, game::menu_entry::year, game::menu_entry::month}) {
        EXPECT_EQ(static_cast<s32>(w.u32_at(word)), -1);
    }
    EXPECT_EQ(w.u32_at(game::menu_entry::column), 0u);
    // Kinds 4 and 5 take list 0x80168576 and text 131.
    setup(0x0005, 9);
    EXPECT_EQ(kind(19), list_kind(2, 0));
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 131u);
}

TEST_F(PairingScreen, VariantLayoutSetsTheEntryCountsColumnsEitherSideOfTheMiddle) {
    // In this layout entry_count is the size of the first column alone and second_count that of
    // the other, so 3 and 2 give items 1 to 3 and items 9 and 10.
    w.put_u16(selection::mode, 0x20);
    w.put_u16(selection::entry_count, 3);
    w.put_u16(selection::second_count, 2);
    // Starts away from 0 so that the reset by the layout can be seen.
    w.put_u16(game::menu_selection::slide, 360);
    w.call(func_801421C8);
    EXPECT_EQ(w.u16_at(game::menu_selection::slide), 0u);
    EXPECT_EQ(kind(0), pairing::kind_value_variant);
    EXPECT_EQ(w.f32_at(at(0) + item::x), 0.0f);
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(kind(1 + i), 0x1360u + i);
        EXPECT_EQ(w.f32_at(at(1 + i) + item::x), -78.0f);
        // Three rows start at 8 * 5 - 32 = 8 and end at 40, again centred on 24.
        EXPECT_EQ(w.f32_at(at(1 + i) + item::y), static_cast<float>(8 * 5 - 32 + 16 * static_cast<s32>(i)));
        EXPECT_EQ(value(1 + i), 2);
    }
    EXPECT_EQ(kind(4), 0u);
    EXPECT_EQ(kind(9), 0x1363u);
    EXPECT_EQ(kind(10), 0x1364u);
    EXPECT_EQ(w.f32_at(at(10) + item::x), 78.0f);
    EXPECT_EQ(kind(11), 0u);
}

TEST_F(PairingScreen, LargestValueOfItemZeroByEntryCount) {
    // On the command row (not the exchange command), C up steps item 0's value and wraps past the largest.
    const std::pair<s16, s32> cases[] = {{9, 5}, {10, 6}, {16, 6}, {8, 2}, {5, 2}, {4, 1}, {2, 1}};
    // Each pair is an entry count and the largest value expected for it. With nine entries the
    // value starts at 5, goes to 0 on 0x10, back to 5 on 0x20 and then to 4.
    for (const auto& [n, m] : cases) {
        setup(0, n);
        set_cursor(20);
        set_value(0, m);
        w.call(func_80142B7C, {0x10});
        EXPECT_EQ(value(0), 0) << n;
        EXPECT_EQ(sound(), 0x423u);
        w.call(func_80142B7C, {0x20});
        EXPECT_EQ(value(0), m) << n;
        w.call(func_80142B7C, {0x20});
        EXPECT_EQ(value(0), m - 1) << n;
    }
}

TEST_F(PairingScreen, EntryCountsAboveSixteenAreClamped) {
    // Sixteen entries start at row 0; larger counts would start elsewhere.
    w.put_u8(match::pairing_first_rows + 16, 0);
    // Count 17 is given a first row of its own, so a missing clamp would show: record 14 would
    // start from row 30 and read 44 on side a, where the clamped count of 16 reads 14.
    w.put_u8(match::pairing_first_rows + 17, 30);
    for (const s16 n : {s16{17}, s16{20}}) {
        for (u32 r = 0; r < 18; r++) {
            w.put_bytes(record::at(r), {0x33, 0x44, 0x55, 0x66});
        }
        setup(0, n);
        EXPECT_EQ(w.u32_at(record::column_1_count), 8u);
        EXPECT_EQ(w.u32_at(record::column_2_count), 8u);
        // Sixteen entries make fifteen pairings, so record 14 is the last one filled and record 15
        // already holds 0xFF.
        EXPECT_EQ(w.u8_at(record::at(14) + record::side_a), 14u) << "the table of 16 entries";
        EXPECT_EQ(w.u8_at(record::at(15) + record::side_a), 0xFFu);
        EXPECT_EQ(w.u8_at(record::at(16)), 0x33u);
        EXPECT_EQ(w.u8_at(record::at(16) + record::side_a), 0x55u);
        // The sixteenth entry sits on the last item of the second column, with kind 0x1360 + 15.
        EXPECT_EQ(kind(16), 0x136Fu);
        EXPECT_EQ(kind(17), sentinel);
        EXPECT_EQ(kind(18), sentinel);
    }
}

TEST_F(PairingScreen, EntryValuesCycleTwoToFourForPairsElseZeroAndOne) {
    struct Case {
        u16 mode;
        s32 start;
        u16 pad;
        std::vector<s32> values;
    };
    // Mode 0x20 wraps within 2 to 4, the other mode within 0 and 1. The pads 0x101 and 0x202 have
    // two bits set at once and must still move the value by a single step: 2 to 3, and 2 round to
    // 4.
    const Case cases[] = {{0x20, 2, 0x101, {3, 4, 2, 3}},
                          {0x20, 2, 0x202, {4, 3, 2, 4}},
                          {0x00, 0, 0x001, {1, 0, 1}},
                          {0x00, 0, 0x200, {1, 0, 1}}};
    for (const Case& c : cases) {
        w.put_u16(selection::mode, c.mode);
        set_value(3, c.start);
        for (const s32 v : c.values) {
            w.put_u16(game::menu_commands::buttons_repeated, c.pad);
            // Cleared before each step, so that a sound left from the step before cannot satisfy
            // the check.
            w.put_u32(menu::sound_request, 0);
            EXPECT_EQ(w.call(func_80142A50, {at(3)}), 9u);
            EXPECT_EQ(value(3), v) << c.mode << " " << c.pad;
            EXPECT_EQ(sound(), 0x404u);
        }
    }
    // None of the bits that change a value is set here, so the call returns -1 and leaves the
    // sound word at 7.
    w.put_u16(game::menu_commands::buttons_repeated, 0x0840);
    w.put_u32(menu::sound_request, 7);
    EXPECT_EQ(w.call(func_80142A50, {at(3)}), 0xFFFFFFFFu);
    EXPECT_EQ(sound(), 7u);
}

TEST_F(PairingScreen, CButtonsSetEveryEntryThroughTheHandler) {
    struct Case {
        u16 mode;
        u16 pad;
        s32 value;
    };
    const Case cases[] = {{0x00, 0x8, 1}, {0x00, 0x4, 0}, {0x20, 0x8, 4}, {0x20, 0x4, 2}};
    for (const Case& c : cases) {
        setup(c.mode, 6);
        depth(3);
        w.put_u16(menu::screen_id, 9);
        w.put_u16(game::menu_commands::buttons_repeated, c.pad);
        EXPECT_EQ(w.call(func_80142A50, {at(2)}), 9u);
        // Item 2 is the one passed in, yet items 1 to 16 all take the value, including those past
        // the six entries in use.
        for (u32 j = 1; j <= 16; j++) {
            EXPECT_EQ(value(j), c.value) << j;
        }
        EXPECT_EQ(depth(), 3u) << "pushed by the value step, then lowered by the handler";
        EXPECT_EQ(sound(), 0x404u);
    }
}

TEST_F(PairingScreen, NavigationMovesThroughTheColumnsAndWraps) {
    setup(0, 9); // C1 5, C2 4
    // The command row stands inactive while the cursor walks the entries.
    for (u32 j = 19; j <= 21; j++) {
        w.put_u16(at(j) + item::flags, 0x0004);
    }
    struct Case {
        s32 x;
        u16 pad;
        s32 cursor;
        s32 x_after;
    };
    // Positions 0 to 4 are items 1 to 5, and positions 5 to 8 are items 9 to 12. 0x400 and 0x800
    // step forward and back through both columns as one ring. 0x010 and 0x020 cross to the same
    // row of the other column, as from 1 to 6; the fifth row has no partner in a column of four,
    // so position 4 lands on 8.
    const Case cases[] = {{0, 0x400, 2, 1}, {4, 0x400, 9, 5},  {8, 0x400, 1, 0}, {0, 0x800, 12, 8},
                          {5, 0x800, 5, 4}, {1, 0x010, 10, 6}, {7, 0x020, 3, 2}, {4, 0x010, 12, 8}};
    for (const Case& c : cases) {
        w.put_u16(selection::side_a, static_cast<u16>(c.x));
        // Turns a position into its item so that cursor and side_a agree before the step, since
        // the two are kept as separate words.
        set_cursor(c.x < 5 ? c.x + 1 : c.x - 5 + 9);
        w.put_u16(game::menu_commands::buttons_repeated, 0);
        EXPECT_EQ(w.call(func_80142B7C, {c.pad}), 9u) << c.x << " " << c.pad;
        EXPECT_EQ(cursor(), c.cursor) << c.x << " " << c.pad;
        EXPECT_EQ(static_cast<s16>(w.u16_at(selection::side_a)), c.x_after);
        EXPECT_EQ(static_cast<s16>(w.u16_at(selection::side_b)), -1);
        EXPECT_EQ(sound(), 0x401u);
    }
    // With the command row active, leaving a column's end goes to it.
    for (u32 j = 19; j <= 21; j++) {
        w.put_u16(at(j) + item::flags, 0);
    }
    // The same moves that wrapped or changed column above now stop at item 19. side_a becomes -1
    // because the cursor no longer stands on an entry.
    const Case exits[] = {{4, 0x400, 19, -1}, {0, 0x800, 19, -1}, {8, 0x400, 19, -1}, {5, 0x800, 19, -1}};
    for (const Case& c : exits) {
        w.put_u16(selection::side_a, static_cast<u16>(c.x));
        set_cursor(c.x < 5 ? c.x + 1 : c.x - 5 + 9);
        EXPECT_EQ(w.call(func_80142B7C, {c.pad}), 9u);
        EXPECT_EQ(cursor(), 19) << c.x;
        EXPECT_EQ(static_cast<s16>(w.u16_at(selection::side_a)), -1);
    }
}

TEST_F(PairingScreen, ExchangeRunsTwelveFramesWithoutNavigationThenSwaps) {
    setup(0, 6);
    // First pick on entry 1 (item 2); the handler steps the cursor on to entry 2.
    w.put_u16(selection::side_a, 1);
    set_cursor(2);
    // The two values differ so that the swap at the end can be seen.
    set_value(2, 1);
    set_value(5, 0);
    depth(5);
    EXPECT_EQ(command(0x442), 9u);
    EXPECT_EQ(w.u32_at(pairing::first_position), 1u);
    // The picked item is marked in three places: scale 0x500 instead of 0x400, flag 8, and bit
    // 0x10 of its kind, which turns 0x1361 into 0x1371. Both ways of ending an exchange have to
    // undo all three.
    EXPECT_EQ(w.u16_at(at(2) + item::scale), 0x500u);
    EXPECT_EQ(flags(2) & 8u, 8u);
    EXPECT_EQ(kind(2) & 0x10u, 0x10u);
    for (u32 j = 19; j <= 21; j++) {
        EXPECT_EQ(flags(j) & 4u, 4u);
    }
    EXPECT_EQ(cursor(), 3);
    // Second pick on entry 4 (item 5).
    set_cursor(5);
    w.put_f32(at(2) + item::x, 30.7f);
    // The fractions show that start positions are cut toward zero: -8.9 becomes -8, not -9.
    w.put_f32(at(2) + item::y, -8.9f);
    w.put_f32(at(5) + item::x, 90.0f);
    w.put_f32(at(5) + item::y, 40.0f);
    EXPECT_EQ(command(0x442), 9u);
    // During an exchange the word named year holds the second position and the one named column
    // counts the remaining frames down from 12.
    EXPECT_EQ(w.u32_at(game::menu_entry::year), 4u);
    EXPECT_EQ(w.u32_at(game::menu_entry::column), 12u);
    // Each of the two picks lowers the depth by one, from 5 to 3.
    EXPECT_EQ(depth(), 3u);
    // Starts truncated: A (30, -8), B (90, 40).
    for (s32 f = 1; f <= 11; f++) {
        EXPECT_EQ(w.call(func_80143244, {0x400}), 9u);
        EXPECT_EQ(cursor(), 5) << "no navigation during the exchange";
        const s32 cd = 12 - f;
        // The items move in a straight line toward each other's start, the offset shrinking with
        // the countdown. After frame 1, cd is 11 and item 2 is at 90 - 60 * 11 / 12 = 35, while
        // item 5 is at 85; after frame 6 both are at x 60.
        EXPECT_EQ(w.f32_at(at(2) + item::x), static_cast<float>(90 + (30 - 90) * cd / 12)) << f;
        EXPECT_EQ(w.f32_at(at(2) + item::y), static_cast<float>(40 + (-8 - 40) * cd / 12)) << f;
        EXPECT_EQ(w.f32_at(at(5) + item::x), static_cast<float>(30 + (90 - 30) * cd / 12)) << f;
        EXPECT_EQ(static_cast<s16>(w.u16_at(selection::side_a)), 4);
        EXPECT_EQ(w.u16_at(selection::entry(1)), 0x101u) << "not swapped yet";
    }
    // The twelfth frame brings the countdown to 0, and the entries and values are swapped here and
    // not before.
    EXPECT_EQ(w.call(func_80143244, {0x400}), 9u);
    EXPECT_EQ(w.u16_at(selection::entry(1)), 0x104u);
    EXPECT_EQ(w.u16_at(selection::entry(4)), 0x101u);
    EXPECT_EQ(value(2), 0);
    EXPECT_EQ(value(5), 1);
    for (u32 j : {2u, 5u}) {
        EXPECT_EQ(w.u16_at(at(j) + item::scale), 0x400u);
        EXPECT_EQ(flags(j) & 8u, 0u);
        EXPECT_EQ(kind(j) & 0x10u, 0u);
    }
    // The items go back to their own truncated starts. It is the entry data that has changed
    // places, so an item keeps its slot and shows the other entry.
    EXPECT_EQ(w.f32_at(at(2) + item::x), 30.0f);
    EXPECT_EQ(w.f32_at(at(5) + item::y), 40.0f);
    for (u32 j = 19; j <= 21; j++) {
        EXPECT_EQ(flags(j) & 4u, 0u);
    }
    EXPECT_EQ(static_cast<s32>(w.u32_at(pairing::first_position)), -1);
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::menu_entry::year)), -1);
    // Done: the next frame navigates again.
    w.call(func_80143244, {0x400});
    EXPECT_NE(cursor(), 5);
}

TEST_F(PairingScreen, CancelledExchangeRestoresTheFirstItem) {
    setup(0, 6);
    w.put_u16(selection::side_a, 2);
    set_cursor(3);
    command(0x442);
    depth(2);
    EXPECT_EQ(command(-0x442), 9u);
    EXPECT_EQ(w.u16_at(at(3) + item::scale), 0x400u);
    EXPECT_EQ(flags(3) & 8u, 0u);
    // Comparing the whole kind shows that bit 0x10 is gone and that the entry number survived.
    EXPECT_EQ(kind(3), 0x1362u);
    // The position returns to the entry that was picked, although a first pick moves the cursor on
    // by one.
    EXPECT_EQ(w.u16_at(selection::side_a), 2u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(pairing::first_position)), -1);
    EXPECT_EQ(flags(19) & 4u, 0u);
    EXPECT_EQ(depth(), 1u);
}

TEST_F(PairingScreen, PlayOnAPlayedPairingOrAWrongValueOnlyLowersTheDepth) {
    setup(0, 6); // first row 12: pairing 0 shows 0x50 + 12
    w.put_u32(record::current, 0);
    for (const s32 code : {0x617, 0x618, 0x443, 0x619}) {
        neighbours() = Neighbours{};
        // A marker value: a result decided by mistake would overwrite it.
        w.put_u32(game::overlay_b_setup_words::result_word, 0x1234);
        w.put_u8(record::at(0) + record::played, 1);
        // Item 0 holds the right value here, so the played byte alone is the reason for the
        // refusal.
        set_value(0, 0x50 + 12);
        depth(3);
        EXPECT_EQ(static_cast<s32>(command(code)), -1) << code;
        EXPECT_EQ(depth(), 2u);
        EXPECT_TRUE(calls_of("func_80145BB8").empty());
        EXPECT_TRUE(calls_of("func_801507A4").empty());
        EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::result_word), 0x1234u) << "nothing decided";
        // Unplayed with another value: item 0 takes the table's.
        w.put_u8(record::at(0) + record::played, 0);
        // A value that does not match the pairing is refused too, but this first corrects item 0
        // to 0x5C, so repeating the command would find a match.
        set_value(0, 3);
        EXPECT_EQ(static_cast<s32>(command(code)), -1);
        EXPECT_EQ(static_cast<u8>(value(0)), 0x50u + 12);
        EXPECT_EQ(depth(), 1u);
        EXPECT_TRUE(calls_of("func_80145BB8").empty());
    }
}

TEST_F(PairingScreen, PlayHandsTheMatchOverAndDecideRecordsTheClass) {
    setup(0, 6);
    w.put_u32(record::current, 1);
    set_value(0, 0x50 + 13);
    EXPECT_EQ(command(0x617), 18u);
    ASSERT_EQ(calls_of("func_80145BB8").size(), 1u);
    EXPECT_EQ(calls_of("func_80145BB8")[0].args[0], 0u);
    EXPECT_EQ(sound(), 0x402u);

    // Kind 1 decides: the result class goes to 0x8016EC90 and to the season step with 0x40.
    neighbours() = Neighbours{};
    // Only the mode changes the outcome: the pairing is still open after the hand-over, and kind 1
    // settles it without another call to func_80145BB8 being expected.
    w.put_u16(selection::mode, 0x0001);
    w.put_u16(selection::entry_count, 6);
    set_value(0, 0x50 + 13);
    depth(1);
    EXPECT_EQ(static_cast<s32>(command(0x619)), -1);
    const u32 cls = w.u32_at(menu::return_choice);
    // The class is not fixed by the test, only its range. Being at most 3, it never overlaps the
    // 0x40 added for the season step: class 2 is passed as 0x42.
    EXPECT_GE(cls, 1u);
    EXPECT_LE(cls, 3u);
    ASSERT_EQ(calls_of("func_801507A4").size(), 1u);
    EXPECT_EQ(calls_of("func_801507A4")[0].args[0], cls | 0x40u);
    EXPECT_EQ(calls_of("func_80148F70").size(), 1u);
    EXPECT_EQ(depth(), 0u);
    EXPECT_EQ(w.u16_at(game::match_rules::result_count), 1u);
}

TEST_F(PairingScreen, WalkCommandsAndTheStoreCommand) {
    setup(0x0004, 6);
    depth(4);
    EXPECT_EQ(command(0x610), 9u);
    // Starting the walk clears the depth from 4 to 0 rather than lowering it by one.
    EXPECT_EQ(depth(), 0u);
    EXPECT_EQ(w.u32_at(game::menu_logic::grid_state), 1u);
    EXPECT_EQ(w.u32_at(record::current), 0u) << "the first open pairing";
    EXPECT_EQ(w.u16_at(selection::side_a), 12u);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 132u);
    EXPECT_EQ(kind(19), list_kind(3, 0));
    EXPECT_EQ(flags(1) & 1u, 1u);
    // Entry kinds from 0x1360 have both of these bits set, so zero here means that the walk
    // cleared them.
    EXPECT_EQ(kind(1) & 0x60u, 0u);
    EXPECT_EQ(sound(), 0x42Au);

    EXPECT_EQ(command(-0x610), 9u);
    // Sixteen lies one past the last entry index, 15, so neither side points at an entry once the
    // walk is left.
    EXPECT_EQ(w.u16_at(selection::side_a), 16u);
    EXPECT_EQ(w.u16_at(selection::side_b), 16u);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 129u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(record::current)), -1);

    // Store in kind 4: each entry's human count from its item's value (values 2+ less 2).
    setup(0x0004, 6);
    const s32 values[] = {0, 1, 1, 0, 1, 0};
    for (u32 i = 0; i < 6; i++) {
        set_value(1 + i, values[i]);
    }
    EXPECT_EQ(command(0x62C), 17u);
    for (u32 e = 0; e < 6; e++) {
        EXPECT_EQ(w.u8_at(selection::entry(e) + selection::entry_control), static_cast<u32>(values[e])) << e;
    }
    setup(0x0024, 6); // pairs: entries 2e and 2e + 1
    // Item 2 stands for pair 1, which is entries 2 and 3. Its value 3 less 2 gives each of them a
    // count of 1.
    set_value(2, 3);
    command(0x62C);
    EXPECT_EQ(w.u8_at(selection::entry(2) + selection::entry_control), 1u);
    EXPECT_EQ(w.u8_at(selection::entry(3) + selection::entry_control), 1u);
    // Kind 6 first opens item 0's value; back then closes it, and leaves after.
    setup(0x0006, 6);
    w.put_u16(at(0) + pairing::value_state, 0);
    EXPECT_EQ(command(0x62C), 9u);
    EXPECT_EQ(w.u16_at(at(0) + pairing::value_state), 1u);
    // The first back closes the value and stays on screen 9; the second finds it closed and
    // returns 512.
    EXPECT_EQ(command(-0x441), 9u);
    EXPECT_EQ(command(-0x441), 512u);
    // The entry list command: 16 entries and screen 5.
    depth(2);
    EXPECT_EQ(command(0x60F), 5u);
    EXPECT_EQ(w.u16_at(selection::entry_count), 16u);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(static_cast<s32>(command(0x123)), -1);
}

TEST_F(PairingScreen, WalkStepsThePairingAndChoosesTheCommandRowByHumans) {
    setup(0, 6);
    command(0x610); // pairing 0: entries 12 and 29
    // Entries 12 and 29 are out of the 16 set up; give the first pairings small sides.
    for (u32 n = 0; n < 5; n++) {
        w.put_u8(record::at(n) + record::side_a, static_cast<u8>(2 * n));
        w.put_u8(record::at(n) + record::side_b, static_cast<u8>(2 * n + 2));
    }
    // Entries: control byte e & 1 -> pairing 0 (0, 2) has no human, pairing 1 (2, 4) none, ...
    w.entry(4, 0x104, 0, 1);
    w.put_u32(menu::sound_request, 0);
    EXPECT_EQ(static_cast<s32>(w.call(func_80142B7C, {0x400})), -1);
    EXPECT_EQ(w.u32_at(record::current), 1u);
    EXPECT_EQ(w.u16_at(selection::side_a), 2u);
    EXPECT_EQ(w.u16_at(selection::side_b), 4u);
    // Side a of pairing 1 was rewritten to 2, yet the value is still 0x50 + 13: it follows the
    // pairing's table row, 12 + 1, and not its sides.
    EXPECT_EQ(static_cast<u8>(value(0)), 0x50u + 13);
    EXPECT_EQ(sound(), 0x401u);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 134u) << "entry 4 is a human";
    EXPECT_EQ(cursor(), 19);
    w.entry(4, 0x104, 0, 0);
    // Stepping back gives pairing 0, entries 0 and 2, whose control bytes are both 0, so the row
    // for computers and text 133 are chosen.
    w.call(func_80142B7C, {0x800});
    EXPECT_EQ(w.u32_at(record::current), 0u);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 133u);
    EXPECT_EQ(kind(19), list_kind(4, 0));
}

} // namespace
} // namespace pairing_screen_cases
} // namespace menu_test
