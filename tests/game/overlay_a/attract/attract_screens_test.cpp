/*
 * Exercises the routines that prepare and update the attract screens, on simulated memory whose
 * tables and globals are planted by address. A test writes words through the world object, runs a
 * routine with prepare or w.call, then checks memory and the log of helper calls. The helpers
 * answer from the tables in answers(), so those must be filled before the call. Pair word, follow
 * weight and layout mask live in that memory and carry over between calls within a test, so
 * table-driven tests rewrite them for each case. Screen numbers advance by four per group: 2 to 5
 * are kinds A to D of group 0, 6 to 9 those of group 1.
 */
#include "../../sdk/sdk_fixture.hpp"
#include "../attract_world.hpp"

#include "game/functions.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "game/overlay_a/attract/screen_pair_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/math.hpp"
#include "game/sdk/matrix.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>

namespace {

using namespace attract_test;
namespace as = game::attract_screens;
namespace pair = game::screen_pair_record;
namespace row = game::character_menu_record;
namespace slots = game::model_slots;
namespace layouts = game::screen_layouts;

constexpr u32 id_base = 100; // entry i of the sequence is character id 100 + i
// Written to the group index before a call that must prepare nothing; finding it intact afterwards
// proves the index was not stored.
constexpr u32 no_sentinel = 0x7777;

// One pair record in the byte order put_pairs writes. The first two bytes are one-based table
// rows, config_row picks the row whose screen configuration is used, and slot0_row names the
// character whose model is set up in the first position. Zero cannot be used for first, because a
// zero there ends the list.
struct PairSpec {
    // The style and extra bytes store the second character's value before the first's, and they
    // count by screen order: in a reversed record, second_style still belongs to the partner on
    // screen, which the record lists first.
    u8 first, second, config_row, slot0_row, second_style, first_style, second_extra, first_extra;
    u32 config;
};

class AttractScreens : public ::testing::Test {
protected:
    // Gives eight entries consecutive ids, colours and styles, so an expected value can be traced
    // back to its entry: entry 2 is id 102, colour 202, table row 3. Tests override only what they
    // need.
    AttractScreens() {
        for (u32 i = 0; i < 8; i++) {
            w.put_u32(as::word_at(game::overlay_b_setup_words::slot_ids, i), id_base + i);
            w.put_u32(as::word_at(game::overlay_b_setup_words::slot_colours, i), 200 + i);
            // The style answer doubles as the table row, hence the offset of one; id_of_row is its
            // inverse and must be changed together with it.
            answers().style[id_base + i] = static_cast<s32>(i + 1);
            answers().id_of_row[i + 1] = id_base + i;
        }
        for (u32 g = 0; g < 4; g++) {
            w.put_u32(as::word_at(game::overlay_b_setup_words::slot_controllers, g), 0);
        }
        for (u32 r = 0; r < 12; r++) {
            // Distinct values per row make the source visible in the result: 0x20 can only have
            // come from row 2, 0x90 from row 9.
            w.put_u32(row::at(r) + row::screen_config, 0x10 * r);
        }
        w.put_u32(game::overlay_b_setup_words::match_option, 0);
        w.put_u16(game::menu_selection_state::mode, 0);
        w.put_u8(game::menu_match::option_step, 3);
        w.put_u8(as::layer_set_kinds + 3, 0);
        w.put_u8(as::layer_set_kinds + 7, 0);
        w.put_u32(as::pick_mask, 0);
        // Minus one means no loop sound is playing, so a preparation does not try to stop one
        // unless a test plants a handle.
        w.put_u32(as::loop_sound, static_cast<u32>(-1));
        w.put_u32(game::sdk::random_seed, 12345);
        w.put_f32(game::sdk::rotate_angle_scale, 1.0f);
        put_pairs({});
    }

    // Replaces the list from record 1 upwards, since a lookup answers 0 for no match. An empty
    // list puts the end mark in record 1 itself.
    void put_pairs(const std::vector<PairSpec>& specs) {
        u32 n = 1;
        for (const PairSpec& s : specs) {
            w.put_bytes(pair::at(n), {s.first, s.second, s.config_row, s.slot0_row, s.second_style, s.first_style,
                                      s.second_extra, s.first_extra});
            w.put_u32(pair::at(n) + pair::pair_config, s.config);
            n++;
        }
        // Records left by an earlier, longer list stay in memory, so this zero byte alone keeps a
        // scan from reaching them.
        w.put_u8(pair::at(n), 0);
    }

