// The option mode's bodies and hand-over, the paired orbit and the paired
// release, both sides of a pair run frame by frame.
#include "../pair_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/moves/glide_curve.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/moves/walking_step.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pair_release_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ar = game::action_records;
namespace context = game::actor_frame_context;
namespace codes = game::direction_codes;
namespace setup = game::overlay_b_setup_words;

// Guest addresses the tests write to directly. X's entry starts at the base of pair_offsets, with
// a float at +4 and a signed angle at +0xC.
constexpr u32 pair_offsets = 0x80166D10;
// Holds 16-bit counts; the one at +2 is used for L, which is actor 1.
constexpr u32 pair_check_frames = 0x80166D50;
// A table of eight 16-bit codes, two bytes apart, that func_80142390 chooses from.
constexpr u32 follow_up_codes = 0x8014EF50;

// The curve move's constants: a curve of several frames.
void curve_data(RomSegment data) {
    namespace glide = game::glide_curve;
    data.put_f64(glide::curve_length, 0.4375);
    data.put_f64(glide::curve_frames, 0.0625);
    data.put_f64(glide::curve_one, 1.0);
    data.put_f64(glide::curve_end, 1.0);
    data.put_f64(glide::curve_half, 0.5);
    // All twenty factors are 1.0, so whichever entry a turn selects, it scales by the same amount
    // and the tests need not care about the index.
    for (u32 m = 0; m < 20; m++) {
        data.put_f32(glide::turn_length_factors + 4 * m, 1.0f);
    }
}

// Shared start for every test here: X is actor 0 and L is actor 1, and their second links point at
// each other. A test that needs another actor or link sets it up itself.
class Release : public PairMatch {
protected:
    // The number pairs take in the animation ids expected below: 5925, 5999, and 6595 to 6604.
    Release() : PairMatch({{5925, 5925}, {5999, 6004}, {6157, 6190}, {6593, 6640}}, curve_data) {
        w.put_u8(x + actor::second_link_index, 1);
        w.put_u8(l + actor::second_link_index, 0);
    }
};

// ---- The option mode ----

TEST_F(Release, AQuarterTurnOfExactly1024IsTheLargeTurn) {
    // Quarter 1 selects the second word of the angle table, hence the +4 on the next line. The
    // target angle is therefore 1000 in every case.
    w.put_u16(x + actor::target_quarter, 1);
    w.put_u32(codes::quarter_angles_d + 4, 1000);
    const struct {
        s32 facing; // the turn is 1000 - facing
        // The limit is inclusive and applies to both signs: facing -23 gives a turn of 1023
        // (small) and -24 gives 1024 (large), while 2023 gives -1023 (small) and 2024 gives -1024
        // (large).
        bool large;
    } cases[] = {{1000, false}, {-23, false}, {-24, true}, {2023, false}, {2024, true}, {-1000, true}};
    for (const auto& c : cases) {
        w.put_u32(x + actor::facing, static_cast<u32>(c.facing));
        at_step(x, 2, 5);
        run(func_80143BD4, x);
        EXPECT_EQ(half(x, actor::animation_id), c.large ? 6596 : 6595) << c.facing;
        // The step is set again because the first body has already run on the same record; the
        // second body must start from the same sub-step and frames left.
        at_step(x, 2, 5);
        run(func_80143D9C, x);
        EXPECT_EQ(half(x, actor::animation_id), c.large ? 6601 : 6600) << c.facing;
    }
}

TEST_F(Release, TheOptionTurnCountsEveryWaitingFrameAndEndsInState10) {
    at_step(x, 3, 3);
    w.put_u16(x + actor::move_frames, 0);
    // The body sees 3, 2, 1 and 0 frames left on the four calls, since the value is lowered after
    // each one. The fourth call both counts and ends the turn. Button 0x10 is pressed on the
    // second call alone, and that frame is counted like the others.
    for (int k = 1; k <= 4; k++) {
        run(func_80143BD4, x, 0, k == 2 ? 0x10 : 0);
        EXPECT_EQ(half(x, actor::move_frames), k) << k << ": counted, the last frame too";
        w.put_u16(x + actor::animation_frames_left, static_cast<u16>(3 - k));
    }
    EXPECT_EQ(half(x, actor::state_id), 10);
    EXPECT_EQ(half(x, actor::sub_step), 3);
    EXPECT_EQ(half(x, actor::animation_id), 5925);
    EXPECT_EQ(w.u8_at(x + actor::response_bits) & 0x02, 0x02);
    EXPECT_EQ(w.u16_at(x + actor::state_flags) & 0x0040, 0x0040);
}

