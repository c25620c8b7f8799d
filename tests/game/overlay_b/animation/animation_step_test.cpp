// The per-frame animation step over the game's own posing: the clock of
// every actor in play, looping restarts, and the turn record that reaches
// the model's joint 5.
#include "../overlay_b_animations.hpp"

#include "game/functions.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/joint_record.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace animation_step_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ani = game::actor_animation;
namespace slots = game::anim_stream_slot;
namespace joint = game::joint_record;

// The clock of this animation starts at frame 0 with 3 frames left and comes to rest at frame 3
// with 0 left.
constexpr AnimationSpec once{.id = 5701, .frames = 3};
constexpr AnimationSpec loop{.id = 5702, .frames = 4, .loops = 1};
constexpr AnimationSpec long_loop{.id = 5703, .frames = 30, .loops = 1};
// Has the length and looping of long_loop, so in the level test only the id can explain a
// different horizontal turn.
constexpr AnimationSpec kept{.id = ani::turn_kept_animation, .frames = 30, .loops = 1};

// The turn's data: thresholds apart from the steps and limits they pick.
constexpr double horizontal_scale = 0.1;
// A horizontal target above 10.0 turns by 8.0 a step and one below -12.0 by -8.0. The two
// thresholds differ in size, so one applied to the wrong side shows up.
constexpr double horizontal_step_above = 10.0;
constexpr double horizontal_step_below = -12.0;
// A turn that passes 60.0 is set to 67.5, and one that passes -50.0 to -67.5, so these limits are
// triggers and not the values the turn ends on.
constexpr double horizontal_limit_above = 60.0;
constexpr double horizontal_limit_below = -50.0;
constexpr double vertical_scale = 0.05;
constexpr double vertical_step_above = 3.0;
constexpr double vertical_step_below = -5.0;
constexpr double vertical_limit_above = 25.0;
constexpr double vertical_limit_below = -20.0;

// Starts each actor on the short animation. A test then replaces what it needs, calls step() and
// reads the clock, the stream slot, joint 5 and the turn record back out of the same world.
// Expected turns come from expected_turns(), a separate working of the rule that is compared
// without tolerance.
class AnimationStep : public AnimatedMatch {
protected:
    AnimationStep() {
        for (const AnimationSpec* s : {&once, &loop, &long_loop, &kept}) {
            animations.add(*s);
        }
        const struct {
            u32 address;
            double value;
        } doubles[] = {
            {ani::horizontal_scale, horizontal_scale},
            {ani::horizontal_step_above, horizontal_step_above},
            {ani::horizontal_step_below, horizontal_step_below},
            {ani::horizontal_limit_above, horizontal_limit_above},
            {ani::horizontal_limit_below, horizontal_limit_below},
            {ani::vertical_scale, vertical_scale},
            {ani::vertical_step_above, vertical_step_above},
            {ani::vertical_step_below, vertical_step_below},
            {ani::vertical_limit_above, vertical_limit_above},
            {ani::vertical_limit_below, vertical_limit_below},
        };
        for (const auto& d : doubles) {
            data().put_f64(d.address, d.value);
        }
        // The animations and the turn's numbers are registered above, before this load; the actors
        // below are started on an animation that must already be there.
        load_data_and_animations();
        // Every actor in play has an animation, as in a match.
        for (u32 i = 0; i < actor::count; i++) {
            put_actor(i);
            play(i, once);
        }
    }

    // The last argument is the mode kept in the actor's mode word. It is 0 here; the restart test
    // passes 6 itself to see it replaced.
    void play(u32 i, const AnimationSpec& s) {
        w.call(func_8013B744, {OverlayBWorld::actor(i), static_cast<u32>(s.id), 0});
    }
    s16 half(u32 i, u32 field) const { return static_cast<s16>(w.u16_at(OverlayBWorld::actor(i) + field)); }
    // Read as signed, so the 0xFFFF of a slot that was never posed compares equal to -1.
    s16 slot_half(u32 i, u32 field) const { return static_cast<s16>(w.u16_at(slots::address(i) + field)); }
    float rotation(u32 i, u32 axis) const { return w.f32_at(joint::address(i, 5) + joint::rotation + axis); }
    void step() { w.call(func_8013B8A4); }