    // Clears the log first, so call checks see this preparation only, and returns the screen
    // number actually prepared, which can differ from v.
    s32 prepare(s32 v) {
        calls().clear();
        return static_cast<s32>(w.call(func_800FA154, {static_cast<u32>(v)}));
    }

    // Stores the raw root position. The routines turn it into a follow point by negating x and
    // adding 50 to y: (10, 20, 4) becomes (-10, 70, 4).
    void put_root(u32 character, float x, float y, float z) {
        const u32 at = slots::body_records + slots::body_record_size * character + slots::body_root;
        w.put_f32(at, x);
        w.put_f32(at + 4, y);
        w.put_f32(at + 8, z);
    }
    std::array<float, 3> followed() const {
        return {w.f32_at(layouts::followed_point), w.f32_at(layouts::followed_point + 4),
                w.f32_at(layouts::followed_point + 8)};
    }

    AttractWorld w;
};

// Screen 5 is kind D of group 0. Skipping it moves on to 6, so the group index, layer set and
// chosen words must all be those of group 1, not of the screen asked for.
TEST_F(AttractScreens, SkippedKindDBecomesKindAOfTheNextGroup) {
    w.put_u32(game::overlay_b_setup_words::match_option, as::skip_kind_d);
    EXPECT_EQ(prepare(5), 6);
    EXPECT_EQ(w.s32_at(as::group_index), 1);
    EXPECT_EQ(w.s32_at(game::background_scene::requested_set), 7);
    EXPECT_EQ(calls_of("func_800EE730"), (std::vector<Call>{{"func_800EE730", {1, 12}}}));
    EXPECT_EQ(calls_of("func_800E9D80"), (std::vector<Call>{{"func_800E9D80", {-1}}, {"func_800E9D80", {0}}}));
    EXPECT_EQ(calls_of("func_800E6354").size(), 1u);
    // Group 1 keeps its one earlier character in chosen word 3.
    EXPECT_EQ(w.u32_at(as::word_at(as::chosen_words, 3)), id_base);
    EXPECT_EQ(w.u32_at(as::word_at(as::chosen_seconds, 3)), 200u);
    EXPECT_EQ(w.u32_at(as::word_at(as::chosen_styles, 3)), 2u);
    for (u32 j = 0; j < 3; j++) {
        EXPECT_EQ(w.s32_at(as::word_at(as::chosen_words, j)), -1) << j;
    }
    // The configuration word of the character's table row (row 2 for id 101).
    EXPECT_EQ(w.u32_at(as::config_word), 0x20u);
    // Kind A starts the follow weight at 0; the follow step raises it once.
    EXPECT_EQ(w.s32_at(as::follow_weight), 1);
}

// Covers the three ways to end: a mode that stops at screen 10 or 14, the number 18 itself, and a
// negative controller word for group 1. All answer 18 and leave the group index alone.
TEST_F(AttractScreens, EndingConditionsPrepareNothing) {
    struct Case {
        s32 v;
        u16 option;
        s32 group1_word;
    };
    // The last two cases enter group 1 at kind A and at kind D, with different negative values, so
    // the sign matters and not just minus one.
    const Case cases[] = {{10, as::end_at_ten, 0}, {14, as::end_at_fourteen, 0}, {18, 0, 0}, {6, 0, -1}, {9, 0, -5}};
    for (const Case& c : cases) {
        w.put_u16(game::menu_selection_state::mode, c.option);
        w.put_u32(as::word_at(game::overlay_b_setup_words::slot_controllers, 1), static_cast<u32>(c.group1_word));
        w.put_u32(as::group_index, no_sentinel);
        EXPECT_EQ(prepare(c.v), 18) << c.v;
        EXPECT_TRUE(calls().empty()) << c.v;
        EXPECT_EQ(w.u32_at(as::group_index), no_sentinel) << c.v;
    }
}

TEST_F(AttractScreens, LoopSoundStopsOnKindA) {
    w.put_u32(as::loop_sound, 0x33);
    prepare(2);
    EXPECT_EQ(calls_of("func_80015CB8"), (std::vector<Call>{{"func_80015CB8", {0x33}}}));
    EXPECT_EQ(w.s32_at(as::loop_sound), -1);
}

TEST_F(AttractScreens, PairRecordsMatchInScreenOrderOrWithAllAttributes) {
    answers().extra[id_base] = 0x21;
    answers().extra[id_base + 1] = 0x22;
    // Entry 0 is table row 1 (style 1), entry 1 row 2 (style 2).
    struct Case {
        PairSpec pair;
        u32 expected;
    };
    // The expected 2 is a record number: the filler pair is record 1 and the case's pair record 2.
    // Each failing case changes a single byte of the matching reversed record, so every attribute
    // is shown to count by itself.
    const Case cases[] = {
        {{1, 2, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0}, 2}, // screen order: bytes 4..7 unread
        {{2, 1, 0, 0, 2, 1, 0x22, 0x21, 0}, 2},       // reversed, all four match
        {{2, 1, 0, 0, 3, 1, 0x22, 0x21, 0}, 0},       // second's style differs
        {{2, 1, 0, 0, 2, 4, 0x22, 0x21, 0}, 0},       // first's style differs
        {{2, 1, 0, 0, 2, 1, 0x23, 0x21, 0}, 0},       // second's extra differs
        {{2, 1, 0, 0, 2, 1, 0x22, 0x20, 0}, 0},       // first's extra differs
    };
    w.put_u32(as::group_index, 0);
    for (const Case& c : cases) {
        put_pairs({{3, 4, 0, 0, 0, 0, 0, 0, 0}, c.pair});
        EXPECT_EQ(w.call(func_800F9F48, {1}), c.expected) << int(c.pair.first) << " " << int(c.pair.second_style);
    }
}

// The list has one pair, so record 2 is the end mark and the planted match sits in record 3. The
// count of two helper calls also pins how much lookup work is done.
TEST_F(AttractScreens, PairScanStopsAtTheEndRecord) {
    put_pairs({{3, 4, 0, 0, 0, 0, 0, 0, 0}});
    // A matching record after the end is never reached.
    w.put_bytes(pair::at(3), {1, 2, 0, 0, 0, 0, 0, 0});
    w.put_u32(as::group_index, 0);
    EXPECT_EQ(w.call(func_800F9F48, {1}), 0u);
    EXPECT_EQ(calls_of("func_80009EB4").size(), 2u);
}

TEST_F(AttractScreens, PairedScreenTakesTheRecordsConfiguration) {
    // Entries 0 and 1 are rows 1 and 2, so this record matches in screen order and its style bytes
    // may stay zero. Configuration row 9 replaces the character's own row 1.
    put_pairs({{1, 2, 9, 2, 0, 0, 0, 0, 0x1234}});
    w.put_u16(game::menu_selection_state::mode, as::near_partner);
    w.put_u32(as::word_at(game::overlay_b_setup_words::slot_controllers, 1), 0);
    prepare(4); // kind C of group 0
    EXPECT_EQ(w.s32_at(as::pair_word), 1);
    EXPECT_EQ(w.u32_at(as::config_word), 0x90u);
    EXPECT_EQ(w.u32_at(as::pair_config), 0x1234u);
    // An odd group keeps no partner under the first rule.
    prepare(8);
    EXPECT_EQ(w.s32_at(as::pair_word), 0);
    EXPECT_EQ(w.u32_at(as::pair_config), 0u);
}

// With an empty pair list, a partner named by the helper still counts when it is the one on
// screen: row 3 is entry 2 and gives -1, while row 4 is entry 3 and gives 0.
TEST_F(AttractScreens, SecondRuleMarksAnUnlistedPartner) {
    w.put_u16(game::menu_selection_state::mode, as::end_at_ten);
    answers().named_partner[id_base] = 3; // row 3 is id 102, entry 2
    prepare(4);
    EXPECT_EQ(w.s32_at(as::pair_word), -1);
    answers().named_partner[id_base] = 4;
    prepare(4);
    EXPECT_EQ(w.s32_at(as::pair_word), 0);
}

// A kind B screen without a startable sequence is prepared as the following screen, so 3 answers 4
// and a layout is picked as for any kind C. The mask bit is the layout number less 3.
TEST_F(AttractScreens, KindBWhoseSequenceFailsBecomesKindC) {
    answers().extra[id_base] = 0; // sequence 0 cannot be started
    EXPECT_EQ(prepare(3), 4);
    ASSERT_EQ(calls_of("func_800EE730").size(), 1u);
    const s32 e = calls_of("func_800EE730")[0].args[1];
    EXPECT_GE(e, 3);
    EXPECT_LE(e, 7);
    EXPECT_EQ(w.u32_at(as::pick_mask), 1u << (e - 3));
}

TEST_F(AttractScreens, KindBWithItsSequenceStaysKindB) {
    answers().extra[id_base] = 5;
    // Sequence entries are 12 bytes apart. A nonzero word in entry 5 makes the sequence available,
    // which keeps the screen at kind B and avoids any layout call.
    w.put_u32(0x80102070 + 12 * 5, 0x80A00000); // the background's sequence 5
    EXPECT_EQ(prepare(3), 3);
    EXPECT_EQ(calls_of("func_800EAD34"), (std::vector<Call>{{"func_800EAD34", {5}}}));
    EXPECT_TRUE(calls_of("func_800EE730").empty());
}

// Relies on the mask surviving from one prepare to the next. Five picks from layouts 3 to 7 must
// set five different bits, giving 0x1F; only the bits are checked, so the order of the random
// picks does not matter.
TEST_F(AttractScreens, LayoutPickRepeatsNoLayoutUntilTheMaskIsFull) {
    u32 seen = 0;
    for (u32 n = 0; n < 5; n++) {
        prepare(4);
        const s32 e = calls_of("func_800EE730").at(0).args[1];
        ASSERT_GE(e, 3);
        ASSERT_LE(e, 7);
        EXPECT_EQ(seen & (1u << (e - 3)), 0u) << "layout " << e << " twice";
        seen |= 1u << (e - 3);
    }
    EXPECT_EQ(w.u32_at(as::pick_mask), 0x1Fu);
    // A full mask is cleared before the next pick, which ends.
    prepare(4);
    EXPECT_EQ(std::popcount(w.u32_at(as::pick_mask)), 1);
}

// The 8 in the configuration is the layout number itself once the fixed-layout bit is set. The
// random pick is bypassed, so the mask stays empty.
TEST_F(AttractScreens, FixedLayoutAndPanelByConfiguration) {
    w.put_u32(row::at(1) + row::screen_config, as::config_fixed_layout | as::config_panel | 8);
    prepare(4);
    EXPECT_EQ(calls_of("func_800EE730"), (std::vector<Call>{{"func_800EE730", {1, 8}}}));
    EXPECT_EQ(w.s32_at(game::background_scene::swing_counter), 1);
    EXPECT_EQ(w.s32_at(as::panel_alpha), 160);
    EXPECT_EQ(w.s32_at(as::particle_mode), 2);
    EXPECT_EQ(w.u32_at(as::pick_mask), 0u);
}

TEST_F(AttractScreens, KindDStartsFullyWeightedWithItsWords) {
    // A leftover state of 9 shows that preparation resets it; otherwise the phase-driven layouts
    // would start as if already advanced.
    w.put_u32(as::layout_state, 9);
    w.put_u8(as::single_words_0, 0x31);
    w.put_u8(as::single_words_2, 0x32);
    EXPECT_EQ(prepare(9), 9); // kind D of group 1
    EXPECT_EQ(calls_of("func_800EE730"), (std::vector<Call>{{"func_800EE730", {3, 13}}}));
    EXPECT_EQ(w.s32_at(as::follow_weight), 256);
    EXPECT_EQ(w.s32_at(as::layout_state), 0);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 0)), 0x31);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 1)), -1);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 2)), 0x32);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 3)), -1);
}

