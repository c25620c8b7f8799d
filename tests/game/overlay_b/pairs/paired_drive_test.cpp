// The paired drive: the direction choice from the input, the side's masks
// and the coordinate's sign; the actors beyond the side's limit; the limit
// test; and both bodies frame by frame through the state step: the turns,
// the stop at a limit, the driven actor's bit that turns it into the
// contact ending, and a third actor that stops both.
#include "../cue_pair_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace paired_drive_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace cp = game::cue_pairs;
namespace st = cue_states;

// The guest word through which choose() passes the input and reads back the chosen direction.
// Later tests also let the vector and angle routines write their results here, so a value must be
// read before the next call that uses the area.
constexpr u32 work = scratch_at + 0x400;
// The masks of each side: A, then B.
constexpr u16 masks_a[4] = {0x0100, 0x0800, 0x0200, 0x0400};
// Each B entry equals the A entry two sides on: masks_a[2] is 0x0200 and so is masks_b[0]. A side
// therefore holds two opposite directions, 0x0100 and 0x0200 on sides 0 and 2, 0x0800 and 0x0400
// on sides 1 and 3, and the returned flag tells which table supplied the chosen one.
constexpr u16 masks_b[4] = {0x0200, 0x0400, 0x0100, 0x0800};

// Writes the guest tables and limits the drive reads, then offers two ways in: choose() and
// beyond() call a single routine with fields set by hand, while the later tests run whole frames
// through the state step. Actor 0 drives, actor 1 is driven and actor 2 is the one placed in the
// way.
class Drive : public CuePairs {
protected:
    Drive() {
        for (s16 id = 5844; id <= 5880; id++) {
            w.animations.add(id, 10);
        }
        // Tests start 7000 on the driver by hand; the bodies then go on to 7002 or 7004, and the
        // driven actor to one more, so the ids up to 7005 have to be loadable.
        for (s16 id = 7000; id <= 7006; id++) {
            w.animations.add(id, 10);
        }
        for (u32 s = 0; s < 4; s++) {
            w.put_u16(cp::drive_masks_a + 2 * s, masks_a[s]);
            w.put_u16(cp::drive_masks_b + 2 * s, masks_b[s]);
            // The added 7 keeps a table read apart from a computed quarter: side 1 gives 1031, not
            // 1024.
            w.put_u32(game::direction_codes::quarter_angles_a + 4 * s, 1024 * s + 7);
        }
        // No two limits share a magnitude, so comparing with the wrong one changes a result: -151
        // is past the x limit of -150 but not past the z limit of -151.
        w.put_f64(cp::drive_beyond_upper, 200.0);
        w.put_f64(cp::drive_beyond_lower, -201.0);
        w.put_f64(cp::drive_limit_x_low, -150.0);
        w.put_f64(cp::drive_limit_z_low, -151.0);
        w.put_f64(cp::drive_limit_high, 152.0);
        // Float register 0 carries the speed of 3.0, which the turn test below uses to work out
        // the expected velocity.
        neighbours().effects["func_8013DB00"] = [](u8*, guest_context* ctx) { guest::set_f32(ctx, 0, 3.0f); };
        answer("func_8014156C", {0});
        answer("func_80138900", {0xFF});
        // The others far off and out of the way.
        for (u32 i = 2; i < 4; i++) {
            // Both points are moved, since the routines differ in which one they read. Actor 2
            // lands at z = -880 and actor 3 at -870.
            const u32 x = OverlayBWorld::actor(i);
            w.put_point(x + actor::position, 0.0f, 0.0f, -900.0f + 10.0f * static_cast<float>(i));
            w.put_point(x + actor::base_position, 0.0f, 0.0f, -900.0f + 10.0f * static_cast<float>(i));
        }
    }
    static u32 c() { return OverlayBWorld::actor(2); }
    // Sets the base point alone. The limit and beyond tests read it, while the direction choice
    // takes its sign from the position that choose() writes.
    void point(u32 who, float x, float z) {
        w.put_f32(who + actor::base_x, x);
        w.put_f32(who + actor::base_z, z);
    }
    // The direction choice for A (state `state`, side `side`) at position x, z from direction h.
    std::pair<u16, u32> choose(u16 state_a, u16 side, float x, float z, u16 h) {
        w.put_u16(a() + actor::state_id, state_a);
        w.put_u16(a() + actor::target_quarter, side);
        w.put_point(a() + actor::position, x, 0.0f, z);
        w.put_u16(work, h);
        // The direction goes in and comes out through the word at work; the low byte of the return
        // value is 1 when the result is the alternative to the state's primary mask.
        const u32 r = w.call(zarn::get_function(0x80129F40), {a(), b(), work}) & 0xFF;
        return {w.u16_at(work), r};
    }
    u32 beyond(u16 side) {
        w.put_u16(a() + actor::target_quarter, side);
        return w.call(zarn::get_function(0x8012A1A0), {a(), b()});
    }
    // Moves actor 2 rather than adding an actor, so successive calls replace each other. It needs
    // bit 0x08 or 0x10 in its frame_flags to count.
    void blocker(float x, float z, u16 bits = 0x08) {
        point(c(), x, z);
        w.put_u16(c() + actor::frame_flags, bits);
    }
};

