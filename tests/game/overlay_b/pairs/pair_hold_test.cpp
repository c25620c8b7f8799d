// A pair's glide into place and its hold: the placement rows, the hold time,
// the two glide steps' frames, the hold's turn and shift, the countdown, the
// follow-up decision as a table and the partner's follow-up and response.
#include "../contact_body_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/pairs/pair_hold.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/moves/walking_step.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>
#include <vector>

namespace pair_hold_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ar = game::action_records;
namespace codes = game::direction_codes;
namespace geo = game::plane_geometry;
namespace hold = game::pair_hold;
namespace context = game::actor_frame_context;
namespace setup = game::overlay_b_setup_words;
namespace match = game::match_state;

constexpr u32 work = scratch_at + 0x100; // the test's own points

// Angles are in 4096ths of a turn and kept from -2048 to 2047. 700 + 2048 = 2748 wraps to -1348,
// and exactly half a turn, 2048, comes out as -2048.
s32 wrap(s32 a) {
    return ((a + 2048) & 4095) - 2048;
}

// Walls far out: the range tests keep the pair where the glide and hold put it.
void wide_walls(RomSegment data) {
    place_walls(data);
    for (u32 k = 0; k < 17; k++) {
        data.put_f32s(game::wall_constraint::wall_rectangles + 16 * k, {1000.0f, 1000.0f, -1000.0f, -1000.0f});
    }
}