// Each list is read as pairs of animation id and value, ending at id 0, whose value is the
// default.
TEST_F(AttractScreens, SecondConfigurationWordFromTheKeyLists) {
    // Item values 3, 4, 5 become animation ids 1003, 1004, 1005 (the choice answer).
    answers().item_value[{id_base, 120}] = 3;
    answers().item_value[{id_base, 121}] = 4;
    answers().item_value[{id_base, 122}] = 5;
    w.put_halves(as::key_list_120, {7, 0x1, 1003, 0x2, 0, 0x4});
    w.put_halves(as::key_list_121, {1004, 0x30, 0, 0x50});
    w.put_halves(as::key_list_122, {9, 0x100, 0, 0x800}); // no match: the end pair's value
    w.put_u32(as::group_index, 0);
    w.call(func_800F9AB0);
    // The lists give 0x2, 0x30 and 0x800. The second goes into the upper half and the others are
    // combined in the lower half: 0x300802.
    EXPECT_EQ(w.u32_at(as::second_config), (0x30u << 16) | 0x2 | 0x800);
}

// Pair word 0 sets up one model, -1 or 1 sets up two. The first argument of a setup is the model,
// the second its placement.
TEST_F(AttractScreens, ModelSetUpByPairCase) {
    struct Case {
        s32 pair_word;
        u32 f;
        u16 option;
        u8 slot0_row; // row 1 is entry 0 (the group's character)
        std::vector<std::vector<s32>> setups;
    };
    const Case cases[] = {
        {0, 7, 0, 1, {{0, 0, 4, 6}}},
        {-1, 6, 0, 1, {{0, 0, 4, 6}, {1, 2, 6, 6}}},
        {-1, 6, as::near_partner, 1, {{0, 0, 4, 6}, {1, 1, 6, 6}}},
        {-1, 7, 0, 1, {{0, 0, 4, 6}, {1, 1, 7, 6}}},
        {1, 2, 0, 1, {{0, 0, 2, 6}, {1, 2, 2, 6}}},
        {1, 2, 0, 3, {{1, 0, 2, 6}, {0, 2, 2, 6}}},
    };
    for (const Case& c : cases) {
        // The record pairs rows 1 and 3. Slot0_row 1 puts model 0 in the first position; 3 swaps
        // the two, as the last case shows.
        put_pairs({{1, 3, 0, c.slot0_row, 0, 0, 0, 0, 0}});
        w.put_u32(as::group_index, 0);
        w.put_u32(as::pair_word, static_cast<u32>(c.pair_word));
        w.put_u16(game::menu_selection_state::mode, c.option);
        calls().clear();
        w.call(func_800FAD40, {c.f});
        std::vector<std::vector<s32>> got;
        for (const Call& call : calls_of("s7_model_setup")) {
            got.push_back(call.args);
        }
        EXPECT_EQ(got, c.setups) << c.pair_word << " " << c.f;
    }
}

