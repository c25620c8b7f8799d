// The response decision of a moving actor: which branch a mode and the
// actor's flags take, the facing test of taking hold, the angle window, the
// contact step's outcomes, and the side test with its push back inside the
// area.
#include "../move_body_world.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace response_decision_cases {
namespace {

using namespace overlay_b_test;
using namespace move_world;
namespace actor = game::actor_record;
using Entry = MoveBodyWorld::Entry;

// Entry addresses of the routines under test, which the cases call by address.
constexpr u32 decide = 0x8011EFC0;
constexpr u32 contact = 0x8011F5D4;
constexpr u32 facing_test = 0x8011F938;
constexpr u32 mode_1_entry = 0x8011FA20;
constexpr u32 side_test = 0x8011FA68;
// The contact search, func_80138900, gives the index of the touched actor, or this value when
// there is none.
constexpr u32 no_contact = 0xFF;

// Every case starts with actor 0 in state 5, sub-step 2, and nobody touched, so a decision gets
// past the contact step unless the case gives another answer. Answers stay in force from row to
// row; a loop that counts calls has to clear them itself.
class Response : public ::testing::Test {
protected:
    Response() {
        // Masks by bit 0 of the side, their angles.
        w.put_u32(0x8014DF60, 0x00000100);
        // Two masks come first and their two angles follow: 0x100 goes with 500, and 0x200 with
        // -1500.
        w.put_u32(0x8014DF64, 0x00000200);
        w.put_u32(0x8014DF68, 500);
        w.put_u32(0x8014DF6C, static_cast<u32>(-1500));
        // These three limits serve the side test: the band runs from 40 up to 60, and the push
        // begins at 100.
        w.put_f64(0x80151810, 40.0);
        w.put_f64(0x80151818, 60.0);
        w.put_f64(0x80151820, 100.0);
        w.put_state(w.a(), 5, 2);
        neighbours().answers["func_80138900"] = {no_contact};
        neighbours().calls.clear();
    }
    // The mode is widened with its sign before it becomes a register value. The result is 1 when
    // the decision acted and 0 when it did nothing.
    u32 decide_in(s16 mode) { return w.call_address(decide, {block, static_cast<u32>(static_cast<s32>(mode))}); }
    MoveBodyWorld w;
};

// Both rows use the same flags and the same situation, so the mode alone makes the difference. The
// situation handler is not called in either.
TEST_F(Response, ModeZeroGoesStraightToThePostureStep) {
    // Flags that in mode 1 enter state 4 (steering, the situation on the
    // side's mask, on a side); the posture step then finds no side flag.
    const struct {
        s16 mode;
        u32 result;
        std::vector<Entry> entries;
    } cases[] = {
        {1, 1, {{MoveBodyWorld::a(), 4, 'p'}}},
        {0, 0, {}},
    };
    for (const auto& c : cases) {
        w.put_u16(w.a() + actor::move_style_bits, 0x0002);
        w.put_u16(w.a() + actor::state_flags, 0x0008);
        neighbours().answers["func_80139250"] = {0x00000100};
        neighbours().calls.clear();
        EXPECT_EQ(decide_in(c.mode), c.result) << c.mode;
        EXPECT_EQ(w.entries(), c.entries) << c.mode;
        EXPECT_TRUE(calls_of("func_8014BF70").empty()) << c.mode;
    }
}

// Taking part in a pair returns 1 before func_80139250 is asked for the situation, so a contact
// outranks the steering and posture branches.
TEST_F(Response, TheContactStepComesFirstAndActingEndsTheDecision) {
    // Actor 1 touched, marked for a pair: both enter state 5 for the next
    // frame and nothing else is tested.
    w.put_u16(w.l() + actor::state_flags, 0x0800);
    neighbours().answers["func_80138900"] = {1};
    EXPECT_EQ(decide_in(1), 1u);
    EXPECT_EQ(w.entries(), (std::vector<Entry>{{w.a(), 5, 'h'}, {w.l(), 5, 'h'}}));
    EXPECT_TRUE(calls_of("func_80139250").empty());
    ASSERT_EQ(calls_of("func_8013D9B0").size(), 1u) << "the velocity is added first";
    EXPECT_EQ(first_args(calls_of("func_8013D9B0")[0], 2), (std::vector<u32>{w.a(), w.a() + actor::velocity}));
}

// The distance between the facing and the mask's angle must be 23 to 2025 in either direction,
// both ends included. With angle 500, a facing of 523 reaches the handler and 522 does not; 2525
// still does and 2526 does not.
TEST_F(Response, TheAngleWindowHoldsFrom23To2025) {
    // No steering flag: the window of mask 0 (angle 500) decides between the
    // situation handler (answered: it acted) and the posture step (nothing).
    const struct {
        s32 off;
        u32 result;
    } cases[] = {{0, 0}, {22, 0}, {23, 1}, {-23, 1}, {1000, 1}, {2025, 1}, {-2025, 1}, {2026, 0}, {-2026, 0}};
    for (const auto& c : cases) {
        w.put_u16(w.a() + actor::state_marks, 0);
        w.put_u16(w.a() + actor::move_style_bits, 0x0004); // the posture word's low bits: 4
        w.put_word(w.a(), actor::facing, 500 + c.off);
        // The low half holds mask 0x100, which selects angle 500; the upper half, 3, is what the
        // handler receives.
        neighbours().answers["func_80139250"] = {0x00030100};
        neighbours().answers["func_8014BF70"] = {1};
        neighbours().calls.clear();
        EXPECT_EQ(decide_in(1), c.result) << c.off;
        const auto handler = calls_of("func_8014BF70");
        // The result doubles as the expected number of handler calls, since the handler is the
        // only thing here that can act.
        ASSERT_EQ(handler.size(), c.result) << c.off;
        if (c.result == 1) {
            EXPECT_EQ(first_args(handler[0], 2), (std::vector<u32>{block, 3})) << "the situation's upper half";
        }
        EXPECT_TRUE(w.entries().empty()) << c.off;
    }
}

// The situation has an upper half of 5 and no mask bit. When the handler answers 0, the decision
// goes on to the posture step, which enters state 3 and still returns 1.
TEST_F(Response, ASituationHandlerThatDoesNothingFallsBack) {
    w.put_u16(w.a() + actor::move_style_bits, 0x0012); // steering and pushing
    neighbours().answers["func_80139250"] = {0x00050000};
    neighbours().answers["func_8014BF70"] = {0};
    EXPECT_EQ(decide_in(1), 1u);
    EXPECT_EQ(w.entries(), (std::vector<Entry>{{w.a(), 3, 'p'}}));
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 3);
}

