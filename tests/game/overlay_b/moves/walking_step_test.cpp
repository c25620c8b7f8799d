// The walking step: step lengths by walking level, the step vectors toward
// and away from the linked actor, the quarter mode, the approach latch and
// the animations each path sets, over the game's own animation set-up.
#include "../overlay_b_animations.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/moves/walking_step.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "game/overlay_b/animation/zone_overlap.hpp"

#include <gtest/gtest.h>

#include <string>

namespace walking_step_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ani = game::actor_animation;
namespace codes = game::direction_codes;
namespace match = game::match_state;
namespace profile = game::profile_record;
namespace walk = game::walking_step;
namespace wall = game::wall_constraint;

constexpr u32 lengths_at = data_at;
// For each walking level, the step length toward the partner comes first and the length away from
// it second.
constexpr float pairs[4][2] = {{1.0f, 0.5f}, {2.0f, 1.25f}, {3.0f, 2.5f}, {4.0f, 3.5f}};
// The factors and lengths are all exact in binary, so the products can be compared for equality.
constexpr double diagonal = 0.75;
constexpr double slow = 0.5;
constexpr double shared_push = 0.25;

// Actor a walks and l is its linked partner; the other two actors are left out. A test sets the
// speed and places both actors, then step() runs one frame with an input word and an option, after
// which position, animation and mode are read back. Positions carry over from step to step, so a
// loop has to place the actor again for each case.
class Walking : public AnimatedMatch {
protected:
    Walking() {
        for (const s16 id : {walk::quarter_standing, walk::quarter_stepping, walk::approach_latched}) {
            animations.add({.id = id, .frames = 8});
        }
        auto d = data();
        d.put_halves(walk::level_thresholds_1, {40, 30});
        d.put_halves(walk::level_thresholds_2, {70, 50, 30, static_cast<u16>(-100)});
        // The thresholds run downward and the first one reached gives the level, with equality
        // counting: in class 3, 95 is level 3, 60 is level 2, and 10 falls through to the -100
        // entry and level 0. Class 1 has no such last entry, so an attribute below 30 finds no
        // level.
        d.put_halves(walk::level_thresholds_3, {90, 60, 20, static_cast<u16>(-100)});
        for (u32 n = 0; n < 4; n++) {
            d.put_f32s(walk::walk_speed_pairs + 8 * n, {pairs[n][0], pairs[n][1]});
        }
        const s32 eight[9] = {0, 0, 512, 1024, 1536, 2048, -1536, -1024, -512};
        // Entry 0 is the slot before the eight directions; up is entry 1, which is why the latch
        // tests patch the table at + 4.
        for (u32 n = 0; n < 9; n++) {
            d.put_u32(walk::eight_way_angles + 4 * n, static_cast<u32>(eight[n]));
        }
        d.put_f64(walk::diagonal_factor, diagonal);
        d.put_f64(walk::slow_factor, slow);
        d.put_f64(walk::shared_push_factor, shared_push);
        d.put_halves(codes::quarter_turn_masks, {0x0100, 0x0800, 0x0200, 0x0400});
        d.put_halves(codes::quarter_turn_masks_b, {0x0200, 0x0400, 0x0100, 0x0800});
        for (u32 k = 0; k < 17; k++) {
            d.put_f32s(wall::wall_rectangles + 16 * k, {250.0f, 250.0f, -250.0f, -250.0f});
        }
        for (u32 k = 3; k < 7; k++) {
            d.put_u32(wall::wall_masks + 4 * k, 0x0F00);
        }
        d.put_f64(game::zone_overlap::no_contact, -1.0);
        load_data_and_animations();
        a = put_actor(0);
        l = put_actor(1);
        for (const u32 x : {a, l}) {
            w.put_u16(x + actor::state_flags, 0x0008);
        }
        w.leave_out(2);
        w.leave_out(3);
        w.put_u32(a + actor::profile_record, profile::at(0));
        w.put_u32(l + actor::profile_record, profile::at(1));
        w.put_u8(a + actor::linked_index, 1);
        speed(1, 50); // level 1: toward 2.0, away 1.25
        place(a, 0.0f, 0.0f);
        place(l, 50.0f, 100.0f);
        set_context(a, l);
        // Mode 7 is a marker: the steps tested here leave modes 0 to 3, so a 7 read back means
        // that no animation was set.
        w.call(func_8013B744, {a, static_cast<u32>(walk::quarter_standing), 7});
    }
    void speed(s8 speed_class, s8 attribute) {
        w.put_u8(profile::at(0) + 0x00, static_cast<u8>(speed_class));
        w.put_u8(a + actor::attributes + walk::walk_attribute, static_cast<u8>(attribute));
    }
    void place(u32 x, float px, float pz) {
        w.put_point(x + actor::position, px, 0.0f, pz);
        w.put_point(x + actor::base_position, px, 0.0f, pz);
    }
    u32 step(u32 input, u32 option = 0) { return w.call(func_8013DD54, {frame_context, input, option}); }
    float ax() const { return w.f32_at(a + actor::position_x); }
    float az() const { return w.f32_at(a + actor::position_z); }
    s16 animation() const { return static_cast<s16>(w.u16_at(a + actor::animation_id)); }
    u32 mode() const { return w.u32_at(ani::mode_word(0)); }
    // Multiplies in double and rounds to single once per factor. A slow diagonal must be nested,
    // diagonal first and slow second, to match the expected steps.
    static float scaled(float v, double f) { return static_cast<float>(static_cast<double>(v) * f); }
    s16 stance(u32 code, s32 angle) {
        return static_cast<s16>(w.call(func_8013C3C0, {frame_context, code, static_cast<u32>(angle)}));
    }
    s32 heading(float x, float z) {
        w.call_f(func_8013A000, x, z);
        // The angle comes back in the integer result register, not as the float that call_f
        // returns, so it is read right after the call.
        return static_cast<s32>(w.reg(guest::v0));
    }

