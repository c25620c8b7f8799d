// The match cameras: the easing of the camera values, the group camera's box
// and latching bands, the pair camera's kinds and swing, the close-up
// camera's shots, and the chains' inner entries against the whole chain.
#include "../camera_tuning.hpp"
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

namespace cameras_cases {
namespace {

using namespace overlay_b_test;
namespace cam = game::camera_state;
namespace match = game::match_state;

// Tests write this word before a camera call so that the draws can be computed beforehand.
// Snapshot saves it too, because a draw changes it.
constexpr u32 random_seed = 0x80048830;
constexpr u32 square_half_width = 0x8004AD30;
constexpr u32 slot_records = 0x8005B120;
constexpr u32 descriptor_table = 0x8005B424;
// Scratch room for the descriptors the table word is pointed at; four records of 36 bytes end well
// before the actor list 0x1000 further on.
constexpr u32 descriptors_at = data_at + 0x1000;
constexpr u32 list_at = data_at + 0x2000;

using namespace camera_tuning;

// Comparing bit patterns tells 0.0 from -0.0 and catches a difference in the last bit, which a
// float comparison with tolerance would let through.
u32 bits(float f) {
    return std::bit_cast<u32>(f);
}
// The console's generator, the tests' reference for the random choices.
u32 next_random(u32 seed) {
    // The product is formed in 64 bits, cut to its low 32 and shifted right by 2, so a result
    // stays below 2^30. Seed 1 gives 6 x 7 = 42, and 42 >> 2 = 10.
    return static_cast<u32>((static_cast<std::uint64_t>(4 * seed + 2) * (4 * seed + 3)) & 0xFFFFFFFFu) >> 2;
}

// Base of the camera tests. Constants go into the ROM's overlay image first and load_overlay then
// brings them in; after that, tests that need another value change guest memory directly, as the
// pair tests do with their rates.
class Cameras : public ::testing::Test {
protected:
    // A rate of 1.0 carries the current view onto its goals in one call, so most tests can check
    // goals and view together. Fixtures that study the easing itself pass 0.5.
    explicit Cameras(double rate = 1.0) {
        for (const Tuning& t : tuning) {
            w.rom().overlay().put_f64(t.address, t.value);
        }
        // All six view components of every camera share one rate here, so a test can state a
        // single step rule for eye and target alike.
        for (const u32 rates : {group_rates, pair_rates, close_up_rates}) {
            for (u32 n = 0; n < 6; n++) {
                w.rom().overlay().put_f64(rates + 8 * n, rate);
            }
        }
        // Shots: radius 100 + shot, height 40 + shot.
        for (u16 shot = 20; shot <= 36; shot++) {
            // The tables are indexed by the shot number itself: shot 36 gets radius 136 and height
            // 76, the numbers its test expects.
            w.rom().overlay().put_u16(cam::shot_radii + 2 * shot, static_cast<u16>(100 + shot));
            w.rom().overlay().put_u16(cam::shot_heights + 2 * shot, static_cast<u16>(40 + shot));
        }
        w.rom().overlay().put_bytes(cam::side_quarters, {0, 1, 2, 3});
        w.rom().overlay().put_f32s(cam::side_fallbacks, {0.5f, 1.5f, 2.5f, 3.5f});
        w.rom().overlay().put_f32s(cam::extra_values, {11.0f, 22.0f, 33.0f});
        w.load_overlay();
        // The pair tests place an actor at x = -340 for outside and at x = -40 for inside, one on
        // each side of this 300.
        w.put_f64(square_half_width, 300.0);
        w.put_u32(descriptor_table, descriptors_at);
        for (u32 i = 0; i < 4; i++) {
            // Every actor starts at the origin with model id 0 and class 0; tests then change only
            // what they are about.
            w.put_actor(i, 0.0f, 0.0f);
            w.put_u16(match::model_id(i), 0);
            put_class(i, 0);
        }
        // With the list in order, position j in it is actor j, so the pair A and B is actors 0 and
        // 1.
        w.put_halves(list_at, {0, 1, 2, 3});
    }
    // The character class of actor i's model slot.
    void put_class(u32 i, u8 cls) {
        // Slot record i gets id 5641 + i, and descriptor i holds the class in its high four bits:
        // class 3 is stored as 0x30. A class above 15 would lose its upper bits in the cast.
        const u16 id = static_cast<u16>(5641 + i);
        w.put_u16(slot_records + 192 * i + 4, id);
        w.put_u8(descriptors_at + 36 * i, static_cast<u8>(cls << 4));
    }
    // Takes the actor's own z. The cameras work with it negated, so a point at z = 20 appears as
    // -20 in the expected goals.
    void put_view(u32 i, float x, float y, float z) { w.put_point(cam::view_point(i), x, y, z); }
    // The six values are the eye's x, y, z followed by the target's x, y, z; goals and published
    // copies use the same order.
    void put_current(std::array<float, 6> c) {
        for (u32 n = 0; n < 6; n++) {
            w.put_f32(cam::component(cam::current, n), c[n]);
        }
    }
    std::array<u32, 6> bits_at(u32 base) {
        std::array<u32, 6> out{};
        for (u32 n = 0; n < 6; n++) {
            out[n] = w.u32_at(cam::component(base, n));
        }
        return out;
    }
    static std::array<u32, 6> bits_of(std::array<float, 6> v) {
        std::array<u32, 6> out{};
        for (u32 n = 0; n < 6; n++) {
            out[n] = bits(v[n]);
        }
        return out;
    }
    s16 half(u32 address) { return static_cast<s16>(w.u16_at(address)); }
    void group() { w.call(func_800EB640); }
    // The event's low bits name the kind, with 0 asking for none in particular, and bit 7 asks for
    // a jump to the goals instead of easing.
    void pair(u32 event) { w.call(func_800EBEFC, {event, list_at}); }
    // Here the event also carries the focus actor in its high byte; focus_byte builds it.
    void close_up(u32 event) { w.call(func_800ED464, {event, list_at}); }