    // Actor 0 follows actor 1 with joint 5 of both placed.
    void follow(float x, float y, float z, s32 facing = 0) {
        // Actor 0's joint 5 goes to (0, 50, 0), so x and z are the partner's offsets while y is an
        // absolute height: a y of 140 is 90 above. Call this before expected_turns(), which reads
        // these points and the facing back.
        const u32 a = OverlayBWorld::actor(0);
        const u32 l = OverlayBWorld::actor(1);
        w.put_u16(a + actor::motion_flags, ani::turn_follows);
        w.put_u8(a + actor::linked_index, 1);
        w.put_u32(a + actor::facing, static_cast<u32>(facing));
        w.put_point(a + actor::joint_point(5), 0.0f, 50.0f, 0.0f);
        w.put_point(l + actor::joint_point(5), x, y, z);
    }

    // The turn the record must make, frame by frame, worked out from the
    // joints through the game's own distance and direction routines.
    struct Turn {
        // The vertical part comes first, here and in both brace initialisers below. Both are
        // floats, so swapping them would still compile.
        float vertical, horizontal;
    };
    // Predicts the record after each of the coming steps, starting from a turn of zero. The
    // targets are taken once, so the result holds only while the joints and the facing stay as
    // follow() left them.
    std::vector<Turn> expected_turns(int frames, bool level_flags) {
        const u32 a = OverlayBWorld::actor(0);
        const u32 l = OverlayBWorld::actor(1);
        const u32 own = a + actor::joint_point(5);
        const u32 other = l + actor::joint_point(5);
        const u32 record = scratch_at;
        const float d = w.call_f(func_8013A1A8, 0, 0, {own, other, record});
        // The direction is left at offset 12 of the scratch record. It has to be read now, because
        // the elevation call below reuses that record.
        const s32 angle = static_cast<s32>(w.u32_at(record + 12));
        const s32 facing = static_cast<s32>(w.u32_at(a + actor::facing));
        s32 diff = angle - facing;
        // Takes the shorter way round a circle of 4096 units: a difference of 2500 becomes -1596,
        // while exactly 2048 or -2048 stays as it is.
        diff = diff > 2048 ? diff - 4096 : (diff < -2048 ? diff + 4096 : diff);
        const u32 q = scratch_at + 0x20;
        // Lays the partner's joint straight along z at distance d and keeps its height, so the
        // direction from own to q gives the elevation. The x of 0 relies on follow() placing the
        // own joint at x 0.
        w.put_point(q, 0.0f, w.f32_at(other + 4), d + w.f32_at(own + 8));
        w.call(func_8013A38C, {own, q, record});
        const s32 elevation = static_cast<s32>(w.u32_at(record + 12));

        // Multiplied in double and rounded to float once. The tests compare exactly, so the place
        // of the rounding matters.
        const auto t = static_cast<float>(horizontal_scale * diff);
        std::vector<Turn> turns;
        float h = 0.0f;
        float v = 0.0f;
        for (int f = 0; f < frames; f++) {
            // A target between the two thresholds is taken in a single step: with t = 5 the turn
            // is 5 after the first frame.
            float s = t;
            if (t > horizontal_step_above) {
                s = 8.0f;
            }
            if (horizontal_step_below > t) {
                s = -8.0f;
            }
            h = h + s;
            // Stops the turn at the target: for t = 11 the steps give 8, then 16, which is cut
            // back to 11.
            if (std::fabs(h) > std::fabs(t)) {
                h = t;
            }
            // Runs after the cut to the target. With t = 90 the turn goes from 56 to 64, passes 60
            // and becomes 67.5; the next 75.5 becomes 67.5 again.
            h = h > horizontal_limit_above ? 67.5f : h;
            h = horizontal_limit_below > h ? -67.5f : h;
            // Clears the sum itself, so the next frame starts from 0 again. The vertical turn
            // carries on.
            if (level_flags) {
                h = 0.0f;
            }
            // Unlike the horizontal step, this one is the distance still to go. With 3.5 left it
            // moves 4.0 and overshoots by 0.5, which the next frame takes back; with -4.5 left it
            // moves the whole -4.5.
            float u = static_cast<float>(vertical_scale * elevation - static_cast<double>(v));
            u = u > vertical_step_above ? 4.0f : u;
            u = vertical_step_below > u ? -4.0f : u;
            v = v + u;
            // From 24 a step of 4 gives 28, which passes 25 and becomes 30.
            v = v > vertical_limit_above ? 30.0f : v;
            v = vertical_limit_below > v ? -30.0f : v;
            turns.push_back({v, h});
        }
        return turns;
    }
    Turn record_of(u32 i) const {
        return {w.f32_at(ani::turn_record(i) + ani::turn_vertical),
                w.f32_at(ani::turn_record(i) + ani::turn_horizontal)};
    }
};