// The input is first cut down to the side's two masks: on side 0, 0x0900 leaves 0x0100, which
// stands although x is negative, and 0x0800 leaves nothing, so the sign of x decides. A coordinate
// of zero takes the A mask on sides 0 and 2 but the B mask on sides 1 and 3. In the sister state
// the B mask is the primary, so 0x0100 on side 0 returns 1.
TEST_F(Drive, WithNoDpadBitsLeftTheSideAndTheCoordinatesSignChooseAndTheMasksDecide) {
    const struct {
        const char* name;
        u16 state;
        u16 side;
        float x, z;
        u16 h;
        u16 chosen;
        u32 alternative;
    } cases[] = {
        {"side 0 at x = 0", st::driving, 0, 0.0f, 0.0f, 0x0000, 0x0100, 0},
        {"side 2 at x = 0", st::driving, 2, 0.0f, 0.0f, 0x0000, 0x0200, 0},
        {"side 0 at x < 0: the alternative", st::driving, 0, -1.0f, 0.0f, 0x0000, 0x0200, 1},
        {"side 2 at x > 0: the alternative", st::driving, 2, 1.0f, 0.0f, 0x0000, 0x0100, 1},
        {"side 1 at z = 0", st::driving, 1, 0.0f, 0.0f, 0x0000, 0x0400, 1},
        {"side 1 at z > 0", st::driving, 1, 0.0f, 1.0f, 0x0000, 0x0800, 0},
        {"side 3 at z = 0", st::driving, 3, 0.0f, 0.0f, 0x0000, 0x0800, 1},
        {"side 3 at z < 0", st::driving, 3, 0.0f, -1.0f, 0x0000, 0x0400, 0},
        {"a bit off the masks is dropped", st::driving, 0, -1.0f, 0.0f, 0x0800, 0x0200, 1},
        {"the input within the masks", st::driving, 0, -1.0f, 0.0f, 0x0900, 0x0100, 0},
        {"the sister state's primary is the B mask", st::driving_b, 0, 5.0f, 0.0f, 0x0200, 0x0200, 0},
        {"the sister state, the A mask is the alternative", st::driving_b, 0, 5.0f, 0.0f, 0x0100, 0x0100, 1},
    };
    for (const auto& c : cases) {
        const auto [chosen, alt] = choose(c.state, c.side, c.x, c.z, c.h);
        EXPECT_EQ(chosen, c.chosen) << c.name;
        EXPECT_EQ(alt, c.alternative) << c.name;
    }
}

TEST_F(Drive, AnActorBeyondTheLimitTurnsTheDirectionAwayFromIt) {
    // Actor 2 beyond side 0's limit to the right of A: the left is blocked.
    blocker(10.0f, 250.0f);
    // The comparison is between base points: 10 is greater than 0, so actor 2 counts as being to
    // the right and 0x0100 comes back.
    point(a(), 0.0f, 0.0f);
    EXPECT_EQ(beyond(0), 0x0100u);
    // Without the blocker, x = 5 on side 0 would pick A's 0x0100.
    const auto [chosen, alt] = choose(st::driving, 0, 5.0f, 0.0f, 0x0000);
    EXPECT_EQ(chosen, 0x0200) << "the B mask, the blocked one being A's";
    EXPECT_EQ(alt, 1u);
}