TEST_F(AttractScreens, PairedModelsFollowTheMiddleAndTheSlowerPhase) {
    put_pairs({{1, 3, 0, 1, 0, 0, 0, 0, 0}});
    w.put_u32(as::group_index, 0);
    w.put_u32(as::pair_word, 1);
    // The follow points are (-10, 70, 4) and (-30, 90, 8), so the middle is (-20, 80, 6). The
    // phase is the smaller of 9 and 5.
    put_root(0, 10.0f, 20.0f, 4.0f);
    put_root(1, 30.0f, 40.0f, 8.0f);
    w.put_u32(as::word_at(as::model_phases, 0), 9);
    w.put_u32(as::word_at(as::model_phases, 1), 5);
    w.put_u32(as::word_at(as::screen_words, 1), 0);
    w.call(func_800FAD40, {0});
    EXPECT_EQ(followed(), (std::array<float, 3>{-20.0f, 80.0f, 6.0f}));
    EXPECT_EQ(w.s32_at(as::phase_word), 5);
    // Bit 0x100 of screen word 1: the first model is followed and sets the phase.
    w.put_u32(as::word_at(as::screen_words, 1), 0x100);
    w.call(func_800FAD40, {0});
    EXPECT_EQ(followed(), (std::array<float, 3>{-10.0f, 70.0f, 4.0f}));
    EXPECT_EQ(w.s32_at(as::phase_word), 9);
}