    OverlayBWorld w;
};

class Easing : public Cameras {
protected:
    Easing() : Cameras(0.5) {}
};

TEST_F(Easing, ValuesHalveTheirDistanceUntilTheStepIsBelowTheRate) {
    // No actor is selected: the group camera only eases toward the goals it has.
    neighbours().answers["func_80122C88"] = {0x3C0};
    put_current({10, 10, 10, 10, 10, 10});
    // The goals are 0 and a step is half the distance. From 1.25 the step 0.625 is still at least
    // the rate 0.5, so the value moves to 0.625. From there the step would be 0.3125, below the
    // rate, and the value lands on 0 at once.
    for (const float expected : {5.0f, 2.5f, 1.25f, 0.625f, 0.0f, 0.0f}) {
        group();
        EXPECT_EQ(bits_at(cam::current), bits_of({expected, expected, expected, expected, expected, expected}));
        EXPECT_EQ(bits_at(cam::current_copy), bits_at(cam::current));
        EXPECT_EQ(bits_at(cam::render_camera), bits_of({expected, expected, -expected, expected, expected, -expected}));
    }
    EXPECT_EQ(w.u32_at(cam::component(cam::render_camera, 2)), 0x80000000u) << "0 published as -0.0";
}

TEST_F(Cameras, OneSelectedActorFramesItsOwnPoint) {
    // With 0x04 set in this byte, the low bits of the answer pick the actors. 0x0002 takes actor 1
    // alone, so the 999s of actor 0 must not reach the box.
    w.put_u8(cam::option_byte_mask, 0x04);
    neighbours().answers["func_80122C88"] = {0x0002};
    put_view(1, 30.0f, 50.0f, 20.0f);
    put_view(0, 999.0f, 999.0f, 999.0f);
    // Starting far outside the latching bands makes sure that all six goals are written in this
    // frame.
    put_current({1000, 1000, 1000, 1000, 1000, 1000});
    group();
    EXPECT_EQ(w.f32_at(cam::zoom), 0.0f) << "a box of no size";
    // Centre (30, -20), eye 300 up and 400 back.
    EXPECT_EQ(bits_at(cam::goal), bits_of({30.0f, 300.0f, 380.0f, 30.0f, 50.0f, -20.0f}));
    EXPECT_EQ(bits_at(cam::current), bits_at(cam::goal));
}

TEST_F(Cameras, TheGroupsBoxSpreadAndMask) {
    // The mask's bits 6..9 mark actors left out: actor 2 is, actors 0 and 3 are taken.
    neighbours().answers["func_80122C88"] = {0x0100 | 0x0080};
    // Bit 6 + i belongs to actor i: 0x0100 leaves out actor 2 and 0x0080 actor 1, whose model id
    // is also set to -1 below. Their points at 600 and 500 would widen the box at once if they
    // were taken.
    put_view(0, -40.0f, 10.0f, 0.0f);
    put_view(1, 500.0f, 10.0f, 500.0f);
    put_view(2, 600.0f, 10.0f, 600.0f);
    put_view(3, 40.0f, 30.0f, 60.0f);
    w.put_u16(match::model_id(1), static_cast<u16>(-1));
    // The zoom starts on its goal, so easing leaves it alone and the goals can be computed with a
    // plain 4.
    w.put_f32(cam::zoom, 4.0f);
    put_current({1000, 1000, 1000, 1000, 1000, 1000});
    group();
    // Box x -40..40, z 0..60: centre (0, -30), spread 0.05 x max(80, 60) = 4, zoom stays 4.
    const float z = 4.0f;
    // With zoom 4 the eye comes to (0, 460, 770) and the target to (0, -20, -30); the 20 in the
    // target height is the middle of the heights 10 and 30.
    EXPECT_EQ(w.f32_at(cam::zoom), z);
    EXPECT_EQ(bits_at(cam::goal),
              bits_of({0.0f, 40.0f * z + 300.0f, -30.0f + 400.0f + 100.0f * z, 0.0f, 20.0f - 10.0f * z, -30.0f}));
}

TEST_F(Cameras, GoalsStayInsideTheLatchingBands) {
    w.put_u8(cam::option_byte_mask, 0x04);
    neighbours().answers["func_80122C88"] = {0x0001};
    put_view(0, 0.0f, 100.0f, 0.0f);
    // Goals: eye (0, 300, 400), target (0, 100, 0).
    const std::array<float, 6> sentinel = {7, 7, 7, 7, 7, 7};
    // The four ground components and the eye height latch together: eye x at 80 from its goal or
    // target z at 40 releases all five. The target height has a band of its own and moves alone.
    // The eye height's own distance releases nothing, as its 0 against 300 in these cases shows.
    const struct {
        const char* name;
        std::array<float, 6> current;
        std::array<bool, 6> moved;
    } cases[] = {
        {"inside all bands", {79.9f, 0, 400, 39.9f, 60.1f, 0}, {false, false, false, false, false, false}},
        {"eye at 80", {80, 0, 400, 0, 100, 0}, {true, true, true, true, false, true}},
        {"target at 40", {0, 0, 400, 0, 100, 40}, {true, true, true, true, false, true}},
        {"height at 40", {0, 0, 400, 0, 140, 0}, {false, false, false, false, true, false}},
    };
    for (const auto& c : cases) {
        // The sentinel 7 matches no computed goal, so a component that still holds it was not
        // written. It has to be put back for each case, as the call before may have replaced it.
        for (u32 n = 0; n < 6; n++) {
            w.put_f32(cam::component(cam::goal, n), sentinel[n]);
        }
        put_current(c.current);
        w.put_f32(cam::zoom, 0.0f);
        group();
        const std::array<float, 6> latched = {0.0f, 300.0f, 400.0f, 0.0f, 100.0f, 0.0f};
        for (u32 n = 0; n < 6; n++) {
            EXPECT_EQ(w.f32_at(cam::component(cam::goal, n)), c.moved[n] ? latched[n] : sentinel[n])
                << c.name << " " << n;
        }
    }
}

TEST_F(Cameras, AWideGroupTowardTheFarSideFallsBackToTheOverview) {
    // An answer of 0 leaves nobody out, so all four points form a box 600 wide and 100 deep, and
    // 0.05 x 600 gives the 30 named below.
    neighbours().answers["func_80122C88"] = {0};
    put_view(0, -300.0f, 10.0f, -150.0f);
    put_view(1, 300.0f, 10.0f, -150.0f);
    put_view(2, 0.0f, 10.0f, -250.0f);
    put_view(3, 0.0f, 10.0f, -250.0f);
    w.put_f32(cam::zoom, 6.0f);
    put_current({1000, 1000, 1000, 1000, 1000, 1000});
    group();
    // cz = 200 >= 100 and e = 30 >= 20: height 150, centre 0, zoom goal 14.
    const auto z = static_cast<float>(6.0 - 0.25 * (6.0 - 14.0));
    // The zoom covers a quarter of its gap: from 6 toward 14 it comes to 8. That puts the eye at
    // (0, 620, 1200) and the target at (0, 70, 0).
    EXPECT_EQ(bits(w.f32_at(cam::zoom)), bits(z));
    EXPECT_EQ(bits_at(cam::goal),
              bits_of({0.0f, 40.0f * z + 300.0f, 400.0f + 100.0f * z, 0.0f, 150.0f - 10.0f * z, 0.0f}));
}

TEST_F(Cameras, AnActorOnTheFloorAtTheFarSideRaisesTheView) {
    w.put_u8(cam::option_byte_mask, 0x04);
    neighbours().answers["func_80122C88"] = {0x0004};
    put_view(2, 10.0f, 0.0f, 220.0f); // at its far depth, on the floor
    put_view(3, 0.0f, 0.0f, -200.0f); // not selected, but near the near side
    put_current({1000, 1000, 1000, 1000, 1000, 1000});
    group();
    // The raised view has its eye at height 500 and z = -220 + 400 - 200 = -20, while the target's
    // z is 0.75 x (-220 + 50) = -127.5.
    const float cz = -220.0f;
    EXPECT_EQ(bits_at(cam::goal), bits_of({10.0f, 500.0f, cz + 400.0f - 200.0f, 10.0f, 0.0f,
                                           static_cast<float>(0.75 * static_cast<double>(cz + 50.0f))}));
    // Off the floor the view stays low.
    w.put_f32(cam::figure_record(2) + cam::figure_height, 0.5f);
    // The first call carried the view onto its goals, so it is moved far outside the bands again
    // for the goals to be written afresh.
    put_current({1000, 1000, 1000, 1000, 1000, 1000});
    group();
    EXPECT_EQ(w.f32_at(cam::component(cam::goal, 1)), 300.0f);
}

TEST_F(Cameras, WithNoActorSelectedTheGoalsStay) {
    neighbours().answers["func_80122C88"] = {0x03C0};
    for (u32 n = 0; n < 6; n++) {
        w.put_f32(cam::component(cam::goal, n), static_cast<float>(n));
    }
    // The zoom is kept as well as the goals. The easing still runs, which is why the current view
    // ends on the goals 0 to 5.
    w.put_f32(cam::zoom, 3.0f);
    group();
    EXPECT_EQ(bits_at(cam::goal), bits_of({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(bits_at(cam::current), bits_of({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(w.f32_at(cam::zoom), 3.0f);
}

// Base of the pair tests. The centre's z is the negated middle of 20 and 60, and the size is the x
// extent of 80, larger than the 40 in z. An answer of 0 keeps partner bits out of the choice of
// kind.
class Pair : public Cameras {
protected:
    // A at (40, 0, 20), B at (-40, 0, 60): centre (0, 0, -40), size 80, zoom goal 5.
    Pair() {
        put_view(0, 40.0f, 0.0f, 20.0f);
        put_view(1, -40.0f, 0.0f, 60.0f);
        neighbours().answers["func_80122C88"] = {0};
    }
    // The camera looking along (dx, dz) from its target at (0, 0, -40).
    void look_along(float dx, float dz) { put_current({dx, 0.0f, -40.0f + dz, 0.0f, 0.0f, -40.0f}); }
};

TEST_F(Pair, Kind1SetsItsEyeAndEasesTheZoom) {
    // The offset (-760, 760) points the same way as kind 1's eye offset (-380, 380). No swing
    // bends the goal, and the eye can be given exactly.
    look_along(-760.0f, 760.0f);
    pair(1);
    // The zoom starts at 0 and covers half the way to 5 in one frame.
    EXPECT_EQ(w.f32_at(cam::zoom), 2.5f);
    EXPECT_EQ(bits_at(cam::goal), bits_of({-380.0f, 300.0f, 340.0f, 0.0f, 0.0f, -40.0f}));
    EXPECT_EQ(half(cam::shot_kind), 1);
    EXPECT_EQ(half(cam::kind_active), 1);
    EXPECT_EQ(bits_at(cam::render_camera), bits_of({-380.0f, 300.0f, -340.0f, 0.0f, 0.0f, 40.0f}));
}

TEST_F(Pair, Bit7MakesZoomAndCameraReachTheirGoalsAtOnce) {
    // Slows the easing in guest memory, after the fixture has loaded its rate of 1.0; at 1.0 a
    // jump and an eased frame would look alike.
    for (u32 n = 0; n < 6; n++) {
        w.put_f64(pair_rates + 8 * n, 0.25);
    }
    look_along(-760.0f, 760.0f);
    pair(0x81);
    EXPECT_EQ(w.f32_at(cam::zoom), 5.0f);
    EXPECT_EQ(bits_at(cam::current), bits_of({-380.0f, 300.0f, 340.0f, 0.0f, 0.0f, -40.0f}));
    // Without it, the camera eases a quarter of the way.
    look_along(-760.0f, 760.0f);
    // One quarter of the 380 between -760 and the goal -380 takes the eye's x to -665.
    pair(0x01);
    EXPECT_EQ(w.f32_at(cam::component(cam::current, 0)), -760.0f + 0.25f * 380.0f);
}

TEST_F(Pair, AnEventOfTheRunningKindCountsFramesAndAnotherRestarts) {
    look_along(-760.0f, 760.0f);
    pair(2);
    pair(2);
    pair(2);
    // The frame that starts a kind counts as 0, so three calls leave 2.
    EXPECT_EQ(half(cam::kind_frames), 2);
    pair(3);
    EXPECT_EQ(half(cam::kind_frames), 0);
    EXPECT_EQ(half(cam::shot_kind), 3);
}

TEST_F(Pair, Kind5MovesTheCameraAtOnce) {
    for (u32 n = 0; n < 6; n++) {
        w.put_f64(pair_rates + 8 * n, 0.25);
    }
    // The view starts on the side opposite to the goal offset (-500, -500), and the event has no
    // bit 7. Any swing or easing would therefore keep the view away from the exact values below.
    look_along(100.0f, 100.0f);
    pair(5);
    EXPECT_EQ(bits_at(cam::current), bits_of({-500.0f, 500.0f, -500.0f, 0.0f, 200.0f, 0.0f}));
}

TEST_F(Pair, LowHeightsOnlyWithBothActorsInside) {
    // low is the eye height with both actors inside and high the one with an actor outside. Kind
    // 11 turns this round: it rises to 700 when both are inside.
    const struct {
        u32 kind;
        float low, high;
    } cases[] = {{4, 130, 400}, {8, 200, 300}, {9, 150, 300}, {10, 130, 400}, {11, 700, 400}};
    for (const auto& c : cases) {
        for (const bool outside : {false, true}) {
            put_view(1, outside ? -340.0f : -40.0f, 0.0f, 60.0f);
            // Each call moves the view, so every case starts again from the same one.
            put_current({0, 0, 0, 0, 0, 0});
            pair(0x80 | c.kind);
            EXPECT_EQ(w.f32_at(cam::component(cam::goal, 1)), outside ? c.high : c.low) << c.kind;
        }
    }
}

TEST_F(Pair, Kind12CutsToARandomKindOnFrame41WithBothInside) {
    w.put_u32(random_seed, 12345);
    // The loop's 41 calls count from 0 to 40 without a cut; the next call reaches 41.
    for (int f = 0; f <= 40; f++) {
        pair(12);
        ASSERT_EQ(half(cam::shot_kind), 12) << f;
    }
    EXPECT_EQ(half(cam::kind_frames), 40);
    pair(12);
    EXPECT_EQ(half(cam::kind_frames), 41);
    // Random kinds run from 7 to 11. Seed 12345 draws 609657826, whose remainder by 5 is 1, so the
    // camera cuts to kind 8. The frame count stays at 41 on the cut instead of going back to 0.
    EXPECT_EQ(half(cam::shot_kind), static_cast<s16>(7 + next_random(12345) % 5));
    // With an actor outside there is no cut.
    put_view(1, -340.0f, 0.0f, 60.0f);
    w.put_u16(cam::shot_kind, 12);
    // The cut has replaced kind 12, so it is put back with a count already past 40; only the actor
    // at -340 then keeps the camera from cutting.
    w.put_u16(cam::kind_frames, 50);
    pair(12);
    EXPECT_EQ(half(cam::shot_kind), 12);
}

TEST_F(Pair, TheRandomKindNeverRepeatsTheLastOne) {
    // Both actors have class 3 and their partners are in the mask.
    neighbours().answers["func_80122C88"] = {0x3};
    put_class(0, 3);
    put_class(1, 3);
    // The byte at +0x41B names the partner. Actors 0 and 1 name each other, and bits 0 and 1 of
    // the answer cover both.
    w.put_u8(OverlayBWorld::actor(0) + 0x41B, 1);
    w.put_u8(OverlayBWorld::actor(1) + 0x41B, 0);
    for (u32 seed = 1; seed < 40; seed++) {
        // A call leaves this at 1, so it is cleared for every seed to make the camera choose a
        // kind anew.
        w.put_u16(cam::kind_active, 0);
        w.put_u32(random_seed, seed);
        const u32 first = next_random(seed);
        const s16 repeated = static_cast<s16>(7 + first % 5);
        // The last kind is set to what the first draw will give, which forces at least one more
        // draw. Seed 1 draws 10 and so kind 7; the next draw, from 10, is 451 and gives kind 8.
        w.put_u16(cam::last_random_kind, static_cast<u16>(repeated));
        u32 r = first;
        s16 expected = repeated;
        while (expected == repeated) {
            r = next_random(r);
            expected = static_cast<s16>(7 + r % 5);
        }
        put_current({0, 0, 0, 0, 0, 0});
        pair(0);
        EXPECT_EQ(half(cam::shot_kind), expected) << seed;
        EXPECT_EQ(half(cam::last_random_kind), expected);
        EXPECT_EQ(half(cam::kind_active), 1);
        EXPECT_EQ(half(cam::kind_frames), 0);
    }
}

TEST_F(Pair, ASwingPastTheLimitKeepsTheGoalRadius) {
    // Kind 4's eye lies (-100, 130, 300) from the target; the camera looks the other way.
    look_along(100.0f, -300.0f);
    pair(4);
    const float gx = w.f32_at(cam::component(cam::goal, 0));
    const float gz = w.f32_at(cam::component(cam::goal, 2));
    // The target lies at z = -40, so adding 40 turns the goal's z into an offset from it. The
    // radius to keep is that of (-100, 300), about 316.2, checked with a tolerance because the
    // swung goal is rebuilt from an angle.
    const double radius = std::hypot(static_cast<double>(gx), static_cast<double>(gz) + 40.0);
    EXPECT_NEAR(radius, std::hypot(100.0, 300.0), 1e-3);
    EXPECT_NE(gx, -100.0f) << "swung off the straight goal";
    EXPECT_EQ(w.f32_at(cam::component(cam::goal, 1)), 130.0f) << "the height stays";
    EXPECT_EQ(w.f32_at(cam::component(cam::goal, 3)), 0.0f) << "and so does the target";
    // Within the limit the eye goes straight to its goal.
    look_along(-200.0f, 600.0f);
    pair(4);
    // The offset (-200, 600) is twice (-100, 300), the same direction, so the eye's goal is
    // exactly x = -100 and z = -40 + 300 = 260.
    EXPECT_EQ(w.f32_at(cam::component(cam::goal, 0)), -100.0f);
    EXPECT_EQ(w.f32_at(cam::component(cam::goal, 2)), 260.0f);
}

TEST_F(Pair, ACalmFrameWithNoKindEntersTheFollowKind) {
    // A small turn of the camera, no kind from the characters.
    put_current({10.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f});
    pair(0);
    EXPECT_EQ(half(cam::shot_kind), 19);
    // Looking straight down the goal direction (angle exactly 0) it stays 0.
    w.put_u16(cam::shot_kind, 0);
    // With the eye straight along z from its target the angle is exactly 0, and that exact value,
    // not a small one, keeps the hold from starting. The 19 left by the first call had to be
    // cleared above.
    put_current({0.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f});
    pair(0);
    EXPECT_EQ(half(cam::shot_kind), 0);
}

// The high byte holds the list position plus one, so that 0 there can mean no focus. Bit 6 asks
// for a new run and bit 7 for a jump; position 1, shot 36 and flag 0x80 give 0x2A4. A bare shot
// number is an event without a focus.
u32 focus_byte(u32 j, u32 shot, u32 flags = 0) {
    return ((j + 1) << 8) | flags | shot;
}

// Base of the close-up tests. The two actors differ in height as well as in place, so a goal that
// took the wrong actor's value shows up.
class CloseUp : public Cameras {
protected:
    // A at (40, 10, 20), B at (-40, 30, 60); the focus byte names actor 1.
    CloseUp() {
        put_view(0, 40.0f, 10.0f, 20.0f);
        put_view(1, -40.0f, 30.0f, 60.0f);
        w.put_u16(cam::last_shot, 0);
    }
    static u32 focus(u32 j, u32 shot, u32 flags = 0) { return focus_byte(j, shot, flags); }
};

TEST_F(CloseUp, Shots30And26DrawAShot20To25) {
    for (const u32 requested : {30u, 26u}) {
        for (u32 seed = 1; seed < 30; seed++) {
            w.put_u32(random_seed, seed);
            // last_shot keeps the shot that was asked for, not the one drawn. Without clearing it
            // the next seed's request would count as the shot already running.
            w.put_u16(cam::last_shot, 0);
            close_up(focus(1, requested));
            const u32 r = next_random(seed);
            // Seed 1 draws 10, and 10 % 6 = 4 gives shot 24. Only a 20 or a 23 costs a second
            // draw, which can turn it into 26.
            s16 expected = static_cast<s16>(20 + r % 6);
            if ((expected == 20 || expected == 23) && next_random(r) % 5 == 0) {
                expected = 26;
            }
            EXPECT_EQ(half(cam::current_shot), expected) << requested << " " << seed;
            EXPECT_EQ(half(cam::last_shot), static_cast<s16>(requested));
        }
    }
}

TEST_F(CloseUp, Shots20And23BecomeShot26OnOneDrawInFive) {
    for (const u32 requested : {20u, 23u}) {
        int became = 0;
        for (u32 seed = 1; seed < 60; seed++) {
            w.put_u32(random_seed, seed);
            // Flag 0x40 makes each request a new run, so the one-in-five draw is made for every
            // seed although the shot number repeats.
            close_up(focus(1, requested, 0x40));
            const bool one_in_five = next_random(seed) % 5 == 0;
            EXPECT_EQ(half(cam::current_shot), one_in_five ? 26 : static_cast<s16>(requested)) << seed;
            became += one_in_five ? 1 : 0;
        }
        // Makes sure that the seeds really include a change to 26; otherwise the loop could pass
        // without testing it.
        EXPECT_GT(became, 0);
    }
}

TEST_F(CloseUp, Shot36LooksAtAFixedPointFromAngleZero) {
    close_up(focus(1, 36, 0x80));
    const float rho = 136.0f;
    // The factors come from the guest's own routines, so the expected eye has their rounding and
    // not that of the host's library.
    const float eye_x = 0.0f + rho * w.call_f(func_800312B0, 0.0f);
    const float eye_z = -1250.0f + rho * w.call_f(func_80030060, 0.0f);
    EXPECT_EQ(bits_at(cam::goal), bits_of({eye_x, 76.0f, eye_z, 0.0f, 200.0f, -1250.0f}));
    EXPECT_EQ(bits_at(cam::current), bits_at(cam::goal));
    EXPECT_EQ(w.u32_at(cam::shot_angle), 0u);
}

TEST_F(CloseUp, ThePairBlendsIntoTheFocusAtMost200Apart) {
    // A at (40, 10, 20), B on the same depth: the pair's distance is 40 - B.x.
    for (const float bx : {-40.0f, -160.0f, -360.0f}) {
        put_view(1, bx, 30.0f, 20.0f);
        close_up(focus(0, 21, 0x80));
        // At 80 apart the weights are 0.2 for the blend, 0.8 for the focus and 0.1 for the pair's
        // sum, which gives a target x of 0 x 0.1 + 40 x 0.8 = 32. The distances 200 and 400 both
        // use 200: 0.5, 0.5 and 0.25.
        const float d = std::min(40.0f - bx, 200.0f);
        const auto wt = static_cast<float>(0.0025 * static_cast<double>(d));
        const auto fw = static_cast<float>(1.0 - static_cast<double>(wt));
        const auto pw = static_cast<float>(0.5 * static_cast<double>(wt));
        EXPECT_EQ(w.u32_at(cam::component(cam::goal, 3)), bits((40.0f + bx) * pw + 40.0f * fw)) << bx;
        EXPECT_EQ(w.u32_at(cam::component(cam::goal, 4)), bits((10.0f + 30.0f) * pw + 10.0f * fw)) << bx;
        EXPECT_EQ(w.u32_at(cam::component(cam::goal, 5)), bits(-(20.0f + 20.0f) * pw + -20.0f * fw)) << bx;
    }
}

TEST_F(CloseUp, NoFocusBlendsTheOriginWithThePair) {
    // B is moved to A's depth to make the distance a plain 80. The pair weight is then 0.1, and
    // the target comes to about (0, 4, -4).
    put_view(1, -40.0f, 30.0f, 20.0f);
    close_up(21 | 0x80);
    const auto pw = static_cast<float>(0.5 * static_cast<double>(static_cast<float>(0.0025 * 80.0)));
    EXPECT_EQ(w.u32_at(cam::component(cam::goal, 3)), bits(0.0f * pw));
    EXPECT_EQ(w.u32_at(cam::component(cam::goal, 4)), bits(40.0f * pw));
    EXPECT_EQ(w.u32_at(cam::component(cam::goal, 5)), bits(-40.0f * pw));
    // The second request half stops the blending.
    w.put_u16(game::hud::frozen, 1);
    close_up(21 | 0x80);
    EXPECT_EQ(bits_at(cam::goal)[3], 0u);
}

TEST_F(CloseUp, EveryNewShotButThePairShotsAdvancesTheSide) {
    // Starting at 3 lets the first new shot show the wrap back to 0. The repeated 21 and the pair
    // shots 31 and 32 must leave the index where it is.
    w.put_u16(cam::side_index, 3);
    const struct {
        u32 shot;
        s16 side_after;
    } cases[] = {{21, 0}, {21, 0}, {22, 1}, {31, 1}, {32, 1}, {24, 2}};
    for (const auto& c : cases) {
        close_up(focus(1, c.shot));
        EXPECT_EQ(half(cam::side_index), c.side_after) << c.shot;
    }
    // A new run restarts even the same shot.
    close_up(focus(1, 24, 0x40));
    EXPECT_EQ(half(cam::side_index), 3);
}

TEST_F(CloseUp, ShotsThatReadTheFocusFigureUseNothingWithoutAFocus) {
    // The event's high byte is 0, so no actor is named; shot 33 is then taken at angle 0 with its
    // table height alone.
    close_up(33 | 0x80);
    EXPECT_EQ(w.f32_at(cam::component(cam::goal, 1)), 73.0f) << "height 40 + 33, no figure height added";
    EXPECT_EQ(w.f32_at(cam::component(cam::goal, 0)), 133.0f * w.call_f(func_800312B0, 0.0f));
    // With a focus actor, its heading turns the shot and its height lifts it.
    w.put_f32(cam::figure_record(1) + cam::figure_heading, 64.0f);
    w.put_f32(cam::figure_record(1) + cam::figure_height, 5.0f);
    // The heading is scaled by the table's 0.015625, which is 1/64, and negated: 64 becomes -1.
    // The figure's height of 5 is added to the table height of 73.
    close_up(focus(1, 33, 0x80));
    EXPECT_EQ(w.f32_at(cam::component(cam::goal, 1)), 78.0f);
    EXPECT_EQ(w.f32_at(cam::shot_angle), 7.0f) << "-64/64 wrapped up by 8";
}

// What a camera leaves: its shot state, the camera block and the generator.
class Snapshot {
public:
    // Copies the bytes as they are at this moment, so an object made before a run can restore its
    // start and one made after can be compared with it. Only a reference to the world is kept, so
    // the world must outlive the snapshot.
    explicit Snapshot(OverlayBWorld& w)
        : w_(w), shots_(w.bytes_at(shots_at, shots_size)), block_(w.bytes_at(block_at, block_size)),
          seed_(w.u32_at(random_seed)) {}
    void restore() {
        w_.put_bytes(shots_at, shots_);
        w_.put_bytes(block_at, block_);
        w_.put_u32(random_seed, seed_);
    }
    // Compares raw bytes: 0.0 and -0.0 count as different, and the generator's word must match, so
    // both runs must have made the same draws.
    bool operator==(const Snapshot& o) const { return shots_ == o.shots_ && block_ == o.block_ && seed_ == o.seed_; }

private:
    static constexpr u32 shots_at = 0x8014CCC0, shots_size = 0x40;
    static constexpr u32 block_at = 0x80158700, block_size = 0x1D0;
    OverlayBWorld& w_;
    std::vector<u8> shots_, block_;
    u32 seed_;
};

class ChainEntries : public Pair {
protected:
    // The frame a chain's first routine opens, with the event code in it.
    void open_frame(u32 size, u32 event) {
        // An inner routine does not open the frame but does close it, so the stack pointer must
        // start one frame below the top. The tests check that it ends on the top.
        w.set_reg(guest::sp, zarn::test::GuestMachine::stack_top - size);
        w.put_u16(zarn::test::GuestMachine::stack_top - size + cam::pair_frame_event, static_cast<u16>(event));
    }
    float angle_of(float x, float z) {
        // The guest's own angle routine is used so that the registers prepared from it hold the
        // same bits the chain itself would have had.
        guest::set_f32(w.ctx(), 14, z);
        return w.call_f(func_80004228, x, z);
    }
};

TEST_F(ChainEntries, ThePairChainsLoopsGiveTheWholeChainsCamera) {
    for (const bool goal_loop : {false, true}) {
        look_along(700.0f, 300.0f);
        w.put_f32(cam::zoom, 1.0f);
        w.put_u16(cam::kind_active, 0);
        // Taken once the start state is complete. The whole chain runs first and gives the
        // reference, then the restore lets the inner entry begin from the same state.
        Snapshot before(w);
        pair(0x04);
        const Snapshot whole(w);
        before.restore();
        // What the chain's first routine leaves: zoom, kind, and in the registers
        // the goals of kind 4 (both inside), the flag and the angles.
        w.put_f32(cam::zoom, static_cast<float>(1.0 - 0.5 * (1.0 - 5.0)));
        // The zoom step belongs to the first routine, so its result is stored by hand above:
        // halfway from 1 to 5 is 3. Kind, active flag and frame count are set here for the same
        // reason.
        w.put_u16(cam::shot_kind, 4);
        w.put_u16(cam::kind_active, 1);
        w.put_u16(cam::kind_frames, 0);
        open_frame(cam::pair_frame_size, 0x04);
        guest::set_f32(w.ctx(), 24, -100.0f);
        guest::set_f32(w.ctx(), 22, 130.0f);
        guest::set_f32(w.ctx(), 26, 260.0f);
        // The target's x and y travel in integer registers as float bits, and its z, -40, in a
        // float register.
        w.set_reg(guest::s3, bits(0.0f));
        w.set_reg(guest::fp, bits(0.0f));
        guest::set_f32(w.ctx(), 30, -40.0f);
        w.set_reg(guest::s7, 0);
        const double ac = angle_of(700.0f, 300.0f);
        if (!goal_loop) {
            // One full turn too many is put in, so the loop has something to take off and must
            // come back to the plain angle.
            guest::set_f64(w.ctx(), 2, ac + two_pi);
            guest::set_f64(w.ctx(), 4, two_pi);
            w.call(func_800ECD88);
        } else {
            const double wrapped = ac < 0.0 ? ac + two_pi : ac;
            // At this entry the current view's angle is already finished, wrapped to zero or above
            // and rounded to single precision. Only the goal's angle is still to be wrapped.
            w.set_reg(guest::s0, bits(static_cast<float>(wrapped)));
            guest::set_f64(w.ctx(), 12, static_cast<double>(angle_of(-100.0f, 300.0f)) + two_pi);
            guest::set_f64(w.ctx(), 2, two_pi);
            w.call(func_800ECE10);
        }
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top) << "the chain closes the frame";
        EXPECT_TRUE(Snapshot(w) == whole) << (goal_loop ? "from the goal angle's loop" : "from the current angle's");
    }
}

TEST_F(ChainEntries, TheCloseUpChainsLoopGivesTheWholeChainsCamera) {
    look_along(-300.0f, -500.0f);
    w.put_f32(cam::figure_record(1) + cam::figure_heading, 32.0f);
    Snapshot before(w);
    close_up(focus_byte(1, 34));
    const Snapshot whole(w);
    before.restore();
    // Only the stack pointer is lowered here: this entry takes the event from s3, so nothing is
    // stored in the frame.
    w.set_reg(guest::sp, zarn::test::GuestMachine::stack_top - cam::close_up_frame_size);
    // Shot 34 (no blending) on actor 1 at (-40, 0, 60).
    guest::set_f32(w.ctx(), 28, -40.0f);
    guest::set_f32(w.ctx(), 22, 0.0f);
    guest::set_f32(w.ctx(), 30, -60.0f);
    w.set_reg(guest::s3, focus_byte(1, 34));
    // s2 holds the bare shot number and s1 the focus actor's list position, both already taken out
    // of the event in s3.
    w.set_reg(guest::s2, 34);
    w.set_reg(guest::s1, 1);
    w.set_reg(guest::s0, list_at);
    guest::set_f64(w.ctx(), 12, static_cast<double>(angle_of(-300.0f, -500.0f)) + two_pi);
    guest::set_f64(w.ctx(), 2, two_pi);
    w.call(func_800ED6D0);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    EXPECT_TRUE(Snapshot(w) == whole);
}

// The chains' last sections, entered through the two camera routines: the
// caller's registers come back, the hold starts only on a turned view, a
// step of exactly the rate still moves, shot 36 holds its focus, the
// published copies, and no figure is read without a focus actor.
class ViewContinuation : public Cameras {
protected:
    // At rate 0.5 one frame usually leaves the view between its start and its goals, so a
    // published goal could be told from a published view.
    ViewContinuation() : Cameras(0.5) {
        put_view(0, 40.0f, 10.0f, 20.0f);
        put_view(1, -40.0f, 30.0f, 60.0f);
        neighbours().answers["func_80122C88"] = {0};
    }
};

TEST_F(ViewContinuation, BothCamerasReturnToTheirCallerWithItsRegisters) {
    // These are the registers a MIPS routine must hand back unchanged, along with the stack
    // pointer and the even float registers from 20 to 30.
    constexpr unsigned kept_gprs[] = {guest::s0, guest::s1, guest::s2, guest::s3, guest::s4,
                                      guest::s5, guest::s6, guest::s7, guest::fp, guest::ra};
    constexpr unsigned kept_fprs[] = {20, 22, 24, 26, 28, 30};
    for (const bool close : {false, true}) {
        for (u32 k = 0; k < std::size(kept_gprs); k++) {
            // Every register gets its own value, so two that come back swapped are noticed as well
            // as one that is lost.
            w.set_reg(kept_gprs[k], 0x5A000000u + k);
        }
        for (u32 k = 0; k < std::size(kept_fprs); k++) {
            guest::set_f64(w.ctx(), kept_fprs[k], 1000.5 + k);
        }
        put_current({300.0f, 200.0f, 400.0f, 0.0f, 0.0f, 0.0f});
        if (close) {
            close_up(focus_byte(1, 22));
        } else {
            pair(0);
        }
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top) << close;
        for (u32 k = 0; k < std::size(kept_gprs); k++) {
            EXPECT_EQ(w.reg(kept_gprs[k]), 0x5A000000u + k) << close << " register " << kept_gprs[k];
        }
        for (u32 k = 0; k < std::size(kept_fprs); k++) {
            EXPECT_EQ(guest::reg_f64(w.ctx(), kept_fprs[k]), 1000.5 + k) << close << " f" << kept_fprs[k];
        }
    }
}

TEST_F(ViewContinuation, OnlyATurnedViewStartsTheHold) {
    const struct {
        float eye_x;
        u32 event;
        s16 after;
    } cases[] = {{0.0f, 0, 0}, {10.0f, 0, 19}, {-10.0f, 0, 19}, {10.0f, 6, 6}};
    for (const auto& c : cases) {
        // The case before may have left a running kind, which would be kept and hide whether this
        // view starts the hold.
        w.put_u16(cam::shot_kind, 0);
        w.put_u16(cam::kind_active, 0);
        // The current view from (eye_x, 500) toward the origin: direction 0 only for eye_x 0.
        put_current({c.eye_x, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f});
        w.put_f32(cam::zoom, 0.0f);
        pair(c.event);
        EXPECT_EQ(half(cam::shot_kind), c.after) << c.eye_x << " " << c.event << ": a running hold is kept";
    }
}

TEST_F(ViewContinuation, AStepOfExactlyTheRateStillMovesAndASmallerOneLands) {
    // Shot 36: the target is (0, 200, -1250) and the eye height 76 in every frame.
    put_current({0.0f, 77.0f, 0.0f, 0.999f, 199.0f, -1248.0f});
    // The eye's y goes from 77 toward 76 with a step of exactly 0.5, which is not below the rate,
    // so it moves to 76.5. The target's x has a step of 0.4995 and lands on 0. Its z is 2 away and
    // moves by 1.
    close_up(focus_byte(1, 36));
    EXPECT_EQ(w.f32_at(cam::component(cam::current, 1)), 76.5f) << "a step of 0.5 at rate 0.5 moves";
    EXPECT_EQ(w.f32_at(cam::component(cam::current, 3)), 0.0f) << "a smaller step lands on the goal";
    EXPECT_EQ(w.f32_at(cam::component(cam::current, 4)), 199.5f);
    EXPECT_EQ(w.f32_at(cam::component(cam::current, 5)), -1249.0f);
}

TEST_F(ViewContinuation, Shot36KeepsItsFocusWhateverTheActorsDo) {
    for (const float x : {40.0f, -300.0f, 900.0f}) {
        // Actor 1 is the focus the event names, and it moves in all three coordinates from case to
        // case.
        put_view(1, x, 30.0f + x, 60.0f - x);
        close_up(focus_byte(1, 36));
        EXPECT_EQ(w.f32_at(cam::component(cam::goal, 3)), 0.0f) << x;
        EXPECT_EQ(w.f32_at(cam::component(cam::goal, 4)), 200.0f) << x;
        EXPECT_EQ(w.f32_at(cam::component(cam::goal, 5)), -1250.0f) << x;
    }
}

TEST_F(ViewContinuation, TheOutputIsTheCurrentViewAndItsFlippedCopyNegatesBothZ) {
    put_current({120.0f, 80.0f, 340.0f, -20.0f, 60.0f, -90.0f});
    pair(0x84);
    const std::array<u32, 6> c = bits_at(cam::current);
    EXPECT_EQ(bits_at(cam::current_copy), c);
    // The expected copy is built from the view read back, not from the goals, so it holds wherever
    // this frame's easing ends.
    std::array<float, 6> flipped{};
    for (u32 n = 0; n < 6; n++) {
        flipped[n] = std::bit_cast<float>(c[n]);
    }
    flipped[2] = -flipped[2];
    flipped[5] = -flipped[5];
    EXPECT_EQ(bits_at(cam::render_camera), bits_of(flipped));
}

TEST_F(ViewContinuation, WithoutAFocusActorNoFiguresOrViewPointsAreRead) {
    // What an unguarded read of "actor -1" would find.
    const u32 below = cam::figure_record(0) - cam::figure_record_size;
    // A quiet NaN passes through sums and products, so a heading or height read from here would
    // show up in the goals or the angle.
    w.put_u32(below + cam::figure_heading, 0x7FC00000u);
    w.put_u32(below + cam::figure_height, 0x7FC00000u);
    // This point has plain zeros and would leave no NaN; a read of it is looked for through
    // shot_lift instead.
    w.put_point(cam::view_point(0) - cam::view_point_size, 0.0f, 0.0f, 0.0f);
    for (const u32 shot : {31u, 33u, 34u, 35u, 22u}) {
        // Clearing the last shot makes each of the five start as a new one.
        w.put_u16(cam::last_shot, 0);
        close_up(shot | 0x80);
        for (u32 n = 0; n < 6; n++) {
            EXPECT_FALSE(std::isnan(w.f32_at(cam::component(cam::goal, n)))) << shot << " goal " << n;
        }
        EXPECT_FALSE(std::isnan(w.f32_at(cam::shot_angle))) << shot;
        EXPECT_EQ(half(cam::shot_lift), 0) << shot << ": no focus view point to raise for";
    }
}

} // namespace
} // namespace cameras_cases
