// The hand-over to the match overlay: the menu's random pick, the slot table
// writers, the option and rule derivation, the attract set-up and the pairing
// step, on the menu world with the section's data tables.
#include "../logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pair_record.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/match/random_pick.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace {

namespace match = game::menu_match;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace pairing = game::pairing_record;
namespace preset = game::preset_setup_record;
namespace pair = game::pair_record;
namespace panel = game::menu_panel;
namespace item = game::menu_item;

// A result record after its reset: 0xFF, five bytes of 0x32 and two zeros. Tests compare the eight
// bytes at once, so one byte left from an earlier match is enough to fail.
const std::vector<u8> unset_result = {0xFF, 0x32, 0x32, 0x32, 0x32, 0x32, 0x00, 0x00};

// GoogleTest builds this fixture anew for each test, so guest memory written through w does not
// carry over. LogicWorld::section_8_calls is static and lies outside w, so a test that calls the
// derivation twice must empty it between the calls.
class MatchSetup : public ::testing::Test {
protected:
    LogicWorld w;

    // Mode and entry count go together because the branches depend on both: mode 7 with count 2
    // takes the fixed pair. The count is signed, so -3 is stored as 0xFFFD.
    void mode(u16 m, s16 count = 4) {
        w.put_u16(selection::mode, m);
        w.put_u16(selection::entry_count, static_cast<u16>(count));
    }
    u32 slot_panel_item() const { return w.u32_at(panel::at(18) + panel::items) + item::size; }
    u32 pick(u32 m) { return game::menu_random::pick(w.rdram(), w.ctx(), m, 0x80146BC0u); }
    // The filler goes in first so that the flag bits a test sees come from the listed rules alone.
    // It still counts for rule 1, whose byte is scaled: 9 gives the rule value 0x60 + 5 * 9 = 141.
    void rules(std::initializer_list<std::pair<u32, u8>> bytes) {
        for (u32 r = 0; r < 19; r++) {
            w.put_u8(match::rule(r), 9); // a value no rule gives a bit for
        }
        for (const auto& [r, v] : bytes) {
            w.put_u8(match::rule(r), v);
        }
    }
};

// The expected value is worked out from a local copy of the seed, which expected_pick moves on.
// Comparing both seeds afterwards catches one draw too many or too few even where the remainders
// happen to agree.
TEST_F(MatchSetup, PickSumsOneToEightGeneratorValuesAndTheFrameCounterBySign) {
    struct Case {
        u32 counter;
        s32 frame;
        u32 m;
    };
    for (const Case c : {Case{0, 1234, 97}, Case{7, 1234, 97}, Case{3, -50, 1000}, Case{4, 0x7FFF0000, 13}}) {
        w.put_u32(match::pick_counter, c.counter);
        w.put_u32(game::main_loop::frame_counter, static_cast<u32>(c.frame));
        w.seed(0x1234567u + c.counter);
        u32 seed = 0x1234567u + c.counter;
        const u32 expected = expected_pick(c.counter, seed, c.frame, c.m);
        EXPECT_EQ(pick(c.m), expected) << "counter " << c.counter;
        EXPECT_EQ(w.seed(), seed) << "generator values drawn for counter " << c.counter;
        // The counter goes up by one for each pick, however many generator values that pick drew.
        EXPECT_EQ(w.u32_at(match::pick_counter), c.counter + 1);
    }
}

TEST_F(MatchSetup, PickTakesTheRemainderUnsigned) {
    // Counter 0: one value less the frame counter; a frame counter one above
    // the value makes the sum 0xFFFFFFFF.
    w.put_u32(match::pick_counter, 0);
    w.seed(77);
    w.put_u32(game::main_loop::frame_counter, next_seed(77) + 1);
    // 0xFFFFFFFF leaves 3 when divided by 7 without a sign. A signed remainder of the same bits
    // would be -1, so this case tells the two divisions apart.
    EXPECT_EQ(pick(7), 0xFFFFFFFFu % 7);
}

