/*
 * Runs the menu set-up routines against a simulated guest memory and checks the words they leave
 * there and the screen number or other value they return. The SetupSteps fixture fills panels,
 * items, descriptions and entry records with values computed from their index, so an expected
 * result can be worked out from the index alone. A test writes the mode word and the inputs, calls
 * one guest function through the MenuWorld, then reads the items and settings back. Link-time
 * wrapping records calls of the title list's set-up in a list shared by the tests, which the
 * fixture empties before each one. Distribution extends the fixture with pads and a pool for the
 * tests that move counts between teams.
 */
#include "../menu_world.hpp"

#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/match/setup_steps.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"

#include <gtest/gtest.h>

// The title list's set-up, recorded at the link with its argument and run.
namespace {
using guest::u32;
using guest::u8;
// The function-local static outlives a single test, so the fixture's constructor has to clear it;
// otherwise the checks for an empty list would see an earlier test's calls.
std::vector<u32>& reloads() {
    static std::vector<u32> v;
    return v;
}
} // namespace
// With the linker's wrap option, calls to the mangled symbol land in the __wrap_ function and
// __real_ names the routine itself. Both names must match the mangled signature exactly, or the
// link fails or the recorder is bypassed.
extern "C" void __real__Z13func_80153BE4PhP13guest_context(u8* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_80153BE4PhP13guest_context(u8* rdram, guest_context* ctx) {
    // The argument is read before the real routine runs, because that routine is free to overwrite
    // the register.
    reloads().push_back(guest::reg_u32(ctx, guest::a0));
    __real__Z13func_80153BE4PhP13guest_context(rdram, ctx);
}

namespace {

using namespace menu_test;
namespace setup = game::menu_setup;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace selection = game::menu_selection_state;

// The three areas must not overlap: items take 0x1000 bytes per panel, so there is room for 64
// panels before the descriptions begin.
constexpr u32 items_base = 0x80C40000;
constexpr u32 descriptions = 0x80C80000;
constexpr u32 navigation = 0x80C90000;

class SetupSteps : public ::testing::Test {
protected:
    MenuWorld w;

    SetupSteps() {
        reloads().clear();
        // Every panel gets twelve items, each with its own description. Item j's home position is
        // x = 10 + j, y = 100 + 3 j, so item 2 stands at (12, 106); the bar layout is later
        // checked against these y values.
        for (u32 n = 0; n < panel::count; n++) {
            w.put_u32(panel::at(n) + panel::items, at(n, 0));
            for (u32 j = 0; j < 12; j++) {
                const u32 d = descriptions + 0x20 * (12 * n + j);
                w.put_u16(d + desc::x, static_cast<u16>(10 + j));
                w.put_u16(d + desc::y, static_cast<u16>(100 + 3 * j));
                w.put_u32(at(n, j) + item::description, d);
            }
        }
        // Panel 4's downward links go to the next item, around.
        const u32 pd = navigation;
        // The description's first word points to the link records, which start 0x10 bytes further
        // on. Item 5 leads down to (5 + 1) % 6 = 0, which closes the ring.
        w.put_u32(panel::at(4) + panel::description, pd);
        w.put_u32(pd, pd + 0x10);
        for (u32 j = 0; j < 6; j++) {
            w.put_u8(pd + 0x10 + desc::size * j + desc::down, static_cast<u8>((j + 1) % 6));
        }
        // Entry record r needs (r % 3) + 1 controllers and gives slot i pad 10 r + i.
        for (u32 r = 0; r < 32; r++) {
            // Byte 0 is the controller count and bytes 2 to 5 are the pads. Record 5 needs 5 % 3 +
            // 1 = 3 controllers and gives pads 50 to 53. From record 26 on the pad numbers wrap in
            // the byte (260 becomes 4), so tests that compare pads use lower records.
            w.put_u8(setup::entry_record(r), static_cast<u8>(r % 3 + 1));
            for (u32 i = 0; i < 4; i++) {
                w.put_u8(setup::entry_record(r) + 2 + i, static_cast<u8>(10 * r + i));
            }
        }
        // No record needs more than three controllers, so with four answered every entry is
        // available unless a test lowers this.
        w.put_u32(game::main_loop::answered_pads, 4);
    }
    static u32 at(u32 n, u32 j) { return items_base + 0x1000 * n + item::size * j; }
    u16 flags(u32 n, u32 j) const { return w.u16_at(at(n, j) + item::flags); }
    u16 kind(u32 n, u32 j) const { return w.u16_at(at(n, j) + item::kind); }
    // Item values are signed bytes; without the cast a value of -3 would read as 253.
    s8 value(u32 n, u32 j) const { return static_cast<s8>(w.u8_at(at(n, j) + item::value)); }
    void mode(u16 m) { w.put_u16(selection::mode, m); }
    // Slot records are 12 bytes apart, and the pad is the byte at slot_pads within them.
    u8 pad(u32 slot) const { return w.u8_at(setup::slot_pads + 12 * slot); }
};

// ---- Mode reset and the option lists ----

TEST_F(SetupSteps, ResetClearsTheStateAndHidesTwoStatusItems) {
    // Each word starts non-zero, so a zero afterwards shows that the reset wrote it rather than
    // that memory was empty.
    w.put_u16(0x8009EAA6, 5);
    w.put_u16(0x8009EAA8, 6);
    w.put_u32(selection::side_a, 0x00070008);
    w.put_u32(0x800B1380, 9);
    w.put_u32(0x8003DD1C, 10);
    w.put_u16(game::menu::history_depth, 3);
    w.put_u32(game::menu::word_8017197C, 11);
    w.put_u16(at(19, 8) + item::parameter, 12);
    w.put_u16(at(20, 8) + item::parameter, 13);
    w.put_u16(panel::at(19) + panel::selected, 2);
    w.put_u16(panel::at(20) + panel::selected, 3);
    // 0xF7 has the two lowest bits set. The reset turns it into 0xF4, and into 0xF5 for items 0
    // and 7, which are left hidden by bit 0; the higher bits of the low byte must survive.
    for (u32 j = 0; j < 10; j++) {
        w.put_u16(at(1, j) + item::flags, 0x00F7);
    }
    w.put_u32(setup::flag_word, 0xFFFFFFFF);
    w.call(func_80140FA0);
    EXPECT_EQ(w.u16_at(0x8009EAA6), 0);
    EXPECT_EQ(w.u16_at(0x8009EAA8), 0);
    EXPECT_EQ(w.u32_at(0x8009EAC8), 0x8009EE50u);
    EXPECT_EQ(w.u32_at(selection::side_a), 0u);
    EXPECT_EQ(w.u32_at(0x800B1380), 0u);
    EXPECT_EQ(w.u32_at(0x8003DD1C), 0u);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 0);
    EXPECT_EQ(w.u32_at(game::menu::word_8017197C), 0u);
    EXPECT_EQ(w.u16_at(at(19, 8) + item::parameter), 0);
    EXPECT_EQ(w.u16_at(at(20, 8) + item::parameter), 0);
    EXPECT_EQ(w.u16_at(panel::at(19) + panel::selected), 0);
    EXPECT_EQ(w.u16_at(panel::at(20) + panel::selected), 0);
    for (u32 j = 0; j < 10; j++) {
        EXPECT_EQ(flags(1, j) & 0xFF, (j == 0 || j == 7) ? 0xF5 : 0xF4) << j;
    }
    // Just bit 0 of the flag word is cleared; the other 31 bits stay.
    EXPECT_EQ(w.u32_at(setup::flag_word), 0xFFFFFFFEu);
}

TEST_F(SetupSteps, VariantListByModeNumber) {
    // Option entry e has kind 0x600 + e and value 0x50 + e.
    for (u32 e = 0; e < 9; e++) {
        w.put_u16(setup::option_table + 4 * e, static_cast<u16>(0x600 + e));
        w.put_u16(setup::option_table + 4 * e + 2, static_cast<u16>(0x50 + e));
    }
    struct Case {
        u16 mode;
        u32 first, count;
    };
    // The low four bits of the mode pick a run of the option table: mode 0 takes entries 5 and 6,
    // mode 7 takes 7 and 8, mode 11 takes 0 to 4. The higher bits in the cases are there to be
    // cleared.
    const Case cases[] = {{0x07F0, 5, 2}, {0x0412, 0, 4}, {0x0087, 7, 2}, {0x004B, 0, 5}, {0x0023, 0, 2}};
    for (const Case& c : cases) {
        for (u32 j = 0; j < 5; j++) {
            // Bits 0 and 1 start set, so a shown option proves that both were cleared (0x0103
            // becomes 0x0100), while bit 8 must stay.
            w.put_u16(at(5, j) + item::flags, 0x0103);
        }
        w.put_u16(panel::at(5) + panel::selected, 3);
        mode(static_cast<u16>(c.mode | 0xF800));
        w.call(func_801410B4);
        // The call clears bits 4 to 10 and keeps the rest: 0x0412 is stored as 0xFC12 and comes
        // back as 0xF802.
        EXPECT_EQ(w.u16_at(selection::mode), (c.mode & 0x000F) | 0xF800) << std::hex << c.mode;
        for (u32 j = 0; j < 5; j++) {
            if (j < c.count) {
                EXPECT_EQ(kind(5, j), 0x600 + c.first + j) << c.mode;
                EXPECT_EQ(w.u16_at(at(5, j) + item::extra), 0x50 + c.first + j);
                EXPECT_EQ(flags(5, j), 0x0100);
            } else {
                EXPECT_EQ(flags(5, j), 0x0103) << "hidden, bit 1 kept";
            }
        }
        // The selection was 3. It survives where the list has an option 3, as with counts 4 and 5,
        // and falls back to 0 where the list has two options.
        EXPECT_EQ(w.u16_at(panel::at(5) + panel::selected), c.count > 3 ? 3 : 0) << c.mode;
    }
}

TEST_F(SetupSteps, ConfirmingAVariantSetsItsBitsAndCount) {
    struct Case {
        u16 kind;
        u16 mode, count;
        u32 result;
    };
    // The chosen kind adds its variant bits to mode 2 and sets the count: 0x60B adds 0x20 and
    // gives 4. Kinds 0x60D and 0x609 lead to the same result, 0x0412 with count 2.
    const Case cases[] = {
        {0x60A, 0x0012, 2, 3}, {0x60B, 0x0022, 4, 3}, {0x60C, 0x0042, 4, 3},
        {0x60E, 0x0082, 3, 3}, {0x60D, 0x0412, 2, 3}, {0x609, 0x0412, 2, 3},
    };
    for (const Case& c : cases) {
        // The mode is put back for each case, because the call adds bits to it and the previous
        // variant would otherwise remain.
        mode(0x0002);
        w.put_u16(panel::at(5) + panel::selected, 2);
        // The selection is 2, so the kind has to be read from item 2 and not from the first item.
        w.put_u16(at(5, 2) + item::kind, c.kind);
        EXPECT_EQ(w.call(func_801411C8), c.result) << std::hex << c.kind;
        EXPECT_EQ(w.u16_at(selection::mode), c.mode) << std::hex << c.kind;
        EXPECT_EQ(w.u16_at(selection::choice_value), c.count) << std::hex << c.kind;
    }
    EXPECT_TRUE(reloads().empty());
    // Mode 11 reloads the title records and returns what the reload gives.
    mode(0x000B);
    // Panel 5 still has item 2 selected from the loop above. Kind 0x60E adds 0x80 here too, so
    // 0x000B becomes 0x008B.
    w.put_u16(at(5, 2) + item::kind, 0x60E);
    EXPECT_EQ(w.call(func_801411C8), 10u) << "the title list screen";
    EXPECT_EQ(w.u16_at(selection::mode), 0x008B);
    EXPECT_EQ(reloads(), (std::vector<u32>{0xFFFFFFFFu}));
}

// A mode whose low four bits are zero skips the variant choice even though the item has a valid
// variant kind. The depth goes 2 to 1, 1 to 0, and stays at 0; it is read as signed so that a step
// below zero would show as -1.
TEST_F(SetupSteps, ModeZeroLeavesTheScreenAndCountsTheDepthDownToZero) {
    for (const s16 depth : {2, 1, 0}) {
        mode(0x0030);
        w.put_u16(game::menu::history_depth, static_cast<u16>(depth));
        w.put_u16(at(5, 0) + item::kind, 0x60A);
        EXPECT_EQ(w.call(func_801411C8), 512u);
        EXPECT_EQ(w.u16_at(selection::mode), 0x0030) << "the mode stays";
        EXPECT_EQ(static_cast<s16>(w.u16_at(game::menu::history_depth)), depth > 0 ? depth - 1 : 0);
    }
}

TEST_F(SetupSteps, EntryListsByVariantEndAtTheirNegativeByte) {
    // The terminators 0x80, 0xFF and 0xFE differ on purpose: a list ends at a byte with its top
    // bit set, not at one special value. A list byte n becomes the item kind 0x700 + n.
    w.put_bytes(setup::list_default, {0x80});
    w.put_bytes(setup::list_80, {4, 0xFF});
    w.put_bytes(game::menu_options::list_pairs, {1, 2, 0xFE});
    w.put_bytes(setup::list_many, {9, 3, 6, 0xFF});
    struct Case {
        u16 mode;
        std::vector<u16> kinds;
    };
    // Mode bit 0x80 reads list_80, 0x20 the pairs list and 0x40 the long list, while 0x0412 falls
    // to the default list, which is empty here.
    const Case cases[] = {
        {0x0412, {}},
        {0x0082, {0x704}},
        {0x0022, {0x701, 0x702}},
        {0x0042, {0x709, 0x703, 0x706}},
    };
    for (const Case& c : cases) {
        mode(c.mode);
        for (u32 j = 0; j < 6; j++) {
            // Items start hidden (bit 0) and marked unavailable (bit 2), so 0x0100 afterwards
            // shows that both bits were cleared.
            w.put_u16(at(4, j) + item::flags, 0x0105);
        }
        EXPECT_EQ(w.call(func_801414A0), 4u);
        for (u32 j = 0; j < 6; j++) {
            if (j < c.kinds.size()) {
                EXPECT_EQ(kind(4, j), c.kinds[j]) << std::hex << c.mode;
                EXPECT_EQ(flags(4, j), 0x0100) << "shown and available";
            } else {
                // Items beyond the end of the list get kind 0xFFFF and are hidden, so nothing of a
                // longer list shown earlier remains.
                EXPECT_EQ(kind(4, j), 0xFFFF) << std::hex << c.mode << " item " << j;
                EXPECT_EQ(flags(4, j) & 1, 1);
            }
        }
    }
    // A list of more than six entries fills the panel's six items and no more.
    w.put_bytes(setup::list_default, {1, 1, 1, 1, 1, 1, 1, 1, 0xFF});
    // Item 6 holds a marker value: with eight entries in the list, a write past the sixth item
    // would replace it.
    w.put_u16(at(4, 6) + item::kind, 0x1234);
    mode(0x0412);
    w.call(func_801414A0);
    EXPECT_EQ(kind(4, 5), 0x701);
    EXPECT_EQ(kind(4, 6), 0x1234);
}

TEST_F(SetupSteps, AvailabilityMovesTheSelectionOffAMarkedEntry) {
    // Records 0, 3 need one controller, 1 and 4 two, 2 and 5 three.
    w.put_bytes(setup::list_default, {2, 5, 1, 3, 0xFF});
    mode(0x0412);
    // With one controller, entries 2, 5 and 1 (needing 3, 3 and 2) are marked and entry 3 (needing
    // 1) is not. The selection therefore follows the down links 0, 1, 2, 3.
    w.put_u32(game::main_loop::answered_pads, 1);
    w.call(func_801414A0);
    EXPECT_EQ(flags(4, 0) & 4, 4);
    EXPECT_EQ(flags(4, 1) & 4, 4);
    EXPECT_EQ(flags(4, 2) & 4, 4);
    EXPECT_EQ(flags(4, 3) & 4, 0);
    EXPECT_EQ(w.u16_at(panel::at(4) + panel::selected), 3) << "down past three marked entries";
    // With every entry marked the search comes back: the selection stays.
    w.put_bytes(setup::list_default, {2, 5, 2, 5, 2, 5, 0xFF});
    w.call(func_801414A0);
    for (u32 j = 0; j < 6; j++) {
        EXPECT_EQ(flags(4, j) & 4, 4);
    }
    // The list before left the selection at 3, so reading 0 here also shows that a new list starts
    // from the top.
    EXPECT_EQ(w.u16_at(panel::at(4) + panel::selected), 0);
    // The refresh clears the mark once the controllers are there.
    w.put_u32(game::main_loop::answered_pads, 3);
    // The refresh takes a panel number and leaves the list as it is. Three controllers exactly
    // meet the highest need, so an equal count is enough.
    w.call(func_80141398, {4});
    for (u32 j = 0; j < 6; j++) {
        EXPECT_EQ(flags(4, j) & 4, 0);
    }
    // Other panels: items 1 to 8 only.
    for (u32 j = 0; j < 10; j++) {
        // Kind 0x0702 needs three controllers and one is there, so an item that stays unmarked was
        // not looked at or was skipped.
        w.put_u16(at(9, j) + item::kind, 0x0702);
        w.put_u16(at(9, j) + item::flags, 0);
    }
    // An item with kind 0xFFFF has no entry record to test and must stay unmarked.
    w.put_u16(at(9, 4) + item::kind, 0xFFFF);
    // Panel 9 borrows panel 4's links. Going down from item 1 would pass 2 and 3 and stop at the
    // unmarked item 4, so ending at 0 shows that this panel is searched by another link.
    w.put_u32(panel::at(9) + panel::description, navigation);
    w.put_u16(panel::at(9) + panel::selected, 1);
    w.put_u32(game::main_loop::answered_pads, 1);
    w.call(func_80141398, {9});
    for (u32 j = 0; j < 10; j++) {
        EXPECT_EQ(flags(9, j) & 4, (j >= 1 && j <= 8 && j != 4) ? 4 : 0) << j;
    }
    EXPECT_EQ(w.u16_at(panel::at(9) + panel::selected), 0) << "to the right: item 0";
}

TEST_F(SetupSteps, PairValuesByCode) {
    struct Case {
        s32 code;
        s8 a, b;
        s8 a_after, b_after;
        u32 result;
    };
    // Code 1 gives (1, 0) or (0, 1) depending on whether the first value is non-zero, code 2 gives
    // (1, 1) and code 3 gives (2, 1). Codes 4 and 0 leave the pair alone, but code 4 answers 2.
    const Case cases[] = {{1, 5, 7, 1, 0, 1}, {1, 0, 7, 0, 1, 1}, {2, 5, 7, 1, 1, 1},
                          {3, 5, 7, 2, 1, 1}, {4, 5, 7, 5, 7, 2}, {0, -3, 7, -3, 7, 1}};
    for (const Case& c : cases) {
        w.put_u8(at(2, 0) + item::value, static_cast<u8>(c.a));
        w.put_u8(at(2, 1) + item::value, static_cast<u8>(c.b));
        EXPECT_EQ(w.call(func_8014130C, {at(2, 0), at(2, 1), static_cast<u32>(c.code)}), c.result);
        EXPECT_EQ(value(2, 0), c.a_after) << c.code;
        EXPECT_EQ(value(2, 1), c.b_after) << c.code;
        // The display word is the value times 128, kept in step even when the value is unchanged:
        // -3 gives -384, hence the signed read.
        EXPECT_EQ(static_cast<s16>(w.u16_at(at(2, 0) + item::display)), c.a_after * 128);
        EXPECT_EQ(static_cast<s16>(w.u16_at(at(2, 1) + item::display)), c.b_after * 128);
    }
}

// ---- Counts and pads ----

TEST_F(SetupSteps, SpinnerSetUpByTheModeBits) {
    struct Case {
        u16 mode;
        s16 count, second;
        s8 value;
        u16 kind, high;
        u32 result;
        u16 item2;
    };
    // With bit 0x40 the start value comes from the second setting, otherwise from the entry count.
    // Bit 0x200 halves it (21 gives 10) and the rows with bit 0x100 quarter it (10 gives 2). Mode
    // 6 takes the count as it is, and mode 1 takes the count less one, 9 giving 8.
    const Case cases[] = {
        {0x0241, 9, 40, 15, 0x820, 0x2F, 19, 0x902}, // capped at 30, then halved
        {0x0201, 21, 9, 10, 0x820, 0x2F, 19, 0x900}, {0x0161, 9, 10, 2, 0x840, 0x1A, 19, 0x902},
        {0x0121, 9, 40, 2, 0x840, 0x1A, 19, 0x981},  {0x0006, 9, 40, 9, 0x800, 0x15, 8, 0xAAAA},
        {0x0001, 9, 40, 8, 0x801, 0x2F, 19, 0x900},
    };
    for (const Case& c : cases) {
        mode(c.mode);
        w.put_u16(selection::entry_count, static_cast<u16>(c.count));
        w.put_u16(selection::second_count, static_cast<u16>(c.second));
        // The high byte is replaced and the low byte 0x5A must be kept, so the set-up may not
        // write the flags as a whole.
        w.put_u16(at(8, 0) + item::flags, 0xFF5A);
        w.put_u16(at(8, 1) + item::flags, 0);
        w.put_u16(at(8, 3) + item::flags, 0);
        // The marker shows whether item 2 was written: mode 6 leaves its kind alone.
        w.put_u16(at(8, 2) + item::kind, 0xAAAA);
        EXPECT_EQ(w.call(func_80141CF8), c.result) << std::hex << c.mode;
        EXPECT_EQ(kind(8, 0), c.kind) << std::hex << c.mode;
        EXPECT_EQ(flags(8, 0), (c.high << 8) | 0x5A) << std::hex << c.mode;
        // The current value and both shown copies must start equal.
        for (const u32 f : {item::value, item::shown_before, item::shown}) {
            EXPECT_EQ(static_cast<s8>(w.u8_at(at(8, 0) + f)), c.value) << std::hex << c.mode;
        }
        EXPECT_EQ(w.u16_at(at(8, 0) + item::parameter), static_cast<u16>(c.value));
        EXPECT_EQ(static_cast<s16>(w.u16_at(at(8, 0) + item::display)), c.value * 128);
        EXPECT_EQ(kind(8, 2), c.item2) << std::hex << c.mode;
        EXPECT_EQ(flags(8, 1) & 1, c.result == 19 ? 1 : 0);
        EXPECT_EQ(flags(8, 3) & 1, c.result == 19 ? 1 : 0);
    }
}

TEST_F(SetupSteps, SpinnerValueGoesBackIntoTheSettings) {
    struct Case {
        u16 mode;
        s8 value;
        s16 count, second;
        u16 choice, code;
    };
    // Without the many-entry bit: the count is value + 1, doubled for pairs.
    const Case cases[] = {{0x0021, 5, 6, 0, 12, 7}, {0x0011, 5, 6, 0, 6, 6}};
    // A spinner value of 5 gives a count of 6. Mode 0x0021 doubles this to a choice value of 12,
    // and mode 0x0011 keeps 6.
    for (const Case& c : cases) {
        mode(c.mode);
        w.put_u32(selection::side_a, 0x12345678);
        w.put_u16(selection::second_count, 0);
        w.put_u8(at(8, 0) + item::shown, static_cast<u8>(c.value));
        // Bit 1 must be cleared while bit 0 stays, so 3 becomes 1.
        w.put_u16(at(31, 7) + item::flags, 0x0003);
        EXPECT_EQ(w.call(func_80141EC8), 19u);
        EXPECT_EQ(static_cast<s16>(w.u16_at(selection::entry_count)), c.count);
        EXPECT_EQ(w.u16_at(selection::choice_value), c.choice);
        EXPECT_EQ(w.u16_at(at(31, 7) + item::parameter), c.code);
        EXPECT_EQ(flags(31, 7), 0x0001);
        EXPECT_EQ(w.u32_at(selection::side_a), 0u);
    }
    // Many entries: the second setting is value x 2 with bit 0x200, x 4 without,
    // then the team counts follow from it.
    mode(0x0241);
    w.put_u8(at(8, 0) + item::shown, 7);
    EXPECT_EQ(w.call(func_80141EC8), 19u);
    EXPECT_EQ(w.u16_at(selection::second_count), 14);
    EXPECT_EQ(w.u16_at(selection::choice_value), 4) << "bit 0x200: counts cleared";
    mode(0x0041);
    w.put_u8(at(8, 0) + item::shown, 3);
    // The value 3 gives 3 x 4 = 12, shared out as 12 / 4 = 3 per team. The answer is then screen
    // 7, where the counts can be changed, instead of 19.
    EXPECT_EQ(w.call(func_80141EC8), 7u);
    EXPECT_EQ(w.u16_at(selection::second_count), 12);
    EXPECT_EQ(w.u16_at(selection::choice_value), 12);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.u8_at(game::menu_selection::category_sizes + i), 3);
    }
}

