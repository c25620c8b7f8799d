// The action choices of a moving actor: the held actions and the option
// flags that lock them, the order of the held buttons and of the stick
// codes, the marks of a side action and when its chance is drawn, and the
// side and corner states.
#include "../move_body_world.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace movement_choices_cases {
namespace {

using namespace overlay_b_test;
using namespace move_world;
namespace actor = game::actor_record;
using Entry = MoveBodyWorld::Entry;

// Runs four guest routines by address on a small emulated world and checks which state, mark or
// sub step each one leaves behind. A test writes actor and option fields straight into guest
// memory, scripts the answers of the neighbour functions, calls the routine, then reads the return
// value, the recorded state entries and the recorded neighbour calls. The world w and the recorder
// behind neighbours() carry over from one pass of a case loop to the next, so the loops restore
// the fields they depend on and clear the recorded calls before calling.
constexpr u32 choose = 0x8011E0F0;
constexpr u32 side_marks = 0x8011E644;
constexpr u32 close_action = 0x8011E7AC;
constexpr u32 side_states = 0x8011E864;
// Bit 0x400 or bit 0x004, each alone, is enough to lock the entry into state 129; the 124 case
// sets both at once.
constexpr u32 option_flags = 0x8009EE18;
// Bit 0x20000 turns the held B choice from state 8 into state 184 when the stance and the other's
// flags are the same.
constexpr u32 option_word = 0x8008DC00;

// Starts the actor in state 5 at sub step 2, so a sub step still at 2 after a call shows that the
// choice left it alone.
class Choices : public ::testing::Test {
protected:
    Choices() {
        w.put_state(w.a(), 5, 2);
        // The slack of the reach: a target may fall short of the range by up to and including
        // 20.0.
        w.put_f64(0x80151718, 20.0);
        // Drops calls recorded so far, because some tests check for missing calls without clearing
        // the record themselves.
        neighbours().calls.clear();
    }
    u32 choose_now() { return w.call_address(choose, {block, 0}); }
    // Replaces the whole move mask of profile 0 rather than adding to it, so a case has exactly
    // the moves it names.
    void moves(u32 mask) { w.put_u32(MoveBodyWorld::profile(0) + 0x34, mask); }
    MoveBodyWorld w;
};

// State flag 0x0010 leads to 129 and 0x0008 to 124. The locked rows repeat the same input with an
// option bit set and expect result 0 and no entry.
TEST_F(Choices, LockedActionsSkipStates129And124) {
    // Held A with the moves for 129 (free, the other on its side) and for
    // 124 (on a side, reach 267 within range).
    const struct {
        const char* name;
        u16 a_flags;
        u32 flags_word;
        u32 result;
        std::vector<Entry> entries;
    } cases[] = {
        {"129", 0x0010, 0, 1, {{MoveBodyWorld::a(), 129, 'p'}}},
        {"129 locked by 0x400", 0x0010, 0x400, 0, {}},
        {"129 locked by 0x004", 0x0010, 0x004, 0, {}},
        {"124", 0x0008, 0, 1, {{MoveBodyWorld::a(), 124, 'p'}}},
        {"124 locked", 0x0008, 0x404, 0, {}},
    };
    for (const auto& c : cases) {
        // An earlier case may have entered 129 or 124, so the starting state is put back before
        // the next one.
        w.put_state(w.a(), 5, 2);
        w.put_u16(w.a() + actor::state_flags, c.a_flags);
        w.put_u16(w.l() + actor::state_flags, 0x0020);
        w.put_u16(w.a() + actor::move_style_bits, 0x0001);
        w.put_u32(option_flags, c.flags_word);
        // Both moves are granted in every case, so only the actor's state flags and the option
        // word decide the outcome.
        moves(0x10000 | 0x800);
        w.held(0x8000);
        // The point ahead lies 170 away: 180 - 170 is within the slack of 20.
        neighbours().answers["func_8013A43C"] = {1};
        // The answer of 1 reports a hit, and this effect supplies the distance, written 4 bytes
        // into the result that a3 points at, where the routine looks for it.
        neighbours().effects["func_8013A43C"] = [](std::uint8_t* rdram, guest_context* ctx) {
            guest::write_f32(rdram, guest::reg_u32(ctx, guest::a3) + 4, 170.0f);
        };
        neighbours().calls.clear();
        EXPECT_EQ(choose_now(), c.result) << c.name;
        EXPECT_EQ(w.entries(), c.entries) << c.name;
        // Only the entry into 124 is checked for the reach kind in the action slot. The size test
        // comes first because the locked cases have no entry to index.
        if (c.entries.size() == 1 && c.entries[0].state == 124) {
            EXPECT_EQ(w.half(w.a(), actor::action_slot), 267) << c.name;
        }
        // The reach function may be asked only in the unlocked 124 case. With flags 0x404 it must
        // stay uncalled, so the lock is tested before the reach; 129 never needs a distance.
        EXPECT_EQ(calls_of("func_8013A43C").empty(), c.flags_word != 0 || c.a_flags != 0x0008) << c.name;
    }
}

// Mask bit 0x4 beside 0x200, or 0x8 beside 0x400, lengthens the range from 180 to 390. The entry
// then depends on range minus distance: 390 - 375 = 15 enters, 390 - 369 = 21 does not, and 180 -
// 160 = 20 still does because the slack is inclusive.
TEST_F(Choices, TheReachTakesTheLongRangeAndTheSlack) {
    const struct {
        const char* name;
        u32 mask;
        u16 style;
        float distance;
        u32 range_bits;
        bool enters;
    } cases[] = {
        {"265 near", 0x200, 0x0000, 170.0f, 0x43340000, true}, // 180.0
        {"265 far", 0x204, 0x0000, 375.0f, 0x43C30000, true},  // 390.0
        {"266 far", 0x408, 0x0001, 369.0f, 0x43C30000, false}, // 21 off
        {"266 near", 0x400, 0x0001, 160.0f, 0x43340000, true}, // exactly 20 off
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 5, 2);
        w.put_u16(w.a() + actor::state_flags, 0x0008);
        w.put_u16(w.l() + actor::state_flags, 0x0020);
        // The style bit goes with the move: clear for 265 with mask bit 0x200, set for 266 with
        // mask bit 0x400.
        w.put_u16(w.a() + actor::move_style_bits, c.style);
        moves(c.mask);
        w.held(0x8000);
        // Captured by value below, since the recorder keeps the effect beyond this pass of the
        // loop.
        const float d = c.distance;
        neighbours().answers["func_8013A43C"] = {1};
        neighbours().effects["func_8013A43C"] = [d](std::uint8_t* rdram, guest_context* ctx) {
            guest::write_f32(rdram, guest::reg_u32(ctx, guest::a3) + 4, d);
        };
        neighbours().calls.clear();
        EXPECT_EQ(choose_now(), c.enters ? 1u : 0u) << c.name;
        // The refused case must make the call too, which shows that the distance refuses it and
        // not an earlier test. ASSERT stops here before the next line indexes an empty list.
        ASSERT_EQ(calls_of("func_8013A43C").size(), 1u) << c.name;
        // The float range travels in an integer argument, so its bit pattern is compared.
        EXPECT_EQ(calls_of("func_8013A43C")[0].args[2], c.range_bits) << c.name;
    }
}

