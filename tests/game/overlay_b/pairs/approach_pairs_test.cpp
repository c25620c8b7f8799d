// The approach pairs frame by frame through the state step: the side taken
// from where the approacher comes, the spot and facing it glides and turns
// to, the arrival that needs both, and the cues each partner sees in the
// frame they are set.
#include "../cue_pair_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace approach_pairs_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace cp = game::cue_pairs;
namespace st = cue_states;

// Scratch memory for the helpers below, which put an input or a result at its start and a turned
// point 16 bytes on. Each use overwrites the last, so a result has to be read before the next
// helper call.
constexpr u32 work = scratch_at + 0x400;

// These six functions give the table values, and the tests use them again as expectations. Each
// side has its own numbers (side 2 gives 12, 24 and 300 here, and 32, 51 and 400 for the second
// approach), so a wrong row or a wrong table shows as a wrong value.
float row_x(u32 side) {
    return 10.0f + static_cast<float>(side);
}
float row_z(u32 side) {
    return 20.0f + 2.0f * static_cast<float>(side);
}
s32 row_angle(u32 side) {
    return 100 * static_cast<s32>(side + 1);
}
float b_x(u32 side) {
    return 30.0f + static_cast<float>(side);
}
float b_z(u32 side) {
    return 45.0f + 3.0f * static_cast<float>(side);
}
s32 b_angle(u32 side) {
    return 300 + 50 * static_cast<s32>(side);
}

// The fixture fills the approach tables with known values and notes the points passed to two
// routines, so that a test can compare the set-up's arithmetic with its own.
class Approaches : public CuePairs {
protected:
    Approaches() {
        animations({5999, 6004, 7000, 7001, 7002});
        // The length of 12 frames matters: the tests below count how many frames a partner stays
        // in its state from it.
        for (s16 id = 6087; id <= 6117; id++) {
            w.animations.add(id, 12);
        }
        for (s16 id = 6189; id <= 6205; id++) {
            w.animations.add(id, 12);
        }
        // The first approach reads x, z and angle from one row. The second takes x and z from its
        // own table and the angle from a separate table of words, so both places must be filled.
        for (u32 s = 0; s < 4; s++) {
            w.put_f32(cp::approach_rows + cp::approach_row_size * s, row_x(s));
            w.put_f32(cp::approach_rows + cp::approach_row_size * s + 4, row_z(s));
            w.put_u32(cp::approach_rows + cp::approach_row_size * s + 8, static_cast<u32>(row_angle(s)));
            w.put_f32(cp::approach_offsets_b + cp::approach_offset_b_size * s, b_x(s));
            w.put_f32(cp::approach_offsets_b + cp::approach_offset_b_size * s + 4, b_z(s));
            w.put_u32(game::direction_codes::quarter_angles_a + 4 * s, static_cast<u32>(b_angle(s)));
        }
        // A watcher only looks on, so the routine still does its work. The point is copied at once
        // because the guest memory behind the pointer may hold something else by the time the test
        // looks; x lies at offset 0 and z at offset 8.
        neighbours().watchers["func_8013A758"] = [this](const u8* rdram, const guest_context* ctx) {
            const u32 offset = guest::reg_u32(ctx, guest::a1);
            offsets.push_back({guest::read_f32(rdram, offset), guest::read_f32(rdram, offset + 8)});
        };
        neighbours().watchers["func_8013E570"] = [this](const u8* rdram, const guest_context* ctx) {
            // In one frame the glide routine can be called by the set-up and again by the move.
            // Only calls with a zero third argument are kept, which leaves exactly one spot for a
            // set-up frame.
            if (guest::reg_u32(ctx, guest::a2) == 0) {
                const u32 spot = guest::reg_u32(ctx, guest::a1);
                spots.push_back({guest::read_f32(rdram, spot), guest::read_f32(rdram, spot + 8)});
            }
        };
    }
    // B turned so that A, where it stands, meets it from `side` (B's motion
    // flags as they are then name the code): A's direction toward B plus
    // the side's offset.
    s32 face_b_for(u32 side) {
        // The direction comes from the game's own routine, so the helper works wherever the two
        // actors stand.
        w.call(func_8013A1A8, {a() + actor::base_position, b() + actor::base_position, work});
        const s32 toward = static_cast<s32>(w.u32_at(work + game::plane_geometry::offset_angle));
        // Angles count 1024 to a quarter turn. If A's direction toward B is 500, side 0 gives B a
        // facing of 500, side 1 gives -524 and side 3 gives 1524. For side 0 B looks the same way
        // as A's line toward it, so A stands at its back.
        const s32 offsets_by_side[4] = {0, -1024, 2048, 1024};
        const s32 facing = wrapped(toward + offsets_by_side[side]);
        w.put_u32(b() + actor::facing, static_cast<u32>(facing));
        return facing;
    }
    // The spot the game's point turn gives for B's position, offset (x, z) and angle.
    std::vector<float> spot_for(float x, float z, s32 angle) {
        // The expected spot is computed by the same game routine, so a test checks which offset,
        // position and angle were passed, not the rotation itself. The call is watched too and
        // adds an entry to offsets.
        w.put_point(work, x, 0.0f, z);
        w.call(func_8013A758, {b() + actor::position, work, static_cast<u32>(angle), work + 16});
        return {w.f32_at(work + 16), w.f32_at(work + 24)};
    }
    // Both lists are used one answer per call and their last entry then repeats, so a list may be
    // shorter than the number of frames run.
    void arrive_in(std::vector<u32> moved, std::vector<u32> turned) {
        answer("func_8013E570", std::move(moved));
        answer("func_800F5610", std::move(turned));
    }
    // Zeroing the count ends a wait for the running animation at the next frame, without playing
    // it through.
    void no_time_left(u32 who) { w.put_u16(who + actor::animation_frames_left, 0); }