// Sides 0 and 2 compare z with 200 and -201, sides 1 and 3 compare x. The other coordinate, taken
// against A's, then gives the direction: on side 1, z = 5 adds 0x0800 and z = -5 adds 0x0400.
// Standing exactly at 200 or -201 doesn't count.
TEST_F(Drive, TheActorsBeyondEachSidesLimitAddTheDirectionTowardThem) {
    point(a(), 0.0f, 0.0f);
    const struct {
        u16 side;
        float x, z;
        u16 bits;
        u32 mask;
    } cases[] = {
        {0, -10.0f, 250.0f, 0x08, 0x0200}, {0, 10.0f, 250.0f, 0x10, 0x0100},   {0, 10.0f, 200.0f, 0x08, 0x0000},
        {1, 250.0f, 5.0f, 0x08, 0x0800},   {1, 250.0f, -5.0f, 0x08, 0x0400},   {1, 200.0f, 5.0f, 0x08, 0x0000},
        {2, 10.0f, -250.0f, 0x08, 0x0100}, {2, -10.0f, -250.0f, 0x08, 0x0200}, {2, 10.0f, -201.0f, 0x08, 0x0000},
        {3, -250.0f, -5.0f, 0x08, 0x0400}, {3, -250.0f, 5.0f, 0x08, 0x0800},   {3, -250.0f, 5.0f, 0x00, 0x0000},
    };
    for (const auto& c : cases) {
        blocker(c.x, c.z, c.bits);
        EXPECT_EQ(beyond(c.side), c.mask) << c.side << " " << c.x << " " << c.z;
    }
    // Out of play, or the partner itself, counts for nothing.
    blocker(-10.0f, 250.0f);
    // The same spot gave 0x0200 in the table above, so the zero comes from the index of -1 alone.
    w.put_u16(c() + actor::pad_index, static_cast<u16>(-1));
    EXPECT_EQ(beyond(0), 0u);
    // Actor 2 is put back in play but then moved off with no bits set, and the partner takes the
    // spot that counted; a zero now shows that the partner is skipped.
    w.put_u16(c() + actor::pad_index, 2);
    point(b(), -10.0f, 250.0f);
    w.put_u16(b() + actor::frame_flags, 0x08);
    blocker(0.0f, -900.0f, 0);
    EXPECT_EQ(beyond(0), 0u);
}

// The axis here is the one being driven along: x on sides 0 and 2, z on 1 and 3. The direction
// picks the end to test, so x = 153 is past the high limit of 152 for 0x0100 and gives 0 for
// 0x0200.
TEST_F(Drive, TheLimitTestIsStrictAndNamesAnActorBeyondIt) {
    const struct {
        u16 side;
        float x, z;
        u16 h;
        u32 result;
    } cases[] = {
        {0, -151.0f, 0.0f, 0x0200, 1}, {0, -150.0f, 0.0f, 0x0200, 0}, {0, 153.0f, 0.0f, 0x0100, 1},
        {0, 152.0f, 0.0f, 0x0100, 0},  {0, 153.0f, 0.0f, 0x0200, 0},  {2, -151.0f, 0.0f, 0x0200, 1},
        {1, 0.0f, -152.0f, 0x0400, 1}, {1, 0.0f, -151.0f, 0x0400, 0}, {3, 0.0f, 153.0f, 0x0800, 1},
        {3, 0.0f, 152.0f, 0x0800, 0},  {1, 0.0f, 153.0f, 0x0400, 0},
    };
    for (const auto& c : cases) {
        point(a(), c.x, c.z);
        w.put_u16(a() + actor::target_quarter, c.side);
        EXPECT_EQ(w.call(zarn::get_function(0x8012A480), {a(), b(), c.h}), c.result)
            << c.side << " " << c.x << " " << c.z;
    }
    // An actor beyond side 0's limit on the driven way: 2.
    point(a(), 153.0f, 0.0f);
    // x = 153 would by itself give 1, as in the table. The actor at x = 160 is farther along the
    // same way, and its result of 2 takes precedence.
    w.put_u16(a() + actor::target_quarter, 0);
    blocker(160.0f, 250.0f);
    EXPECT_EQ(w.call(zarn::get_function(0x8012A480), {a(), b(), 0x0100}), 2u);
    EXPECT_EQ(w.call(zarn::get_function(0x8012A480), {a(), b(), 0x0200}), 0u);
}