// Option 1 gives a step value from 1 to 6, a pick below 6 plus one; option 2 gives 0. The pick's
// counter, frame and seed are written in each pass, because the pick itself moves the counter and
// the seed on.
TEST_F(MatchSetup, StepValueIsPickOfSixPlusOneOnlyWithTheStepOption) {
    for (u8 option : {1, 2}) {
        w.put_u8(match::option_step, option);
        w.put_u32(match::pick_counter, 2);
        w.put_u32(game::main_loop::frame_counter, 40);
        w.seed(999);
        u32 seed = 999;
        const u32 expected = option == 1 ? expected_pick(2, seed, 40, 6) + 1 : 0;
        const u32 sp = w.reg(guest::sp);
        w.set_reg(guest::s1, 0x5151);
        mode(0x0003);
        w.call(func_801466D8);
        EXPECT_EQ(w.u8_at(words::step_value), expected) << "option " << int(option);
        EXPECT_EQ(w.reg(guest::sp), sp) << "the chain's end releases the frame";
        EXPECT_EQ(w.reg(guest::s1), 0x5151u);
        EXPECT_EQ(LogicWorld::section_8_calls, (std::vector<u32>{0x8016CE8Cu, 0x8016CF08u}));
        // The list is static and grows with each call. Without this the second pass would find
        // four addresses where two are expected.
        LogicWorld::section_8_calls.clear();
    }
}

TEST_F(MatchSetup, KindTwoWithAFilledListLeavesTheResetSlotsAndResetsResults) {
    mode(0x0002);
    w.entry(5, id_of(3), 0, 0);
    w.put_u8(match::option_match, 6);
    // This marker shows which branch ran: the empty-list branch in the next test writes the list
    // shape to the same halfword, so 0x77 must survive here.
    w.put_u16(selection::choice_value, 0x77);
    for (u32 i = 0; i < 4; i++) {
        w.put_bytes(words::results + 8 * i, {1, 2, 3, 4, 5, 6, 7, 8});
    }
    w.call(func_80145BB8, {1});
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.slot_id(i), -1);
        EXPECT_EQ(w.slot_controller(i), -1);
        EXPECT_EQ(w.slot_colour(i), -1);
        EXPECT_EQ(w.slot_scale(i), 5);
        EXPECT_EQ(w.bytes_at(words::results + 8 * i, 8), unset_result);
    }
    EXPECT_EQ(w.u16_at(selection::choice_value), 0x77);
    EXPECT_EQ(w.u8_at(words::option_copy), 6);
}

// The sub-kind bits choose the shape: 0x10 gives 2, 0x20 and 0x40 give 4, while 0x80 and no bit
// give 1. No entry is written first, and slot 0 must stay at its reset value.
TEST_F(MatchSetup, KindTwoWithAnEmptyListWritesTheListShapeOnly) {
    struct Case {
        u16 sub;
        u16 shape;
    };
    for (const Case c : {Case{0x10, 2}, Case{0x20, 4}, Case{0x40, 4}, Case{0x80, 1}, Case{0, 1}}) {
        mode(static_cast<u16>(0x0003 | c.sub));
        w.call(func_80145BB8, {1});
        EXPECT_EQ(w.u16_at(selection::choice_value), c.shape) << "sub-kind " << c.sub;
        EXPECT_EQ(w.slot_id(0), -1);
    }
}

