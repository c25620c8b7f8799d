// The selection entries and their accessors, the result records, the side
// rules, the in-panel navigation, the screen history and the Start step's
// entry points, on the selection world.
#include "../selection_world.hpp"

#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace menu_test {
namespace {

namespace sel = game::menu_selection;
namespace entry = game::selection_entry;
namespace history = game::menu_history;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace words = game::overlay_b_setup_words;
namespace menu = game::menu;

// Base for the table tests: the mode halfword and the rule word are the two inputs that most side
// rules depend on, so each case sets both before its call.
class SelectionTables : public ::testing::Test {
protected:
    SelectionWorld w;

    // The call hands back the raw 32-bit register. This reading is for functions that answer with
    // negative numbers, such as -1 for no entry.
    s32 call_s(zarn::GuestFunction* f, std::initializer_list<u32> args = {}) {
        return static_cast<s32>(w.call(f, args));
    }
    void mode(u16 m) { w.put_u16(game::menu_selection_state::mode, m); }
    void rules(u32 r) { w.put_u32(words::result_word, r); }
};

TEST_F(SelectionTables, ReadersGiveZeroOutsideTheTable) {
    w.entry(0, 0x123, 2, 1);
    w.entry(49, -1, 3, 0);
    // 50 is the first index past the table. The other two are negative when read as signed, so a
    // check against the upper bound alone in signed arithmetic would let them through.
    for (u32 i : {50u, 0xFFFFFFFFu, 0x80000000u}) {
        EXPECT_EQ(w.call(func_80120854, {i}), 0u) << i;
        EXPECT_EQ(w.call(func_80120884, {i}), 0u) << i;
    }
    EXPECT_EQ(w.call(func_80120854, {0}), 0x123u);
    EXPECT_EQ(w.call(func_80120884, {0}), 2u);
    EXPECT_EQ(call_s(func_80120854, {49}), -1) << "the id is signed";
    EXPECT_EQ(w.call(func_80120884, {49}), 3u);
}

// Ids are compared as signed halfwords: 0x8001 is -32767 and is not counted, just like 0 and the
// empty id -1. Only the 5 and the 7 remain, the latter in the last entry, which shows that the
// scan reaches the end.
TEST_F(SelectionTables, CountTakesOnlyIdsAboveZero) {
    w.entry(0, 5, 0, 0);
    w.entry(1, 0, 0, 0);
    w.entry(2, -1, 0, 0);
    w.entry(3, static_cast<s16>(0x8001), 0, 0);
    w.entry(49, 7, 0, 0);
    EXPECT_EQ(w.call(func_80120610), 2u);
}

TEST_F(SelectionTables, WritersSetTheirFieldsOnly) {
    w.entry(4, 1, 1, 9);
    // These eight bytes follow the id, the slot byte and the controller byte in the 12-byte entry.
    // None of the three writers may touch them, which the last check confirms.
    w.put_bytes(entry::at(4) + 4, {1, 2, 3, 4, 5, 6, 7, 8});
    // The second argument, 0x77, must not turn up in the entry: the id comes from the third
    // argument and the slot byte from the fourth.
    w.call(func_80120648, {4, 0x77, 0x150, 3, 5});
    EXPECT_EQ(w.u16_at(entry::at(4)), 0x150u);
    EXPECT_EQ(w.u8_at(entry::at(4) + 2), 3u);
    EXPECT_EQ(w.u8_at(entry::at(4) + 3), 9u) << "the controller byte stays";
    // This writer has no unused argument, so the id is already its second one.
    w.call(func_801206A8, {4, 0x151, 1});
    EXPECT_EQ(w.u16_at(entry::at(4)), 0x151u);
    EXPECT_EQ(w.u8_at(entry::at(4) + 2), 1u);
    w.call(func_80120670, {4, 0x77, 0x152, 2, 0xAA, 0x1234});
    EXPECT_EQ(w.u16_at(entry::at(4)), 0x152u);
    EXPECT_EQ(w.u8_at(entry::at(4) + 2), 2u);
    EXPECT_EQ(w.u8_at(entry::at(4) + 3), 0x34u) << "the sixth argument's low byte";
    EXPECT_EQ(w.bytes_at(entry::at(4) + 4, 8), (std::vector<u8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SelectionTables, FullResetEmptiesEveryEntryAndTheCounters) {
    for (u32 i = 0; i < entry::count; i++) {
        w.entry(i, static_cast<s16>(i + 1), 3, 2);
        w.put_bytes(entry::at(i) + 4, {9, 9, 9, 9, 9, 9, 9, 9});
    }
    // A guard word directly behind the last entry, which a loop running one entry too far would
    // overwrite.
    w.put_u32(entry::at(50), 0xA5A5A5A5u);
    w.put_u32(menu::word_800B1380, 7);
    w.put_u32(menu::word_80171A3C, 3);
    w.call(func_8011EFBC);
    for (u32 i = 0; i < entry::count; i++) {
        EXPECT_EQ(w.u16_at(entry::at(i)), 0xFFFFu) << i;
        EXPECT_EQ(w.u8_at(entry::at(i) + 2), 0u) << i;
        EXPECT_EQ(w.u8_at(entry::at(i) + 3), 2u) << i;
        // The reset does not simply clear the entry: the first of the eight bytes becomes 255, the
        // next five 50 and the last two 0.
        EXPECT_EQ(w.bytes_at(entry::at(i) + 4, 8), (std::vector<u8>{255, 50, 50, 50, 50, 50, 0, 0})) << i;
    }
    EXPECT_EQ(w.u32_at(entry::at(50)), 0xA5A5A5A5u);
    EXPECT_EQ(w.u32_at(menu::word_800B1380), 0u);
    EXPECT_EQ(w.u32_at(menu::word_80171A3C), 0u);
}

TEST_F(SelectionTables, KindOfSetUpByTheFirstRuleBit) {
    // Bits 0 to 9 are ignored, and among the tested bits from 10 up the lowest one set decides,
    // giving its position minus 10. For 0x3000, bits 12 and 13 are set, bit 12 wins and the kind
    // is 2. With no such bit set the kind is 1.
    const std::vector<std::pair<u32, u32>> cases = {
        {0x80000, 9}, {0, 1},       {0x1400, 0},  {0x1000, 2},  {0x3000, 2},  {0x2000, 3},  {0x4000, 4}, {0x8000, 5},
        {0x10000, 6}, {0x20000, 7}, {0x40000, 8}, {0xC0000, 8}, {0x80400, 0}, {0x803FF, 9}, {0x3FF, 1}};
    for (const auto& [word, kind] : cases) {
        EXPECT_EQ(w.call(func_8011FBE0, {word}), kind) << std::hex << word;
    }
}

TEST_F(SelectionTables, ResultRecordTakesTheCurrentSetUpRecord) {
    w.put_u16(game::match_rules::result_count, 2);
    // A set-up record is three halfwords, 6 bytes, so a result count of 2 selects the one at
    // offset 12. Record 0 is filled with other values to expose a wrong index.
    const u32 s = sel::setup_records + 12;
    w.put_halves(s, {0x1234, 0x56F7, 0xBEEF});
    w.put_halves(sel::setup_records, {0x1111, 0x2222, 0x3333});
    rules(0x2000);
    w.call(func_8011FC68, {3, 0xF0});
    const u32 r = game::pairing_record::table + 8 * 3;
    EXPECT_EQ(w.u8_at(r), 0xF0u);
    EXPECT_EQ(w.u8_at(r + 1), 3u);
    // Only the low bytes of the first two halfwords are kept, 0x34 of 0x1234 and 0xF7 of 0x56F7,
    // while the third is copied whole.
    EXPECT_EQ(w.u8_at(r + 4), 0x34u);
    EXPECT_EQ(w.u8_at(r + 5), 0xF7u);
    EXPECT_EQ(w.u16_at(r + 6), 0xBEEFu);
    // The stored byte 0xF0 comes back sign-extended: 240 - 256 = -16.
    EXPECT_EQ(call_s(func_8011FD84, {3}), -16) << "the result byte is signed";
}

TEST_F(SelectionTables, CategoryOfAListIndex) {
    w.put_bytes(sel::category_sizes, {10, 20, 30, 40});
    // The answer is the category in the high byte and the index where that category starts in the
    // low byte. Index 29 lies past the first 10 and below 10 + 20, so it gives 1 << 8 | 10 =
    // 0x10A. From the total on, the answer is the total itself, 100, and a negative index gives 0.
    const std::vector<std::pair<s32, u32>> cases = {{0, 0},      {9, 0},      {10, 0x10A}, {29, 0x10A},
                                                    {30, 0x21E}, {59, 0x21E}, {60, 0x33C}, {99, 0x33C},
                                                    {100, 100},  {250, 100},  {-1, 0}};
    for (const auto& [n, expected] : cases) {
        EXPECT_EQ(w.call(func_80121B70, {static_cast<u32>(n)}), expected) << n;
    }
}

TEST_F(SelectionTables, SideNumberByModeAndRules) {
    struct Case {
        u16 mode;
        u32 rules;
        std::vector<u32> sides; // participants 0..3
    };
    // In pairs mode, 0x20, only bits 0x100 and 0x200 count, and 0x200 wins when both are set. In
    // the other modes the lowest of bits 0 to 3 names the one participant on side 1 and puts the
    // rest on side 2. Bit 2 needs mode 0x40 or 0x80 and bit 3 needs 0x40; when no bit applies,
    // everyone gets 3.
    const std::vector<Case> cases = {
        {0x20, 0x0F, {3, 3, 3, 3}},  {0x20, 0x200, {1, 1, 2, 2}}, {0x20, 0x100, {2, 2, 1, 1}},
        {0x20, 0x300, {1, 1, 2, 2}}, {0x00, 0x01, {1, 2, 2, 2}},  {0x00, 0x02, {2, 1, 2, 2}},
        {0x00, 0x03, {1, 2, 2, 2}},  {0x80, 0x04, {2, 2, 1, 2}},  {0x40, 0x04, {2, 2, 1, 2}},
        {0x00, 0x04, {3, 3, 3, 3}},  {0x40, 0x08, {2, 2, 2, 1}},  {0x80, 0x08, {3, 3, 3, 3}},
        {0x00, 0x300, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        mode(c.mode);
        rules(c.rules);
        for (u32 p = 0; p < 4; p++) {
            EXPECT_EQ(w.call(func_80120958, {p}), c.sides[p]) << std::hex << c.mode << " " << c.rules << " " << p;
        }
    }
}

TEST_F(SelectionTables, SideChoiceByModeAndRules) {
    struct Case {
        u16 mode;
        u32 rules;
        s32 record;
        u8 override_byte;
        s32 chosen;
    };
    // The choice is a participant number, taken from the lowest rule bit the mode allows: 0x06 in
    // mode 0x40 gives 1. Mode 0x00 reads the pair bits here, unlike the side numbers above, so
    // 0x200 gives participant 0, 0x100 alone gives participant 2, and the low bits give no choice.
    const std::vector<Case> cases = {
        {0x45, 0x01, 0, 0, -1},      // mode 5: no side choice
        {0x40, 0x00, 0, 0, -1},      // no rules
        {0x40, 0x01, -1, 0, -1},     // no record
        {0x40, 0x10001, 0, 0, -1},   // rule bit 16 without the override
        {0x40, 0x10001, 0, 0x20, 0}, // ... with it
        {0x40, 0x06, 0, 0, 1},       {0x80, 0x04, 0, 0, 2},  {0x40, 0x08, 0, 0, 3},
        {0x80, 0x08, 0, 0, -1},      {0x10, 0x02, 0, 0, 1},  {0x10, 0x04, 0, 0, -1},
        {0x00, 0x300, 0, 0, 0},      {0x00, 0x100, 0, 0, 2}, {0x00, 0x03, 0, 0, -1},
    };
    for (const Case& c : cases) {
        mode(c.mode);
        rules(c.rules);
        w.put_u32(game::title_record::current, static_cast<u32>(c.record));
        w.put_u8(words::rule_flags_low, c.override_byte);
        // Seeded with a value that is never a result, so the -1 cases prove that the function
        // writes the word even when there is no choice.
        w.put_u32(sel::side_choice, 0x55);
        // The return value only tells whether a choice was made, -1 for yes and 0 for no. The
        // participant itself has to be read from the side-choice word.
        EXPECT_EQ(call_s(func_80120A54), c.chosen >= 0 ? -1 : 0) << std::hex << c.mode << " " << c.rules;
        EXPECT_EQ(static_cast<s32>(w.u32_at(sel::side_choice)), c.chosen) << std::hex << c.mode << " " << c.rules;
    }
}

TEST_F(SelectionTables, NamesAndControllersOfEntriesAndParticipants) {
    w.entry(0, static_cast<s16>(id_of(3)), 6, 1);
    w.entry(1, static_cast<s16>(id_of(5)), 1, 2);
    w.entry(2, static_cast<s16>(id_of(7)), 3, 3);
    w.entry(3, static_cast<s16>(id_of(9)), 0, 4);
    // The expected pointers come from the guest's own name function, so these checks cover which
    // id and slot are passed on, not the text. Slot value 6 becomes 6 & 3 = 2.
    const auto name = [&](u32 id, u32 slot) { return w.call(func_80009964, {id, slot}); };
    EXPECT_EQ(w.call(func_801206D0, {0}), name(id_of(3), 2)) << "the slot value is taken AND 3";
    // This accessor answers with an address 29 bytes into the same name record.
    EXPECT_EQ(w.call(func_8012070C, {1}), name(id_of(5), 1) + 29);
    EXPECT_EQ(w.call(func_80120748, {2}), 3u);
    mode(0);
    EXPECT_EQ(w.call(func_8012079C, {1}), name(id_of(5), 1));
    EXPECT_EQ(w.call(func_80120764, {1}), 2u);
    mode(0x20);
    // A pair is represented by its first entry, so the answer is entry 2's controller 3 and not
    // entry 3's 4.
    EXPECT_EQ(w.call(func_80120764, {1}), 3u) << "pair 1 is entries 2 and 3";
}

TEST_F(SelectionTables, HandOverAccessors) {
    w.put_u32(words::slot(words::slot_ids, 2), id_of(4));
    // The colour is also reduced to two bits before the name lookup, so 5 is looked up as 1 in
    // both name checks below.
    w.put_u32(words::slot(words::slot_colours, 2), 5);
    w.put_u32(words::slot(words::slot_controllers, 2), 0x33);
    w.put_u32(words::slot(words::slot_scales, 2), 0x44);
    EXPECT_EQ(w.call(func_801208B4, {2}), id_of(4));
    EXPECT_EQ(w.call(func_801208C8_s7, {2}), w.call(func_80009964, {id_of(4), 1}));
    EXPECT_EQ(w.call(func_801208FC, {2}), w.call(func_80009980, {id_of(4), 1}));
    EXPECT_EQ(w.call(func_80120930, {2}), 0x33u);
    EXPECT_EQ(w.call(func_80120944, {2}), 0x44u);
}

TEST_F(SelectionTables, SwapMovesWholeEntriesAndPairs) {
    for (u32 i = 0; i < 8; i++) {
        for (u32 b = 0; b < 12; b++) {
            // 16 * i + b is unique for eight entries of 12 bytes, the highest being 123, so a
            // single misplaced byte would be noticed.
            w.put_u8(entry::at(i) + b, static_cast<u8>(16 * i + b));
        }
    }
    const auto bytes = [&](u32 i) { return w.bytes_at(entry::at(i), 12); };
    const std::vector<u8> e1 = bytes(1), e2 = bytes(2), e3 = bytes(3), e4 = bytes(4), e5 = bytes(5);
    // The guest stack pointer has to be the same after the call, or the callers' frames would be
    // off.
    const u32 sp = w.reg(guest::sp);
    mode(0);
    w.call(func_80120D98, {1, 4});
    EXPECT_EQ(bytes(1), e4);
    EXPECT_EQ(bytes(4), e1);
    EXPECT_EQ(bytes(2), e2);
    EXPECT_EQ(w.reg(guest::sp), sp);
    mode(0x20);
    w.call(func_80120D98, {1, 2}); // pair 1 = entries 2, 3; pair 2 = entries 4, 5 (now holding e1 at 4)
    // In pairs mode the first entries trade places and so do the second ones, 2 with 4 and 3 with
    // 5, so the order within each pair is kept.
    EXPECT_EQ(bytes(2), e1);
    EXPECT_EQ(bytes(3), e5);
    EXPECT_EQ(bytes(5), e3);
    EXPECT_EQ(bytes(4), e2);
}

TEST_F(SelectionTables, NavigationTakesTheFirstNeighbourThatCanHoldTheCursor) {
    const u32 p = panel::at(12);
    // Right: 0 -> 1 -> 2 -> 0; up: 0 -> 3.
    for (const auto& [from, to] : std::vector<std::pair<u32, u8>>{{0, 1}, {1, 2}, {2, 0}}) {
        w.put_u8(w.desc_at(12, from) + desc::right, to);
    }
    w.put_u8(w.desc_at(12, 0) + desc::up, 3);
    w.put_u8(w.desc_at(12, 0) + desc::down, 0);
    w.put_u16(p + panel::selected, 0);
    const auto flags = [&](u32 j, u16 f) { w.put_u16(w.item_at(12, j) + item::flags, f); };
    flags(1, 0x0001);
    flags(2, 0x0000);
    flags(3, 0x00F0);
    // The search follows the right links of the items it skips: item 0 leads to 1, whose flag
    // 0x0001 blocks it, and item 1's own link leads on to 2.
    EXPECT_EQ(w.call(func_80121BB4, {p, 0x100}), 2u) << "item 1 is skipped";
    EXPECT_EQ(w.call(func_80121BB4, {p, 0x800 | 0x100}), 3u) << "up is tested first; high flag bits do not block";
    EXPECT_EQ(w.call(func_80121BB4, {p, 0x0010}), 0u) << "no direction";
    EXPECT_EQ(w.call(func_80121BB4, {p, 0x400}), 0u) << "a neighbour that is the item itself";
    flags(2, 0x0008);
    // Flag 0x0008 blocks as well. The links form the ring 0, 1, 2, 0, so the search has to end
    // when it comes back to the start, or it would circle for ever.
    EXPECT_EQ(w.call(func_80121BB4, {p, 0x100}), 0u) << "every neighbour flagged: back at the start";
}

TEST_F(SelectionTables, HistoryPushWrapsAndPeekNeverDoes) {
    // The history has 64 entries. A push at depth 63 fills the last one and sets the depth back to
    // 0 instead of 64.
    w.put_u16(menu::history_depth, 63);
    w.call(func_80120EA0, {5, 7});
    // The first argument, the screen, is stored in the low byte and the second, the cursor, in the
    // high byte, so 5 and 7 become 0x0705.
    EXPECT_EQ(w.u16_at(history::entry(63)), 0x0705u);
    EXPECT_EQ(w.u16_at(menu::history_depth), 0u);
    // A negative depth is treated as 0: the push lands in entry 0 and the depth becomes 1.
    w.put_u16(menu::history_depth, static_cast<u16>(-3));
    w.call(func_80120EA0, {9, 2});
    EXPECT_EQ(w.u16_at(history::entry(0)), 0x0209u);
    EXPECT_EQ(w.u16_at(menu::history_depth), 1u);

    w.history({0x0301, 0x0402, 0x0103});
    // The argument counts back from the newest entry and the answer is the screen byte alone, so 0
    // finds 0x0103 and gives 3. Anything beyond the oldest entry gives -1.
    EXPECT_EQ(call_s(func_80120F08, {0}), 3);
    EXPECT_EQ(call_s(func_80120F08, {1}), 2);
    EXPECT_EQ(call_s(func_80120F08, {2}), 1);
    EXPECT_EQ(call_s(func_80120F08, {3}), -1);
    EXPECT_EQ(call_s(func_80120F08, {10}), -1);
    w.history({});
    // With a depth of 0, stepping back around the ring would find this entry and answer 5.
    w.put_u16(history::entry(63), 0x0105);
    EXPECT_EQ(call_s(func_80120F08, {0}), -1) << "no wrap to the last entry";
}

// ---- The Start step's entries, inside its 56-byte frame ----

struct Registers {
    // The registers that the step saves on entry and has to give back to its caller on leaving.
    u32 s0, s1, s2, ra;
};
constexpr Registers saved = {0x11110000, 0x22220000, 0x33330000, 0x80AA0000};

// These tests jump into the middle of the Start step, after the point where it has set up its
// stack frame. The fixture therefore builds that frame by hand, with the saved registers in their
// slots and sp at its bottom, so that the shared exit code finds what it expects to restore.
class StartStepEntries : public SelectionTables {
protected:
    u32 caller_sp = 0;
    u32 frame = 0;

    StartStepEntries() {
        caller_sp = w.reg(guest::sp);
        frame = caller_sp - sel::start_frame_size;
        w.put_u32(frame + sel::start_frame_s0, saved.s0);
        w.put_u32(frame + sel::start_frame_s1, saved.s1);
        w.put_u32(frame + sel::start_frame_s2, saved.s2);
        w.put_u32(frame + sel::start_frame_ra, saved.ra);
        w.set_reg(guest::sp, frame);
        w.set_reg(guest::s7, s7_before);
    }
    // Every way out has to load the saved registers from the frame and release it, which puts sp
    // back at the caller's value.
    void expect_left() {
        EXPECT_EQ(w.reg(guest::sp), caller_sp);
        EXPECT_EQ(w.reg(guest::s0), saved.s0);
        EXPECT_EQ(w.reg(guest::s1), saved.s1);
        EXPECT_EQ(w.reg(guest::s2), saved.s2);
        EXPECT_EQ(w.reg(guest::ra), saved.ra);
    }
    // s7 before the entry: only the move's block in section 3 sets it.
    static constexpr u32 s7_before = 0x77770000;
};

TEST_F(StartStepEntries, PushOfTheCurrentScreenReturnsTheItemsAction) {
    w.put_u16(menu::screen_id, 14);
    w.put_u16(panel::at(14) + panel::selected, 6);
    w.put_u16(w.desc_at(14, 6) + desc::action, static_cast<u16>(-1061));
    w.history({0x0001});
    w.put_u32(menu::sound_request, 0xFFFFFFFFu);
    // The entry takes its inputs in registers: s0 is the current panel, a2 the selected item and
    // s2 the item to move to, where -1 means no move.
    w.set_reg(guest::s0, panel::at(14));
    w.set_reg(guest::a2, w.item_at(14, 6));
    w.set_reg(guest::s2, static_cast<u32>(-1));
    w.call_address(0x801225E8u);
    EXPECT_EQ(static_cast<s32>(w.reg(guest::v0)), -1061);
    // Cursor 6 over screen 14 gives 0x060E. One entry was already there, so this one goes to index
    // 1.
    EXPECT_EQ(w.u16_at(history::entry(1)), 0x060Eu);
    EXPECT_EQ(w.u16_at(menu::history_depth), 2u);
    EXPECT_EQ(w.u32_at(menu::sound_request), 0xFFFFFFFFu) << "no move, no sound";
    EXPECT_EQ(w.reg(guest::s7), s7_before) << "no move, no section 3";
    expect_left();
}

TEST_F(StartStepEntries, AMoveSetsTheCursorThroughSectionThree) {
    // t0 holds the moved-from item's kind: a slot column (0x5B00) drops the
    // item's value and leaves s7 at -1, any other kind leaves s7 at 0x5B00.
    struct Case {
        u32 t0;
        u32 s7;
        u8 value;
    };
    // All three rounds make the same move to item 4 and differ only in t0. Kind 0x5B01 shows that
    // the whole value is compared, not just its high byte.
    for (const Case c : {Case{0x5B00, 0xFFFFFFFFu, 0xFF}, Case{0x5B01, 0x5B00, 0x23}, Case{0, 0x5B00, 0x23}}) {
        // The previous round left through the exit code, so sp has to be put back at the frame
        // before the step is entered again.
        w.set_reg(guest::sp, frame);
        w.put_u16(menu::screen_id, 3);
        w.put_u16(panel::at(3) + panel::selected, 0);
        // The panels on either side of the current one get a cursor of 7, so that a write to the
        // wrong panel shows.
        w.put_u16(panel::at(2) + panel::selected, 7);
        w.put_u16(panel::at(4) + panel::selected, 7);
        w.put_u8(w.item_at(3, 0) + item::value, 0x23);
        w.put_u16(w.desc_at(3, 0) + desc::action, 0x433);
        w.history({});
        w.set_reg(guest::s0, panel::at(3));
        w.set_reg(guest::a2, w.item_at(3, 0));
        w.set_reg(guest::s2, 4);
        w.set_reg(guest::s7, s7_before);
        w.set_reg(guest::t0, c.t0);
        w.call_address(0x801225E8u);
        EXPECT_EQ(w.u32_at(menu::sound_request), 0x401u);
        EXPECT_EQ(w.u16_at(panel::at(3) + panel::selected), 4u) << std::hex << c.t0;
        EXPECT_EQ(w.u16_at(panel::at(2) + panel::selected), 7u) << "only the current screen's panel";
        EXPECT_EQ(w.u16_at(panel::at(4) + panel::selected), 7u);
        EXPECT_EQ(w.reg(guest::s7), c.s7) << std::hex << c.t0;
        EXPECT_EQ(w.u8_at(w.item_at(3, 0) + item::value), c.value) << std::hex << c.t0;
        EXPECT_EQ(w.reg(guest::v0), 0x433u) << "the item's action, from s1";
        expect_left();
    }
}

TEST_F(StartStepEntries, PushAndFreshHistoryEntries) {
    struct Case {
        u32 address;
        u32 v0, v1, a0;
        u32 entry_at;
        u16 entry;
        u16 depth;
        u32 result;
    };
    // At 0x801223A0, v0 is the byte offset of the entry, v1 the new depth in its upper half and a0
    // the finished entry; depth 5 therefore comes as 10 and 6 << 16. At 0x80122558, v0 is the new
    // depth, v1 the cursor and a0 the screen, packed as 7 << 8 | 0x15 = 0x0715 into entry 0. In
    // both, a new depth of 64 is stored as 0.
    const std::vector<Case> cases = {
        {0x801223A0u, 2 * 5, 6u << 16, 0x0312, history::entry(5), 0x0312, 6, 0x42A},
        {0x801223A0u, 2 * 63, 64u << 16, 0x0102, history::entry(63), 0x0102, 0, 0x42A},
        {0x80122558u, 1, 7, 0x15, history::entry(0), 0x0715, 1, 0xF},
        {0x80122558u, 64, 2, 0x04, history::entry(0), 0x0204, 0, 0xF},
    };
    for (const Case& c : cases) {
        // Each round goes in with a complete frame, since the exit code reads all four slots
        // before it returns.
        w.put_u32(frame + sel::start_frame_s0, saved.s0);
        w.put_u32(frame + sel::start_frame_s1, saved.s1);
        w.put_u32(frame + sel::start_frame_s2, saved.s2);
        w.put_u32(frame + sel::start_frame_ra, saved.ra);
        w.set_reg(guest::sp, frame);
        w.set_reg(guest::v0, c.v0);
        w.set_reg(guest::v1, c.v1);
        w.set_reg(guest::a0, c.a0);
        w.set_reg(guest::s2, static_cast<u32>(-1));
        w.call_address(c.address);
        EXPECT_EQ(w.u16_at(c.entry_at), c.entry) << std::hex << c.address;
        EXPECT_EQ(w.u16_at(menu::history_depth), c.depth) << std::hex << c.address;
        EXPECT_EQ(w.reg(guest::v0), c.result);
        expect_left();
    }
}

} // namespace
} // namespace menu_test