// The driver's id is 5844, plus 8 when the direction is the alternative: with quarter 2 the A mask
// is 0x0200, so an input of 0x0100 sets cue 0x01 and plays 5852. The driver's body runs first in
// the frame, and the driven one then plays the driver's id plus one.
TEST_F(Drive, TheDriverStartsFromThePartnersQuarterAndTheAlternativeDirectionMarksItsAnimation) {
    const struct {
        u16 driver, driven;
        u16 quarter;
        u16 input;
        u16 cue;
        u32 id;
        u16 direction;
    } cases[] = {{st::driving, st::driven, 2, 0x0100, 0x01, 5852, 0x0100},
                 {st::driving, st::driven, 0, 0x0100, 0x00, 5844, 0x0100},
                 {st::driving, st::driven, 0, 0x0200, 0x01, 5852, 0x0200}};
    for (const auto& c : cases) {
        states(c.driver, c.driven);
        // The quarter is set on the driven actor; the driver takes it over into its own
        // target_quarter.
        w.put_u16(b() + actor::direction_quarter, c.quarter);
        input(0, 0, 0, c.input);
        fresh();
        frame();
        EXPECT_EQ(half(a(), actor::target_quarter), static_cast<s16>(c.quarter));
        EXPECT_EQ(cues(a()) & 0x01, c.cue);
        EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{c.id, 2}}));
        EXPECT_EQ(w.u16_at(cp::drive_direction_of(0)), c.direction);
        EXPECT_EQ(first_args(first_call("func_80140570"), 3), (std::vector<u32>{a(), 0, c.direction}));
        EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{c.id + 1, 3}}));
        EXPECT_EQ(step(a()), 1);
        EXPECT_EQ(step(b()), 1);
    }
    // The sister states take the driver's own quarter and the later animations.
    states(st::driving_b, st::driven_b);
    input(0, 0, 0, 0x0100);
    fresh();
    frame();
    EXPECT_EQ(half(a(), actor::target_quarter), half(a(), actor::direction_quarter));
    // The sister pair's ids lie 16 further on, with the same 8 for the alternative: 5860 or 5868.
    EXPECT_EQ(played(a())[0][0], 5844u + 16 + 8 * (cues(a()) & 0x01));
}

TEST_F(Drive, WithCue1TheDriverTurnsAQuarterOneWayAndTheDrivenTheOtherAndTheReverseWithout) {
    // With the cue, A goes from 100 to 1124 and B from 200 to -824; without it, to -924 and 1224.
    // Both actors' frames are set to 0, which lets the turn come in this very frame.
    for (const bool alternative : {true, false}) {
        states(st::driving, st::driven, 1, 1);
        w.put_u16(a() + actor::pair_step_bits, alternative ? 0x01 : 0x00);
        w.put_u16(cp::drive_direction_of(0), 0x0800);
        w.start_animation(a(), 7000);
        w.put_u16(a() + actor::animation_frames_left, 0);
        w.put_u16(b() + actor::animation_frames_left, 0);
        w.put_u32(a() + actor::facing, 100);
        w.put_u32(b() + actor::facing, 200);
        fresh();
        frame();
        EXPECT_EQ(word(a(), actor::facing), 100 + (alternative ? 1024 : -1024)) << alternative;
        EXPECT_EQ(word(b(), actor::facing), 200 + (alternative ? -1024 : 1024)) << alternative;
        EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{7002, 1}}));
        EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{7003, 1}})) << "the driver's new animation plus one";
        // Its velocity along the angle of the direction's index (up: 0), at its speed.
        w.call(func_8013A0D8, {7, guest::bit_cast<u32>(3.0f), work});
        // The reference vector was built from angle 7, the entry for index 0 in quarter_angles_a,
        // and from the speed of 3.0 the fixture answers; its x lies at work and its z eight bytes
        // on.
        EXPECT_EQ(w.f32_at(a() + actor::velocity_x), w.f32_at(work));
        EXPECT_EQ(w.f32_at(a() + actor::velocity_z), w.f32_at(work + 8));
        EXPECT_EQ(step(a()), 2);
        EXPECT_EQ(step(b()), 2);
    }
}