TEST_F(SetupSteps, TeamCountsStoredOrDerived) {
    // Store: the values of panel 7's four items.
    for (u32 i = 0; i < 4; i++) {
        // The items hold 2, 3, 4 and 5, all different, so a swapped or repeated team would show.
        w.put_u8(at(7, i) + item::value, static_cast<u8>(2 + i));
    }
    w.put_u32(game::menu::word_8017197C, 5);
    // An argument of -1 stores the panel's values; the calls with 0 below derive the counts from
    // the second setting instead.
    EXPECT_EQ(w.call(func_80141BF0, {0xFFFFFFFFu}), 19u);
    EXPECT_EQ(w.u32_at(game::menu::word_8017197C), 0u);
    EXPECT_EQ(w.u16_at(at(31, 7) + item::parameter), 2);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.u8_at(game::menu_selection::category_sizes + i), 2 + i);
    }
    // Derive with a setting of 4, or with bit 0x200: all four cleared, count 4.
    for (const auto& [m, n] : {std::pair<u16, s16>{0x0041, 4}, std::pair<u16, s16>{0x0241, 10}}) {
        mode(m);
        w.put_u16(selection::second_count, static_cast<u16>(n));
        w.put_bytes(game::menu_selection::category_sizes, {9, 9, 9, 9});
        EXPECT_EQ(w.call(func_80141BF0, {0}), 19u);
        // The four byte counts are read as one word, so a single comparison covers all of them.
        EXPECT_EQ(w.u32_at(game::menu_selection::category_sizes), 0u) << std::hex << m;
        EXPECT_EQ(w.u16_at(selection::choice_value), 4);
    }
    // Otherwise each player gets a quarter and the bar layout follows.
    mode(0x0041);
    // Ten does not divide evenly: each team gets 10 / 4 = 2, and the choice value stays 10 rather
    // than the 8 handed out.
    w.put_u16(selection::second_count, 10);
    EXPECT_EQ(w.call(func_80141BF0, {0}), 7u);
    EXPECT_EQ(w.u16_at(selection::choice_value), 10);
    EXPECT_EQ(w.u32_at(game::menu_selection::category_sizes), 0x02020202u);
    EXPECT_EQ(kind(7, 0), 0x6A81);
}