    u32 a = 0, l = 0;
};

// The return value and the vector are separate results. Mode 2 doubles both, 2.0 and 1.25 becoming
// 4.0 and 2.5, but mode 5 returns 8.0 and leaves the vector at its plain lengths. State flag
// 0x0010 raises the return value in modes 0 and 2 only, to 3.0 and 12.0. The 9.0 fill shows that y
// is never written.
TEST_F(Walking, StepLengthsByWalkingLevelAndMode) {
    const struct {
        s8 speed_class, attribute;
        u16 mode, state;
        float f0, x, z;
    } cases[] = {
        {1, 50, 0, 0, 2.0f, 2.0f, 1.25f},    {1, 35, 0, 0, 1.0f, 1.0f, 0.5f},     {2, 60, 0, 0, 2.0f, 2.0f, 1.25f},
        {2, 75, 0, 0, 3.0f, 3.0f, 2.5f},     {2, 70, 0, 0, 3.0f, 3.0f, 2.5f},     {2, 49, 0, 0, 1.0f, 1.0f, 0.5f},
        {3, 95, 0, 0, 4.0f, 4.0f, 3.5f},     {3, 10, 0, 0, 1.0f, 1.0f, 0.5f},     {3, 60, 0, 0, 3.0f, 3.0f, 2.5f},
        {1, 50, 2, 0, 4.0f, 4.0f, 2.5f},     {1, 50, 3, 0, 1.5f, 1.5f, 1.25f},    {1, 50, 4, 0, 1.5f, 1.5f, 1.25f},
        {1, 50, 5, 0, 8.0f, 2.0f, 1.25f},    {1, 50, 0, 0x10, 3.0f, 2.0f, 1.25f}, {1, 50, 2, 0x10, 12.0f, 4.0f, 2.5f},
        {1, 50, 1, 0x10, 2.0f, 2.0f, 1.25f}, {1, 50, 5, 0x10, 8.0f, 2.0f, 1.25f},
    };
    for (const auto& c : cases) {
        speed(c.speed_class, c.attribute);
        w.put_u16(a + actor::state_flags, c.state);
        w.put_point(lengths_at, 9.0f, 9.0f, 9.0f);
        const std::string what = std::to_string(c.speed_class) + " " + std::to_string(c.attribute) + " mode " +
                                 std::to_string(c.mode) + " state " + std::to_string(c.state);
        EXPECT_EQ(w.call_f(func_8013DB00, 0, 0, {a, lengths_at, c.mode}), c.f0) << what;
        EXPECT_EQ(w.f32_at(lengths_at), c.x) << what;
        EXPECT_EQ(w.f32_at(lengths_at + 4), 9.0f) << what;
        EXPECT_EQ(w.f32_at(lengths_at + 8), c.z) << what;
    }
    // The 12.0 relies on the last row, which left class 1, attribute 50 and state flag 0x0010 in
    // place.
    EXPECT_EQ(w.call_f(func_8013DB00, 0, 0, {a, 0, 2}), 12.0f) << "without a vector";
}