// For pairs, side n stands for entries 2n and 2n + 1. Side a's control bytes 1 and 0 give both of
// its slots number 1, and side b's 2 and 0 give numbers 2 and 3. That makes three humans against
// two answered pads, so panel 18 is asked to prompt.
TEST_F(MatchSetup, PairsNumberTheHumansAndAskForControllersWhenTooFew) {
    mode(0x0004 | 0x20);
    w.put_u16(selection::side_a, 1); // entries 2, 3
    w.put_u16(selection::side_b, 3); // entries 6, 7
    w.entry(2, id_of(10), 5, 1);
    w.entry(3, id_of(11), 2, 0);
    w.entry(6, id_of(12), 3, 2);
    w.entry(7, id_of(13), 0, 0);
    w.put_u32(game::main_loop::answered_pads, 2);
    w.put_u32(pairing::current, 7);
    w.call(func_80145BB8, {1});
    EXPECT_EQ(w.slot_controller(0), 1);
    EXPECT_EQ(w.slot_controller(1), 1);
    EXPECT_EQ(w.slot_controller(2), 2);
    EXPECT_EQ(w.slot_controller(3), 3);
    EXPECT_EQ(w.slot_id(0), id_of(10));
    EXPECT_EQ(w.slot_id(3), id_of(13));
    EXPECT_EQ(w.slot_colour(0), 1) << "colour bits 0-1";
    EXPECT_EQ(w.slot_colour(2), 3);
    EXPECT_EQ(w.u16_at(panel::at(18) + panel::selected), 1);
    EXPECT_EQ(w.u16_at(slot_panel_item() + match::human_count), 3);
    EXPECT_EQ(w.u32_at(words::argument), 7u);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.bytes_at(words::results + 8 * i, 8), unset_result);
    }

    // Enough controllers: the panel is left alone.
    w.put_u32(game::main_loop::answered_pads, 3);
    // Only the count is cleared by the test. The selected halfword still holds 1 from the first
    // call, so the 0 expected below must be written by the second call.
    w.put_u16(slot_panel_item() + match::human_count, 0);
    w.call(func_80145BB8, {1});
    EXPECT_EQ(w.u16_at(panel::at(18) + panel::selected), 0);
    EXPECT_EQ(w.u16_at(slot_panel_item() + match::human_count), 0);
}

// Here a side names one entry directly, 4 and 9, not a pair. Entry 4 has control 0 and keeps
// controller 0; entry 9 has control 3 but gets 1, its number among the humans, not the control
// byte.
TEST_F(MatchSetup, SingleEntriesCountOnlyHumanEntries) {
    mode(0x0006 | 0x10);
    w.put_u16(selection::side_a, 4);
    w.put_u16(selection::side_b, 9);
    w.entry(4, id_of(20), 1, 0);
    w.entry(9, id_of(21), 2, 3);
    w.call(func_80145BB8, {1});
    EXPECT_EQ(w.slot_controller(0), 0);
    EXPECT_EQ(w.slot_controller(1), 1);
    EXPECT_EQ(w.slot_id(1), id_of(21));
    EXPECT_EQ(w.slot_id(2), -1) << "slots 2 and 3 are not written";
}