    std::vector<std::vector<float>> offsets, spots;
};

TEST_F(Approaches, TheSideOfThePartnerGivesTheSpotAndTheFacingAReversedPartnerMirrorsThem) {
    struct Case {
        u16 approach_state;
        bool reversed;
    };
    for (const Case c : {Case{st::approach, false}, Case{st::approach, true}, Case{st::approach_b, false},
                         Case{st::approach_b, true}}) {
        // Every side is tried for both approaches and both values of B's reversed bit, sixteen
        // set-ups in all.
        for (u32 met_from = 0; met_from < 4; met_from++) {
            states(c.approach_state, static_cast<u16>(c.approach_state + 1), 1, 1);
            w.put_u16(b() + actor::motion_flags, c.reversed ? 0x0001 : 0x0000);
            const s32 facing = face_b_for(met_from);
            offsets.clear();
            spots.clear();
            // The turn never reports arrival, so A cannot leave sub-step 2 and the step check
            // below sees the set-up's result, not a later sub-step.
            answer("func_800F5610", {0});
            frame();
            // The reversed partner swaps front and back in the side code.
            const u32 side = c.reversed ? met_from ^ 2 : met_from;
            const bool first = c.approach_state == st::approach;
            const float x = first ? row_x(side) : b_x(side);
            const float z = first ? row_z(side) : b_z(side);
            // Worked case: first approach, met from side 1, partner reversed. The side becomes 3,
            // the row is (13, 26) with angle 400, the offset passed is (-13, -26), and the target
            // facing is 400 plus B's facing plus 2048, wrapped.
            const s32 added = first ? row_angle(side) : b_angle(side);
            EXPECT_EQ(half(a(), actor::target_quarter), static_cast<s16>(side)) << met_from;
            EXPECT_EQ(word(a(), actor::target_facing), wrapped(added + facing + (c.reversed ? 2048 : 0))) << met_from;
            ASSERT_FALSE(offsets.empty());
            const std::vector<float> expected_offset =
                c.reversed ? std::vector<float>{-x, -z} : std::vector<float>{x, z};
            // Entry 0 belongs to the frame. It stays first because spot_for(), whose own call is
            // noted as well, appends behind it.
            EXPECT_EQ(offsets[0], expected_offset) << met_from << (c.reversed ? " reversed" : "");
            ASSERT_EQ(spots.size(), 1u);
            EXPECT_EQ(spots[0], spot_for(expected_offset[0], expected_offset[1], facing)) << met_from;
            EXPECT_EQ(first_call("func_8013A758").args[0], b() + actor::position);
            // The angle passed is B's plain facing even when B is reversed. The mirroring of the
            // spot lies in the negated offset alone, and only the target facing gets the extra
            // half turn.
            EXPECT_EQ(first_call("func_8013A758").args[2], static_cast<u32>(facing));
            EXPECT_EQ(step(a()), 2) << "the set-up goes on into the move in its frame";
            // The log is emptied for the next round, or first_call() would return a call of this
            // one.
            fresh();
        }
    }
}