// Without option 0x20000 the state is 123 and no random number is used. With it one draw decides:
// 500 gives state 48 and 501 gives state 56. An extra draw would shift the random sequence for
// everything that follows, so the count is checked too.
TEST_F(Response, TheJointStateChoiceDrawsOnlyUnderTheWideRules) {
    const struct {
        u32 options;
        std::vector<s16> pool;
        u32 draws;
        u32 state;
        u32 status;
    } cases[] = {
        {0, {}, 0, 123, 0x200000},
        {0x20000, {500}, 1, 48, 0x620000},
        {0x20000, {501}, 1, 56, 0x420000},
    };
    for (const auto& c : cases) {
        w.put_u32(0x8008DC00, c.options);
        w.put_u16(w.a() + actor::move_style_bits, 0x01A2); // steering, side held, 0x80 and 0x100
        w.put_u16(w.a() + actor::state_flags, 0);
        w.put_u16(w.a() + actor::animation_frame, 19);
        neighbours().answers["func_80139250"] = {0x00000100};
        neighbours().answers["func_8012D340"] = {1};
        // The rows expect 0, 1 and 1 draws, so the count must start over with each script.
        w.pool().script(c.pool);
        neighbours().calls.clear();
        EXPECT_EQ(decide_in(1), 1u);
        EXPECT_EQ(w.pool().draws(), c.draws) << c.options;
        EXPECT_EQ(w.entries(), (std::vector<Entry>{{w.a(), c.state, 'p'}})) << c.options;
        // Status bits are not reset between rows, so the last row also needs the 0x200000 left by
        // the second to be gone.
        EXPECT_EQ(w.u32_at(w.a() + actor::status_bits), c.status) << c.options;
    }
}

// The direction from actor 0's point to actor 1's, as the geometry routine
// gives it.
s32 direction_to_partner(MoveBodyWorld& w) {
    // The routine takes the addresses of two points and writes its result to scratch memory, with
    // the angle at offset 0xC. Using it here keeps the cases independent of where the two actors
    // stand.
    w.call_address(0x8013A1A8, {w.a() + actor::base_position, w.l() + actor::base_position, scratch_at});
    return static_cast<s32>(w.u32_at(scratch_at + 0xC));
}