TEST_F(AttractScreens, FollowPointOnTheCharacters) {
    put_root(0, 10.0f, -80.0f, 4.0f);
    put_root(1, 30.0f, 40.0f, 8.0f);
    put_root(2, -6.0f, 1.0f, 2.0f);
    struct Case {
        u32 m;
        std::array<float, 3> point;
    };
    // The middle is taken before clamping: -30 and 90 give 30, whereas a first y already raised to
    // 0 would give 45.
    const Case cases[] = {
        {2, {-20.0f, 30.0f, 6.0f}}, // the middle of (-10, -30, 4) and (-30, 90, 8)
        {0, {-10.0f, 0.0f, 4.0f}},  // the first: y -30 becomes 0
        {8, {-30.0f, 90.0f, 8.0f}}, // second
        {12, {6.0f, 51.0f, 2.0f}},  // third (bit 2)
    };
    for (const Case& c : cases) {
        // The follow step raises the weight on each call, so it is reset to give the cases the
        // same start. The expected points are full targets even at weight 0.
        w.put_u32(as::follow_weight, 0);
        w.call(func_800F97E8, {c.m});
        EXPECT_EQ(followed(), c.point) << c.m;
    }
}

// With all three angles zero the point lies 500 units along z from the camera, so 30 becomes 530
// and x and y are unchanged. The restart word is consumed by the step.
TEST_F(AttractScreens, FollowPointAheadOfTheCamera) {
    const float vector[6] = {10.0f, 20.0f, 30.0f, 0.0f, 0.0f, 0.0f};
    for (u32 i = 0; i < 6; i++) {
        w.put_f32(layouts::camera_vector + 4 * i, vector[i]);
    }
    w.put_u32(layouts::follow_restart, 5);
    sdk_test::place_trig(w, sdk_test::triangle_trig());
    w.call(func_800F97E8, {1});
    EXPECT_EQ(followed(), (std::array<float, 3>{10.0f, 20.0f, 530.0f}));
    EXPECT_EQ(w.u32_at(layouts::follow_restart), 0u);
}