// With R, L and B all held (0x4030) only state 6 is entered. With L and B (0x4020) the result is 1
// but no state is entered: L just sets sub step 4. A result of 1 therefore does not imply a state
// change. With nothing held the result is 0 and sub step 2 stays.
TEST_F(Choices, HeldRBeatsLWhichBeatsB) {
    const struct {
        const char* name;
        u16 held;
        u32 result;
        std::vector<Entry> entries;
        s16 sub_step;
    } cases[] = {
        {"R, L and B", 0x4030, 1, {{MoveBodyWorld::a(), 6, 'p'}}, 0},
        {"L and B", 0x4020, 1, {}, 4},
        {"B", 0x4000, 1, {{MoveBodyWorld::a(), 7, 'h'}}, 0},
        {"none", 0x0000, 0, {}, 2},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 5, 2);
        w.put_u16(w.a() + actor::state_flags, 0x0008);
        w.put_u16(w.l() + actor::state_flags, 0x0000);
        w.held(c.held);
        neighbours().calls.clear();
        EXPECT_EQ(choose_now(), c.result) << c.name;
        EXPECT_EQ(w.entries(), c.entries) << c.name;
        EXPECT_EQ(w.half(w.a(), actor::sub_step), c.sub_step) << c.name;
    }
}

// The first two rows differ only in the option word, so the wide rules win over the stance. State
// 47 needs equal quarters, a distance below the limit and a direction less than 1024 from the
// outward angle of that quarter; a row that misses one of these falls back to state 7.
TEST_F(Choices, HeldBChoosesByRulesStanceAndTheSideBeside) {
    // The limit for standing beside the other. It is exclusive: 50.0 passes and exactly 100.0 is
    // too far.
    w.put_f64(0x80151720, 100.0);
    const struct {
        const char* name;
        u32 options;
        u16 l_flags;
        u8 stance;
        s16 a_quarter, l_quarter;
        float distance;
        s32 direction;
        Entry entry;
    } cases[] = {
        {"wide rules, the other low", 0x20000, 0x0080, 0x01, 0, 0, 50.0f, 0, {MoveBodyWorld::a(), 184, 'p'}},
        {"stance", 0, 0x0080, 0x01, 0, 0, 50.0f, 0, {MoveBodyWorld::a(), 8, 'p'}},
        {"beside on the same side", 0, 0x0010, 0, 1, 1, 50.0f, outward_angles[1] + 1023, {MoveBodyWorld::a(), 47, 'p'}},
        {"beside, turned 1024", 0, 0x0010, 0, 1, 1, 50.0f, outward_angles[1] + 1024, {MoveBodyWorld::a(), 7, 'h'}},
        {"beside, too far", 0, 0x0010, 0, 1, 1, 100.0f, outward_angles[1], {MoveBodyWorld::a(), 7, 'h'}},
        {"other sides", 0, 0x0010, 0, 1, 2, 50.0f, outward_angles[1], {MoveBodyWorld::a(), 7, 'h'}},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 5, 2);
        w.put_u32(option_word, c.options);
        w.put_u16(w.a() + actor::state_flags, 0x0020);
        w.put_u16(w.l() + actor::state_flags, c.l_flags);
        w.put_u8(w.a() + actor::stance_flags, c.stance);
        w.put_half(w.a(), actor::direction_quarter, c.a_quarter);
        w.put_half(w.l(), actor::direction_quarter, c.l_quarter);
        // Distance and direction reach the choice through the block at 0x30 and 0x38, so the
        // actors themselves need not be moved.
        w.put_f32(block + 0x30, c.distance);
        w.put_u32(block + 0x38, static_cast<u32>(c.direction));
        w.held(0x4000);
        neighbours().calls.clear();
        EXPECT_EQ(choose_now(), 1u) << c.name;
        // The result is 1 in every row, so only the entered state tells the outcomes apart.
        EXPECT_EQ(w.entries(), (std::vector<Entry>{c.entry})) << c.name;
    }
}