TEST_F(Approaches, TheMoveEndsOnlyInAFrameInWhichTheGlideAndTheTurnBothArrive) {
    struct Case {
        const char* name;
        std::vector<u32> moved, turned; // the set-up's own glide call first
        int arrival;
    };
    // The leading 9 goes to the set-up's call, and its value does not count as an arrival. Per
    // frame the first case then reads glide 0, 0, 1 and turn 0, 1, 1, so frame 3 is the first with
    // both. In the last case 1, 0, 1 meets 0, 1, 0, and only the repeated final 1 of the glide
    // meets the turn's 1 in frame 4.
    const Case cases[] = {{"the turn a frame early", {9, 0, 0, 1, 1}, {0, 1, 1, 1}, 3},
                          {"the glide a frame early", {9, 0, 1, 1}, {0, 0, 1}, 3},
                          {"both at once", {9, 0, 1}, {0, 1}, 2},
                          {"each alone in turn", {9, 1, 0, 1}, {0, 1, 0, 1}, 4}};
    for (const Case& c : cases) {
        for (const u16 approach : {st::approach, st::approach_b}) {
            states(approach, static_cast<u16>(approach + 1), 1, 1);
            face_b_for(0);
            arrive_in(c.moved, c.turned);
            fresh();
            for (int f = 1; f <= c.arrival; f++) {
                // A arrival is not remembered: a glide that reported 1 in one frame must report it
                // again in the frame in which the turn does.
                frame();
                EXPECT_EQ(step(a()), f < c.arrival ? 2 : 3) << c.name << " frame " << f;
            }
            EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{5999, 2}})) << c.name;
            // The routine runs once in every frame of the move, the arrival frame included.
            EXPECT_EQ(calls_of("func_8013934C").size(), static_cast<size_t>(c.arrival)) << c.name;
            const Call keep = first_call("func_8013934C");
            // A float argument passed in an integer register is recorded as its bit pattern, so
            // the expected number is converted the same way.
            EXPECT_EQ(keep.args[2], guest::bit_cast<u32>(approach == st::approach ? 2.0f : 4.0f)) << c.name;
            EXPECT_EQ(keep.args[3], a() + actor::spline_points);
            EXPECT_EQ(keep.args[4], approach == st::approach ? 2u : 0xFFFFEu);
            EXPECT_EQ(first_call("func_800F5610").args[2], 113u);
            EXPECT_EQ(first_call("func_800F5610").args[1], w.u32_at(a() + actor::target_facing));
        }
    }
}

TEST_F(Approaches, TheFirstPairCuesItselfAndItsPartnerAnswersInThatFrameThenLeavesAtSubStep1OfState52) {
    for (const bool reversed : {false, true}) {
        states(st::approach, st::approach_partner, 3, 0);
        w.put_u16(b() + actor::motion_flags, reversed ? 0x0001 : 0x0000);
        // The test starts at sub-step 3, past the set-up that would have chosen the quarter, so
        // the quarter is written by hand.
        w.put_u16(a() + actor::target_quarter, 2);
        w.start_animation(a(), 7000);
        fresh();
        frame();
        EXPECT_EQ(step(a()), 3) << "waits for its animation";
        EXPECT_EQ(step(b()), 1);
        EXPECT_EQ(played(b()), std::vector<std::vector<u32>>{});
        // The running animation was all that held A back. With no frames left, the next frame must
        // play the pair's animation and set the cue.
        no_time_left(a());
        frame();
        // The quarter counts double, because an approacher's id and its partner's id + 1 form a
        // pair: quarter 2 adds 4. A partner that is not reversed adds 8 more, so the ids are 6201
        // and 6202, or 6193 and 6194 when reversed.
        const u32 id = 6189 + 4 + (reversed ? 0 : 8);
        EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{id, 0}})) << reversed;
        EXPECT_EQ(cues(a()) & 0x01, 0x01) << "its own cue bit";
        EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{id + 1, 6}})) << "in the same frame";
        EXPECT_EQ(step(b()), 2);
        // The partner leaves when its animation has fewer than 3 frames left.
        int frames = 0;
        // The bound of 20 keeps a partner that never leaves from hanging the test; the state check
        // after the loop then fails.
        while (state(b()) == st::approach_partner && frames < 20) {
            frame();
            frames++;
        }
        EXPECT_EQ(state(b()), 52);
        EXPECT_EQ(step(b()), 1) << "sub-step 1 of its new state, not 0";
        // Of 12 frames, 3 are left after nine and 2 after ten. Two is the first count below 3, so
        // the partner leaves in the tenth frame.
        EXPECT_EQ(frames, 12 - 3 + 1);
        EXPECT_EQ(codes(a()).front(), 0u);
    }
}