// Four branches run one after another on the same world, and each call resets the slots before it
// fills them. That is why slot 2 reads -1 again after the preset branch had put a character there.
TEST_F(MatchSetup, PresetFixedPairAndFixedTwoSlotBranches) {
    // Preset record 2: slots 2 and 3 by the mode bits.
    w.put_u8(preset::current, 2);
    const u32 r = preset::at(2);
    for (u32 i = 0; i < 4; i++) {
        w.put_u16(r + preset::ids + 2 * i, id_of(30 + i));
        // The colour is the low two bits of the slot byte: 0x35 gives 1 for slot 1 and 0x36 gives
        // 2 for slot 2.
        w.put_u8(r + preset::slot_bytes + i, static_cast<u8>(0x34 + i));
    }
    mode(0x0001 | 0x80);
    w.call(func_80145BB8, {1});
    EXPECT_EQ(w.slot_id(2), id_of(32));
    EXPECT_EQ(w.slot_id(3), -1) << "0x80 is not among bits 0x60";
    EXPECT_EQ(w.slot_colour(1), 1);
    EXPECT_EQ(w.slot_controller(0), 1);
    EXPECT_EQ(w.u16_at(game::match_character_list::ids + 4), id_of(32));
    EXPECT_EQ(w.u8_at(game::match_character_list::colours + 2), 2);

    // Kind 11 opens the slot panel's choice.
    mode(0x000B);
    w.call(func_80145BB8, {1});
    EXPECT_EQ(w.u16_at(panel::at(18) + panel::selected), 1);
    EXPECT_EQ(w.slot_id(2), -1);

    // Kind 7 with two entries: the fixed pair, two or four slots.
    w.put_u16(selection::side_a, 3);
    w.put_u16(selection::side_b, 5);
    for (u32 n : {3u, 5u}) {
        w.put_u16(pair::at(n) + pair::first_id, id_of(40 + n));
        w.put_u16(pair::at(n) + pair::second_id, id_of(50 + n));
        w.put_u8(pair::at(n) + pair::first_colour, static_cast<u8>(n));
        w.put_u8(pair::at(n) + pair::second_colour, 0x06);
    }
    mode(0x0007, 2);
    w.call(func_80145BB8, {1});
    EXPECT_EQ(w.slot_id(0), id_of(43));
    EXPECT_EQ(w.slot_id(1), id_of(45));
    EXPECT_EQ(w.slot_colour(1), 1);
    EXPECT_EQ(w.slot_id(2), -1);
    EXPECT_EQ(w.u8_at(match::side_a_pair), 3);
    EXPECT_EQ(w.u8_at(match::side_b_pair), 5);
    // With bit 0x20 each pair record fills two neighbouring slots, so the order is 43, 53, 45, 55.
    // Without it only the first ids are used and side b's lands in slot 1. The colour 0x06 is cut
    // to its low two bits, 2.
    mode(0x0007 | 0x20, 2);
    w.call(func_80145BB8, {1});
    EXPECT_EQ(w.slot_id(1), id_of(53));
    EXPECT_EQ(w.slot_id(2), id_of(45));
    EXPECT_EQ(w.slot_colour(3), 2);

    // Kind 1 with bit 0x2000: two computer slots.
    w.put_u16(game::season_work_area::at, id_of(60));
    w.put_u8(game::season_work_area::colour_a, 7);
    mode(0x0001 | 0x2000, 3);
    w.call(func_80145BB8, {1});
    EXPECT_EQ(w.slot_id(0), id_of(60));
    EXPECT_EQ(w.slot_colour(0), 3);
    EXPECT_EQ(w.slot_id(1), 3);
    EXPECT_EQ(w.slot_controller(0), 0);
    EXPECT_EQ(w.slot_controller(1), 0);
    EXPECT_EQ(w.slot_id(2), -1);
}

// One row of the derivation table: the inputs, then the words expected from them. Rules are pairs
// of rule number and byte, and a rule not listed keeps the filler 9. Controllers are given per
// slot: 0 is a computer, -1 an empty slot, and a positive number a human.
struct DerivationCase {
    const char* name;
    u16 mode;
    s16 count;
    std::vector<std::pair<u32, u8>> rules;
    std::array<s32, 4> controllers;
    u32 option;
    u32 rule_flags;
    u32 kind;
    u8 style;
    u8 rule_value;
};