// Classes 0, 4 and -1 have no threshold list, and attribute 10 in class 1 is below its lowest
// threshold of 30. The step still gets level 0's lengths, and equal find and rfind positions prove
// that the message came once.
TEST_F(Walking, ALevelWithoutThresholdsIsLevelZeroWithADiagnostic) {
    const struct { s8 speed_class, attribute; } cases[] = {{0, 50}, {4, 50}, {-1, 50}, {1, 10}};
    for (const auto& c : cases) {
        speed(c.speed_class, c.attribute);
        testing::internal::CaptureStderr();
        EXPECT_EQ(w.call_f(func_8013DB00, 0, 0, {a, lengths_at, 0}), pairs[0][0]) << int(c.speed_class);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("func_8013DB00"), std::string::npos) << said;
        EXPECT_EQ(said.find("func_8013DB00"), said.rfind("func_8013DB00")) << "one line: " << said;
        EXPECT_EQ(w.f32_at(lengths_at + 8), pairs[0][1]);
    }
}

TEST_F(Walking, WithoutADirectionTheActorStands) {
    w.put_u16(a + actor::motion_flags, 0x0021);
    w.put_u16(match::quarter_hold(0), 5);
    // 0xF0FF is each bit except the four direction bits, so the other inputs must not count as
    // movement. Of the flags 0x0021 only the latch bit 0x0020 goes.
    step(0xF0FF, 1);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags), 0x0001) << "the latch dropped";
    EXPECT_EQ(w.u16_at(match::quarter_hold(0)), 0) << "the turn count cleared";
    EXPECT_EQ(animation(), walk::quarter_standing) << "a silent step keeps the animation";
    EXPECT_EQ(mode(), 7u);

    const s16 standing = stance(1, 0);
    step(0, 0);
    EXPECT_EQ(animation(), standing);
    EXPECT_EQ(mode(), 3u);
    w.put_u16(a + actor::state_flags, 0x0010);
    step(0, 0);
    EXPECT_EQ(animation(), walk::quarter_standing);
    EXPECT_EQ(mode(), 2u);
    EXPECT_EQ(ax(), 0.0f);
    EXPECT_EQ(az(), 0.0f);
}

// Under state flag 0x0010 the partner's place and the speed level play no part: each axis moves 3.
// Down wins over up and left over right, so 0x0C00 gives -3 in z. Only the x input selects the
// stepping animation.
TEST_F(Walking, TheQuarterModeStepsThreeOnEachAxis) {
    w.put_u16(a + actor::state_flags, 0x0010);
    const struct {
        u32 input;
        float dx, dz;
        s16 id;
    } cases[] = {{0x0900, 3, 3, walk::quarter_stepping},
                 {0x0800, 0, 3, walk::quarter_standing},
                 {0x0C00, 0, -3, walk::quarter_standing},
                 {0x0300, -3, 0, walk::quarter_stepping},
                 {0x0600, -3, -3, walk::quarter_stepping}};
    for (const auto& c : cases) {
        place(a, 0.0f, 0.0f);
        step(c.input);
        EXPECT_EQ(ax(), c.dx) << std::hex << c.input;
        EXPECT_EQ(az(), c.dz) << std::hex << c.input;
        EXPECT_EQ(animation(), c.id) << std::hex << c.input;
        EXPECT_EQ(mode(), 0u) << std::hex << c.input;
    }
}