TEST_F(AnimationStep, ActorsInPlayArePosedAndTheirClockAdvances) {
    play(2, loop);
    const u32 a = OverlayBWorld::actor(0);
    w.put_point(a + actor::position, 12.0f, 90.0f, -7.5f);
    w.put_u16(OverlayBWorld::actor(1) + actor::pad_index, static_cast<u16>(actor::no_pad));
    // The clock of the actor out of play is set by hand to frame 2 with 3 left, so an unwanted
    // advance would read 3 and 2.
    w.put_u16(OverlayBWorld::actor(1) + actor::animation_frame, 2);
    w.put_u16(OverlayBWorld::actor(1) + actor::animation_frames_left, 3);
    w.put_u16(OverlayBWorld::actor(1) + actor::animation_id, static_cast<u16>(loop.id));
    w.put_u16(OverlayBWorld::actor(3) + actor::pad_index, static_cast<u16>(actor::no_pad));
    step();
    EXPECT_EQ(half(0, actor::animation_frame), 1);
    EXPECT_EQ(half(0, actor::animation_frames_left), 2);
    EXPECT_EQ(slot_half(0, slots::animation), once.id) << "the model took the animation";
    // The pose is made before the clock advances: the model shows frame 0 while the actor already
    // reads 1.
    EXPECT_EQ(slot_half(0, slots::last_frame), 0);
    // The model's x has the opposite sign to the actor's, 12.0 against -12.0, while z is carried
    // over unchanged.
    EXPECT_EQ(w.f32_at(joint::address(0, 0) + joint::position), -12.0f) << "at the actor's position";
    EXPECT_EQ(w.f32_at(joint::address(0, 0) + joint::position + 8), -7.5f);
    EXPECT_EQ(slot_half(2, slots::animation), loop.id);
    EXPECT_EQ(half(2, actor::animation_frame), 1);

    EXPECT_EQ(half(1, actor::animation_frame), 2) << "out of play: the clock stays";
    EXPECT_EQ(half(1, actor::animation_frames_left), 3);
    EXPECT_EQ(slot_half(1, slots::animation), -1) << "and the model is not posed";
    EXPECT_EQ(slot_half(3, slots::animation), -1);
}

TEST_F(AnimationStep, AnAnimationWithoutLoopStaysOnItsLastFrame) {
    // posed is the frame given to the model in that step; frame and left are the clock after it.
    // The model trails by one, so frame 3 is posed only in the fourth step and then repeats.
    const struct { s16 posed, frame, left; } steps[] = {{0, 1, 2}, {1, 2, 1}, {2, 3, 0}, {3, 3, 0}, {3, 3, 0}};
    for (const auto& s : steps) {
        step();
        EXPECT_EQ(slot_half(0, slots::last_frame), s.posed);
        EXPECT_EQ(half(0, actor::animation_frame), s.frame);
        EXPECT_EQ(half(0, actor::animation_frames_left), s.left);
    }
}

TEST_F(AnimationStep, ALoopingAnimationRestartsAndReachesFrameOneInTheSameStep) {
    // Starts with mode 6, which must last through the four steps and turn to 0 only at the
    // restart.
    w.call(func_8013B744, {OverlayBWorld::actor(0), static_cast<u32>(loop.id), 6});
    for (int k = 0; k < 4; k++) {
        step();
    }
    EXPECT_EQ(half(0, actor::animation_frame), 4);
    EXPECT_EQ(half(0, actor::animation_frames_left), 0);
    EXPECT_EQ(w.u32_at(ani::mode_word(0)), 6u);
    // The fifth step finds no frames left, goes back to 0, poses that and advances to 1. Frame 4
    // is therefore not posed here, whereas the animation without loop does pose its frame 3.
    step();
    EXPECT_EQ(slot_half(0, slots::last_frame), 0) << "posed at the restart's frame 0";
    EXPECT_EQ(half(0, actor::animation_frame), 1);
    EXPECT_EQ(half(0, actor::animation_frames_left), loop.frames - 1);
    EXPECT_EQ(half(0, actor::animation_id), loop.id);
    EXPECT_EQ(w.u32_at(ani::mode_word(0)), 0u) << "the restart's mode";
}