// The sub-kind sets the base of the option word and the kind word: none gives 0x120 and 0, 0x20
// gives 0x2C0 and 1, 0x80 gives 0x10000 and 2, 0x40 gives 0x400 and 3. A slot i without a human
// adds bit 1 << i, so controllers {0, 2, -1, 1} add 0x1 and 0x4.
TEST_F(MatchSetup, DerivationTurnsModeControllersAndRulesIntoTheOverlayWords) {
    const std::array<s32, 4> humans = {1, 2, 3, 4};
    const std::vector<DerivationCase> cases = {
        // Kind 1 with eight entries: 0x1000 and 0x800 on the ordinary words.
        {"kind1_count8", 0x0001, 8, {{3, 4}}, humans, 0x120 | 0x1000 | 0x800, 0, 0, 0, 0x60 + 5 * 9},
        // A style rule of 6 or more: style 0, no bit.
        {"style6", 0x0004, 4, {{3, 6}}, humans, 0x120, 0, 0, 0, 0x60 + 5 * 9},
        {"style0", 0x0004, 4, {{3, 0}, {1, 2}}, humans, 0x120, 0, 0, 1, 0x60 + 5 * 2},
        {"style1", 0x0004, 4, {{3, 1}}, humans, 0x120, 0, 0, 2, 0x60 + 5 * 9},
        {"style2", 0x0004, 4, {{3, 2}}, humans, 0x120, 0x4, 0, 0, 0x60 + 5 * 9},
        {"style3", 0x0004, 4, {{3, 3}}, humans, 0x120, 0x100, 0, 0, 0x60 + 5 * 9},
        {"style5", 0x0004, 4, {{3, 5}}, humans, 0x120, 0x400, 0, 0, 0x60 + 5 * 9},
        // Computer and empty slots set their bits.
        {"computers", 0x0005, 4, {{3, 4}}, {0, 2, -1, 1}, 0x120 | 0x800 | 0x1 | 0x4, 0, 0, 0, 0x60 + 5 * 9},
        {"kind7_count3", 0x0007, 3, {{3, 4}}, humans, 0x120 | 0x800, 0, 0, 0, 0x60 + 5 * 9},
        {"kind7_count2", 0x0007, 2, {{3, 4}}, humans, 0x120, 0, 0, 0, 0x60 + 5 * 9},
        // Rule bytes that are 0 or 1 give their bits.
        {"rule_bits",
         0x0004,
         4,
         {{3, 4}, {4, 0}, {6, 0}, {7, 0}, {5, 1}, {8, 1}, {9, 0}, {10, 0}, {11, 0}},
         humans,
         0x120,
         0x20 | 0x1 | 0x2 | 0x18 | 0x1800 | 0x2000 | 0x4000 | 0x200,
         0,
         0,
         0x60 + 5 * 9},
        {"rule_5_0_8_0", 0x0004, 4, {{3, 4}, {5, 0}, {8, 0}}, humans, 0x120, 0x10 | 0x800, 0, 0, 0x60 + 5 * 9},
        // The 0x400 variant.
        {"variant400", 0x0404, 4, {{3, 4}, {12, 0}, {8, 0}}, humans, 0x20120, 0x800, 0, 0, 0x60 + 5 * 9},
        // Many entries: kind word 3, its own style rule and no rule value.
        {"many",
         0x0041,
         4,
         {{3, 0}, {12, 0}, {11, 0}},
         humans,
         0x400 | 0x1000 | 0x800,
         0x800 | 0x8000 | 0x400,
         3,
         0,
         0},
        {"many_style1", 0x0042, 4, {{3, 1}}, humans, 0x400, 0x100, 3, 0, 0},
        {"sub80", 0x0082, 4, {{3, 4}}, humans, 0x10000, 0, 2, 0, 0x60 + 5 * 9},
        // Pairs: kind word 1 and the pair rule value; byte 13 of 7 sets 0x40.
        {"pairs", 0x0022, 4, {{3, 4}, {13, 7}}, humans, 0x2C0, 0x40, 1, 0, 0x60 + 5 * 9},
    };
    for (const DerivationCase& c : cases) {
        // The helper takes an initializer_list, which cannot be made from the case's vector. So
        // the empty call only puts the filler back and the loop below writes the case's own bytes.
        rules(std::initializer_list<std::pair<u32, u8>>{});
        for (const auto& [r, v] : c.rules) {
            w.put_u8(match::rule(r), v);
        }
        if (c.mode == 0x0022) {
            w.put_u8(match::rule(13), 7);
        }
        mode(c.mode, c.count);
        // Controllers go straight into the slot table, since func_801466D8 only derives and does
        // not fill the slots from the entries.
        for (u32 i = 0; i < 4; i++) {
            w.put_u32(words::slot(words::slot_controllers, i), static_cast<u32>(c.controllers[i]));
        }
        // The 0xEE marks tell a written value from one left alone. A rule value of 0 for many
        // entries is therefore a real store, while the pair value keeps 0xEE unless the mode is
        // 0x0022, which gives 0x90 + 7 * 7 = 193.
        w.put_u8(words::rule_value, 0xEE);
        w.put_u8(words::pair_value, 0xEE);
        w.call(func_801466D8);
        EXPECT_EQ(w.u32_at(words::match_option), c.option) << c.name;
        EXPECT_EQ(w.u32_at(words::rule_flags), c.rule_flags) << c.name;
        EXPECT_EQ(w.u32_at(words::setup_kind), c.kind) << c.name;
        EXPECT_EQ(w.u8_at(words::match_style), c.style) << c.name;
        EXPECT_EQ(w.u8_at(words::rule_value), c.rule_value) << c.name;
        EXPECT_EQ(w.u8_at(words::pair_value), c.mode == 0x0022 ? 0x90 + 7 * 7 : 0xEE) << c.name;
    }
}