// The neighbour answers are used up one per call, so {0, 0, 1, 1} refuses 104 and 105 and accepts
// 106, and the fourth answer is never taken. With a stick of 0 no code is tried, although an
// answer of 1 is waiting.
TEST_F(Choices, StickCodesAreTriedInOrderAndTheFirstWins) {
    const struct {
        const char* name;
        s16 stick;
        std::vector<u32> answers;
        std::vector<u32> tried;
        bool enters;
    } cases[] = {
        {"106 applies", 1, {0, 0, 1, 1}, {104, 105, 106}, true},
        {"104 applies", 1, {1}, {104}, true},
        {"none applies", 1, {0, 0, 0, 0}, {104, 105, 106, 107}, false},
        {"no stick", 0, {1}, {}, false},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 5, 2);
        w.put_u16(w.a() + actor::state_flags, 0x0008);
        w.stick(c.stick);
        // Nothing is held, so a result of 1 can come only from the stick.
        w.held(0);
        neighbours().answers["func_800F7C9C"] = c.answers;
        neighbours().calls.clear();
        EXPECT_EQ(choose_now(), c.enters ? 1u : 0u) << c.name;
        std::vector<u32> tried;
        for (const Call& k : calls_of("func_800F7C9C")) {
            EXPECT_EQ(first_args(k, 2), (std::vector<u32>{w.a(), 0})) << c.name;
            tried.push_back(k.args[2]);
        }
        EXPECT_EQ(tried, c.tried) << c.name;
        // Whether 104 or 106 wins, the same state 83 at sub step 8 is entered; the winning code
        // shows only in the list of tried codes.
        if (c.enters) {
            EXPECT_EQ(w.entries(), (std::vector<Entry>{{w.a(), 83, 'p'}})) << c.name;
            EXPECT_EQ(w.half(w.a(), actor::sub_step), 8) << c.name;
        }
    }
}

