// The checks by where the pair stands: the two measures of the room behind
// the current actor, the run to the edge (handler 81), the offset along a
// shared side (79 and 80) and the target near a centre line (54 to 56).
#include "../decision_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace position_checks_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace geo = game::plane_geometry;

// The pair holds half a step: the measures work with twice the stored value, so 2.5 here means a
// step of 5 and 0.25 a step of 0.5.
constexpr u32 walk_pairs = 0x8014EE74; // level 0: f32 x, z
// One signed word for each of the four sides, so the word of side 2 sits at +8. The in-line
// measure compares the angle it finds with this word.
constexpr u32 side_directions = 0x8014E600;
// A measure that succeeds writes its answer here: the side as a halfword, then the step count as a
// single byte at +2. The address is passed as the argument, and 0 asks for the result alone.
constexpr u32 room_record = 0x80400000;
constexpr u32 scratch = 0x80400100;
// Entry 13 of a table with entries of 8 bytes. The in-line measure succeeds only while the value
// it measures stays below the f32 held here.
constexpr u32 reach_13 = 0x8016EAE0 + 8 * 13; // actor 0
// band_far ends the band measure at e = 300, and room_base is the 20 that the in-line measure
// takes off e before it divides by the step.
constexpr double room_margin = 10.0, room_reach = 0.0, room_base = 20.0, band_margin = 10.0, band_far = 300.0;
constexpr u32 match_kind = 0x8009E98C;
constexpr u32 countdown = 0x8016ECC0;

class PositionScene : public DecisionScene {
public:
    // The doubles and tables the measures read live in guest memory, so they have to be in place
    // before a run. The directions start at 0 and the reach at 1000; a test then changes only the
    // input it is about.
    PositionScene() {
        put_doubles({{0x801502C0, room_margin},
                     {0x801502C8, room_reach},
                     {0x801502D0, room_base},
                     {0x801502B0, band_margin},
                     {0x801502B8, band_far}});
        step(2.5f); // a running step of 5
        w.put_f32(reach_13, 1000.0f);
        for (u32 s = 0; s < 4; s++) {
            w.put_u32(side_directions + 4 * s, 0);
        }
        // 0xAB marks the record as unwritten. Whoever reuses the record for another run must fill
        // it again, or the earlier answer would pass for a new one.
        w.fill(room_record, 0xAB, 4);
    }
    void step(float half) { w.put_f32(walk_pairs, half); }
    // The heights come last and default to 0 because most runs here lie in the x and z plane;
    // put_point itself takes x, height, z, hence the changed order.
    void points(float ax, float az, float tx, float tz, float ay = 0.0f, float ty = 0.0f) {
        w.put_point(cc::actor_point, ax, ay, az);
        w.put_point(cc::target_point, tx, ty, tz);
    }
    // The side and step count a measure left in the record.
    std::pair<s16, u8> room() { return {static_cast<s16>(w.u16_at(room_record)), w.u8_at(room_record + 2)}; }
    // All four bytes are compared, so a failed measure that wrote just the side or just the count
    // would also show.
    bool untouched() { return w.u32_at(room_record) == 0xABABABABu; }
};

class PositionChecks : public ::testing::Test, public PositionScene {};

// The target circles the actor at a distance of 50. Each side answers for one straight direction
// and the diagonal after it: a target at +z (k = 0) or halfway to +x (k = 1) leaves side 2 behind,
// and at +x (k = 2) it becomes side 3.
TEST_F(PositionChecks, TheBandMeasureLooksAwayFromTheTarget) {
    // The target in each eighth around the actor; the edge behind it.
    const s16 behind[8] = {2, 2, 3, 3, 0, 0, 1, 1};
    for (u32 k = 0; k < 8; k++) {
        const double angle = static_cast<double>(k) * std::numbers::pi / 4.0;
        points(0.0f, 0.0f, static_cast<float>(50.0 * std::sin(angle)), static_cast<float>(50.0 * std::cos(angle)));
        w.fill(room_record, 0xAB, 4);
        // The first braces give the chance draws and the second the arguments. The expected Choice
        // reads: result 1, handler left alone, no draw taken.
        EXPECT_EQ(run(func_80103E5C, {}, {room_record}), (Choice{1, unchanged_handler, 0})) << k;
        // Sides 0 and 1 lie 240 away, sides 2 and 3 236: (e - 10) / 5 steps.
        const u8 steps = behind[k] < 2 ? 46 : 45;
        // The count is cut down to whole steps: (240 - 10) / 5 = 46 exactly, while (236 - 10) / 5
        // = 45.2 gives 45.
        EXPECT_EQ(room(), (std::pair<s16, u8>{behind[k], steps})) << k;
    }
}