// With argument 0, entry n goes to slot n and its bytes are copied whole, unlike func_80145BB8,
// which cuts the colour to two bits and numbers the humans. Then the derivation runs on the filled
// slots.
TEST_F(MatchSetup, HandOverFillsFromTheEntriesThenDerives) {
    mode(0x0004 | 0x20);
    for (u32 n = 0; n < 4; n++) {
        w.entry(n, static_cast<s16>(id_of(5 + n)), static_cast<u8>(0x10 + n), static_cast<u8>(n));
    }
    w.put_u16(game::menu::entry_mode, 0);
    w.put_u16(game::menu::screen_id, 7);
    w.put_u16(panel::at(7) + panel::selected, 3);
    EXPECT_EQ(w.call(func_80146F48, {0}), 0u);
    EXPECT_EQ(w.slot_id(3), id_of(8));
    EXPECT_EQ(w.slot_colour(2), 0x12) << "the whole colour byte";
    EXPECT_EQ(w.slot_controller(3), 3) << "the control byte itself";
    EXPECT_EQ(w.u16_at(game::menu::entry_mode), 7);
    EXPECT_EQ(w.u16_at(match::previous_item), 3);
    EXPECT_EQ(w.u32_at(words::match_option), 0x2C0u | 0x1) << "slot 0 has controller 0";

    // Sub-kind 0x80 fills slot 2 only of the second side.
    mode(0x0004 | 0x80);
    w.call(func_80146F48, {0});
    EXPECT_EQ(w.slot_id(2), id_of(7));
    EXPECT_EQ(w.slot_id(3), -1);

    // Finish only: the slots stay.
    w.put_u32(words::slot(words::slot_ids, 3), 0x99);
    w.call(func_80146F48, {1});
    EXPECT_EQ(w.slot_id(3), 0x99);
}

// Nine picks are expected in a fixed order, one for the kind and two for each of four slots, so
// the counter goes from 5 to 14. The option word gains 0x8000 and four computer bits on top of its
// old 0x30000, which makes 0x3800F.
TEST_F(MatchSetup, AttractSetUpDrawsAMatchAndKeepsTheOptionWordsOldBits) {
    w.put_u32(words::match_option, 0x30000);
    w.put_u32(words::argument, 0x55);
    w.put_u32(match::pick_counter, 5);
    w.put_u32(game::main_loop::frame_counter, 321);
    w.seed(0xBEEF);

    // The expected draws: the kind, then per slot a character and its colour.
    u32 seed = 0xBEEF;
    u32 counter = 5;
    const u32 r = expected_pick(counter++, seed, 321, 3);
    std::array<u32, 4> indexes{};
    std::array<u32, 4> colours{};
    for (u32 k = 0; k < 4; k++) {
        // A pick below 75 plus one gives character indexes from 1 to 75, so index 0 is not drawn.
        indexes[k] = expected_pick(counter++, seed, 321, 75) + 1;
        colours[k] = expected_pick(counter++, seed, 321, 4);
    }

    EXPECT_EQ(w.call(func_80146F48, {0xFFFFFFFFu}), 0u);
    const u16 expected_mode = r == 1 ? 0x42 : r == 0 ? 0x22 : 0x12;
    EXPECT_EQ(w.u16_at(selection::mode), expected_mode);
    EXPECT_EQ(w.u32_at(words::argument), r == 1 ? 4u : 0x55u);
    for (u32 k = 0; k < 4; k++) {
        EXPECT_EQ(w.u16_at(game::match_character_list::ids + 2 * k), id_of(indexes[k])) << k;
        EXPECT_EQ(w.u16_at(selection::entry(k)), id_of(indexes[k])) << k;
        EXPECT_EQ(w.u8_at(selection::entry(k) + 2), colours[k]) << k;
        EXPECT_EQ(w.slot_controller(k), -1);
        EXPECT_EQ(w.u16_at(words::slot_halfwords + 2 * k), 2);
    }
    EXPECT_EQ(w.u32_at(match::pick_counter), counter);
    EXPECT_EQ(w.u8_at(words::rule_value), 12);
    EXPECT_EQ(w.u32_at(words::match_option), 0x3800Fu);
    EXPECT_TRUE(LogicWorld::section_8_calls.empty()) << "no derivation";
}