TEST_F(SetupSteps, TeamLayoutAsGridOrBars) {
    w.put_bytes(game::menu_selection::category_sizes, {0, 7, 5, 1});
    w.put_u16(selection::second_count, 13);
    EXPECT_EQ(w.call(func_801418A4, {1}), 7u);
    // A count of 0 still takes 6 units; 7 takes two rows of 12.
    const float ys[4] = {-42.0f, -36.0f, -6.0f, 12.0f};
    // A team's block takes 6 units plus 12 for each row: from -42 a count of 0 adds 6, then 7 adds
    // 6 + 24 = 30, then 5 adds 6 + 12 = 18. The parameter's low byte is the number of entries
    // before the team: 0, 0, 7, 12.
    const u16 parameters[4] = {0x0A00, 0x0A00, 0x0A07, 0x0A0C};
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(kind(7, i), 0x6A01 + i);
        EXPECT_EQ(w.f32_at(at(7, i) + item::y), ys[i]) << i;
        EXPECT_EQ(flags(7, i) & 8, 8);
        EXPECT_EQ(w.u16_at(at(7, i) + item::parameter), parameters[i]) << i;
        EXPECT_EQ(w.u8_at(at(7, i) + item::value), w.u8_at(game::menu_selection::category_sizes + i));
    }
    EXPECT_EQ(flags(7, 4) & 1, 1);
    EXPECT_EQ(w.f32_at(at(7, 5) + item::x), -15.0f);
    EXPECT_EQ(w.u16_at(panel::at(7) + panel::state), 1);
    EXPECT_EQ(w.u16_at(panel::at(7) + panel::selected), 5);
    EXPECT_EQ(w.u16_at(at(31, 7) + item::parameter), 1);
    EXPECT_EQ(kind(31, 7), 0x82FF);

    // Item 4 starts hidden and item 5 with bit 2 set, as the grid or an earlier pool could leave
    // them. The bar layout must show item 4 again and clear item 5's bit, since the pool is 0.
    w.put_u16(at(7, 4) + item::flags, 0x0007);
    w.put_u16(at(7, 5) + item::flags, 0x0004);
    EXPECT_EQ(w.call(func_801418A4, {0}), 7u);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(kind(7, i), 0x6A81 + i);
        EXPECT_EQ(w.f32_at(at(7, i) + item::y), static_cast<float>(100 + 3 * i)) << "its home y";
        EXPECT_EQ(flags(7, i) & 8, 0);
    }
    EXPECT_EQ(kind(7, 4), 0x6A80);
    EXPECT_EQ(value(7, 4), 0);
    EXPECT_EQ(flags(7, 4), 0x0004);
    EXPECT_EQ(flags(7, 5), 0);
    // For a second setting of 13 this is 3328 - 1024 = 2304.
    EXPECT_EQ(w.u16_at(at(7, 4) + item::parameter), (13 << 8) - 1024);
    EXPECT_EQ(w.f32_at(at(7, 5) + item::x), 15.0f);
    EXPECT_EQ(w.u16_at(panel::at(7) + panel::state), 0);
    EXPECT_EQ(w.u16_at(panel::at(7) + panel::selected), 0);
}