// Both ends are exclusive. With a step of 5 the run is 45, so e must lie above 45 and below 300; z
// = -191 gives e = 45 and z = 64 gives e = 300, and both fail.
TEST_F(PositionChecks, TheBandMeasureFailsOnBothEndsAndTouchesNothing) {
    struct Case {
        const char* name;
        float actor_z, half_step;
        u32 result;
    };
    // Target ahead (+z): side 2 behind, e = z + 236; run = 7 x step + 10.
    const Case cases[] = {
        {"e equal to the run", -191.0f, 2.5f, 0},
        {"e just beyond the run", -190.9f, 2.5f, 1},
        {"e at the far end", 64.0f, 2.5f, 0},
        {"e just inside the far end", 63.9f, 2.5f, 1},
    };
    for (const Case& k : cases) {
        // The target stays 50 ahead of the actor in z, which keeps side 2 behind while only e
        // changes from case to case.
        points(0.0f, k.actor_z, 0.0f, k.actor_z + 50.0f);
        step(k.half_step);
        w.fill(room_record, 0xAB, 4);
        EXPECT_EQ(run(func_80103E5C, {}, {room_record}).result, k.result) << k.name;
        // The record must be written on success and left alone on failure, so the two expectations
        // are exact opposites.
        EXPECT_EQ(untouched(), k.result == 0) << k.name;
        w.fill(room_record, 0xAB, 4);
        // A record address of 0 gives the same result but stores nothing. The record is filled
        // again first, since the run before may have written it.
        EXPECT_EQ(run(func_80103E5C, {}, {0}).result, k.result) << k.name << ", no record";
        EXPECT_TRUE(untouched()) << k.name;
    }
}

// The count is stored in one byte, so large counts lose their upper bits: 552 is 0x228 and leaves
// 0x28, which is 40. The e of 286 is chosen to stay under the far end of 300.
TEST_F(PositionChecks, OnlyTheLowByteOfTheStepCountIsKept) {
    points(0.0f, 50.0f, 0.0f, 100.0f); // e = 286
    step(0.25f);                       // (286 - 10) / 0.5 = 552
    ASSERT_EQ(run(func_80103E5C, {}, {room_record}).result, 1u);
    EXPECT_EQ(room().second, 552 & 0xFF);
    step(0.0f); // no step: the count divides by zero
    ASSERT_EQ(run(func_80103E5C, {}, {room_record}).result, 1u);
    // With a step of 0 the run shrinks to its margin of 10, so the measure still succeeds and the
    // division gives infinity. The expected byte goes through guest::trunc_w, so it follows the
    // conversion the guest code uses.
    EXPECT_EQ(room().second, static_cast<u8>(guest::trunc_w(std::numeric_limits<double>::infinity())));
}

// Unlike the band measure, this one has no far end at 300: e = 336 succeeds. It also asks that the
// line from the edge point to the target agree with the direction word of the side, and that the
// target be within reach.
TEST_F(PositionChecks, TheInLineMeasure) {
    // Actor at z 100 facing a target at z 150: side 2 behind (e = 336), the
    // edge point at z -230.
    points(0.0f, 100.0f, 30.0f, 150.0f);
    w.put_point(scratch, 0.0f, 0.0f, -230.0f);
    // The helper that the geometry relies on supplies the measured value and the angle, so the
    // limits below are set relative to its own rounding and not to figures worked out by hand.
    w.call(func_8013A1A8, {scratch, cc::target_point, scratch + 0x10});
    const float s = guest::reg_f32(w.ctx(), 0);
    const auto angle = static_cast<s32>(w.u32_at(scratch + 0x10 + geo::offset_angle));
    struct Case {
        const char* name;
        s32 direction; // of side 2
        float reach;
        u32 result;
    };
    // The angle may differ from the side's direction by up to 226 units, and 227 is too much. The
    // reach is a strict limit: a reach equal to s fails, and the next larger float passes.
    const Case cases[] = {
        {"off the line by 226", angle - 226, 1000.0f, 1},
        {"off the line by -226", angle + 226, 1000.0f, 1},
        {"off the line by 227", angle - 227, 1000.0f, 0},
        {"within reach", angle, std::nextafter(s, 2000.0f), 1},
        {"at exactly the reach", angle, s, 0},
    };
    for (const Case& k : cases) {
        w.put_u32(side_directions + 8, static_cast<u32>(k.direction));
        w.put_f32(reach_13, k.reach);
        w.fill(room_record, 0xAB, 4);
        EXPECT_EQ(run(func_80103F80, {}, {room_record}), (Choice{k.result, unchanged_handler, 0})) << k.name;
        if (k.result == 1) {
            // The count is cut down here too: 316 / 5 = 63.2 gives 63.
            EXPECT_EQ(room(), (std::pair<s16, u8>{2, 63})) << k.name << ": (336 - 20) / 5";
        } else {
            EXPECT_TRUE(untouched()) << k.name;
        }
    }
    w.put_u32(side_directions + 8, static_cast<u32>(angle));
    // The last case leaves the reach at exactly s, which fails, so a passing reach has to be put
    // back before the run without a record.
    w.put_f32(reach_13, 1000.0f);
    w.fill(room_record, 0xAB, 4);
    EXPECT_EQ(run(func_80103F80, {}, {0}).result, 1u);
    EXPECT_TRUE(untouched());
    // Too little room: the run is 7 x 5 + 10 = 45.
    points(0.0f, -191.0f, 30.0f, -141.0f);
    // At z = -191, e is 45 and equals the run, so the measure fails although the reach is ample.
    EXPECT_EQ(run(func_80103F80, {}, {room_record}).result, 0u);
    EXPECT_TRUE(untouched());
}