// The limit is the same on both sides and includes 681 itself. On success the target index becomes
// 1, the partner's index; on failure it stays 0xFF.
TEST_F(Response, TakingHoldAccepts681AndRejects682) {
    const s32 d = direction_to_partner(w);
    const struct {
        s32 off;
        bool turning;
        u32 result;
    } cases[] = {{681, false, 1}, {-681, false, 1}, {682, false, 0}, {-682, false, 0},
                 {0, false, 1},   {681, true, 1},   {682, true, 0}};
    for (const auto& c : cases) {
        w.put_u16(w.a() + actor::state_flags, 0x0008);
        w.put_u16(w.l() + actor::state_flags, 0x0208);
        w.put_u8(w.a() + actor::target_index, 0xFF);
        w.put_u16(w.a() + actor::move_style_bits, c.turning ? 0x8000 : 0);
        // While turning the test takes the aim, not the facing.
        w.put_word(w.a(), c.turning ? actor::aim_facing : actor::facing, d + c.off);
        // The angle that should be ignored is put 2000 off, far past the limit, so reading the
        // wrong field would fail the rows that expect a hold.
        w.put_word(w.a(), c.turning ? actor::facing : actor::aim_facing, d + 2000);
        const s32 facing_before = w.word(w.a(), actor::facing);
        EXPECT_EQ(w.call_address(facing_test, {w.a(), w.l(), 0x0004}), c.result) << c.off << " " << c.turning;
        EXPECT_EQ(w.u8_at(w.a() + actor::target_index), c.result == 1 ? 1u : 0xFFu) << c.off;
        // Only a successful hold while turning writes the facing; a rejected one must leave it as
        // it was.
        if (c.turning && c.result == 1) {
            EXPECT_EQ(w.word(w.a(), actor::facing), d + c.off) << "the aim becomes the facing";
        } else {
            EXPECT_EQ(w.word(w.a(), actor::facing), facing_before);
        }
    }
}

// The facing is exact in each row, so only the flags decide. Both actors must share a layer bit:
// 0x0008 and 0x0208 have 0x0008 in common, while 0x0020 and 0x0208 have none. The target also
// needs 0x0200, the button must be 0x0004, and style bit 0x0020 blocks the hold. Result 2 means
// the target was already held, which callers must tell apart from a new hold, 1.
TEST_F(Response, TakingHoldNeedsTheButtonTheLayersAndTheGuard) {
    const s32 d = direction_to_partner(w);
    const struct {
        const char* name;
        u16 a_flags, t_flags, style, held;
        u8 target;
        u32 result;
    } cases[] = {
        {"takes hold", 0x0008, 0x0208, 0, 0x0004, 0xFF, 1},      {"already holds", 0x0008, 0x0208, 0, 0x0004, 1, 2},
        {"side held", 0x0008, 0x0208, 0x0020, 0x0004, 0xFF, 0},  {"no button", 0x0008, 0x0208, 0, 0x8000, 0xFF, 0},
        {"no shared layer", 0x0020, 0x0208, 0, 0x0004, 0xFF, 0}, {"no guard", 0x0008, 0x0008, 0, 0x0004, 0xFF, 0},
    };
    for (const auto& c : cases) {
        w.put_u16(w.a() + actor::state_flags, c.a_flags);
        w.put_u16(w.l() + actor::state_flags, c.t_flags);
        w.put_u16(w.a() + actor::move_style_bits, c.style);
        w.put_u8(w.a() + actor::target_index, c.target);
        w.put_word(w.a(), actor::facing, d);
        EXPECT_EQ(w.call_address(facing_test, {w.a(), w.l(), c.held}), c.result) << c.name;
    }
}

// The facing test's 2 becomes 0 in the contact step, so an existing hold does not enter state 163
// again. A new hold moves only actor 0; its partner stays in state 5.
TEST_F(Response, AnActorAlreadyHoldingItsTargetGetsNothing) {
    const s32 d = direction_to_partner(w);
    const struct {
        u8 target;
        u32 result;
        std::vector<Entry> entries;
    } cases[] = {
        {1, 0, {}},
        {0xFF, 1, {{MoveBodyWorld::a(), 163, 'p'}}},
    };
    for (const auto& c : cases) {
        // Both states are written again for each row, because the checks below compare them
        // exactly.
        w.put_state(w.a(), 5, 2);
        w.put_state(w.l(), 5, 2);
        w.put_u16(w.a() + actor::state_flags, 0x0008);
        w.put_u16(w.l() + actor::state_flags, 0x0208);
        w.put_u8(w.a() + actor::target_index, c.target);
        w.put_word(w.a(), actor::facing, d);
        neighbours().answers["func_80138900"] = {1};
        neighbours().calls.clear();
        EXPECT_EQ(w.call_address(contact, {w.a(), 1, 0x0004}), c.result);
        EXPECT_EQ(w.entries(), c.entries);
        EXPECT_EQ(w.half(w.a(), actor::state_id), c.result == 1 ? 163 : 5);
        EXPECT_EQ(w.half(w.l(), actor::state_id), 5);
    }
}