// Adds the state for moving counts between teams: panel 7's items 0 to 3 hold the team counts, 2
// each, and item 4 holds the pool that increases are taken from. The base constructor must run
// first, since it links the panels to their items.
class Distribution : public SetupSteps {
protected:
    Distribution() {
        // Slots 0..3 are steered by pads 1, 2, none and 3.
        const u8 pads[4] = {1, 2, 0, 3};
        for (u32 i = 0; i < 4; i++) {
            w.put_u8(setup::slot_pads + 12 * i, pads[i]);
            w.put_u8(at(7, i) + item::value, 2);
        }
        // No sound is requested as long as this value stays, so a refused press can be told from
        // an accepted one.
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
    }
    // Pads are numbered from 1 and index the halfwords directly; number 0 means that no pad steers
    // the slot.
    void press(u32 pad, u16 b) { w.put_u16(setup::pad_pressed + 2 * pad, b); }
    void release() {
        for (u32 p = 1; p <= 4; p++) {
            press(p, 0);
        }
        // The active pad's repeated buttons are a separate input and must be cleared too, or they
        // would move the selected item in the next call.
        w.put_u16(game::menu_commands::buttons_repeated, 0);
    }
    void pool(s8 n) { w.put_u8(at(7, 4) + item::value, static_cast<u8>(n)); }
    void select(u16 j) { w.put_u16(panel::at(7) + panel::selected, j); }
};