// The class decides whether chance plays a part. Class 13 first draws a skill test that passes up
// to 500 and may then choose 81 at once; if it fails, the estimate decides, as it does for class
// 12 without any draw.
TEST_F(PositionChecks, TheRunToTheEdgeDrawsOnlyAgainstClass13) {
    points(0.0f, 100.0f, 0.0f, 150.0f);
    w.put_u8(0x8016F0B2, 2);
    // The byte above holds 2 and the table has halfword entries, so entry 2 lies at +4. Its 40 is
    // the value the estimate must exceed: 40 is short and 41 is past.
    w.put_u16(0x8014D5F8 + 4, 40);
    struct Case {
        const char* name;
        u16 flags;
        s16 seen, estimate;
        u32 moves;
        std::vector<s16> draws;
        Choice outcome;
    };
    // The draw counts fix the order of the tests. Without the flag nothing is drawn, so the flag
    // comes before the skill test; without the move one draw is spent although it passes, so the
    // move is checked after it.
    const Case cases[] = {
        {"class 13, the skill test passes", 0x0010, 13, 10, 0x80000, {500}, chose(81, 1)},
        {"class 13, the skill test fails, the estimate short", 0x0010, 13, 40, 0x80000, {501}, none(1)},
        {"class 13, the skill test fails, the estimate past", 0x0010, 13, 41, 0x80000, {501}, chose(81, 1)},
        {"class 12, the estimate past", 0x0010, 12, 41, 0x80000, {}, chose(81)},
        {"class 12, the estimate short", 0x0010, 12, 40, 0x80000, {}, none()},
        {"without the move", 0x0010, 13, 41, 0x40000, {0}, none(1)},
        {"without the flag", 0x0020, 13, 41, 0x80000, {}, none()},
    };
    for (const Case& k : cases) {
        w.put_u16(c + rec::control_flags, k.flags);
        put_class(k.seen);
        put_estimate(k.estimate);
        put_profile_word(0x34, k.moves);
        EXPECT_EQ(run(func_801021B8, k.draws), k.outcome) << k.name;
    }
    // No room behind: nothing.
    points(0.0f, -191.0f, 0.0f, -141.0f);
    put_class(12);
    EXPECT_EQ(run(func_801021B8), none());
}