// The attract match is the one just drawn: the slots take the drawn kind's
// participants from the drawn entries, whatever the selection held before
// (here the menus' fresh state: no mode, every entry empty). A pairs or
// many-entry draw puts four actors in, a single-entry draw two.
TEST_F(MatchSetup, AttractSetUpHandsTheDrawnMatchToTheSlots) {
    std::array<bool, 3> kinds_seen{};
    // Start values are tried until each of the three kinds has come up once; the limit of 200 ends
    // the search if one does not, and the last check then fails. The seed, counter and frame all
    // vary with start.
    for (u32 start = 1; start < 200 && !(kinds_seen[0] && kinds_seen[1] && kinds_seen[2]); start++) {
        const u32 start_seed = 0x9E3779B9u * start;
        u32 seed = start_seed;
        u32 counter = start % 8;
        const s32 frame = static_cast<s32>(start * 37);
        const u32 r = expected_pick(counter++, seed, frame, 3);
        if (kinds_seen[r]) {
            continue;
        }
        kinds_seen[r] = true;
        std::array<u16, 4> ids{};
        std::array<u32, 4> colours{};
        for (u32 k = 0; k < 4; k++) {
            ids[k] = id_of(expected_pick(counter++, seed, frame, 75) + 1);
            colours[k] = expected_pick(counter++, seed, frame, 4);
        }

        // The previous pass left its drawn mode and entries behind. Clearing them shows that the
        // slots come from this draw and not from the last one.
        mode(0, 8);
        w.put_u16(selection::second_count, 0);
        for (u32 n = 0; n < 4; n++) {
            w.entry(n, -1, 0, 0);
        }
        w.put_u32(match::pick_counter, start % 8);
        w.put_u32(game::main_loop::frame_counter, static_cast<u32>(frame));
        w.seed(start_seed);
        w.put_u32(words::match_option, 0);
        w.call(func_80146F48, {0xFFFFFFFFu});

        const u32 in_play = r == 2 ? 2 : 4;
        for (u32 i = 0; i < 4; i++) {
            if (i < in_play) {
                EXPECT_EQ(w.slot_id(i), static_cast<s32>(ids[i])) << "draw " << r << " slot " << i;
                EXPECT_EQ(w.slot_colour(i), static_cast<s32>(colours[i])) << "draw " << r << " slot " << i;
            } else {
                EXPECT_EQ(w.slot_id(i), words::slot_reset) << "draw " << r << " slot " << i;
            }
            EXPECT_EQ(w.slot_controller(i), -1) << "computer-controlled " << i;
            EXPECT_EQ(w.slot_scale(i), 5) << i;
        }
        // The four computer bits are set for a single-entry draw too, although its slots 2 and 3
        // hold no character.
        EXPECT_EQ(w.u32_at(words::match_option), 0x800Fu);
    }
    EXPECT_TRUE(kinds_seen[0] && kinds_seen[1] && kinds_seen[2]) << "every kind of draw was tried";
}

// ---- Pairing step ----

class PairingStep : public MatchSetup {
protected:
    // Records n = 0..count-1 as {played, a, b}.
    void records(const std::vector<std::array<s8, 3>>& r) {
        for (u32 n = 0; n < r.size(); n++) {
            w.put_u8(pairing::at(n) + pairing::played, static_cast<u8>(r[n][0]));
            w.put_u8(pairing::at(n) + pairing::side_a, static_cast<u8>(r[n][1]));
            w.put_u8(pairing::at(n) + pairing::side_b, static_cast<u8>(r[n][2]));
        }
    }
    s32 step(s32 how) { return static_cast<s32>(w.call(func_80142878, {static_cast<u32>(how)})); }
    s32 current() const { return static_cast<s32>(w.u32_at(pairing::current)); }
};