TEST_F(Drive, AtALimitTheDrivenActorsBitTurnsTheStopIntoTheContactEnding) {
    // With direction 0x0100, 160 is past the high limit of 152, so the driver stops in this frame.
    // Bit 0x04 in the driven actor's response_bits selects cue 0x04, step 4 and ids 7004 and 7005;
    // without it come cue 0x02, step 3 and ids 7002 and 7003.
    for (const bool contact_ending : {false, true}) {
        states(st::driving, st::driven, 2, 2);
        w.put_u16(a() + actor::target_quarter, 0);
        w.put_u16(cp::drive_direction_of(0), 0x0100);
        w.put_point(a() + actor::velocity, 1.0f, 0.0f, 0.0f);
        w.put_point(a() + actor::position, 160.0f, 0.0f, 0.0f);
        // The limit test reads the base point, so setting the position alone would not put the
        // driver past the limit.
        point(a(), 160.0f, 0.0f);
        w.put_point(b() + actor::position, 160.0f, 0.0f, 60.0f);
        w.put_u8(b() + actor::response_bits, contact_ending ? 0x04 : 0x00);
        w.start_animation(a(), 7000);
        fresh();
        frame();
        EXPECT_EQ(w.f32_at(a() + actor::position_x), 161.0f);
        EXPECT_EQ(w.f32_at(b() + actor::position_x), 161.0f) << "moved at the driver's velocity";
        EXPECT_EQ(cues(a()) & 0x06, contact_ending ? 0x04 : 0x02);
        EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{contact_ending ? 7004u : 7002u, 3}}));
        EXPECT_EQ(step(a()), contact_ending ? 4 : 3);
        EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{(contact_ending ? 7004u : 7002u) + 1, 3}}));
        EXPECT_EQ(step(b()), contact_ending ? 4 : 3);
        // The second frame brings the end codes: 0x200 for the driver after a contact, 2643 for
        // the driven actor otherwise, and 0 for the other one of the two.
        frame();
        EXPECT_EQ(codes(a()), (std::vector<u32>{contact_ending ? 0x200u : 0u}));
        EXPECT_EQ(codes(b()), (std::vector<u32>{contact_ending ? 0u : 2643u}));
    }
}

TEST_F(Drive, AThirdActorInContactAndInFrontOfTheDriverStopsBoth) {
    point(c(), 0.0f, 50.0f);
    point(a(), 0.0f, 0.0f);
    // The angle is worked out once, from the base points. The zero velocity given in each case
    // keeps the driver from moving away from the place it was measured at.
    w.call(func_8013A1A8, {a() + actor::base_position, c() + actor::base_position, work});
    const s32 toward = static_cast<s32>(w.u32_at(work + game::plane_geometry::offset_angle));
    const struct {
        s32 off;
        bool stops;
    } cases[] = {{0, true}, {1023, true}, {-1023, true}, {1024, false}, {-1024, false}};
    // A quarter turn is 1024, and the test is strict on both sides: facing 1023 off the third
    // actor still stops the pair, 1024 does not.
    for (const auto& c : cases) {
        states(st::driving, st::driven, 2, 2);
        w.put_u16(a() + actor::target_quarter, 0);
        w.put_u16(cp::drive_direction_of(0), 0x0100);
        w.put_point(a() + actor::velocity, 0.0f, 0.0f, 0.0f);
        w.put_u32(a() + actor::facing, static_cast<u32>(wrapped(toward + c.off)));
        w.put_u32(b() + actor::facing, static_cast<u32>(wrapped(toward + 2048)));
        w.start_animation(a(), 7000);
        // 2 is the third actor's index, in place of the 0xFF that the fixture answers.
        answer("func_80138900", {2});
        fresh();
        frame();
        EXPECT_EQ(first_call("func_80138900").args[2], 1u) << "the partner is not a third actor";
        EXPECT_EQ(step(a()), c.stops ? 4 : 2) << c.off;
        EXPECT_EQ(step(b()), c.stops ? 4 : 2) << c.off;
        EXPECT_EQ(cues(a()) & 0x04, c.stops ? 0x04 : 0x00) << c.off;
    }
}

} // namespace
} // namespace paired_drive_cases