TEST_F(Distribution, CountsNeverGoBelowOneAndTheRightNeedsAPool) {
    select(0);
    pool(0);
    press(2, 0x0100);
    EXPECT_EQ(w.call(func_80141A80), 0xFFFFFFFFu) << "an empty pool gives nothing";
    EXPECT_EQ(value(7, 1), 2);
    EXPECT_EQ(w.u32_at(game::menu::sound_request), 0xFFFFFFFFu);
    release();
    // Button 0x0200 gives one back: the count goes from 2 to 1 and the pool from 0 to 1. The press
    // stays in memory, so the second call below repeats it and meets the lower limit.
    press(2, 0x0200);
    EXPECT_EQ(w.call(func_80141A80), 7u);
    EXPECT_EQ(value(7, 1), 1);
    EXPECT_EQ(value(7, 4), 1);
    EXPECT_EQ(flags(7, 5) & 4, 4) << "a pool left to hand out";
    EXPECT_EQ(w.u32_at(game::menu::sound_request), 0x404u);
    EXPECT_EQ(w.call(func_80141A80), 0xFFFFFFFFu) << "not below one";
    EXPECT_EQ(value(7, 1), 1);
    release();
    // Pad 3 steers slot 3, not slot 2, and takes the unit that pad 2 gave back.
    press(3, 0x0100);
    EXPECT_EQ(w.call(func_80141A80), 7u);
    EXPECT_EQ(value(7, 3), 3);
    EXPECT_EQ(value(7, 4), 0);
    EXPECT_EQ(flags(7, 5) & 4, 0) << "the pool is used up";
}