// The sub step moves from 2 to 3 although the result is 0, so a result of 0 does not mean that the
// actor's record is unchanged.
TEST_F(Choices, APressedDirectionWithNoActionSetsSubStepThree) {
    w.put_u16(w.a() + actor::state_flags, 0x0000);
    w.pressed(0x0400);
    EXPECT_EQ(choose_now(), 0u);
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 3);
    EXPECT_TRUE(w.entries().empty());
}

// The state flags, the held A and move bit 0x10000 are those that enter 129 in the locked-actions
// test. Style bit 0x0020 marks the side as held and stops the choice before any entry or stick
// code.
TEST_F(Choices, WhileTheSideIsHeldOnlyTheSideMarksRun) {
    w.put_u16(w.a() + actor::move_style_bits, 0x0020);
    w.put_u16(w.a() + actor::state_flags, 0x0010);
    w.put_u16(w.l() + actor::state_flags, 0x0020);
    w.held(0x8000);
    w.pressed(0x4000);
    moves(0x10000);
    EXPECT_EQ(choose_now(), 0u);
    EXPECT_TRUE(w.entries().empty());
    EXPECT_TRUE(calls_of("func_800F7C9C").empty());
}

// The side marks: actor 0 50 from the point of its side 1; each case
// breaks one test.
class SideMarks : public Choices {
protected:
    SideMarks() {
        // Side 1's point (-100, 30), its z also where a point's z would stand;
        // actor 0 stands at (-150, 30).
        w.put_f32(0x8014E5B8, -100.0f);
        w.put_f32(0x8014E5BC, 30.0f);
        w.put_f32(0x8014E5C0, 30.0f);
        // The two limits of the distance to the side's point, both in force at once. At x = -150
        // the distance is exactly 50 and passes, at -149 it is 49 and too near, at -161 it is 61
        // and too far.
        w.put_f64(0x80151728, 50.0);
        w.put_f64(0x80151730, 60.0);
    }
    // Gives each test a passing value. Called at the start of every case, it also undoes the break
    // of the case before and clears marks that a draw left in the style word.
    void all_hold() {
        w.put_u16(w.a() + actor::target_quarter, 1);
        w.put_u16(w.a() + actor::state_flags, 0x0008);
        w.put_u8(w.a() + actor::actor_flags, 0);
        w.put_u32(MoveBodyWorld::profile(0) + 0x30, 0x1000);
        w.put_u16(w.a() + actor::state_marks, 0);
        // Holds 0x0020, the held side, and 0x0008. Adding 0x0080 to this word is what the posture
        // case uses to stop the draw.
        w.put_u16(w.a() + actor::move_style_bits, 0x0028);
        w.put_u8(w.a() + actor::meter_flags, 0);
        w.put_u8(w.l() + actor::meter_flags, 0);
        w.put_f32(w.a() + actor::base_x, -150.0f);
    }
};