// X leads and L follows, at facings 100 and 700, from which the expected turns are worked out. The
// tests call the glide and hold functions directly, not through the state bodies, so each test
// first sets the fields those functions read.
class PairHold : public ContactBodyMatch {
protected:
    PairHold() : ContactBodyMatch({{5771, 5806}, {6600, 6610}, {6619, 6625}}, wide_walls) {
        w.put_point(l + actor::base_position, 30.0f, 0.0f, 80.0f);
        w.put_point(l + actor::position, 30.0f, 0.0f, 80.0f);
        w.put_u32(x + actor::facing, 100);
        w.put_u32(l + actor::facing, 700);
        for (u32 q = 0; q < 4; q++) {
            // The added 300 sets these angles apart from plain quarters. L stands in quarter 1, so
            // its side lies at 1024 - 2048 + 300 = -724, the target of the at-the-side row.
            w.put_u32(codes::quarter_angles_a + 4 * q, 1024 * q - 2048 + 300);
        }
        w.put_u16(l + actor::direction_quarter, 1);
    }
    // The direction the set-up measures from X to L, and the z difference.
    s32 direction() {
        // Both helpers ask the program's own geometry function, so the expected values carry its
        // rounding and can be compared exactly.
        w.call(func_8013A1A8, {x + actor::base_position, l + actor::base_position, work});
        return static_cast<s32>(w.u32_at(work + geo::offset_angle));
    }
    float z_difference() {
        w.call(func_8013A1A8, {x + actor::base_position, l + actor::base_position, work});
        return w.f32_at(work + geo::offset_dz);
    }
    // The per-frame step toward the point d from base, opposite to facing t.
    std::pair<float, float> step_toward(u32 base, float d, s32 facing, s16 frames) {
        // Finds the point at distance d from base on the side opposite the facing, then lets
        // func_800F56B4 turn the way there into a step for the given number of frames. That call
        // writes X's velocity, so a velocity set before is lost, and the result depends on where X
        // stands.
        w.put_point(work + 0x20, 0.0f, 0.0f, d);
        w.call(func_8013A758, {base, work + 0x20, static_cast<u32>(wrap(facing + 0x800)), work + 0x40});
        w.put_point(work + 0x60, w.f32_at(work + 0x40), 0.0f, w.f32_at(work + 0x48));
        w.call(func_800F56B4, {x, work + 0x60, static_cast<u32>(frames)});
        return {w.f32_at(x + actor::velocity_x), w.f32_at(x + actor::velocity_z)};
    }
    // X at the origin, its position on its reference point.
    void home() {
        w.put_point(x + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(x + actor::base_position, 0.0f, 0.0f, 0.0f);
    }
    void lead(u32 bits) {
        w.put_u32(x + actor::status_bits_b, bits);
        w.call(func_80135AEC, {x, l});
    }
    s32 i32(u32 who, u32 field) const { return static_cast<s32>(w.u32_at(who + field)); }
};

TEST_F(PairHold, TheLeadingSetUpAppliesThePlacementRowsInOrder) {
    const s32 toward = direction();
    const float dz = z_difference();
    // Facing wins over turning when both bits are set, and the close bit 0x80 changes distance and
    // animation: 53.5 for 73.5, 5775 for 5771. Facing turns X opposite to L, to -1348, but facing
    // close gives it L's own 700. Without a placement bit the distance is the present z difference
    // and 6600 goes on playing.
    const struct {
        const char* name;
        u32 bits;
        std::optional<float> d; // none: no movement
        s32 target;
        s16 id;
        s16 frames;
        bool at_side;
    } cases[] = {
        {"turning, close", 0x880, 53.5f, toward, 5775, 6, false},
        {"turning", 0x800, 73.5f, toward, 5771, 6, false},
        {"turning, heavy pair", 0x10000800, 73.5f, toward, 6607, 6, false},
        {"turning and facing: the facing row wins", 0x900, std::bit_cast<float>(0x42903333u), wrap(700 + 2048), 5779, 6,
         false},
        {"facing, close", 0x180, 30.0f, 700, 5783, 6, false},
        {"at the side", 0x200, 76.0f, 1024 - 2048 + 300, 5787, 6, true},
        {"far, turning", 0x80800, 80.0f, toward, 5801, 10, false},
        {"handed on, turning", 0x200800, 73.5f, toward, 5797, 6, false},
        {"no placement bit", 0x0, dz, toward, 6600, 6, false},
    };
    for (const auto& c : cases) {
        w.call(func_8013B744, {x, 6600, 1});
        home();
        w.put_u16(x + actor::move_frames, 9);
        lead(c.bits);
        EXPECT_EQ(i32(x, actor::target_facing), c.target) << c.name;
        EXPECT_EQ(half(x, actor::glide_frames), c.frames) << c.name;
        EXPECT_EQ(half(x, actor::animation_id), c.id) << c.name;
        if (c.id != 6600) {
            EXPECT_EQ(mode_of(0), 2u) << c.name;
        }
        EXPECT_EQ(half(x, actor::move_frames), 0) << c.name;
        // The step is the shorter way round divided by the frames, remainder dropped: from 100 to
        // 700 in 6 frames is 100 a frame, from 100 to -1348 is -1448 / 6 = -241.
        EXPECT_EQ(i32(x, actor::turn_step), wrap(c.target - 100) / c.frames) << c.name;
        const u32 base = c.at_side ? work + 0x80 : l + actor::base_position;
        if (c.at_side) {
            w.call(func_800F571C, {l, base});
        }
        // The expected step is worked out before the set-up runs again, because step_toward writes
        // its result into X's velocity and would otherwise overwrite the one under test. X must be
        // at the origin for both.
        home();
        const auto [vx, vz] = step_toward(base, *c.d, c.target, c.frames);
        lead(c.bits);
        EXPECT_EQ(w.f32_at(x + actor::velocity_x), vx) << c.name;
        EXPECT_EQ(w.f32_at(x + actor::velocity_z), vz) << c.name;
    }
}

TEST_F(PairHold, InPlaceTheLeaderKeepsItsPlaceAndFacing) {
    w.put_f32(x + actor::velocity_x, 3.0f);
    w.put_f32(x + actor::velocity_z, 4.0f);
    w.put_point(x + actor::position, 5.0f, 0.0f, 5.0f);
    lead(0x400);
    EXPECT_EQ(w.f32_at(x + actor::velocity_x), 0.0f);
    EXPECT_EQ(w.f32_at(x + actor::velocity_z), 0.0f);
    EXPECT_EQ(w.f32_at(x + actor::position_x), 5.0f) << "nothing else moves";
    EXPECT_EQ(i32(x, actor::target_facing), 100);
    EXPECT_EQ(i32(x, actor::turn_step), 0);
    EXPECT_EQ(half(x, actor::animation_id), 5791);
}

TEST_F(PairHold, AHalfTurnOverSixFramesSteps341) {
    // Facing close aims at L's 2048. The way is exactly half a turn, taken as +2048 and not as
    // -2048: 2048 / 6 = 341. Six such steps make 2046, two short, so the end of the glide has to
    // make up the rest.
    w.put_u32(x + actor::facing, 0);
    w.put_u32(l + actor::facing, 2048);
    lead(0x180);
    EXPECT_EQ(i32(x, actor::turn_step), 341);
}

TEST_F(PairHold, TheHoldTimeFollowsThePartnersMeterThenTheLeadersBit) {
    // Either of the partner's meter bits 0x04 and 0x08 gives the short 90, ahead of the leader's
    // bit 0x04, which gives 210. A meter value of 3 has neither bit, so the leader's bit still
    // yields 210 there; with nothing set the time is 150.
    const struct {
        u32 x_bits;
        u8 y_meter;
        u32 frames;
    } cases[] = {{0x04, 0x04, 90}, {0x00, 0x08, 90}, {0x04, 0x0C, 90}, {0x04, 0x03, 210}, {0x00, 0x00, 150}};
    for (const auto& c : cases) {
        w.put_u32(x + actor::status_bits_b, c.x_bits);
        w.put_u8(l + actor::meter_flags, c.y_meter);
        EXPECT_EQ(w.call(func_80136018, {x, l}), c.frames) << std::hex << c.x_bits << " " << int{c.y_meter};
        EXPECT_EQ(w.reg(guest::v1), c.frames);
    }
}

TEST_F(PairHold, TheLeaderMovesOnFramesZeroToNMinusOneTheFollowerOnOneToN) {
    lead(0x800);
    const float vx = w.f32_at(x + actor::velocity_x);
    // A move is recognised by a change of x, which a glide straight along z would hide.
    ASSERT_NE(vx, 0.0f);
    int moves = 0;
    int calls = 0;
    for (;;) {
        const float before = w.f32_at(x + actor::position_x);
        // Read before the call, as the ending call replaces the count with the hold time. The
        // first six calls see 0 to 5 and move; the seventh sees 6 and ends the glide.
        const s16 frames = half(x, actor::move_frames);
        calls++;
        const u32 ended = w.call(func_80135F58, {frame_context});
        if (ended != 0) {
            EXPECT_EQ(frames, 6);
            EXPECT_EQ(w.f32_at(x + actor::position_x), before) << "the ending frame does not move";
            break;
        }
        moves += w.f32_at(x + actor::position_x) != before ? 1 : 0;
        ASSERT_LT(calls, 20);
    }
    EXPECT_EQ(moves, 6);
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(i32(x, actor::facing), i32(x, actor::target_facing));
    EXPECT_EQ(half(x, actor::move_frames), 150) << "the hold time";

    // The follower (actor 2) beside the leader in place.
    for (const u32 bits : {0x400u, 0x800u}) {
        w.put_u32(x + actor::status_bits_b, bits);
        w.put_u32(x + actor::target_facing, 1500);
        w.put_u32(t + actor::facing, 0);
        w.call(func_80135D48, {t, x});
        w.put_u16(t + actor::move_frames, 0);
        moves = 0;
        // Here the count comes from the caller and starts at 1: 1 to 6 are the gliding frames and
        // 7 ends it. The position changes only when the leader is in place (0x400); with 0x800 the
        // leader does the moving and the follower just turns.
        for (s16 k = 1; k <= 7; k++) {
            w.put_u16(t + actor::move_frames, static_cast<u16>(k));
            const std::vector<u8> before = w.bytes_at(t + actor::position, 12);
            const u32 ended = w.call(func_80136454, {t, x});
            EXPECT_EQ(ended, k == 7 ? 1u : 0u) << k;
            moves += w.bytes_at(t + actor::position, 12) != before ? 1 : 0;
        }
        EXPECT_EQ(moves, bits == 0x400 ? 6 : 0) << std::hex << bits << ": only beside a leader in place";
        EXPECT_EQ(i32(t, actor::facing), i32(t, actor::target_facing));
        EXPECT_EQ(i32(t, actor::target_facing), wrap(1500 + 2048));
    }
}

TEST_F(PairHold, TheFollowerMirrorsTheLeadersChoice) {
    // With the close bit 0x80 the follower turns to the leader's own target, 1500; without it to
    // the opposite, 3548 wrapped to -548. With no placement bit its 777 stays. The ids are the
    // leader's plus one. From facing 0 the step is the target over the frames: 1500 / 6 = 250, and
    // -548 / 10 = -54 for the far pair.
    const struct {
        u32 bits;
        s32 target;
        s16 id;
        s16 frames;
    } cases[] = {{0x880, 1500, 5776, 6},       {0x800, wrap(3548), 5772, 6},    {0x10000800, wrap(3548), 6608, 6},
                 {0x180, 1500, 5784, 6},       {0x100, wrap(3548), 5780, 6},    {0x200, wrap(3548), 5788, 6},
                 {0x400, wrap(3548), 5792, 6}, {0x80800, wrap(3548), 5802, 10}, {0x200800, wrap(3548), 5798, 6},
                 {0x0, 777, 6601, 6}};
    for (const auto& c : cases) {
        w.put_u32(x + actor::status_bits_b, c.bits);
        w.put_u32(x + actor::target_facing, 1500);
        w.put_u32(t + actor::target_facing, 777);
        w.put_u32(t + actor::facing, 0);
        w.call(func_8013B744, {t, 6601, 1});
        w.call(func_80135D48, {t, x});
        EXPECT_EQ(i32(t, actor::target_facing), c.target) << std::hex << c.bits;
        EXPECT_EQ(half(t, actor::animation_id), c.id) << std::hex << c.bits;
        EXPECT_EQ(half(t, actor::glide_frames), c.frames) << std::hex << c.bits;
        EXPECT_EQ(i32(t, actor::turn_step), c.target / c.frames) << std::hex << c.bits;
    }
}

class Holding : public PairHold {
protected:
    Holding() {
        // All nine entries hold 2000, so whichever direction a button selects, the wanted facing
        // is 2000 and the cases vary X's facing alone.
        for (u32 n = 0; n <= 8; n++) {
            w.put_u32(game::walking_step::eight_way_angles + 4 * n, 2000);
        }
        w.put_f32(params + hold::params_distance, 50.0f);
        w.put_u32(params + hold::params_angle, 300);
    }
    void step(u16 buttons) {
        w.put_u16(frame_context + context::buttons_a, buttons);
        w.call(func_8013604C, {frame_context, params});
    }
    std::pair<float, float> where(u32 who) const {
        return {w.f32_at(who + actor::position_x), w.f32_at(who + actor::position_z)};
    }
    static constexpr u32 params = hold::pair_hold_params;
};

TEST_F(Holding, SixFramesOfTurnButtonsDoNothingTheSeventhTurns) {
    w.put_u32(x + actor::status_bits_b, hold::turning);
    w.put_u32(x + actor::facing, 1000); // 1000 short of the wanted 2000
    // step_frames counts the frames with a turn button held, 1 to 6, without effect; the seventh
    // sets mark 0x0002 and turns by 45, from 1000 to 955.
    for (int k = 1; k <= 6; k++) {
        step(0x0100);
        EXPECT_EQ(half(x, actor::step_frames), k);
        EXPECT_EQ(w.u16_at(x + actor::state_marks) & 0x0002, 0);
        EXPECT_EQ(i32(x, actor::facing), 1000) << k;
    }
    step(0x0100);
    EXPECT_EQ(w.u16_at(x + actor::state_marks) & 0x0002, 0x0002);
    EXPECT_EQ(i32(x, actor::facing), 955) << "turned on the seventh frame";

    // Released before the seventh: the count starts again.
    w.put_u16(x + actor::state_marks, 0);
    w.put_u16(x + actor::step_frames, 0);
    for (int k = 0; k < 6; k++) {
        step(0x0100);
    }
    step(0);
    EXPECT_EQ(half(x, actor::step_frames), 0);
    step(0x0100);
    EXPECT_EQ(half(x, actor::step_frames), 1);
    EXPECT_EQ(w.u16_at(x + actor::state_marks) & 0x0002, 0);
}

TEST_F(Holding, TheTurningHoldTurnsOrMovesByTheWayToTheWantedDirection) {
    // The way from facing to 2000 decides. When 227 short, from 1773, the pair goes forward 2;
    // when 228 short, from 1772, it turns by 45, and still does when 1820 short, from 180. When
    // 1900 short, from 100, the wanted direction is nearly behind and the pair goes back 2
    // instead. 3000 is past it and turns the other way.
    const struct {
        s32 facing;
        s32 turn;   // of both facings and the kept angle
        float move; // along X's facing
    } cases[] = {{1000, -45, 0.0f}, {3000, 45, 0.0f},  {1900, 0, 2.0f}, {2000, 0, 2.0f},
                 {100, 0, -2.0f},   {1772, -45, 0.0f}, {1773, 0, 2.0f}, {180, -45, 0.0f}};
    for (const auto& c : cases) {
        w.put_u16(x + actor::state_marks, 0x0002);
        w.put_u32(x + actor::status_bits_b, hold::turning);
        w.put_u32(x + actor::facing, static_cast<u32>(wrap(c.facing)));
        w.put_u32(l + actor::facing, 700);
        w.put_u32(params + hold::params_angle, 300);
        w.put_point(l + actor::position, 30.0f, 0.0f, 80.0f);
        step(0x0100);
        // One turn goes to three values at once: X's facing, L's facing and the kept angle. For
        // 1000 they become 955, 655 and 255. If one were left out, the two would no longer stand
        // the same way toward each other.
        const s32 facing = wrap(c.facing + c.turn);
        EXPECT_EQ(i32(x, actor::facing), facing) << c.facing;
        EXPECT_EQ(i32(l, actor::facing), 700 + c.turn) << c.facing;
        EXPECT_EQ(i32(params, hold::params_angle), 300 + c.turn) << c.facing;
        w.call(func_8013A0D8, {static_cast<u32>(facing), std::bit_cast<u32>(c.move), work});
        EXPECT_EQ(where(l), (std::pair<float, float>{30.0f + w.f32_at(work), 80.0f + w.f32_at(work + 8)})) << c.facing;
        // X kept the distance from L's place along the kept angle, then moved with it.
        w.put_point(work + 0x20, 0.0f, 0.0f, 50.0f);
        // L's place before the move is the centre: X is set 50 from (30, 80) along the kept angle,
        // and then both get the same movement added. Measuring from L's new place and adding it
        // again would count it twice.
        w.put_point(work + 0x40, 30.0f, 0.0f, 80.0f);
        w.call(func_8013A758, {work + 0x40, work + 0x20, static_cast<u32>(300 + c.turn), work + 0x60});
        EXPECT_EQ(where(x), (std::pair<float, float>{w.f32_at(work + 0x60) + w.f32_at(work),
                                                     w.f32_at(work + 0x68) + w.f32_at(work + 8)}))
            << c.facing;
    }
}

TEST_F(Holding, TheShiftingHoldMovesBothByTheQuartersMasks) {
    // Quarter q gets its own bit in each table, so a button fits one quarter and one direction:
    // for quarter 1, 0x0200 forward and 0x2000 back.
    for (u32 q = 0; q < 4; q++) {
        w.put_u16(hold::pair_shift_masks + 2 * q, static_cast<u16>(0x0100 << q));
        w.put_u16(hold::pair_shift_masks_second + 2 * q, static_cast<u16>(0x1000 << q));
    }
    // In place (0x400) X's quarter picks the masks, at the side (0x200) L's does: there 0x0400
    // fits quarter 2, and 0x0100, which would fit X's quarter 0, does nothing. The first mask
    // moves +2 along the quarter, the second -2, and with both down the second wins. Both actors
    // move alike, so the distance between them stays.
    const struct {
        u32 bits;
        s16 x_quarter, l_quarter;
        u16 buttons;
        float dx, dz;
    } cases[] = {
        {0x400, 0, 3, 0x0100, 2.0f, 0.0f},  {0x400, 0, 3, 0x1000, -2.0f, 0.0f}, {0x400, 0, 3, 0x1100, -2.0f, 0.0f},
        {0x400, 1, 0, 0x0200, 0.0f, -2.0f}, {0x400, 2, 0, 0x0400, -2.0f, 0.0f}, {0x400, 3, 0, 0x0800, 0.0f, 2.0f},
        {0x400, 3, 0, 0x8000, 0.0f, -2.0f}, {0x200, 0, 2, 0x0400, -2.0f, 0.0f}, {0x200, 0, 2, 0x0100, 0.0f, 0.0f},
        {0x400, 0, 0, 0x0000, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        w.put_u16(x + actor::state_marks, 0x0002);
        w.put_u32(x + actor::status_bits_b, c.bits);
        w.put_u16(x + actor::direction_quarter, static_cast<u16>(c.x_quarter));
        w.put_u16(l + actor::direction_quarter, static_cast<u16>(c.l_quarter));
        w.put_point(x + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(l + actor::position, 30.0f, 0.0f, 80.0f);
        step(c.buttons);
        EXPECT_EQ(where(x), (std::pair<float, float>{c.dx, c.dz})) << std::hex << c.bits << " " << c.buttons;
        EXPECT_EQ(where(l), (std::pair<float, float>{30.0f + c.dx, 80.0f + c.dz})) << std::hex << c.buttons;
    }
}

TEST_F(Holding, TheCountdownEndsTheHoldWithItsAnimation) {
    // A count of 0 runs out on this call and becomes -1, with result 2. As in the placement,
    // facing wins over turning (0x900 plays 5781), and without a placement bit 6601 goes on.
    const struct {
        u32 bits;
        s16 id;
    } ends[] = {{0x800, 5773}, {0x880, 5777}, {0x100, 5781}, {0x180, 5785},
                {0x200, 5789}, {0x400, 5793}, {0x900, 5781}, {0x0, 6601}};
    for (const auto& e : ends) {
        w.call(func_8013B744, {x, 6601, 3});
        w.put_u32(x + actor::status_bits_b, e.bits);
        w.put_u16(x + actor::move_frames, 0);
        EXPECT_EQ(w.call(func_801364C0, {frame_context}), 2u) << std::hex << e.bits;
        EXPECT_EQ(half(x, actor::animation_id), e.id) << std::hex << e.bits;
        EXPECT_EQ(half(x, actor::move_frames), -1);
    }
    // 0 goes on holding, 1 asks for the decision and 2 ends the hold. Either control lock and
    // button 0x0010 end it with frames still left. The stick counts only with status bit 1, and
    // then leaves the request 0x400000 in the bits: 0x801 becomes 0x400801.
    const struct {
        const char* name;
        s16 frames;
        u16 pressed;
        s16 stick;
        u32 bits;
        u32 lock;
        u32 result;
        u32 bits_after;
    } cases[] = {
        {"running", 5, 0, 0, 0x800, 0, 0, 0x800},
        {"a press", 5, 0x8000, 0, 0x800, 0, 1, 0x800},
        {"another press", 5, 0x0001, 0, 0x800, 0, 1, 0x800},
        {"an unlisted press", 5, 0x1000, 0, 0x800, 0, 0, 0x800},
        {"the end button", 5, 0x0010, 0, 0x800, 0, 2, 0x800},
        {"the match's event", 5, 0, 0, 0x800, 1, 2, 0x800},
        {"the shared event with actors in play", 5, 0, 0, 0x800, 2, 2, 0x800},
        {"the stick with bit 1", 5, 0, 1, 0x801, 0, 1, 0x400801},
        {"the stick alone", 5, 0, 1, 0x800, 0, 0, 0x800},
    };
    for (const auto& c : cases) {
        // The shared control lock: the match's held event, or the shared event bit.
        w.put_u8(match::match_status, c.lock == 1 ? match::match_event_held : 0);
        w.put_u16(match::shared_event_bits, c.lock == 2 ? 0x0200 : 0);
        w.put_u32(x + actor::status_bits_b, c.bits);
        w.put_u16(x + actor::move_frames, static_cast<u16>(c.frames));
        w.put_u16(frame_context + context::buttons_b, c.pressed);
        w.put_u16(frame_context + context::stick_active, static_cast<u16>(c.stick));
        EXPECT_EQ(w.call(func_801364C0, {frame_context}), c.result) << c.name;
        EXPECT_EQ(w.u32_at(x + actor::status_bits_b), c.bits_after) << c.name;
    }
}

class Decision : public PairHold {
protected:
    Decision() {
        // Each table counts up from its own base, so a slot names its table and entry: 246 is
        // entry 6 of the plain table, 223 entry 3 of the marked one and 204 entry 4 of the early
        // one.
        for (u32 k = 0; k < 16; k++) {
            w.put_u16(hold::hold_codes_plain + 2 * k, static_cast<u16>(240 + k));
        }
        for (u32 k = 0; k < 8; k++) {
            w.put_u16(hold::hold_codes_marked + 2 * k, static_cast<u16>(220 + k));
            w.put_u16(hold::hold_codes_early + 2 * k, static_cast<u16>(200 + k));
        }
        w.put_u8(frame_context + context::linked_index_copy, 1);
    }
};

TEST_F(Decision, TheCodesAsATable) {
    // The code is 0 for an action started on X, 1 for a pairing into new states, 2 when nothing
    // was chosen, 3 when the partner follows up the action at once and 4 for button 0x20 while
    // turning. A refused request (0x400000) falls back to the recent buttons: in place, 0x0004
    // then pairs into 0x13 and 0x14.
    const struct {
        const char* name;
        u32 bits;
        u16 recent, held;
        u8 partner_flags;
        u32 allowed; // presence bits of A's profile
        u32 options;
        bool partner_follows;
        s16 code;
        std::optional<std::pair<s16, s16>> states;
        std::optional<std::pair<s16, u8>> action; // slot, set
    } cases[] = {
        {"nothing", 0, 0, 0, 0, 0, 0, false, 2, {}, {}},
        {"turning, nothing recent", 0x800, 0x0010, 0, 0, 0, 0, false, 2, {}, {}},
        {"close, 0x08", 0x880, 0x0008, 0, 0, 0, 0, false, 1, {{0x8C, 0x8D}}, {}},
        {"close, 0x20", 0x080, 0x0020, 0, 0, 0, 0, false, 1, {{0x8A, 0x8B}}, {}},
        {"in place, 0x4000", 0x400, 0x4000, 0, 0, 0, 0, false, 0, {}, {{0x95, 0}}},
        {"at the side heavy, 0xC000", 0x204, 0xC000, 0, 0, 0, 0, false, 0, {}, {{0x92, 0}}},
        {"in place, requested, allowed", 0x400405, 0, 0, 0, 0x1000, 0, false, 0, {}, {{0x97, 0}}},
        {"in place, requested, refused, 0x04", 0x400400, 0x0004, 0, 0, 0, 0, false, 1, {{0x13, 0x14}}, {}},
        {"at the side, 0x04", 0x200, 0x0004, 0, 0, 0, 0, false, 1, {{0x11, 0x12}}, {}},
        {"facing, 0x20", 0x100, 0x0020, 0, 0, 0, 0, false, 1, {{0x41, 0x42}}, {}},
        {"facing, requested, allowed", 0x400105, 0, 0, 0, 0x200, 0, false, 0, {}, {{0x80, 0}}},
        {"facing heavy 1, 0xC000", 0x105, 0xC000, 0, 0, 0, 0, false, 0, {}, {{0x81, 1}}},
        {"facing heavy 1, 0xBFC0", 0x105, 0xBFC0, 0, 0, 0, 0, false, 0, {}, {{200 + 2 + 0, 0}}},
        {"facing heavy 1, 0xC000, partner held", 0x105, 0xC000, 0, 0x01, 0, 0, false, 0, {}, {{202, 0}}},
        {"facing, 0x4000", 0x100, 0x4000, 0, 0, 0, 0, false, 0, {}, {{201, 0}}},
        {"facing close, 0x8000", 0x180, 0x8000, 0, 0, 0, 0, false, 0, {}, {{204, 0}}},
        {"in place, 0x4000, partner follows", 0x400, 0x4000, 0, 0, 0, 0, true, 3, {}, {{0x95, 0}}},
        {"plain, 0x04", 0x000, 0x0004, 0, 0, 0, 0, false, 1, {{0x0B, 0x0C}}, {}},
        {"plain, 0x01 with the option", 0x000, 0x0001, 0, 0, 0, 0x20000, false, 1, {{0x0B, 0x0C}}, {}},
        {"plain, 0x01 without it", 0x000, 0x0001, 0, 0, 0, 0, false, 2, {}, {}},
        {"turning, 0x20", 0x800, 0x0020, 0, 0, 0, 0, false, 4, {}, {}},
        {"turning close, nothing recent", 0x880, 0x0010, 0, 0, 0, 0, false, 2, {}, {}},
        {"turning, requested, allowed", 0x400805, 0, 0, 0, 0x1, 0, false, 0, {}, {{0x46, 0}}},
        {"turning 0x02, requested, allowed", 0x400806, 0, 0, 0, 0x4, 0, false, 0, {}, {{0x47, 0}}},
        {"turning close, requested", 0x400885, 0, 0, 0, 0x2, 0, false, 0, {}, {{0x51, 0}}},
        {"turning heavy 1, 0xC000", 0x805, 0xC000, 0, 0, 0, 0, false, 0, {}, {{0x48, 1}}},
        {"turning, 0x4000", 0x800, 0x4000, 0, 0, 0, 0, false, 0, {}, {{240 + 4 + 0, 0}}},
        {"turning, 0x4000, 0x0100", 0x800, 0x4000, 0x0100, 0, 0, 0, false, 0, {}, {{240 + 4 + 1, 0}}},
        {"turning, 0x4000, 0x0800", 0x800, 0x4000, 0x0800, 0, 0, 0, false, 0, {}, {{240 + 4 + 2, 0}}},
        {"turning heavy, 0x8000, 0x0400", 0x804, 0x8000, 0x0400, 0, 0, 0, false, 0, {}, {{240 + 8 + 3, 0}}},
        {"turning close, 0x4000, 0x0100", 0x880, 0x4000, 0x0100, 0, 0, 0, false, 0, {}, {{220 + 2 + 1, 0}}},
        {"turning close, 0xC000", 0x880, 0xC000, 0, 0, 0, 0, false, 0, {}, {{220, 0}}},
        {"turning close, 0x4000, partner follows", 0x880, 0x4000, 0, 0, 0, 0, true, 3, {}, {{222, 0}}},
    };
    // Two rules are easy to miss in the rows. Action 0x81 needs both 0x8000 and 0x4000 and a
    // partner that is not held: 0xBFC0 lacks 0x4000 and gives the early code 202, as does 0xC000
    // with partner flag 0x01. For a plain code the action button picks a row of four and the held
    // direction the place in it: 0x8000 with 0x0400 is 240 + 8 + 3 = 251.
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        // The permission test allows by the profile's presence bits.
        w.put_u32(game::profile_record::at(0) + game::profile_record::action_presence_bits, c.allowed);
        put_state(x, 84);
        put_state(l, 85);
        w.put_u16(x + actor::action_slot, 0);
        w.put_u8(x + actor::action_table, 9);
        w.put_u32(x + actor::status_bits_b, c.bits);
        w.put_u16(frame_context + context::buttons_recent_b, c.recent);
        w.put_u16(frame_context + context::buttons_a, c.held);
        w.put_u8(l + actor::actor_flags, c.partner_flags);
        w.put_u32(setup::match_option, c.options);
        // The partner follows a granted response to an action of the first kind.
        w.put_u8(l + actor::response_bits, c.partner_follows ? hold::response_granted : 0);
        // 0x95 and 222 are the actions of the two rows with a following partner. The bit is
        // cleared for the other rows, since 0x95 is also started in one that expects no follow-up.
        for (u32 slot : {0x95u, 222u}) {
            w.put_u32(ar::record_at(0, slot) + ar::action_bits, c.partner_follows ? 0x0001u : 0u);
        }
        const auto code = static_cast<s16>(w.call(func_801365E8, {frame_context}));
        EXPECT_EQ(code, c.code) << c.name;
        if (c.states) {
            EXPECT_EQ(half(x, actor::state_id), c.states->first) << c.name;
            EXPECT_EQ(half(l, actor::state_id), c.states->second) << c.name;
        } else {
            EXPECT_EQ(half(x, actor::state_id), 84) << c.name;
        }
        if (c.action) {
            EXPECT_EQ(half(x, actor::action_slot), c.action->first) << c.name;
            EXPECT_EQ(w.u8_at(x + actor::action_table), c.action->second) << c.name;
        } else if (!c.partner_follows) {
            EXPECT_EQ(half(x, actor::action_slot), 0) << c.name;
        }
    }
}

TEST_F(Decision, AnActionOfTheRepeatKindPairsAgainOrRestsTheStandingActor) {
    w.put_u32(x + actor::status_bits_b, 0x800);
    w.put_u16(frame_context + context::buttons_recent_b, 0x4000);
    // Turning with 0x4000 and no direction gives 240 + 4 = 244, so that is the record to mark with
    // 0x0800. With state flag 0x0008 on X the pair is made again in 0x64 and 0x65, result 1;
    // without it X keeps its state, takes slot 0x11F instead and the result is 0.
    w.put_u32(ar::record_at(0, 244) + ar::action_bits, 0x0800);
    w.put_u16(x + actor::state_flags, 0x0008);
    EXPECT_EQ(w.call(func_801365E8, {frame_context}), 1u);
    EXPECT_EQ(half(x, actor::state_id), 0x64);
    EXPECT_EQ(half(l, actor::state_id), 0x65);

    put_state(x, 84);
    w.put_u16(x + actor::state_flags, 0);
    EXPECT_EQ(w.call(func_801365E8, {frame_context}), 0u);
    EXPECT_EQ(half(x, actor::action_slot), 0x11F) << "replaced";
    EXPECT_EQ(half(x, actor::state_id), 84);
}

TEST_F(Decision, ThePartnersFollowUp) {
    // A follow-up needs both the granted bit 0x04 and an action of the first kind. The heavy bit
    // in 0x884 moves the slot from 0x54 to 0x55 and replaces the partner's bits 0x77 with 4; the
    // other follow-ups leave them.
    const struct {
        const char* name;
        u8 response;
        u32 action_bits;
        u32 bits;
        u32 result;
        std::optional<s16> slot; // the partner's new action slot
        u8 response_after;
        u32 partner_bits_after;
    } cases[] = {
        {"not granted", 0x00, 0x0001, 0x880, 0, {}, 0x00, 0x77},
        {"not of the first kind", 0x04, 0x0000, 0x880, 0, {}, 0x04, 0x77},
        {"turning close", 0x04, 0x0001, 0x880, 1, s16{0x54}, 0x04, 0x77},
        {"turning close heavy", 0x04, 0x0001, 0x884, 1, s16{0x55}, 0x04, 4},
        {"in place", 0x04, 0x0001, 0x400, 1, s16{0x98}, 0x04, 0x77},
        {"at the side", 0x04, 0x0001, 0x200, 1, s16{0x94}, 0x04, 0x77},
        {"neither side", 0x04, 0x0001, 0x000, 0, {}, 0x04, 0x77},
    };
    for (const auto& c : cases) {
        w.put_u16(l + actor::action_slot, 7);
        w.put_u8(l + actor::response_bits, c.response);
        w.put_u32(l + actor::status_bits_b, 0x77);
        w.put_u32(x + actor::status_bits_b, c.bits);
        w.put_u32(x + actor::action_record, ar::record_at(0, 20));
        w.put_u32(ar::record_at(0, 20) + ar::action_bits, c.action_bits);
        const std::vector<u8> before = w.bytes_at(l, actor::size);
        EXPECT_EQ(w.call(func_80136C58, {x, l}), c.result) << c.name;
        if (c.slot) {
            EXPECT_EQ(half(l, actor::action_slot), *c.slot) << c.name;
            EXPECT_EQ(w.u8_at(l + actor::action_table), 1) << c.name << ": of its own set";
        } else {
            EXPECT_EQ(w.bytes_at(l, actor::size), before) << c.name << ": nothing changes";
        }
        EXPECT_EQ(w.u8_at(l + actor::response_bits), c.response_after) << c.name;
        EXPECT_EQ(w.u32_at(l + actor::status_bits_b), c.partner_bits_after) << c.name;
    }
    // Turning or facing without the close bit: the partner takes the listed action of X's set.
    for (const u32 bits : {0x800u, 0x100u}) {
        w.put_u8(l + actor::response_bits, 0x04);
        w.put_u32(x + actor::status_bits_b, bits);
        w.put_u32(ar::record_at(0, 20) + ar::action_bits, 0x0001);
        w.put_u8(l + actor::action_table, 7);
        EXPECT_EQ(w.call(func_80136C58, {x, l}), 0u);
        // 0 is returned here too, but 0x02 has joined the response bits: this branch acts on the
        // partner and cannot be recognised by its result.
        EXPECT_EQ(w.u8_at(l + actor::response_bits), 0x06);
        EXPECT_EQ(w.u8_at(l + actor::action_table), 0) << "X's set";
    }
}

TEST_F(Decision, ThePartnersResponseIsTriedOncePerPairing) {
    // 0x08 marks the attempt and 0x04 the grant, so a granted try ends at 0x0C and a refused one
    // at 0x08; with 0x08 already there a grant changes nothing. The answer is read as a byte:
    // 0x100 has a low byte of 0 and refuses. Being held, or facing a weakened partner while not
    // weakened, stops the attempt before it is marked, so a later press may still try.
    const struct {
        const char* name;
        u8 a_meter, b_meter, a_flags, response;
        u32 buttons, granted;
        u8 after;
    } cases[] = {
        {"granted", 0, 0, 0, 0x00, 0x8000, 1, 0x0C},
        {"refused", 0, 0, 0, 0x00, 0x0010, 0, 0x08},
        {"only the low byte grants", 0, 0, 0, 0x00, 0x4000, 0x100, 0x08},
        {"tried already", 0, 0, 0, 0x08, 0x8000, 1, 0x08},
        {"no listed button", 0, 0, 0, 0x00, 0x0F0F, 1, 0x00},
        {"a held actor", 0, 0, 0x01, 0x00, 0x8000, 1, 0x00},
        {"only the other weakened", 0x00, 0x04, 0, 0x00, 0x8000, 1, 0x00},
        {"both weakened", 0x08, 0x04, 0, 0x00, 0x8000, 1, 0x0C},
        {"only this one weakened", 0x08, 0x00, 0, 0x00, 0x8000, 1, 0x0C},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        neighbours().answers["func_80120BA0"] = {c.granted};
        w.put_u8(t + actor::meter_flags, c.a_meter);
        w.put_u8(x + actor::meter_flags, c.b_meter);
        w.put_u8(t + actor::actor_flags, c.a_flags);
        w.put_u8(t + actor::response_bits, c.response);
        w.call(func_80136D5C, {t, x, c.buttons});
        EXPECT_EQ(w.u8_at(t + actor::response_bits), c.after) << c.name;
        const std::vector<Call> asked = calls_of("func_80120BA0");
        if (!asked.empty()) {
            EXPECT_EQ(first_args(asked[0], 3), (std::vector<u32>{t, x, 1})) << c.name;
        }
    }
}

} // namespace
} // namespace pair_hold_cases