// Each axis is judged by itself: the step is 2.0 if it leads toward the partner on that axis and
// 1.25 if not, with equal coordinates counting as away. Two direction bits make a diagonal even
// when they oppose each other, so up and down together give -1.25 * 0.75 = -0.9375. Option 1
// halves the step, option 2 keeps it, and both leave the animation alone.
TEST_F(Walking, FreeStepsGoTowardOrAwayFromThePartner) {
    const float tx = 2.0f;
    const float tz = 1.25f;
    const struct {
        const char* what;
        u32 input, option;
        float lx, lz;
        float dx, dz;
    } cases[] = {
        {"up toward", 0x0800, 0, 50, 100, 0, tx},
        {"down away", 0x0400, 0, 50, 100, 0, -tz},
        {"up away", 0x0800, 0, 50, -100, 0, tz},
        {"up, level counts as away", 0x0800, 0, 90, 0, 0, tz},
        {"left away", 0x0200, 0, 50, 100, -tz, 0},
        {"right toward", 0x0100, 0, 50, 100, tx, 0},
        {"up and down: down, a diagonal", 0x0C00, 0, 50, 100, 0, scaled(-tz, diagonal)},
        {"right and left: left, a diagonal", 0x0300, 0, 50, 100, scaled(-tz, diagonal), 0},
        {"up-right toward", 0x0900, 0, 50, 100, scaled(tx, diagonal), scaled(tx, diagonal)},
        {"slow", 0x0800, 1, 50, 100, 0, scaled(tx, slow)},
        {"slow diagonal", 0x0A00, 1, 50, 100, scaled(scaled(-tz, diagonal), slow), scaled(scaled(tx, diagonal), slow)},
        {"silent", 0x0800, 2, 50, 100, 0, tx},
    };
    for (const auto& c : cases) {
        place(a, 0.0f, 0.0f);
        place(l, c.lx, c.lz);
        w.call(func_8013B744, {a, static_cast<u32>(walk::quarter_standing), 7});
        EXPECT_EQ(step(c.input, c.option), 0u) << c.what << ": inside the walls";
        EXPECT_EQ(ax(), c.dx) << c.what;
        EXPECT_EQ(az(), c.dz) << c.what;
        if (c.option != 0) {
            EXPECT_EQ(animation(), walk::quarter_standing) << c.what << ": no animation";
            EXPECT_EQ(mode(), 7u) << c.what;
        } else {
            // The expected animation comes from the game's own choice for the heading actually
            // walked, so this checks that the step passes the right angle.
            EXPECT_EQ(animation(), stance(0, heading(c.dx, c.dz))) << c.what;
            EXPECT_EQ(mode(), 3u) << c.what;
        }
    }
}

// Here an actor latches onto a partner in state 53 and pushes it along. The partner stands
// straight up from a, at angle 0, so the facing and the table's up angle are the direct distances
// from that line.
class Latch : public Walking {
protected:
    Latch() {
        // The partner in state 53 just within reach after a step of 2.0 up.
        place(l, 0.0f, 67.5f);
        w.put_u16(l + actor::state_id, 53);
    }
};