TEST_F(Release, TheAnswerButtonEntersState1OnlyWithoutHoldBit0x20) {
    const struct {
        u8 hold;
        u16 pressed;
        bool enters;
    } cases[] = {{0x01, 0x08, true}, {0x02, 0x08, true}, {0x21, 0x08, false}, {0x00, 0x08, false}, {0x01, 0x04, false}};
    for (const auto& c : cases) {
        // The recorded calls are dropped for each case; otherwise a control code used in an
        // earlier case would make codes_used() non-empty in a later one.
        neighbours() = Neighbours{};
        put_state(x, 70);
        at_step(x, 1, 5);
        w.put_u8(x + actor::hold_flags, c.hold);
        run(func_80143BD4, x, 0, c.pressed);
        EXPECT_EQ(half(x, actor::state_id), c.enters ? 1 : 70) << int{c.hold};
        EXPECT_EQ(codes_used().empty(), c.enters) << int{c.hold} << ": otherwise the control code";
    }
}

TEST_F(Release, TheSideHandOverEndsInState10) {
    at_step(x, 3, 0);
    // Starting from 9 makes the clearing visible. The turn in func_80143BD4 differs here: it
    // enters state 10 with its count still standing at 4.
    w.put_u16(x + actor::move_frames, 9);
    run(func_80143D9C, x);
    EXPECT_EQ(half(x, actor::state_id), 10);
    EXPECT_EQ(half(x, actor::sub_step), 3);
    EXPECT_EQ(half(x, actor::move_frames), 0);
    EXPECT_EQ(w.u8_at(x + actor::actor_flags) & 0x08, 0x08) << "taken over";
}

TEST_F(Release, TheHandOverMovesFlagBit4AndRelinksTheOtherSide) {
    const struct {
        u8 a_flags, p_flags;
        u8 a_after, p_after;
    } cases[] = {{0x04, 0x08, 0x08, 0x04}, {0x04, 0x0C, 0x0C, 0x04}, {0x00, 0x00, 0x08, 0x00}};
    for (const auto& c : cases) {
        w.put_u8(x + actor::actor_flags, c.a_flags);
        w.put_u8(l + actor::actor_flags, c.p_flags);
        // Cleared for each case, so the 0x04 expected afterwards must come from this call.
        w.put_u8(l + actor::mark_bits, 0);
        w.put_u16(x + actor::gauge, 77);
        w.put_u16(x + actor::option_frames, 5);
        w.call(func_80143FE4, {x});
        EXPECT_EQ(w.u8_at(x + actor::actor_flags), c.a_after) << int{c.a_flags} << " " << int{c.p_flags};
        EXPECT_EQ(w.u8_at(l + actor::actor_flags), c.p_after) << int{c.a_flags} << " " << int{c.p_flags};
        EXPECT_EQ(w.u8_at(l + actor::mark_bits), 0x04);
        EXPECT_EQ(half(x, actor::option_frames), 0);
        // The gauge at the moment of the hand-over is copied to the snapshot, and the option frame
        // count starts again from 0.
        EXPECT_EQ(half(x, actor::gauge_snapshot), 77);
    }
    // Actor 1 (L) taking over from actor 0: actor 3 present and flagged is its link.
    w.put_u8(l + actor::second_link_index, 0);
    // Here p is actor 3 and t is actor 2. L links to actor 3 because of this flag, yet both actors
    // are pointed back at L, so the relinking does not depend on which of them was chosen.
    w.put_u8(p + actor::actor_flags, 0x08);
    w.call(func_80143FE4, {l});
    EXPECT_EQ(w.u8_at(l + actor::linked_index), 3);
    EXPECT_EQ(w.u8_at(p + actor::linked_index), 1);
    EXPECT_EQ(w.u8_at(t + actor::linked_index), 1);
    // Actor 3 unflagged: actor 2 instead, and an absent actor keeps its link.
    w.put_u8(p + actor::actor_flags, 0x00);
    w.leave_out(3);
    // The hand-over would write 1 here, so 9 shows that the record of an actor left out is not
    // touched.
    w.put_u8(p + actor::linked_index, 9);
    w.call(func_80143FE4, {l});
    EXPECT_EQ(w.u8_at(l + actor::linked_index), 2);
    EXPECT_EQ(w.u8_at(p + actor::linked_index), 9);
}