// Nothing is chosen unless both stand on the same side. After that the class picks one of two sets
// of distance bands: classes 8, 9 and 13 use 50 and 20 here, class 6 uses 60 and 30.
TEST_F(PositionChecks, TheOffsetAlongASharedSide) {
    put_doubles({{0x80150150, 200.0},
                 {0x80150158, 50.0},
                 {0x80150160, 0.5},
                 {0x80150168, 20.0},
                 {0x80150170, 10.0},
                 {0x80150178, 2.0},
                 {0x80150180, 60.0},
                 {0x80150188, 30.0},
                 {0x80150190, 15.0},
                 {0x80150198, 5.0}});
    // Bits of the profile's move word that permit handlers 79 and 80.
    constexpr u32 b79 = 0x8000, b80 = 0x10000;
    struct Case {
        const char* name;
        s16 seen, own_side, target_side, estimate;
        // d is the offset between the two along the side, and target_x places the target relative
        // to the centre line. The actor then stands at target_x + d.
        float d, target_x;
        u32 moves;
        Choice outcome;
    };
    // In the close set the estimate is weighed against the offset: at d = 60, 80 needs more than
    // 30 and 79 more than 120. Below an offset of 20, the wider centre limit of 10 gives 79
    // without the estimate; otherwise the limit is 5. The other set does not use the estimate and
    // widens the limit to 15 below an offset of 30.
    const Case cases[] = {
        {"sides differ", 8, 0, 2, 100, 60.0f, 0.0f, b79 | b80, none()},
        {"close, far apart, estimate past half: 80", 8, 0, 0, 31, 60.0f, 0.0f, b80, chose(80)},
        {"close, far apart, estimate at half", 8, 0, 0, 30, 60.0f, 0.0f, b79 | b80, none()},
        {"close, far apart, no 80, estimate past double: 79 by the centre", 8, 2, 2, 121, 60.0f, 4.0f, b79, chose(79)},
        {"close, far apart, no 80, estimate past double, off centre", 8, 2, 2, 121, 60.0f, 5.0f, b79, none()},
        {"close, near: 79 by the wider centre", 9, 0, 0, 0, 10.0f, 8.0f, b79, chose(79)},
        {"close, near, off the wide centre, past double, off the narrow one", 13, 0, 0, 31, 10.0f, 12.0f, b79, none()},
        {"close, between the bands, past double, on the narrow centre", 13, 0, 0, 41, 20.0f, -4.5f, b79, chose(79)},
        {"close, between the bands, at double", 13, 0, 0, 40, 20.0f, -4.5f, b79, none()},
        {"other, far apart: 80", 6, 0, 0, 0, 61.0f, 0.0f, b80, chose(80)},
        {"other, far apart without 80: 79 by the narrow centre", 6, 0, 0, 0, 61.0f, 4.0f, b79, chose(79)},
        {"other, near without 79", 6, 0, 0, 0, 29.0f, 0.0f, b80, none()},
        {"other, near: 79 by its centre", 6, 0, 0, 0, 29.0f, 14.0f, b79, chose(79)},
        {"other, near, off its centre and the narrow one", 6, 0, 0, 0, 29.0f, 16.0f, b79, none()},
        {"other, between: the narrow centre", 6, 0, 0, 0, 45.0f, 4.0f, b79, chose(79)},
        {"other, between, off centre", 6, 0, 0, 0, 45.0f, 6.0f, b79 | b80, none()},
    };
    for (const Case& k : cases) {
        put_class(k.seen);
        put_estimate(k.estimate);
        w.put_u16(c + rec::own_side, static_cast<u16>(k.own_side));
        w.put_u16(c + rec::target_side, static_cast<u16>(k.target_side));
        put_profile_word(0x34, k.moves);
        // Along sides 0 and 2 the x words differ; the target's height is far off centre.
        points(k.target_x + k.d, 0.0f, k.target_x, 0.0f, 100.0f, 100.0f);
        EXPECT_EQ(run(func_8010229C), k.outcome) << k.name;
    }
    // Along sides 1 and 3 the height words differ, not the z words; the
    // target on the x centre line.
    put_class(6);
    // Only the bit for 80 is set, so the height offset of 61, just over the band limit of 60, has
    // one possible outcome.
    put_profile_word(0x34, b80);
    w.put_u16(c + rec::own_side, 1);
    w.put_u16(c + rec::target_side, 1);
    points(0.0f, 0.0f, 0.0f, 100.0f, 70.0f, 9.0f);
    EXPECT_EQ(run(func_8010229C), chose(80)) << "height 61 apart";
    points(0.0f, 0.0f, 0.0f, 100.0f, 9.0f, 9.0f);
    put_profile_word(0x34, b79);
    EXPECT_EQ(run(func_8010229C), chose(79)) << "same height, z 100 apart, x on the centre";
    // Near the end of a counted match, or a target beyond the z limit.
    w.put_u8(match_kind, 1);
    // The scene before this line still chooses 79, so the refusal comes from the match kind and
    // countdown alone.
    w.put_u8(countdown, 3);
    EXPECT_EQ(run(func_8010229C), none());
    // The kind returns to 0 so that the next refusal can be laid to the target's z, 200.5 against
    // a limit of 200.
    w.put_u8(match_kind, 0);
    points(0.0f, 0.0f, 0.0f, 200.5f, 9.0f, 9.0f);
    EXPECT_EQ(run(func_8010229C), none());
}