// Each row breaks one condition and leaves the rest passing. The buttons 0x0F0F contain none of
// 0x8000, 0x4000 and 0x0010, the three presses that count.
TEST_F(SideMarks, TheChanceIsDrawnOnlyWhenEveryTestHolds) {
    const struct {
        const char* name;
        std::function<void(MoveBodyWorld&)> breaks;
        u16 buttons;
    } cases[] = {
        {"not on a side", [](MoveBodyWorld& m) { m.put_u16(m.a() + actor::state_flags, 0x0010); }, 0x8000},
        {"role bit", [](MoveBodyWorld& m) { m.put_u8(m.a() + actor::actor_flags, 0x01); }, 0x8000},
        {"no profile bit", [](MoveBodyWorld& m) { m.put_u32(MoveBodyWorld::profile(0) + 0x30, 0x0800); }, 0x8000},
        {"side not held", [](MoveBodyWorld& m) { m.put_u16(m.a() + actor::move_style_bits, 0x0008); }, 0x8000},
        {"weaker than the other", [](MoveBodyWorld& m) { m.put_u8(m.l() + actor::meter_flags, 0x04); }, 0x8000},
        {"posture word", [](MoveBodyWorld& m) { m.put_u16(m.a() + actor::move_style_bits, 0x00A8); }, 0x8000},
        {"no hold press", nullptr, 0x0F0F},
        {"too far", [](MoveBodyWorld& m) { m.put_f32(m.a() + actor::base_x, -161.0f); }, 0x8000},
        {"too near", [](MoveBodyWorld& m) { m.put_f32(m.a() + actor::base_x, -149.0f); }, 0x8000},
    };
    for (const auto& c : cases) {
        all_hold();
        // The row without a function makes its break through the buttons; calling an empty
        // std::function would throw.
        if (c.breaks) {
            c.breaks(w);
        }
        // Read after the break, because two of the rows change this very word.
        const u16 before = w.u16_at(w.a() + actor::move_style_bits);
        neighbours().answers["func_80120BA0"] = {1};
        neighbours().calls.clear();
        // The routine returns 0 whether or not it draws, so the recorded calls and the style word
        // have to show what happened.
        EXPECT_EQ(w.call_address(side_marks, {w.a(), w.l(), c.buttons}), 0u) << c.name;
        EXPECT_TRUE(calls_of("func_80120BA0").empty()) << c.name;
        EXPECT_EQ(w.u16_at(w.a() + actor::move_style_bits), before) << c.name;
    }
}

// Mark 0x0400 is set once the chance is drawn, even when it is lost. A win adds 0x1000 for A or
// 0x0800 for R and B, so winning with A turns 0x0028 into 0x1428. Equal meter flags do not prevent
// the draw.
TEST_F(SideMarks, TheChanceDecidesTheMarks) {
    const struct {
        const char* name;
        u32 won;
        u16 buttons;
        u8 a_meter, l_meter;
        u16 marks;
    } cases[] = {
        {"lost", 0, 0x8000, 0, 0, 0x0400},
        {"won with A", 1, 0x8000, 0, 0, 0x1400},
        {"won with R", 1, 0x0010, 0x04, 0x04, 0x0C00},
        {"won with B, the other weaker", 1, 0x4000, 0x04, 0, 0x0C00},
    };
    for (const auto& c : cases) {
        all_hold();
        // Must follow all_hold(), which clears both meter flags.
        w.put_u8(w.a() + actor::meter_flags, c.a_meter);
        w.put_u8(w.l() + actor::meter_flags, c.l_meter);
        neighbours().answers["func_80120BA0"] = {c.won};
        neighbours().calls.clear();
        EXPECT_EQ(w.call_address(side_marks, {w.a(), w.l(), c.buttons}), 0u) << c.name;
        const auto drawn = calls_of("func_80120BA0");
        ASSERT_EQ(drawn.size(), 1u) << c.name;
        EXPECT_EQ(first_args(drawn[0], 3), (std::vector<u32>{w.a(), 0, 3})) << c.name;
        EXPECT_EQ(w.u16_at(w.a() + actor::move_style_bits), 0x0028u | c.marks) << c.name;
    }
}