TEST_F(Release, SubStepsOutsideTheListsDoNothing) {
    // Each number lies outside the sub-steps its body handles. func_801418C0 is tried at both
    // ends, 9 and -1, because a sub-step is signed and a negative one must not select anything
    // either.
    for (const auto& [body, step] : std::vector<std::pair<zarn::GuestFunction*, s16>>{{func_80143D9C, 4},
                                                                                      {func_80143F00, 4},
                                                                                      {func_801418C0, 9},
                                                                                      {func_80142088, 6},
                                                                                      {func_801424F4, 3},
                                                                                      {func_80142814, 3},
                                                                                      {func_801418C0, -1}}) {
        neighbours() = Neighbours{};
        at_step(x, step, 0);
        // The snapshot is taken after at_step, so the comparison covers what the body itself
        // changes, over the whole actor record.
        const std::vector<u8> before = w.bytes_at(x, actor::size);
        run(body, x);
        std::vector<u8> after = w.bytes_at(x, actor::size);
        // func_80142088 sets bits in state_flags before it looks at the sub-step, so these two
        // bytes may differ. They are copied back from the snapshot to keep the rest of the record
        // under comparison.
        if (body == func_80142088) {
            after[actor::state_flags] = before[actor::state_flags];
            after[actor::state_flags + 1] = before[actor::state_flags + 1];
        }
        EXPECT_EQ(after, before) << step;
        EXPECT_TRUE(neighbours().calls.empty()) << step;
    }
}

// ---- The paired orbit ----