// Two limits apply, and both include their end: the facing may be up to 22 off the partner, and
// the walking direction up to 256 off the facing. Patching the up angle moves the second without
// touching the first. motion_flags is cleared for each case so that an earlier latch can't pass
// for a new one.
TEST_F(Latch, FacingThePartnerLatchesTheApproach) {
    const struct {
        s32 facing;
        s32 up_angle;
        bool latched;
    } cases[] = {{0, 0, true},    {22, 0, true},  {23, 0, false},  {-22, 0, true},
                 {-23, 0, false}, {0, 256, true}, {0, 257, false}, {0, -257, false}};
    for (const auto& c : cases) {
        place(a, 0.0f, 0.0f);
        w.put_u32(a + actor::facing, static_cast<u32>(c.facing));
        w.put_u32(walk::eight_way_angles + 4, static_cast<u32>(c.up_angle));
        w.put_u16(a + actor::motion_flags, 0);
        step(0x0800);
        const bool latched = (w.u16_at(a + actor::motion_flags) & walk::approach_latch) != 0;
        EXPECT_EQ(latched, c.latched) << c.facing << " " << c.up_angle;
        if (latched) {
            EXPECT_EQ(animation(), walk::approach_latched);
            EXPECT_EQ(mode(), 3u);
        }
    }
    // Holding an object, or the partner in another state, never latches.
    place(a, 0.0f, 0.0f);
    w.put_u32(a + actor::facing, 0);
    w.put_u32(walk::eight_way_angles + 4, 0);
    // One condition is broken at a time, first the stance flag and then the partner's state, so
    // each is shown to prevent the latch by itself.
    w.put_u8(a + actor::stance_flags, 0x01);
    step(0x0800);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & walk::approach_latch, 0);
    w.put_u8(a + actor::stance_flags, 0);
    w.put_u16(l + actor::state_id, 52);
    place(a, 0.0f, 0.0f);
    step(0x0800);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & walk::approach_latch, 0);
}

// The step shrinks to 2.0 * 0.25 = 0.5 and both actors move by it. The partner's position and
// reference point shift together, or its figure would come apart from its reference. At 90 apart,
// farther than the 67.5 where latching begins, the latch still holds.
TEST_F(Latch, ALatchedActorPushesThePartnerAlong) {
    w.put_u16(a + actor::motion_flags, walk::approach_latch);
    w.call(func_8013B744, {a, static_cast<u32>(walk::approach_latched), 3});
    place(a, 0.0f, 0.0f);
    place(l, 0.0f, 90.0f);
    step(0x0800);
    const float v = scaled(2.0f, shared_push);
    EXPECT_EQ(az(), v);
    EXPECT_EQ(w.f32_at(l + actor::position_z), 90.0f + v) << "moved by the same step";
    EXPECT_EQ(w.f32_at(l + actor::base_z), 90.0f + v);
    EXPECT_EQ(animation(), walk::approach_latched) << "no animation change";
    EXPECT_NE(w.u16_at(a + actor::motion_flags) & walk::approach_latch, 0);
}

// Once the partner is out of state 53 the drop takes effect within the same step: a walks the full
// 2.0, the partner stays at 90, and the walking animation is set with mode 1, not the 3 of an
// ordinary step.
TEST_F(Latch, WhenThePartnerLeavesTheLatchDrops) {
    w.put_u16(a + actor::motion_flags, walk::approach_latch);
    w.put_u16(l + actor::state_id, 1);
    place(a, 0.0f, 0.0f);
    place(l, 0.0f, 90.0f);
    step(0x0800);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & walk::approach_latch, 0);
    EXPECT_EQ(az(), 2.0f) << "the full step";
    EXPECT_EQ(w.f32_at(l + actor::position_z), 90.0f);
    EXPECT_EQ(animation(), stance(0, 0));
    EXPECT_EQ(mode(), 1u);
    // A direction too far from the facing drops it as well.
    w.put_u16(a + actor::motion_flags, walk::approach_latch);
    w.put_u16(l + actor::state_id, 53);
    place(a, 0.0f, 0.0f);
    // Walking up is angle 0, so a facing of 1024 is far beyond the 256 allowed between them.
    w.put_u32(a + actor::facing, 1024);
    step(0x0800);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & walk::approach_latch, 0);
    EXPECT_EQ(w.f32_at(l + actor::position_z), 90.0f);
}

TEST_F(Walking, TheStepReturnsTheWallMask) {
    place(a, 249.0f, 0.0f);
    place(l, 0.0f, 100.0f);
    EXPECT_NE(step(0x0100), 0u) << "past the x upper wall";
    place(a, 0.0f, 0.0f);
    EXPECT_EQ(step(0x0100), 0u);
    w.put_u16(a + actor::state_flags, 0x0010);
    place(a, 0.0f, 248.0f);
    EXPECT_NE(step(0x0800), 0u) << "the quarter mode too";
}

} // namespace
} // namespace walking_step_cases