TEST_F(Distribution, PadOneSteersOnlyAtSelectionZeroAndTheSelectedItemTakesTheActivePad) {
    pool(3);
    // The same press is tried twice: with item 2 selected it is ignored, with item 0 selected it
    // moves slot 0 from 2 to 3.
    press(1, 0x0100);
    select(2);
    EXPECT_EQ(w.call(func_80141A80), 0xFFFFFFFFu);
    EXPECT_EQ(value(7, 0), 2);
    select(0);
    EXPECT_EQ(w.call(func_80141A80), 7u);
    EXPECT_EQ(value(7, 0), 3);
    release();
    // Slot 2 has no pad: only the active pad moves it, and only while it is selected.
    w.put_u16(game::menu_commands::buttons_repeated, 0x0100);
    select(2);
    EXPECT_EQ(w.call(func_80141A80), 7u);
    EXPECT_EQ(value(7, 2), 3);
    EXPECT_EQ(value(7, 0), 3);
    // The pool started at 3, and the two accepted moves took one each.
    EXPECT_EQ(value(7, 4), 1);
}

TEST_F(SetupSteps, CountScreenSetUpByModeNumber) {
    mode(0x0002);
    EXPECT_EQ(w.call(func_80141674), 19u);
    mode(0x0003);
    EXPECT_EQ(w.call(func_80141674), 6u);
    mode(0x0006);
    w.put_u16(selection::entry_count, 4);
    EXPECT_EQ(w.call(func_80141674), 8u) << "the spinner's set-up";
    EXPECT_EQ(kind(8, 0), 0x800);
    struct Case {
        u16 mode;
        u32 record;
        u16 code;
    };
    // All four are mode 11 with different variant bits, which choose the entry record: 0x020B
    // takes record 15, so the slots get pads 150 to 153.
    const Case cases[] = {{0x00CB, 21, 1}, {0x009B, 4, 3}, {0x001B, 0, 0}, {0x020B, 15, 1}};
    for (const Case& c : cases) {
        mode(c.mode);
        for (u32 i = 0; i < 50; i++) {
            // All fifty slots are filled first, so the zeros in slots 4 and 49 show that the whole
            // table is cleared and not just the four slots in use.
            w.put_u8(setup::slot_pads + 12 * i, 0xEE);
        }
        w.put_u16(at(31, 7) + item::flags, 0x0003);
        EXPECT_EQ(w.call(func_80141674), 19u);
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(pad(i), 10 * c.record + i) << std::hex << c.mode;
        }
        EXPECT_EQ(pad(4), 0);
        EXPECT_EQ(pad(49), 0);
        EXPECT_EQ(kind(31, 7), 0x82FF);
        EXPECT_EQ(flags(31, 7), 0x0001);
        EXPECT_EQ(w.u16_at(at(31, 7) + item::parameter), c.code) << std::hex << c.mode;
    }
    EXPECT_TRUE(reloads().empty()) << "k = -1 reads no title records";
}

TEST_F(SetupSteps, PadsFromTheRecordOfTheKindsLowByte) {
    w.put_u32(game::menu::word_8017197C, 3);
    for (u32 i = 0; i < 50; i++) {
        w.put_u8(setup::slot_pads + 12 * i, 0xEE);
    }
    // The low byte of 0x0705 selects record 5, hence pads 50 to 53.
    EXPECT_EQ(w.call(func_80141828, {0x0705}), 10u) << "the title list set-up's screen";
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(pad(i), 50 + i);
    }
    EXPECT_EQ(pad(4), 0);
    EXPECT_EQ(w.u32_at(game::menu::word_8017197C), 0u);
    EXPECT_EQ(reloads(), (std::vector<u32>{0xFFFFFFFFu}));
    // The low byte 3 would name a valid record, but as a signed word the argument is negative and
    // the answer is -1.
    EXPECT_EQ(w.call(func_80141828, {0xFFFFFF03u}), 0xFFFFFFFFu) << "negative: no reload";
    EXPECT_EQ(reloads().size(), 1u);
}

} // namespace