TEST_F(Release, TheOrbitsOffsetByReplyBitsAndThePartnersFlags) {
    // X far behind L: the way from X to L's point is straight ahead (0), so
    // L's facing decides the facing test: 0 passes without L down, 2048 with it.
    const struct {
        const char* name;
        u8 reply;     // bit 0x01 as the facing test leaves it, 0x20
        u16 l_state;  // 0x0400: beside
        u16 l_motion; // 0x0001: down
        float f;
    } cases[] = {
        {"facing, wide", 0x01, 0x0000, 0x0000, -130.0f},
        {"facing, wide by 0x20", 0x21, 0x0400, 0x0000, -130.0f},
        {"facing, beside", 0x01, 0x0400, 0x0000, -80.0f},
        {"facing, beside, down", 0x01, 0x0400, 0x0001, 130.0f},
        {"facing, wide, down", 0x01, 0x0000, 0x0001, 130.0f},
        {"away, wide", 0x00, 0x0000, 0x0000, 150.0f},
        {"away, beside", 0x00, 0x0400, 0x0000, 140.0f},
        {"away, beside, down", 0x00, 0x0400, 0x0001, -110.0f},
        {"away, wide by 0x20, down", 0x20, 0x0400, 0x0001, -150.0f},
    };
    for (const auto& c : cases) {
        w.put_point(x + actor::base_position, 0.0f, 0.0f, -900.0f);
        w.put_point(x + actor::position, 0.0f, 0.0f, -900.0f);
        w.put_point(l + actor::position, 0.0f, 0.0f, 60.0f);
        w.put_point(l + actor::base_position, 0.0f, 0.0f, 60.0f);
        at_step(x, 1, 5);
        // Only 0x20 is given to the body. Bit 0x01 must come from its own facing test, which is
        // why it is checked after the run instead of being set here.
        w.put_u8(x + actor::hold_reply_bits, static_cast<u8>(c.reply & 0x20));
        w.put_u16(l + actor::state_flags, c.l_state);
        w.put_u16(l + actor::motion_flags, c.l_motion);
        const bool down = c.l_motion != 0;
        const bool facing = (c.reply & 0x01) != 0;
        // L's being down reverses the test, so the facing has to be reversed too. Facing and not
        // down gives 0, facing and down gives 2048, away and not down gives 2048, away and down
        // gives 0.
        w.put_u32(l + actor::facing, facing == !down ? 0u : 2048u);
        std::vector<float> aimed;
        // Captures the x and z of the point handed to func_8013E570, reading it during the call.
        // Calls with a non-zero a2 are ignored, so they cannot overwrite the point being tested.
        neighbours().watchers["func_8013E570"] = [&](const u8* rdram, const guest_context* ctx) {
            if (guest::reg_u32(ctx, guest::a2) == 0) {
                const u32 q = guest::reg_u32(ctx, guest::a1);
                aimed = {guest::read_f32(rdram, q), guest::read_f32(rdram, q + 8)};
            }
        };
        w.put_point(scratch_at, 0.0f, 0.0f, c.f);
        // The expected point is made with the game's own transform from L's position and facing,
        // with the offset f along z. That gives the same rounding as the body, so the floats can
        // be compared for exact equality.
        w.call(func_8013A758, {l + actor::position, scratch_at, w.u32_at(l + actor::facing), scratch_at + 0x10});
        w.put_u16(x + actor::state_flags, 0);
        run(func_801418C0, x);
        EXPECT_EQ(w.u8_at(x + actor::hold_reply_bits) & 0x01, c.reply & 0x01) << c.name;
        EXPECT_EQ(w.u8_at(x + actor::hold_reply_bits) & 0x02, down ? 0x02 : 0) << c.name;
        EXPECT_EQ(w.u16_at(x + actor::state_flags) & 0x0001, 0x0001) << c.name << ": on into the move in the same call";
        EXPECT_NE(half(x, actor::sub_step), 1) << c.name;
        EXPECT_EQ(aimed, (std::vector<float>{w.f32_at(scratch_at + 0x10), w.f32_at(scratch_at + 0x18)})) << c.name;
    }
}