// The target starts at 2, so the 0xFF afterwards can only come from the contact step.
TEST_F(Response, NoContactClearsTheHoldTarget) {
    w.put_u8(w.a() + actor::target_index, 2);
    EXPECT_EQ(w.call_address(contact, {w.a(), 1, 0x0004}), 0u);
    EXPECT_EQ(w.u8_at(w.a() + actor::target_index), 0xFFu);
    EXPECT_TRUE(w.entries().empty());
}

// No button is held, so none of these rows can take hold. Actor 0 is free with 0x0010, and the
// other counts as closed with 0x0040 or 0x0001. When both go to state 48, actor 0 gets 0x20200 and
// its partner 0x20400. The reaction body reads these same bits: 0x200 selects the facing
// animation, 0x400 leads to state 123, and 0x20000 keeps the action from being applied.
TEST_F(Response, ContactWithoutHoldPairsFallsBackOrStops) {
    const struct {
        const char* name;
        u16 a_flags, t_flags;
        s16 mode;
        u32 result;
        std::vector<Entry> entries;
        u32 a_status, t_status;
    } cases[] = {
        {"not free: back to state 3", 0x0000, 0x0000, 1, 1, {{MoveBodyWorld::a(), 3, 'p'}}, 0, 0},
        {"free, the other open: both to 48",
         0x0010,
         0x0000,
         1,
         1,
         {{MoveBodyWorld::a(), 48, 'u'}, {MoveBodyWorld::l(), 48, 'u'}},
         0x20200,
         0x20400},
        {"free, the other closed, mode 1: back", 0x0010, 0x0040, 1, 1, {{MoveBodyWorld::a(), 3, 'p'}}, 0, 0},
        {"free, the other closed, mode 0: stops", 0x0010, 0x0001, 0, 0, {}, 0, 0},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 5, 2);
        w.put_state(w.l(), 5, 0);
        w.put_u32(w.a() + actor::status_bits, 0);
        w.put_u32(w.l() + actor::status_bits, 0);
        w.put_u16(w.a() + actor::state_flags, c.a_flags);
        w.put_u16(w.l() + actor::state_flags, c.t_flags);
        w.put_u8(w.l() + actor::leader_index, 0xFF);
        w.put_u8(w.a() + actor::response_bits, 0);
        w.put_f32(w.a() + actor::velocity_x, 2.0f);
        w.put_f32(w.a() + actor::velocity_z, 3.0f);
        neighbours().answers["func_80138900"] = {1};
        neighbours().calls.clear();
        EXPECT_EQ(w.call_address(contact, {w.a(), static_cast<u32>(c.mode), 0}), c.result) << c.name;
        EXPECT_EQ(w.entries(), c.entries) << c.name;
        EXPECT_EQ(w.u32_at(w.a() + actor::status_bits), c.a_status) << c.name;
        EXPECT_EQ(w.u32_at(w.l() + actor::status_bits), c.t_status) << c.name;
        // Only the row that sends both to 48 gives the partner status bits, and there the partner
        // also records actor 0 as its leader.
        if (c.t_status != 0) {
            EXPECT_EQ(w.u8_at(w.l() + actor::leader_index), 0u) << c.name;
        }
        // Stopping is specific to mode 0: both velocity parts become 0 and response bit 0x02 is
        // set, yet the result is 0. In mode 1 the velocity is left alone.
        const bool stopped = c.mode == 0;
        EXPECT_EQ(w.f32_at(w.a() + actor::velocity_x), stopped ? 0.0f : 2.0f) << c.name;
        EXPECT_EQ(w.f32_at(w.a() + actor::velocity_z), stopped ? 0.0f : 3.0f) << c.name;
        EXPECT_EQ(w.u8_at(w.a() + actor::response_bits), stopped ? 0x02u : 0u) << c.name;
    }
}