TEST_F(AttractScreens, FollowWeightStopsAt256) {
    const std::pair<s32, s32> cases[] = {{0, 1}, {255, 256}, {256, 256}};
    for (const auto& [before, after] : cases) {
        w.put_u32(as::follow_weight, static_cast<u32>(before));
        w.call(func_800F97E8, {0});
        EXPECT_EQ(w.s32_at(as::follow_weight), after) << before;
    }
}

// The state remembers the layout step reached, so a phase that stays put does not restart its
// layout: phase 2 goes from state 0 to 3 with one call, and from 3 makes none.
TEST_F(AttractScreens, KindDLayoutsByPhase) {
    struct Case {
        s32 phase, state, pair_word;
        u32 w2, w3;
        s32 state_after;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {10, 0, 0, 0x40, 0, 10, {}},
        {10, 10, 0, 0x20, 0, 10, {}},
        {11, 4, 0, 0x20, 0, 10, {{"func_800EE730", {0, 40}}}},
        {2, 0, 0, 0, 0, 3, {{"func_800EE730", {0, 15}}}},
        {2, 0, 1, 0, 0, 3, {{"func_800EE730", {0, 38}}}},
        {2, 3, 0, 0, 0, 3, {}},
        {6, 3, 1, 0, 0x800, 4, {{"func_800EE92C", {0, 41}}}},
        {6, 3, 0, 0x70, 0, 4, {{"func_800EE92C", {0, 51}}}},
        {6, 3, 0, 0x20, 0, 4, {{"func_800EE92C", {49, 49}}}},
        {9, 4, 1, 0, 0x80000, 9, {{"func_800EE92C", {0, 17}}}},
        {9, 4, 0, 0xA0, 0, 9, {{"func_800EE92C", {0, 42}}}},
        {9, 4, 0, 0x40, 0, 9, {{"func_800EE92C", {48, 48}}}},
        {12, 0, 0, 0x10, 0, 14, {{"func_800EE730", {0, 18}}}},
        {14, 14, 0, 0x10, 0, 15, {{"func_800EE730", {0, 19}}}},
        {13, 15, 0, 0x10, 0, 16, {{"func_800EE730", {0, 20}}}},
        {15, 15, 0, 0x10, 0, 15, {}},
        {15, 0, 1, 0x10, 0, 14, {{"func_800EE730", {0, 17}}}},
        {12, 0, 0, 0x20, 0, 12, {{"func_800EE730", {16, 16}}}},
    };
    for (const Case& c : cases) {
        w.put_u32(as::phase_word, static_cast<u32>(c.phase));
        w.put_u32(as::layout_state, static_cast<u32>(c.state));
        w.put_u32(as::pair_word, static_cast<u32>(c.pair_word));
        w.put_u32(as::second_config, c.w2);
        w.put_u32(as::pair_config, c.w3);
        calls().clear();
        w.call(func_800FA8D0, {0});
        EXPECT_EQ(w.s32_at(as::layout_state), c.state_after) << c.phase << " " << c.state;
        std::vector<Call> got;
        // Other helpers may be logged too, so only the two layout calls are kept, in their
        // original order.
        for (const Call& call : calls()) {
            if (call.name == "func_800EE730" || call.name == "func_800EE92C") {
                got.push_back(call);
            }
        }
        // func_800EE92C runs func_800EE730 inside its own file, unrecorded.
        EXPECT_EQ(got, c.calls) << c.phase << " " << c.state;
    }
}