// The target must be less than 20 from one of the centre lines and less than 100 out in z. The
// selector then names the handler, each with a move bit of its own: 1 gives 54 (0x200), 0 gives 55
// (0x400) and 2 gives 56 (0x800).
TEST_F(PositionChecks, TheTargetNearACentreLine) {
    put_doubles({{0x801501A0, 20.0}, {0x801501A8, 100.0}});
    struct Case {
        const char* name;
        s8 selector;
        float tx, tz;
        s16 seen, estimate;
        u32 moves;
        u32 action_flags; // of records 265 and 266
        u8 meter, trait_27;
        Choice outcome;
    };
    constexpr u32 all = 0x200 | 0x400 | 0x800;
    // For selector 1 the estimate must pass 30 unless the class is 1. Flag 0x02000000 stops class
    // 8 but not class 9. Selector 2 works with an estimate of 0, but meter bit 0x02 or a trait of
    // 2 stops it.
    const Case cases[] = {
        {"far from both lines, selector 1", 1, 20.0f, -20.0f, 5, 31, all, 0, 0, 0, none()},
        {"far from both lines, selector 0", 0, -20.0f, 20.0f, 5, 31, all, 0, 0, 0, none()},
        {"far from both lines, selector 2", 2, 30.0f, 50.0f, 5, 31, all, 0, 0, 0, none()},
        {"near x, z at the limit", 1, 0.0f, 100.0f, 5, 31, all, 0, 0, 0, none()},
        {"near z only", 1, 50.0f, 19.5f, 5, 31, all, 0, 0, 0, chose(54)},
        {"selector 1", 1, 0.0f, 90.0f, 5, 31, 0x200, 0, 0, 0, chose(54)},
        {"selector 1, early, class 5", 1, 0.0f, 90.0f, 5, 30, all, 0, 0, 0, none()},
        {"selector 1, early, class 1", 1, 0.0f, 90.0f, 1, 30, all, 0, 0, 0, chose(54)},
        {"selector 1 without its move", 1, 0.0f, 90.0f, 5, 31, 0x400 | 0x800, 0, 0, 0, none()},
        {"selector 1, class 8, reach measured", 1, 0.0f, 90.0f, 8, 31, all, 0x02000000, 0, 0, none()},
        {"selector 1, class 8", 1, 0.0f, 90.0f, 8, 31, all, 0x01000000, 0, 0, chose(54)},
        {"selector 1, class 9, reach measured", 1, 0.0f, 90.0f, 9, 31, all, 0x02000000, 0, 0, chose(54)},
        {"selector 0", 0, 0.0f, 90.0f, 5, 31, 0x400, 0, 0, 0, chose(55)},
        {"selector 0 without its move", 0, 0.0f, 90.0f, 5, 31, 0x200, 0, 0, 0, none()},
        {"selector 0, class 8, reach measured", 0, 0.0f, 90.0f, 8, 31, all, 0x02000000, 0, 0, none()},
        {"selector 2", 2, 0.0f, 90.0f, 5, 0, 0x800, 0, 0, 0, chose(56)},
        {"selector 2 without its move", 2, 0.0f, 90.0f, 5, 0, 0x600, 0, 0, 0, none()},
        {"selector 2, meter bit 0x02", 2, 0.0f, 90.0f, 5, 0, all, 0, 0x02, 0, none()},
        {"selector 2, trait 2", 2, 0.0f, 90.0f, 5, 0, all, 0, 0, 2, none()},
        {"selector 3", 3, 0.0f, 90.0f, 1, 31, all, 0, 0, 0, none()},
    };
    // One scene serves all the cases, so each pass rewrites every input; a value left out would
    // carry over from the case before.
    for (const Case& k : cases) {
        points(0.0f, 0.0f, k.tx, k.tz);
        put_class(k.seen);
        put_estimate(k.estimate);
        put_profile_word(0x34, k.moves);
        // Both records get the same word, so the outcome does not depend on which of the two the
        // function looks up.
        w.put_u32(0x800A1EFC, k.action_flags);
        w.put_u32(0x800A1F1C, k.action_flags);
        w.put_u8(a + actor::meter_flags, k.meter);
        w.put_u8(0x8016F14A, k.trait_27);
        // The selector is widened through s32 to keep its sign, as a guest register would hold a
        // signed byte.
        EXPECT_EQ(run(func_80102604, {}, {static_cast<u32>(static_cast<s32>(k.selector))}), k.outcome) << k.name;
    }
}

} // namespace
} // namespace position_checks_cases