TEST_F(AnimationStep, WithoutFollowingTheRecordIsClearedAndNotHandedToTheModel) {
    play(0, long_loop);
    w.put_words(ani::turn_record(0), {0x11111111, 0x22222222, 0x33333333});
    step();
    EXPECT_EQ(w.bytes_at(ani::turn_record(0), 12), std::vector<u8>(12, 0));
    // A record handed over would put vertical + 90.0 into x, so even a cleared one would show here
    // as 90.0.
    EXPECT_EQ(rotation(0, joint::x), 10.0f) << "the key frame's own angles";
    EXPECT_EQ(rotation(0, joint::y), 11.0f);
    EXPECT_EQ(rotation(0, joint::z), 12.0f);
}

TEST_F(AnimationStep, TheTurnStepsTowardThePartnerWithinItsLimits) {
    const struct {
        const char* what;
        float x, y, z;
        s32 facing;
    } cases[] = {
        {"far right and high", 300.0f, 140.0f, 40.0f, 0}, {"far left and low", -300.0f, -200.0f, 40.0f, 0},
        {"a little right", 9.5f, 52.0f, 100.0f, 0},       {"a little left, below the step", -14.0f, 48.0f, 100.0f, 0},
        {"behind, turned", -5.0f, 60.0f, -100.0f, 1500},
    };
    for (const auto& c : cases) {
        play(0, long_loop);
        follow(c.x, c.y, c.z, c.facing);
        // The turn starts from zero because expected_turns() does. The third word is a marker: it
        // is cleared when not following but must survive here.
        w.put_words(ani::turn_record(0), {0, 0, 0x5A5A5A5A});
        // Worked out after follow() has placed the joints and before the first step.
        const std::vector<Turn> turns = expected_turns(12, false);
        for (std::size_t f = 0; f < turns.size(); f++) {
            step();
            const Turn got = record_of(0);
            EXPECT_EQ(got.horizontal, turns[f].horizontal) << c.what << " frame " << f;
            EXPECT_EQ(got.vertical, turns[f].vertical) << c.what << " frame " << f;
            EXPECT_EQ(rotation(0, joint::x), got.vertical + 90.0f) << c.what << " reaches joint 5";
            EXPECT_EQ(rotation(0, joint::y), got.horizontal) << c.what;
            EXPECT_EQ(rotation(0, joint::z), game::animation::override_z_angle) << c.what;
        }
        EXPECT_EQ(w.u32_at(ani::turn_record(0) + ani::turn_word), 0x5A5A5A5Au) << "kept while following";
        w.call(func_8013B738, {OverlayBWorld::actor(0)});
    }
}

TEST_F(AnimationStep, StepsAndLimitsHaveTheirFixedValues) {
    play(0, long_loop);
    follow(300.0f, 400.0f, 40.0f);
    // Written out as literals, so they do not depend on expected_turns(). The eighth entry would
    // be 64, which is over 60 and becomes 67.5. Nothing clears the record in this test, so the
    // first entries also need it to start at zero.
    const float horizontal[] = {8, 16, 24, 32, 40, 48, 56, 67.5f, 67.5f};
    const float vertical[] = {4, 8, 12, 16, 20, 24, 30, 30, 30};
    for (int f = 0; f < 9; f++) {
        step();
        EXPECT_EQ(record_of(0).horizontal, horizontal[f]) << f;
        EXPECT_EQ(record_of(0).vertical, vertical[f]) << f;
    }
}

TEST_F(AnimationStep, LevelBitsHoldTheHorizontalTurnExceptInTheKeptAnimation) {
    // Each bit alone and then both together, since either one is enough to hold the turn.
    for (const u16 level : {u16{0x0008}, u16{0x0020}, u16{0x0028}}) {
        for (const AnimationSpec* s : {&long_loop, &kept}) {
            play(0, *s);
            follow(300.0f, 140.0f, 40.0f);
            w.put_u16(OverlayBWorld::actor(0) + actor::state_flags, level);
            w.put_words(ani::turn_record(0), {0, 0, 0});
            const std::vector<Turn> turns = expected_turns(3, s == &long_loop);
            for (const Turn& t : turns) {
                step();
                EXPECT_EQ(record_of(0).horizontal, t.horizontal) << level << " " << s->id;
                EXPECT_EQ(record_of(0).vertical, t.vertical) << level << " " << s->id;
            }
            // Keeps the comparison above from passing on zeros alone: after three steps the kept
            // animation must really have turned.
            EXPECT_EQ(record_of(0).horizontal == 0.0f, s == &long_loop) << level << " " << s->id;
            w.call(func_8013B738, {OverlayBWorld::actor(0)});
        }
    }
}

} // namespace
} // namespace animation_step_cases