TEST_F(Release, TheMoveEndsOnlyWhenCurveAndTurnHaveBothArrived) {
    // Runs the move from its first sub-step with the given angle still to turn and returns how
    // many calls it took to get past sub-step 2. Positions and facings are reset, so successive
    // runs start alike. The limit of 60 turns a move that never ends into a failed expectation
    // instead of a hang.
    const auto calls_to_end = [&](s32 linked_angle) {
        w.put_point(x + actor::base_position, 0.0f, 0.0f, 0.0f);
        w.put_point(x + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_u32(x + actor::facing, 0);
        w.put_u32(l + actor::facing, 0);
        at_step(x, 1, 5);
        w.put_u8(x + actor::hold_reply_bits, 0);
        w.put_u32(frame_context + context::linked_angle, static_cast<u32>(linked_angle));
        int calls = 0;
        while (half(x, actor::sub_step) <= 2 && calls < 60) {
            w.call(func_801418C0, {frame_context});
            calls++;
        }
        return calls;
    };
    const int curve = calls_to_end(0);
    EXPECT_EQ(half(x, actor::animation_id), 5999);
    // The turn done at once: the curve decides.
    ASSERT_GT(curve, 2) << "a curve of several frames";
    // The curve must be shorter than seven calls, or the next expectation could pass because of
    // the curve and prove nothing about the turn.
    ASSERT_LT(curve, 7);
    // A turn of 2047 at 341 a call arrives on the seventh call: it decides.
    EXPECT_EQ(calls_to_end(2047), 7);
}

TEST_F(Release, TheOrbitTurnsOnlyWithinLessThan1536OfTheInput) {
    const u32 offsets = pair_offsets + 0;
    // With all nine direction angles at 0, the input direction is 0 whichever entry is read, and
    // X's facing alone is its distance from the input.
    for (u32 n = 0; n <= 8; n++) {
        w.put_u32(game::walking_step::eight_way_angles + 4 * n, 0);
    }
    const struct {
        s32 facing;
        s32 turn;
    } cases[] = {{1536, 0}, {1535, 14}, {-1535, -14}, {-1536, 0}, {0, 14}};
    for (const auto& c : cases) {
        at_step(x, 7, 5);
        w.put_u32(x + actor::facing, static_cast<u32>(c.facing));
        w.put_u32(l + actor::facing, 100);
        w.put_u32(offsets + 0xC, 300);
        w.put_f32(offsets + 4, 50.0f);
        // L's bits are cleared because 0x0010 among them would stop the turning.
        w.put_u16(l + actor::pair_step_bits, 0);
        run(func_801418C0, x, 0x0100);
        EXPECT_EQ(i32(x, actor::facing), c.facing + c.turn) << c.facing;
        EXPECT_EQ(i32(l, actor::facing), 100 + c.turn) << c.facing;
        // The stored angle must turn by the same amount as both facings, or the pair would drift
        // apart from its recorded offset: 300 becomes 314 or 286 along with them.
        EXPECT_EQ(i32(offsets, 0xC), 300 + c.turn) << c.facing;
    }
}

TEST_F(Release, APartnerReplyStopsTheOrbitButNotItsEnd) {
    // No frames are left and the direction bit 0x0100 is held, as in the turning test, so the body
    // has a reason to turn as well as to end.
    at_step(x, 7, 0);
    w.put_u16(l + actor::pair_step_bits, 0x0010);
    w.put_u32(x + actor::facing, 1000);
    w.put_point(x + actor::position, 5.0f, 0.0f, 5.0f);
    w.put_u16(x + actor::animation_id, 6600);
    neighbours() = Neighbours{};
    run(func_801418C0, x, 0x0102);
    EXPECT_EQ(i32(x, actor::facing), 1000) << "no turn";
    EXPECT_EQ(w.f32_at(x + actor::position_x), 5.0f) << "not placed";
    EXPECT_EQ(steps(x) & 0x0020, 0x0020) << "the partner's 0x0010 ends it";
    EXPECT_EQ(half(x, actor::animation_id), 6604);
    EXPECT_EQ(half(x, actor::sub_step), 8);
}

TEST_F(Release, TheFollowerTakesTheFirstOfItsPartnersBits) {
    const struct {
        u16 bits;
        s16 step;
        s16 l_state;
    } cases[] = {{0x0007, 2, 71}, {0x0006, 5, 74}, {0x0004, 3, 71}, {0x0000, 1, 71}};
    for (const auto& c : cases) {
        // Both states are put back for each case, since the 0x0006 case leaves L in state 74.
        put_state(l, 71);
        put_state(x, 70);
        at_step(x, 1, 5);
        w.put_u16(l + actor::pair_step_bits, c.bits);
        // X follows L here.
        w.call(func_80142088, {frame_for(x)});
        EXPECT_EQ(half(x, actor::sub_step), c.step) << c.bits;
        EXPECT_EQ(half(l, actor::state_id), c.l_state) << c.bits;
        EXPECT_EQ(w.u16_at(x + actor::state_flags) & 0x0201, 0x0201);
    }
}

TEST_F(Release, AReplyIsTakenOnlyOnTheFirstQualifyingFrame) {
    const struct {
        u8 x_meter, y_meter, x_flags;
        u32 buttons;
        u32 granted;
        u8 after;
    } cases[] = {
        {0, 0, 0, 0x4000, 1, 0x0C},    {0, 0, 0, 0x0010, 0, 0x04},       {0, 0, 0, 0x0F00, 1, 0x00},
        {0, 0x04, 0, 0x4000, 1, 0x00}, {0x04, 0x04, 0, 0x4000, 1, 0x0C}, {0, 0, 0x01, 0x4000, 1, 0x00},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        neighbours().answers["func_80120BA0"] = {c.granted};
        w.put_u8(x + actor::meter_flags, c.x_meter);
        w.put_u8(l + actor::meter_flags, c.y_meter);
        w.put_u8(x + actor::actor_flags, c.x_flags);
        w.put_u8(l + actor::hold_reply_bits, 0);
        w.call(func_80142468, {x, l, c.buttons});
        EXPECT_EQ(w.u8_at(l + actor::hold_reply_bits), c.after) << c.buttons;
        // Once 0x04 is set the chance is used up. After the refused press, even a granted one must
        // not raise 0x04 to 0x0C.
        if (c.after != 0) {
            // A second press, now granted, changes nothing.
            neighbours().answers["func_80120BA0"] = {1};
            w.call(func_80142468, {x, l, 0x8000});
            EXPECT_EQ(w.u8_at(l + actor::hold_reply_bits), c.after) << c.buttons;
        }
    }
}

TEST_F(Release, TheFollowUpChoiceReadsTheTableByTheReplyBits) {
    // Every entry holds 100 plus its index, so the slot found afterwards tells which entry was
    // read.
    for (u32 k = 0; k < 8; k++) {
        w.put_u16(follow_up_codes + 2 * k, static_cast<u16>(100 + k));
    }
    const struct {
        u8 reply;
        u16 l_state;
        u16 l_steps;
        s16 slot;
        u8 table;
        bool partner;
    } cases[] = {{0x00, 0, 0, 100, 0, false}, {0x01, 0x0400, 0, 106, 0, false}, {0x03, 0, 0, 105, 0, false},
                 {0x10, 0, 0, 100, 1, false}, {0x08, 0, 0, 100, 0, true},       {0x00, 0, 0x0010, 100, 0, true}};
    for (const auto& c : cases) {
        w.put_u8(x + actor::hold_reply_bits, c.reply);
        w.put_u16(l + actor::state_flags, c.l_state);
        w.put_u16(l + actor::pair_step_bits, c.l_steps);
        w.put_u16(l + actor::action_slot, 7);
        EXPECT_EQ(w.call(func_80142390, {x, l}), c.partner ? 1u : 0u) << int{c.reply};
        EXPECT_EQ(half(x, actor::action_slot), c.slot) << int{c.reply};
        EXPECT_EQ(w.u8_at(x + actor::action_table), c.table) << int{c.reply};
        // The partner gets the next slot after X's, 101 here, when reply bit 0x08 or L's step bit
        // 0x0010 is set. Otherwise its preset 7 must survive.
        EXPECT_EQ(half(l, actor::action_slot), c.partner ? c.slot + 1 : 7) << int{c.reply};
    }
}

// ---- The paired release ----

TEST_F(Release, TheClosingCanStartBeforeTheAnimationEnds) {
    const struct {
        u16 bits;
        s16 left;
        bool closes;
    } cases[] = {{0x0010, 5, true}, {0x0018, 5, false}, {0x0001, 5, false}, {0x0001, 0, true}, {0x0000, 0, false}};
    for (const auto& c : cases) {
        at_step(x, 1, c.left);
        w.put_u16(x + actor::pair_step_bits, c.bits);
        run(func_801424F4, x);
        EXPECT_EQ(half(x, actor::sub_step), c.closes ? 2 : 1) << c.bits << " " << c.left;
        EXPECT_EQ((steps(x) & 0x0020) != 0, c.closes) << c.bits;
    }
}

TEST_F(Release, ACounterOfFiveSkipsTheReplyChecksFourRunsThem) {
    // The rule flags, action bits, actor flags, meter and contact bits stay the same for both
    // counters, so any difference in the result comes from the counter.
    w.put_u32(setup::rule_flags, 0x10 | 0x100);
    w.put_u32(ar::record_at(0, 10) + ar::action_bits, 0x80);
    for (const u32 who : {x, l}) {
        w.put_u8(who + actor::actor_flags, 0x08);
    }
    for (const s16 counter : {s16{5}, s16{4}}) {
        at_step(l, 1, 5);
        w.put_u16(l + actor::recovery_count, static_cast<u16>(counter + 1)); // counted down by one here
        w.put_u16(l + actor::meter, 50);
        w.put_u8(l + actor::contact_block_bits, 0x08);
        w.put_u16(x + actor::pair_step_bits, 0);
        w.put_u16(l + actor::pair_step_bits, 0);
        run(func_80142814, l);
        EXPECT_EQ(half(l, actor::recovery_count), counter);
        // A reply by L arrives as 0x0008 in X's step bits, the same bit that keeps func_801424F4
        // from closing early.
        EXPECT_EQ(steps(x) & 0x0008, counter == 4 ? 0x0008 : 0) << counter;
    }
}

TEST_F(Release, ThePeriodicCheckRunsEvery31stFrameAndRestarts) {
    at_step(l, 1, 5);
    w.put_u16(pair_check_frames + 2, 0);
    // The counter falls by one a frame, so it is still 38 after 62 frames and never reaches the 4
    // at which the reply checks begin.
    w.put_u16(l + actor::recovery_count, 100);
    int checks = 0;
    for (int f = 1; f <= 62; f++) {
        // Cleared every frame, so the call list describes this frame alone and its size can be
        // tested for exactly one call.
        neighbours() = Neighbours{};
        run(func_80142814, l);
        checks += calls_of("func_8012018C").empty() ? 0 : 1;
        if (f == 31 || f == 62) {
            EXPECT_EQ(calls_of("func_8012018C").size(), 1u) << f;
            EXPECT_EQ(w.u16_at(pair_check_frames + 2), 0) << f;
        }
    }
    EXPECT_EQ(checks, 2);
}

TEST_F(Release, ThePushAndTurnHelper) {
    const struct {
        u16 m;
        s32 r;
    } cases[] = {{0x0300, -11}, {0x0200, -11}, {0x0100, 11}, {0x0000, 0}};
    for (const auto& c : cases) {
        w.put_point(x + actor::position, 100.0f, 0.0f, 20.0f);
        w.put_point(l + actor::position, 100.0f, 0.0f, 60.0f);
        w.put_u32(x + actor::facing, 500);
        w.put_u32(l + actor::facing, -500);
        w.call(func_80143000, {x, l, c.m});
        EXPECT_EQ(i32(x, actor::facing), 500 + c.r) << c.m;
        EXPECT_EQ(i32(l, actor::facing), -500 + c.r) << c.m;
        // The push is 2.5 along the axis with the larger coordinate: 100 against 60 for L, so x
        // goes to 102.5.
        EXPECT_EQ(w.f32_at(l + actor::position_x), 102.5f) << "pushed along x, |x| the larger";
        if (c.r == 0) {
            EXPECT_EQ(w.f32_at(x + actor::position_x), 102.5f) << "no turn: pushed only";
        }
    }
}

TEST_F(Release, TheFinalOptionTestIsSkippedWhenTheExtraFlagsLowBitsAre1) {
    // The two low bits are compared as a number, not tested singly: 0x0005 & 0x0003 is 1 and skips
    // the test, while 0x0003 gives 3 and does not.
    for (const u16 extra : {u16{0x0001}, u16{0x0003}, u16{0x0000}, u16{0x0005}}) {
        neighbours() = Neighbours{};
        at_step(l, 2, 0);
        w.put_u16(l + actor::extra_flags, extra);
        w.put_u16(l + actor::pair_step_bits, 0);
        run(func_80142814, l);
        EXPECT_EQ(calls_of("func_8012FB00").empty(), (extra & 0x0003) == 1) << extra;
    }
}

TEST_F(Release, AtFrame40TheSpecialReplyFillsTheMeter) {
    for (const s16 frame : {s16{39}, s16{40}}) {
        at_step(l, 2, 5);
        // The special reply is 0x0200 in X's step bits, although the meter it fills is L's.
        w.put_u16(x + actor::pair_step_bits, 0x0200);
        w.put_u16(l + actor::animation_frame, static_cast<u16>(frame));
        w.put_u16(l + actor::meter, 10);
        run(func_80142814, l);
        // One frame earlier, at 39, the meter must still be the 10 it was set to; at 40 it jumps
        // straight to 100.
        EXPECT_EQ(half(l, actor::meter), frame == 40 ? 100 : 10) << frame;
    }
}

} // namespace
} // namespace pair_release_cases