TEST_F(PairingStep, StepsForwardAndBackWrappingAndSkipsRecordsWithoutSides) {
    mode(0x0004, 5); // four pairings
    // Sides 0 to 2 are in column 1 and those from 3 up in column 2. Record 1 has side -1, so the
    // step from record 0 passes over it to record 2, sides 4 and 5.
    w.put_u32(pairing::column_1_count, 3);
    records({{0, 0, 1}, {0, -1, 2}, {0, 4, 5}, {0, 1, 4}});
    w.put_u32(pairing::current, 0);
    EXPECT_EQ(step(1), 1) << "record 2: both in column 2";
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(step(1), 0) << "record 3 is split";
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(step(1), -1) << "wraps to record 0";
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(step(-1), 0) << "back wraps to record 3";
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(step(0), 0);
    EXPECT_EQ(current(), 3);
}

TEST_F(PairingStep, FirstTakesTheFirstUnplayedPairingsSidesAndShownValue) {
    mode(0x0004, 5);
    w.put_u32(pairing::column_1_count, 10);
    records({{1, 0, 1}, {0, -1, 2}, {0, 6, 2}, {0, 1, 4}});
    // The index starts on record 3, which is itself unplayed. Ending on 2 shows that this search
    // begins at the front: record 0 is played, record 1 lacks a side, and record 2 is the first
    // that fits.
    w.put_u32(pairing::current, 3);
    EXPECT_EQ(step(2), -1);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(w.u16_at(selection::side_a), 6);
    EXPECT_EQ(w.u16_at(selection::side_b), 2);
    // Entry count 5 starts at pairing row 10; byte +3 of row 12 is 0x50 + 12.
    const u32 item0 = w.u32_at(panel::at(9) + panel::items);
    EXPECT_EQ(w.u8_at(item0 + match::pairing_shown), 0x50 + 12);
    EXPECT_EQ(w.call(func_80141FC0, {2}), 0x30u + 12);
}

// A search that finds nothing must end by itself and leave both the index and the selected sides
// alone; 0x44 marks the side that must not be written.
TEST_F(PairingStep, NoQualifyingRecordShortListsAndTheTableEndLeaveTheIndex) {
    // All records without sides: the search comes back, the index stays.
    mode(0x0004, 4);
    records({{0, -1, 0}, {0, 2, -3}, {0, -1, -1}});
    w.put_u32(pairing::current, 1);
    w.put_u16(selection::side_a, 0x44);
    step(1);
    EXPECT_EQ(current(), 1);
    step(-1);
    EXPECT_EQ(current(), 1);
    step(2);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(w.u16_at(selection::side_a), 0x44);

    // No index: one pass, then the index stays -1.
    w.put_u32(pairing::current, 0xFFFFFFFFu);
    EXPECT_EQ(step(1), 0);
    EXPECT_EQ(current(), -1);

    // Entry counts of 1 or less have no pairings: nothing is searched.
    for (s16 count : {1, 0, -3}) {
        mode(0x0004, count);
        w.put_u32(pairing::current, 0);
        EXPECT_EQ(step(1), 0);
        EXPECT_EQ(current(), 0);
    }

    // 40 entries, but only 16 records fit the table: record 16 is never read.
    mode(0x0004, 40);
    std::vector<std::array<s8, 3>> r(17, {0, -1, -1});
    // The one record that would qualify. A search that trusted the entry count of 40 would reach
    // it and set the index to 16.
    r[16] = {0, 1, 2};
    records(r);
    w.put_u32(pairing::current, 0);
    step(1);
    EXPECT_EQ(current(), 0);
    step(2);
    EXPECT_EQ(current(), 0);
}

} // namespace
} // namespace menu_test