// The facing must be less than 512 from the direction on either side. The two actors must share a
// layer bit, 0x0008 or 0x0020, and the other must also carry guard bit 0x0200.
TEST_F(Choices, TheCloseRangeActionNeedsBTheLayersTheGuardAndTheFacing) {
    const struct {
        const char* name;
        u16 held, a_flags, l_flags;
        u32 hit;
        s32 direction;
        bool enters;
    } cases[] = {
        {"enters", 0x4000, 0x0008, 0x0208, 1, 511, true},
        {"enters, turned the other way", 0x4000, 0x0020, 0x0220, 1, -511, true},
        {"turned 512", 0x4000, 0x0008, 0x0208, 1, 512, false},
        {"no hit", 0x4000, 0x0008, 0x0208, 0, 0, false},
        {"no B", 0x8000, 0x0008, 0x0208, 1, 0, false},
        {"no shared layer", 0x4000, 0x0008, 0x0220, 1, 0, false},
        {"no guard", 0x4000, 0x0008, 0x0008, 1, 0, false},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 5, 2);
        w.put_word(w.a(), actor::facing, 1000);
        w.put_u16(w.a() + actor::state_flags, c.a_flags);
        w.put_u16(w.l() + actor::state_flags, c.l_flags);
        w.held(c.held);
        // Measured from a facing of 1000, so 511 becomes 1511 and -511 becomes 489; a routine that
        // tested the bare direction would fail these rows.
        const u32 d = static_cast<u32>(1000 + c.direction);
        neighbours().answers["func_800F54F0"] = {c.hit};
        neighbours().effects["func_800F54F0"] = [d](std::uint8_t* rdram, guest_context* ctx) {
            guest::write_u32(rdram, guest::reg_u32(ctx, guest::a3), d);
        };
        neighbours().calls.clear();
        EXPECT_EQ(w.call_address(close_action, {block}), c.enters ? 1u : 0u) << c.name;
        const std::vector<Entry> entered = c.enters ? std::vector<Entry>{{w.a(), 109, 'p'}} : std::vector<Entry>{};
        EXPECT_EQ(w.entries(), entered) << c.name;
        const auto tested = calls_of("func_800F54F0");
        // A refusal may come before the hit test, so the arguments are looked at only if the call
        // was made.
        if (!tested.empty()) {
            EXPECT_EQ(tested[0].args[2], 0x43020000u) << "range 130.0";
            EXPECT_EQ(tested[0].args[4], 0u) << c.name;
        }
    }
}

// The corners are tried in the order 0, 2, 1, 3 and the last match stands. At (-150, 60) all four
// match and 3 remains; at (-110, 60) x lies outside (-180, -120), so corner 1 remains.
TEST_F(Choices, TheCornerCheckLetsALaterCornerOverride) {
    // Corner windows: x in (-200, -100) gives 0 with z in (50, 100) and 2
    // with z in (0, 80); z in (0, 80) with x in (-200, -100) gives 1, with
    // x in (-180, -120) gives 3.
    const double limits[] = {-200.0, -100.0, 100.0, 50.0, 0.0, 80.0, 0.0, 80.0, -100.0, -200.0, -180.0, -120.0};
    // The limits are twelve doubles in a row, 8 bytes apart, in the order the routine reads them.
    for (u32 k = 0; k < 12; k++) {
        w.put_f64(0x801517B0 + 8 * k, limits[k]);
    }
    const struct {
        float x, z;
        s32 angle_off;
        s16 corner; // -1: none
    } cases[] = {
        {-150.0f, 90.0f, 0, 0}, // only corner 0
        {-150.0f, 60.0f, 0, 3}, // 0, 2, 1 and 3 match: 3 stands
        {-110.0f, 60.0f, 0, 1}, // 0, 2, then 1
        {-150.0f, 90.0f, 681, 0}, {-150.0f, 90.0f, 682, -1}, {-50.0f, 90.0f, 0, -1},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 5, 2);
        w.put_u16(w.a() + actor::state_flags, 0x0020);
        w.put_u16(w.a() + actor::move_style_bits, 0);
        // 9 is no corner number, so the value read back afterwards must have been written by the
        // call.
        w.put_u16(w.a() + actor::target_quarter, 9);
        w.put_f32(w.a() + actor::base_x, c.x);
        w.put_f32(w.a() + actor::base_z, c.z);
        w.held(0x0004);
        neighbours().answers["func_8012D5B0"] = {1};
        neighbours().calls.clear();
        const s16 expected_corner = c.corner;
        // Rows without a corner use the angle of corner 0. Thus (-50, 90) fails by its position
        // alone, and the offset of 682 fails by the angle alone, one past the accepted 681.
        const s32 angle = outward_angles[expected_corner < 0 ? 0 : expected_corner] + c.angle_off;
        EXPECT_EQ(w.call_address(side_states, {block, static_cast<u32>(angle)}), c.corner >= 0 ? 1u : 0u)
            << c.x << " " << c.z;
        if (c.corner >= 0) {
            EXPECT_EQ(w.entries(), (std::vector<Entry>{{w.a(), 159, 'p'}}));
            EXPECT_EQ(w.half(w.a(), actor::target_quarter), c.corner);
        } else {
            EXPECT_TRUE(w.entries().empty());
        }
    }
}

} // namespace
} // namespace movement_choices_cases
