// The zone overlap test: what counts as an overlap, the nearest actor, the
// pushes (floor, special and vertical), the probe, and the entries gated by
// sub-step, partner state and animation frame.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/neighbour_lists.hpp"
#include "game/overlay_b/animation/zone_overlap.hpp"
#include "game/overlay_b/zone_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace zone_overlap_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace lists = game::neighbour_lists;
namespace overlap = game::zone_overlap;
namespace zone = game::zone_record;
namespace frame = game::actor_frame_context;

constexpr u32 list_at = data_at;
constexpr u32 vector_at = data_at + 0x200;
// The fixture stores this at overlap::extra_reach and measure adds the same number, so expectation
// and tested code share one value.
constexpr double extra_reach = 7.0;
constexpr u16 layer = 0x0008; // the contact layer every actor here shares

u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

// The comparison is exact, with no tolerance, but it takes 0.0 and -0.0 as equal. The expected
// pushes rely on that where a zero component gets negated.
struct Xyz {
    float x, y, z;
    bool operator==(const Xyz&) const = default;
};
void PrintTo(const Xyz& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

class Overlaps : public ::testing::Test {
protected:
    // The constants must be in the overlay's ROM data before load_overlay. The divisors are 1, 2,
    // 4 and 8, so an index into the table can be read off the size of a push. Every actor but the
    // first is left out, and each test brings in those it needs.
    Overlaps() {
        auto data = w.rom().overlay();
        data.put_f64(overlap::extra_reach, extra_reach);
        data.put_f64(overlap::no_contact, -1.0);
        data.put_f32s(overlap::push_divisors, {1.0f, 2.0f, 4.0f, 8.0f});
        w.load_overlay();
        a = actor_at(0, 0.0f, 0.0f);
        for (u32 i = 1; i < actor::count; i++) {
            w.leave_out(i);
        }
    }
    // Also brings back an actor that leave_out removed. The shared layer is set here because
    // actors without a common one would not count as contacts.
    u32 actor_at(u32 i, float x, float z, s32 facing = 0) {
        const u32 r = w.put_actor(i, x, z, facing);
        w.put_u16(r + actor::state_flags, layer);
        return r;
    }
    // The result is signed: the index of the nearest overlapping actor, or -1 for none. Skip and
    // mode are widened with their sign, as the callee receives whole registers.
    s32 core(float divisor, u32 axes, s32 skip, s16 mode) {
        return static_cast<s32>(w.call(
            func_80138D98, {a, bits(divisor), axes, static_cast<u32>(skip), static_cast<u32>(static_cast<s32>(mode))}));
    }
    Xyz at(u32 who) const {
        return {w.f32_at(who + actor::position_x), w.f32_at(who + actor::position_y),
                w.f32_at(who + actor::position_z)};
    }
    // Moves the position and base position but not the joints, so a zone built from joints does
    // not follow.
    void put_at(u32 who, Xyz p) {
        w.put_point(who + actor::position, p.x, p.y, p.z);
        w.put_point(who + actor::base_position, p.x, p.y, p.z);
    }

    // The angle and overlap of actor a's list entry for actor i, as the core
    // works them out from the zones the list holds.
    struct Measure {
        s32 angle;
        float overlap;
    };
    // Rebuilds the list for the present state of actor a, so it must be called before the push
    // that it is to predict. Each radius is taken from one zone toward the other's centre. Radii
    // summing to 66 at distance 50 overlap by 16, at distance 66 by 0, and farther out the result
    // is -1.
    Measure measure(u32 i, bool extra) {
        w.call(func_800F5AEC, {a, list_at});
        for (u32 k = 0; k < 4; k++) {
            const u32 e = list_at + lists::reach_entry_size * k;
            if (w.u8_at(e) != i) {
                continue;
            }
            const float r1 =
                w.call_f(func_8013A818, 0, 0, {list_at + lists::own_zone, e + lists::entry_zone + zone::zone_centre});
            const float r2 =
                w.call_f(func_8013A818, 0, 0, {e + lists::entry_zone, list_at + lists::own_zone + zone::zone_centre});
            float sum = r1 + r2;
            if (extra) {
                // Added in double and then narrowed, since adding in float could round differently
                // and break the exact comparisons.
                sum = static_cast<float>(static_cast<double>(sum) + extra_reach);
            }
            const float d = w.f32_at(e + lists::entry_distance);
            return {static_cast<s32>(w.u32_at(e + lists::entry_angle)), sum >= d ? sum - d : -1.0f};
        }
        // Marks the test as failed but does not stop it; the zero measure returned has no meaning.
        ADD_FAILURE() << "actor " << i << " is not listed";
        return {};
    }
    // The vector of length o along angle + a half turn.
    Xyz away(s32 angle, float o) {
        // Angles have 4096 units to the turn, so 2048 points away from the other actor. Turning
        // and scaling go through the game's own functions to get the same rounding as the push.
        const u32 turned = w.call(func_80139EB0, {static_cast<u32>(angle), 2048});
        w.call(func_8013A0D8, {turned, bits(o), vector_at});
        return {w.f32_at(vector_at), 0.0f, w.f32_at(vector_at + 8)};
    }

    // The floor push of an entry: along its angle, or along A's facing when
    // that is within a quarter's half of it.
    Xyz floor_push(const Measure& m) {
        const u32 facing = w.u32_at(a + actor::facing);
        // The size of the angle between facing and the direction to the other actor. Below 512
        // units, an eighth of a turn, the push runs along the facing; from 512 on, along the
        // measured angle.
        const auto d =
            static_cast<s32>(w.call(func_80139E50, {w.call(func_80139F9C, {facing, static_cast<u32>(m.angle)})}));
        return away(d < 512 ? static_cast<s32>(facing) : m.angle, m.overlap);
    }

    OverlayBWorld w;
    u32 a = 0;
};

// Contact is decided by comparing the overlap with the stored no-contact value, not by its sign.
// At distance 66 the overlap is 0, which counts while that value is -1.0 and stops counting once
// it is 0.0.
TEST_F(Overlaps, TouchingZonesCountUnlessTheNoContactValueIsZero) {
    const u32 b = actor_at(1, 66.0f, 0.0f);
    EXPECT_EQ(core(1.0f, 0, -1, 1), 1) << "radius sum 66 at distance 66";
    EXPECT_EQ(at(a), (Xyz{0.0f, 0.0f, 0.0f})) << "an overlap of 0 pushes nowhere";
    // The push of 0 left the actor in place, so the distance is still exactly 66 for this call.
    w.put_f64(overlap::no_contact, 0.0);
    EXPECT_EQ(core(1.0f, 0, -1, 0), -1);
    // The value that does not count is the one for no overlap at all.
    put_at(b, {70.0f, 0.0f, 0.0f});
    EXPECT_EQ(core(1.0f, 0, -1, 0), 1) << "-1.0 is an overlap when 0.0 is the value that does not count";
    w.put_f64(overlap::no_contact, -1.0);
    EXPECT_EQ(core(1.0f, 0, -1, 0), -1);
}

// The sum of the pushes taken one by one must equal the push with all three present. That holds
// only if every overlap is measured from where the actor stood at the start, not from where an
// earlier push left it.
TEST_F(Overlaps, TheNearestOverlappingActorIsReturnedAndEveryOnePushes) {
    const Xyz others[] = {{50.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 55.0f}, {-60.0f, 0.0f, 0.0f}};
    // Each alone: A starts at the origin, so its position is that push.
    std::vector<Xyz> pushes;
    for (u32 i = 1; i <= 3; i++) {
        for (u32 k = 1; k <= 3; k++) {
            if (k == i) {
                actor_at(k, others[k - 1].x, others[k - 1].z);
            } else {
                w.leave_out(k);
            }
        }
        put_at(a, {0.0f, 0.0f, 0.0f});
        EXPECT_EQ(core(2.0f, 0, -1, 1), static_cast<s32>(i));
        pushes.push_back(at(a));
        EXPECT_NE(pushes.back(), (Xyz{0.0f, 0.0f, 0.0f})) << i;
    }
    for (u32 k = 1; k <= 3; k++) {
        actor_at(k, others[k - 1].x, others[k - 1].z);
    }
    put_at(a, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(core(2.0f, 0, -1, 1), 1) << "the nearest";
    // Summed from the nearest to the farthest (50, 55, 60), as the core does, because float
    // addition in another order can round differently.
    Xyz total{0.0f, 0.0f, 0.0f};
    for (const Xyz& p : pushes) {
        total = {total.x + p.x, total.y + p.y, total.z + p.z};
    }
    EXPECT_EQ(at(a), total) << "all three pushed, nearest first";
    EXPECT_EQ(w.f32_at(a + actor::base_x), total.x) << "the body points move with it";

    // Without pushing nothing moves; a skipped actor is passed over.
    put_at(a, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(core(2.0f, 0, -1, 0), 1);
    // The skip argument is an index: with actor 1 passed over, the next nearest, 2, is returned.
    // The -1 used elsewhere has a low byte of 0xFF, which matches no actor here.
    EXPECT_EQ(core(2.0f, 0, 1, 0), 2);
    EXPECT_EQ(core(2.0f, 0, 0x101, 0), 2) << "the low byte";
    EXPECT_EQ(core(2.0f, 0, 0, 0), 1) << "the tested actor itself is never listed";
    EXPECT_EQ(at(a), (Xyz{0.0f, 0.0f, 0.0f}));
}

// The axes bits keep components of the finished push: 0x0100 or 0x0300 keeps x, 0x0C00 keeps z,
// and a low half of 0 keeps both, whatever the high half holds.
TEST_F(Overlaps, TheFloorPushTakesTheFacingOrTheOthersDirectionAndItsAxes) {
    const u32 b = actor_at(1, 40.0f, 30.0f);
    const struct {
        s32 facing;
        u32 axes;
        bool keep_x, keep_z;
    } cases[] = {{0, 0, true, true},           {0, 0x0100, true, false}, {0, 0x0C00, false, true},
                 {0, 0xFFFF0000u, true, true}, {1000, 0, true, true},    {-1200, 0x0300, true, false}};
    for (const auto& c : cases) {
        put_at(a, {0.0f, 0.0f, 0.0f});
        w.put_u32(a + actor::facing, static_cast<u32>(c.facing));
        // Taken after the facing is written and before the call, which would move the actor away
        // from the measured place.
        const Measure m = measure(1, false);
        const s32 d =
            w.call(func_80139E50, {w.call(func_80139F9C, {static_cast<u32>(c.facing), static_cast<u32>(m.angle)})});
        const Xyz v = away(static_cast<s32>(d) < 512 ? c.facing : m.angle, m.overlap);
        EXPECT_EQ(core(4.0f, c.axes, -1, 1), 1);
        EXPECT_EQ(at(a), (Xyz{c.keep_x ? v.x / 4.0f : 0.0f, 0.0f, c.keep_z ? v.z / 4.0f : 0.0f}))
            << c.facing << " " << std::hex << c.axes;
    }
    // The special push takes the other's direction, slanted unless it stands straight.
    w.put_u32(a + actor::facing, 0);
    // Bit 0x08 of the other actor's flags selects the straight push. Without it the direction is
    // first turned by -512, an eighth of a turn, and the actor's facing plays no part in either
    // case.
    for (const u8 straight : {u8{0x00}, u8{0x08}}) {
        put_at(a, {0.0f, 0.0f, 0.0f});
        w.put_u8(b + actor::actor_flags, straight);
        const Measure m = measure(1, false);
        const s32 base =
            straight != 0
                ? m.angle
                : static_cast<s32>(w.call(func_80139EB0, {static_cast<u32>(m.angle), static_cast<u32>(-512)}));
        const Xyz v = away(base, m.overlap);
        EXPECT_EQ(w.call(func_80138A58, {a, bits(2.0f)}), 1u);
        EXPECT_EQ(at(a), (Xyz{v.x / 2.0f, 0.0f, v.z / 2.0f})) << int(straight);
    }
}

TEST_F(Overlaps, TheVerticalPushMovesInTheQuartersPlane) {
    actor_at(1, 45.0f, 0.0f);
    w.put_u16(a + actor::state_flags, layer | 0x0080);
    // Keeps the joints close together near the origin, at height 20, so that the actor's vertical
    // zone still reaches the other one at 45.
    for (u32 k = 0; k < 20; k++) {
        w.put_point(a + actor::joint_point(k), 1.0f + 0.5f * static_cast<float>(k % 4), 20.0f, 0.0f);
    }
    for (const s16 q : {0, 1, 2, 3}) {
        for (const u32 axes : {0u, 0x0300u}) {
            w.put_u16(a + actor::direction_quarter, static_cast<u16>(q));
            put_at(a, {0.0f, 0.0f, 0.0f});
            const Measure m = measure(1, false);
            // Without a real overlap the expected push would be zero, and the comparison would
            // pass without showing anything.
            ASSERT_GT(m.overlap, 0.0f);
            Xyz v = away(m.angle, m.overlap);
            if (axes != 0) {
                v.z = 0.0f;
            }
            Xyz want{};
            // The push is worked out flat and then laid into the quarter's plane: its z becomes
            // height, its x runs along x or z. For v = (4, 0, 6) and divisor 2, quarter 0 gives
            // (2, 3, 0), quarter 1 (0, 3, -2), quarter 2 (-2, 3, 0) and quarter 3 (0, 3, 2).
            if ((q & 1) != 0) {
                want = {0.0f, v.z / 2.0f, q == 1 ? -(v.x / 2.0f) : v.x / 2.0f};
            } else {
                want = {q == 2 ? -(v.x / 2.0f) : v.x / 2.0f, v.z / 2.0f, 0.0f};
            }
            EXPECT_EQ(core(2.0f, axes, -1, 1), 1);
            EXPECT_EQ(at(a), want) << q << " " << axes;
        }
    }
}

TEST_F(Overlaps, ABodyZoneReachesFartherByItsStateAndPosture) {
    const u32 b = actor_at(1, 62.0f, 0.0f);
    // With every joint on one spot, the zone built from the body is at its smallest, so the radii
    // alone do not cover the distance.
    for (u32 k = 0; k < 20; k++) {
        w.put_point(b + actor::joint_point(k), 62.0f, 0.0f, 0.0f);
    }
    // Postures 30 and 47 get the extra reach and 10 and 19 do not; motion flag 0x4000 withholds it
    // even from a lying actor, while state flag 0x0200 grants it without regard to posture.
    const struct {
        const char* what;
        u16 state_flags, motion_flags;
        u8 posture;
        bool extra;
    } cases[] = {
        {"wide reach", layer | 0x0200, 0, 0, true},
        {"vertical, lying", layer | 0x0080, 0, 30, true},
        {"vertical, lying, held off", layer | 0x0080, 0x4000, 30, false},
        {"vertical, standing", layer | 0x0080, 0, 10, false},
        {"body zone, lying", layer, 0x2000, 47, true},
        {"body zone, posture 19", layer, 0x2000, 19, false},
    };
    for (const auto& c : cases) {
        w.put_u16(b + actor::state_flags, c.state_flags);
        w.put_u16(b + actor::motion_flags, c.motion_flags);
        w.put_u8(b + actor::anim_end_posture, c.posture);
        put_at(a, {0.0f, 0.0f, 0.0f});
        // Where the plain sum falls short of the distance and the extra reach covers it.
        const Measure plain = measure(1, false);
        const Measure reached = measure(1, true);
        // Both assertions make sure the row can tell the two outcomes apart: out of contact by the
        // plain sum, in contact once 7 is added.
        ASSERT_EQ(plain.overlap, -1.0f) << c.what;
        ASSERT_GT(reached.overlap, 0.0f) << c.what;
        EXPECT_EQ(core(1.0f, 0, -1, 1), c.extra ? 1 : -1) << c.what;
        const Xyz v = c.extra ? away(reached.angle, reached.overlap) : Xyz{0.0f, 0.0f, 0.0f};
        EXPECT_EQ(at(a), (Xyz{v.x, 0.0f, v.z})) << c.what;
    }
}

TEST_F(Overlaps, TheProbeTestsTheMovedActorAndPutsItBackBitForBit) {
    actor_at(1, 80.0f, 0.0f);
    const Xyz start{0.25f, 3.0f, -0.5f};
    put_at(a, start);
    w.put_point(a + actor::joint_point(9), -7.75f, 1.0f, 12.125f);
    w.put_point(vector_at, 20.5f, 99.0f, -1.25f);
    // Moved by the vector, the actor stands at x 20.75, about 59 from actor 1 and within the
    // radius sum of 66. From its own place at 0.25 it is nearly 80 away, which is why the call
    // with vector 0 finds nothing.
    EXPECT_EQ(w.call(func_80138900, {a, vector_at, 0xFF}), 1u) << "reaches actor 1 from 20.75";
    EXPECT_EQ(at(a), start);
    // A joint has to come back as well, since the move shifts the body points with the actor.
    EXPECT_EQ(w.f32_at(a + actor::joint_point(9)), -7.75f);
    EXPECT_EQ(w.f32_at(a + actor::joint_point(9) + 8), 12.125f);
    EXPECT_EQ(w.call(func_80138900, {a, 0, 0xFF}), 0xFFFFFFFFu) << "not from where it stands";
    EXPECT_EQ(w.call(func_80138900, {a, vector_at, 1}), 0xFFFFFFFFu) << "actor 1 skipped";
    EXPECT_EQ(at(a), start);
}

class GatedOverlaps : public Overlaps {
protected:
    GatedOverlaps() {
        // The base fixture has already left this actor out, so it is put back here. Frame 9 lies
        // past mark 4, so a partner's state holds nothing off unless a test lowers the frame.
        l = actor_at(2, 50.0f, 0.0f); // the linked actor, overlapping by 16
        w.put_u32(frame::address + frame::current_actor, a);
        w.put_u32(frame::address + frame::linked_actor, l);
        w.put_u16(l + actor::state_id, 77);
        w.put_u8(a + actor::anim_frame_mark_d, 4);
        w.put_u16(a + actor::animation_frame, 9);
    }
    // Clears the motion flags and the position first, so moved and marked describe this one call.
    // The number n is an index into push_divisors, and -1 stands for no test.
    u32 gated(s16 state, s16 n, u32 mask) {
        put_at(a, {0.0f, 0.0f, 0.0f});
        w.put_u16(a + actor::motion_flags, 0);
        return w.call(func_80138B14, {frame::address, static_cast<u32>(static_cast<s32>(state)),
                                      static_cast<u32>(static_cast<s32>(n)), mask});
    }
    bool moved() const { return !(at(a) == Xyz{0.0f, 0.0f, 0.0f}); }
    bool marked() const { return (w.u16_at(a + actor::motion_flags) & 0x2000) != 0; }

    u32 l = 0;
};

TEST_F(GatedOverlaps, TheSubStepMaskPicksTheSubSteps) {
    // Bit n of the mask allows sub-step n: sub-step 3 needs 0x8, and 0xFFF7 allows all the others
    // in the half. A negative sub-step is taken as 0, so -2 runs with mask 0x1.
    const struct {
        s16 sub_step;
        u32 mask;
        bool runs;
    } cases[] = {{3, 0x8, true},  {3, 0x4, false}, {3, 0xFFF7, false}, {0, 0x1, true},
                 {0, 0x2, false}, {-2, 0x1, true}, {1, 0x2, true},     {1, 0x1, false}};
    for (const auto& c : cases) {
        w.put_u16(a + actor::sub_step, static_cast<u16>(c.sub_step));
        const u32 result = gated(5, 2, c.mask);
        EXPECT_EQ(moved(), c.runs) << c.sub_step << " " << c.mask;
        if (c.runs) {
            EXPECT_EQ(result, 2u) << "the linked actor overlaps";
        }
    }
}

TEST_F(GatedOverlaps, APartnerInTheStateHoldsOffThePushUntilMarkD) {
    w.put_u16(a + actor::sub_step, 3);
    const Measure m = measure(2, false);
    const Xyz v = away(m.angle, m.overlap);
    gated(5, 2, 0x8);
    EXPECT_EQ(at(a), (Xyz{v.x / 4.0f, 0.0f, v.z / 4.0f})) << "divisor 2 of the table";
    EXPECT_FALSE(marked());

    w.put_u16(a + actor::animation_frame, 4);
    // The linked actor is in state 77 and frame 4 equals mark d, so the push is held off but the
    // body-zone flag 0x2000 is set. One frame later the same call pushes.
    gated(77, 2, 0x8);
    EXPECT_FALSE(moved()) << "at mark d with the partner in the state";
    EXPECT_TRUE(marked());
    w.put_u16(a + actor::animation_frame, 5);
    gated(77, 2, 0x8);
    EXPECT_TRUE(moved()) << "past mark d";

    w.put_u8(a + actor::anim_end_posture, 20);
    // The flag is set before the divisor is looked at, so it appears even though no test runs and
    // nothing moves.
    EXPECT_EQ(gated(5, -1, 0x8), overlap::gated_no_test);
    EXPECT_FALSE(moved()) << "no divisor";
    EXPECT_TRUE(marked()) << "a lying posture takes the body zone";
    gated(5, 0, 0x8);
    EXPECT_TRUE(moved());
    EXPECT_TRUE(marked());
}

TEST_F(GatedOverlaps, TheStateDescriptorGivesTheGate) {
    w.put_u16(a + actor::state_id, 40);
    // One half per state, read at twice the state id. Its low bits are the sub-step mask, so
    // 0x0008 goes with sub-step 3; the bits above choose the divisor and which neighbouring state
    // of the partner holds the push off.
    w.put_u16(overlap::gate_descriptors + 2 * 40, 0x4000 | 0x1000 | 0x0008);
    w.put_u16(a + actor::sub_step, 3);
    const Measure m = measure(2, false);
    const Xyz v = away(m.angle, m.overlap);
    put_at(a, {0.0f, 0.0f, 0.0f});
    w.call(func_80138C28, {frame::address});
    EXPECT_EQ(at(a), (Xyz{v.x / 2.0f, 0.0f, v.z / 2.0f})) << "divisor 1";

    // State 41 is one above the actor's 40, and frame 2 is before mark 4; both are needed to hold
    // the push off.
    w.put_u16(l + actor::state_id, 41);
    w.put_u16(a + actor::animation_frame, 2);
    put_at(a, {0.0f, 0.0f, 0.0f});
    w.call(func_80138C28, {frame::address});
    EXPECT_FALSE(moved()) << "the partner in the next state";
    EXPECT_TRUE(marked());

    w.put_u16(overlap::gate_descriptors + 2 * 40, 0x8000 | 0x2000 | 0x0001);
    w.put_u16(l + actor::state_id, 39);
    w.put_u16(a + actor::sub_step, 0);
    w.put_u16(a + actor::motion_flags, 0);
    w.call(func_80138C28, {frame::address});
    EXPECT_FALSE(moved()) << "the partner in the previous state";
    w.put_u16(a + actor::animation_frame, 9);
    // The held-off call set the body-zone flag, which would give the actor another zone. Clearing
    // it makes the measure taken at the start valid again, so v can be reused with divisor 8.
    w.put_u16(a + actor::motion_flags, 0);
    w.call(func_80138C28, {frame::address});
    EXPECT_EQ(at(a), (Xyz{v.x / 8.0f, 0.0f, v.z / 8.0f})) << "divisor 3";

    put_at(a, {0.0f, 0.0f, 0.0f});
    w.put_u16(a + actor::action_entry_flags, 0x0200);
    w.call(func_80138C28, {frame::address});
    EXPECT_FALSE(moved()) << "held off by the action entry";
}

TEST_F(Overlaps, TheFixedEntriesAndThePostureDivisor) {
    actor_at(1, 50.0f, 0.0f);
    actor_at(2, -55.0f, 0.0f);
    // The pushes of the entries that count, as the core works them out with
    // A's motion flags as they are.
    const auto pushed_by = [&](float divisor, bool first, bool second) {
        const Measure m1 = measure(1, false);
        const Measure m2 = measure(2, false);
        const Xyz v1 = floor_push(m1);
        const Xyz v2 = floor_push(m2);
        Xyz p{0.0f, 0.0f, 0.0f};
        if (first && m1.overlap != -1.0f) {
            p = {p.x + v1.x / divisor, 0.0f, p.z + v1.z / divisor};
        }
        if (second && m2.overlap != -1.0f) {
            p = {p.x + v2.x / divisor, 0.0f, p.z + v2.z / divisor};
        }
        return p;
    };
    put_at(a, {0.0f, 0.0f, 0.0f});
    Xyz want = pushed_by(2.0f, true, true);
    EXPECT_EQ(w.call(func_801389B8, {a, bits(2.0f)}), 1u);
    EXPECT_EQ(at(a), want);
    put_at(a, {0.0f, 0.0f, 0.0f});
    want = pushed_by(2.0f, false, true);
    // Only the low byte, 1, names the actor to skip, so actor 2 is the one returned and the one
    // that pushes.
    EXPECT_EQ(w.call(func_801389E8, {a, 0xAB01, bits(2.0f)}), 2u);
    EXPECT_EQ(at(a), want);
    put_at(a, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(w.call(func_80138A20, {a, 0xFFFF0C00u, bits(2.0f)}), 1u);
    EXPECT_EQ(at(a).x, 0.0f) << "z only";

    // Up to mark b, here 5, the divisor is 2 and no flags change; past it the divisor is 4, and
    // postures 2, 18 and 30 also set 0x6000, while 1 and 48 do not. Frame -1 is stored as 0xFFFF
    // but compared as signed, so it falls before the mark.
    const struct {
        s16 frame;
        u8 posture;
        float divisor;
        bool marks;
    } cases[] = {{5, 30, 2.0f, false}, {6, 30, 4.0f, true}, {6, 2, 4.0f, true},   {6, 18, 4.0f, true},
                 {6, 48, 4.0f, false}, {6, 1, 4.0f, false}, {-1, 30, 2.0f, false}};
    w.put_u8(a + actor::anim_frame_mark_b, 5);
    for (const auto& t : cases) {
        put_at(a, {0.0f, 0.0f, 0.0f});
        w.put_u16(a + actor::animation_frame, static_cast<u16>(t.frame));
        w.put_u8(a + actor::anim_end_posture, t.posture);
        // The marks are set before the test, so A's zone is then its body's.
        w.put_u16(a + actor::motion_flags, t.marks ? 0x6001 : 0x0001);
        want = pushed_by(t.divisor, true, true);
        // Takes the marks away again after the expectation is worked out, so that the entry has to
        // set them itself. Bit 0x0001 stays in to show that other flags survive.
        w.put_u16(a + actor::motion_flags, 0x0001);
        w.put_u16(a + actor::motion_flags, 0x0001);
        w.call(func_80138A88, {a});
        EXPECT_EQ(at(a), want) << t.frame << " " << int(t.posture);
        EXPECT_EQ(w.u16_at(a + actor::motion_flags), t.marks ? 0x6001 : 0x0001) << t.frame << " " << int(t.posture);
    }
}

} // namespace
} // namespace zone_overlap_cases