// The result runs opposite to the decision's own: 0 when the response acted, otherwise what the
// side test returns. The overshoot is 130 - 100 = 30, so the push takes position z from 30 to 0.
TEST_F(Response, TheModeOneEntryReturnsZeroWheneverTheResponseActed) {
    // Actor 0 beyond side 0's limit (z 130 against 100).
    const s32 d = direction_to_partner(w);
    const struct {
        const char* name;
        u32 contact;
        u32 result;
        float z_after;
    } cases[] = {
        {"the response took hold: no push", 1, 0, 30.0f},
        {"the response did nothing: pushed back", no_contact, 1, 30.0f - 30.0f},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 5, 2);
        w.put_u16(w.a() + actor::target_quarter, 0);
        w.put_f32(w.a() + actor::base_z, 130.0f);
        w.put_f32(w.a() + actor::position_z, 30.0f);
        // With no velocity, the push is the only thing that can move the position.
        w.put_f32(w.a() + actor::velocity_x, 0.0f);
        w.put_f32(w.a() + actor::velocity_z, 0.0f);
        w.put_u16(w.a() + actor::state_flags, 0x0008);
        w.put_u16(w.l() + actor::state_flags, 0x0208);
        w.put_u8(w.a() + actor::target_index, 0xFF);
        w.put_word(w.a(), actor::facing, d);
        // This entry is given only the block, so the button has to come from the held input and
        // not from an argument.
        w.held(0x0004);
        neighbours().answers["func_80138900"] = {c.contact};
        // An empty situation has neither a mask nor a handler number, so in the second row nothing
        // acts before the side test.
        neighbours().answers["func_80139250"] = {0};
        neighbours().calls.clear();
        EXPECT_EQ(w.call_address(mode_1_entry, {block}), c.result) << c.name;
        EXPECT_FLOAT_EQ(w.f32_at(w.a() + actor::position_z), c.z_after) << c.name;
    }
}

// Without push the result is 1 from 40 up to but not including 60, measured along the side's own
// direction: side 3 at x 50 counts as -50 and fails. With push it is 1 from 100 on, and the excess
// is taken off the position. At side 2, z -125 is 25 too far and adds 25; exactly 100 returns 1
// and moves nothing.
TEST_F(Response, TheSideTestsBandAndPush) {
    // Side coordinates: 0 +z, 1 +x, 2 -z, 3 -x.
    const struct {
        s16 side;
        float x, z;
        u32 push;
        u32 result;
        float dx, dz; // the push added to the position
    } cases[] = {
        {0, 0.0f, 40.0f, 0, 1, 0, 0},    {0, 0.0f, 39.5f, 0, 0, 0, 0},    {0, 0.0f, 60.0f, 0, 0, 0, 0},
        {1, 59.5f, 0.0f, 0, 1, 0, 0},    {2, 0.0f, -50.0f, 0, 1, 0, 0},   {3, 50.0f, 0.0f, 0, 0, 0, 0},
        {0, 0.0f, 99.0f, 1, 0, 0, 0},    {0, 0.0f, 130.0f, 1, 1, 0, -30}, {1, 110.0f, 0.0f, 1, 1, -10, 0},
        {2, 0.0f, -125.0f, 1, 1, 0, 25}, {3, -100.0f, 0.0f, 1, 1, 0, 0},  {3, -140.0f, 5.0f, 1, 1, 40, 0},
    };
    for (const auto& c : cases) {
        w.put_u16(w.a() + actor::target_quarter, static_cast<u16>(c.side));
        w.put_f32(w.a() + actor::base_x, c.x);
        w.put_f32(w.a() + actor::base_z, c.z);
        // The position starts at 1 and 2, unlike the base point, so the checks show that the push
        // is added to it and that the other axis stays put.
        w.put_f32(w.a() + actor::position_x, 1.0f);
        w.put_f32(w.a() + actor::position_z, 2.0f);
        EXPECT_EQ(w.call_address(side_test, {w.a(), c.push}), c.result) << c.side << " " << c.x << " " << c.z;
        EXPECT_FLOAT_EQ(w.f32_at(w.a() + actor::position_x), 1.0f + c.dx) << c.side;
        EXPECT_FLOAT_EQ(w.f32_at(w.a() + actor::position_z), 2.0f + c.dz) << c.side;
    }
    // After all the calls the guest stack pointer must be back at the top, so no path through the
    // side test may leave its frame behind.
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

} // namespace
} // namespace response_decision_cases