TEST_F(AttractScreens, ScreenWordsOfPairedScreens) {
    w.put_u32(game::background_scene::requested_set, 3);
    w.put_u32(as::pair_word, 1);
    // Values are index plus one, so an expected 7 means byte 6. Selector m reads bytes 2m and 2m +
    // 1, except that 4 falls back to the first two on a plain layer set.
    w.put_bytes(as::pair_words_bc, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // m = 3 takes bytes 6 and 7; m = 4 on a plain layer set takes bytes 0 and 1.
    w.put_u32(as::pair_config, 3 << 4);
    w.call(func_800F9C34);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 0)), 7);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 1)), 8);
    w.put_u32(as::pair_config, 4 << 4);
    w.put_u32(as::config_word, 0);
    w.call(func_800F9C34);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 0)), 1);
    EXPECT_EQ(w.u32_at(as::config_word), 0u);
    // On the special layer set selector 4 does read byte 8, and the fixed-layout bit is added to
    // the configuration word.
    w.put_u8(as::layer_set_kinds + 3, as::special_kind);
    w.call(func_800F9C34);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 0)), 9);
    EXPECT_EQ(w.u32_at(as::config_word), as::config_fixed_layout);

    // Kind D: bytes by bits 8..11, the 0x7000 field, then bits 16..19 for words 2 and 3.
    w.put_u8(as::layer_set_kinds + 3, 0);
    w.put_bytes(as::pair_words_d01, {0x11, 0x12, 0x13, 0x14, 0x15, 0x16});
    w.put_bytes(as::pair_words_d23, {0x21, 0x22, 0x23, 0x24, 0x25, 0x26});
    // Selector 2 in bits 8 to 11 reads bytes 4 and 5, and the 0x2000 field adds 0x8000, giving
    // 0x8015 and 0x8016. Bits 16 to 19 hold 2 as well, giving 0x25 and 0x26 with nothing added.
    w.put_u32(as::pair_config, 0x2000 | 0x200 | (2u << 16));
    w.call(func_800F9D5C);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 0)), 0x8015);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 1)), 0x8016);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 2)), 0x25);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 3)), 0x26);
    // Selector 1 reads 0x13 and 0x14. The special set adds 0x4000 to both and 0x100 to word 1, the
    // bit that makes paired models follow the first one.
    w.put_u32(as::pair_config, 0x100);
    w.put_u8(as::layer_set_kinds + 3, as::special_kind);
    w.call(func_800F9D5C);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 0)), 0x4013);
    EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 1)), 0x4114);
}

} // namespace