TEST_F(Approaches, TheSevenStepApproachWithTheAlternativeBitStarts6004NeverPlays5999AndDoesNotWait) {
    states(st::approach_b, st::approach_b_partner, 0, 0);
    w.put_u16(a() + actor::motion_flags, 0x0008);
    w.put_u16(b() + actor::motion_flags, 0x0001);
    face_b_for(0);
    // The 9 answers the set-up and both following answers are 1, so the move arrives at once: the
    // second frame passes from sub-step 1 through 2 to 3.
    arrive_in({9, 1}, {1});
    frame();
    EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{6004, 3}}));
    EXPECT_EQ(step(a()), 1);
    EXPECT_EQ(w.u16_at(a() + actor::state_flags) & 0x0001, 0) << "no placing bits on this path";
    frame();
    EXPECT_EQ(step(a()), 3);
    EXPECT_EQ(w.u16_at(a() + actor::motion_flags) & 0x0100, 0);
    // 6004 still playing: sub-step 3 does not wait for it.
    ASSERT_GT(half(a(), actor::animation_frames_left), 0);
    frame();
    // The side is read back from A. B was faced for side 0 but is reversed, which turns the code
    // into 2, so the pair played is 6193 and 6194.
    const u32 side = static_cast<u32>(half(a(), actor::target_quarter));
    EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{6004, 3}, {6189 + 2 * side, 0}}));
    EXPECT_EQ(cues(b()) & 0x01, 0x01) << "the partner's own cue flags";
    EXPECT_EQ(step(a()), 4);
    EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{6189 + 2 * side + 1, 6}}));
    EXPECT_EQ(step(b()), 2);

    // Without the bit sub-step 3 waits for the animation.
    states(st::approach_b, st::approach_b_partner, 3, 1);
    w.put_u16(a() + actor::motion_flags, 0);
    // A fresh animation is running and the alternative bit is clear, so A must stay in sub-step 3
    // and play nothing.
    w.start_animation(a(), 7000);
    fresh();
    frame();
    EXPECT_EQ(step(a()), 3);
    EXPECT_TRUE(played(a()).empty());
}

TEST_F(Approaches, CueTwoInTheSecondPartnersSubStep1SkipsSubStep2AndCueFourPairsThemInto71And72) {
    states(st::approach_b, st::approach_b_partner, 3, 1);
    w.put_u16(a() + actor::target_quarter, 1);
    // B is in the middle of an animation of its own, yet it answers in the very next frame: the
    // cue overrides that animation.
    w.start_animation(b(), 7001);
    no_time_left(a());
    fresh();
    frame();
    // Not reversed: the approacher runs sub-step 5 in the same frame.
    EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{6087 + 10, 0}}));
    EXPECT_EQ(step(a()), 6);
    EXPECT_EQ(cues(b()) & 0x02, 0x02);
    EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{6087 + 10 + 1, 6}})) << "mode 6 without cue 0x01";
    EXPECT_EQ(step(b()), 4) << "sub-step 2 skipped";
    EXPECT_TRUE(calls_of("func_8013C0E8").empty());
    // The approacher cues 0x04 when one frame of its animation is left; the partner pairs them.
    int frames = 0;
    while (state(b()) == st::approach_b_partner && frames < 20) {
        // The count is read before the frame runs, since the frame itself changes it. In every
        // frame that does not begin with one left, the cue must still be clear.
        const bool last = half(a(), actor::animation_frames_left) == 1;
        frame();
        frames++;
        if (!last) {
            EXPECT_EQ(cues(b()) & 0x04, 0) << frames;
        }
    }
    // Both states change in the frame that ends the loop, so neither actor is left alone in a pair
    // state.
    EXPECT_EQ(state(a()), 71);
    EXPECT_EQ(state(b()), 72);
    // Eleven frames bring a count of 12 down to 1, the value at which the cue is given.
    EXPECT_EQ(frames, 12 - 1);

    // With cue 0x01 as well the answer is played in mode 1.
    states(st::approach_b, st::approach_b_partner, 5, 3);
    // Cue 0x01 is seeded on B and A adds 0x02 during the frame, so B finds both set. The animation
    // is the same as before and only the mode changes from 6 to 1.
    w.put_u16(b() + actor::pair_step_bits, 0x01);
    fresh();
    frame();
    EXPECT_EQ(played(b()).back(), (std::vector<u32>{6087 + 10 + 1, 1}));
}

} // namespace
} // namespace approach_pairs_cases
