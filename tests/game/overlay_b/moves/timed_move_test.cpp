// The timed moves: each state's target, facing and length as a table, the
// bounds of states 17 and 19, the side target of state 121 beside a partner,
// the step and its count, and the guarded division.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/moves/timed_move.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <unistd.h>

namespace timed_move_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace codes = game::direction_codes;
namespace tm = game::timed_move;

// A point takes three floats, x at +0 and z at +8. The turned result goes to scratch_point + 0x20,
// which is clear of both inputs and of the action record.
constexpr u32 scratch_point = data_at;
constexpr u32 offset_point = data_at + 0x10;
constexpr u32 action = data_at + 0x100;
// Each quarter's point has its own length, from 200 to 230, so that reading the wrong quarter
// gives a wrong target.
constexpr float qp[4][2] = {{0.0f, 200.0f}, {210.0f, 0.0f}, {0.0f, -220.0f}, {-230.0f, 0.0f}};
// The angles count 4096 to a full turn. The four tables differ by only 10 for a quarter, yet the
// turn steps still tell them apart: from facing 500 over 8 frames, qc[2] gives 1576 / 8 = 197 and
// qd[2] gives 1586 / 8 = 198.
constexpr s32 qa[4] = {10, 1030, 2040, -1020};
constexpr s32 qb[4] = {20, 1040, -2030, -1010};
constexpr s32 qc[4] = {30, 1050, -2020, -1000};
constexpr s32 qd[4] = {40, 1060, -2010, -990};
constexpr s32 a_facing = 500;
constexpr s32 b_facing = -700;
constexpr s32 b_round = 1348; // b_facing + 2048

// Actor A makes the move and B is its partner. A test picks a state with state(), works out the
// target itself, and lets expect_move run func_80140570 and compare the velocity, turn step and
// frame count it leaves in A's record. Targets that lie at an angle come from the game's own turn
// routine, so these tests check the choice of base point, distance and angle, not the
// trigonometry.
class TimedMoves : public ::testing::Test {
protected:
    TimedMoves() {
        auto data = w.rom().overlay();
        for (u32 q = 0; q < 4; q++) {
            data.put_f32s(codes::quarter_points + 8 * q, {qp[q][0], qp[q][1]});
            data.put_u32(codes::quarter_angles_a + 4 * q, static_cast<u32>(qa[q]));
            data.put_u32(codes::quarter_angles_b + 4 * q, static_cast<u32>(qb[q]));
            data.put_u32(codes::quarter_angles_c + 4 * q, static_cast<u32>(qc[q]));
            data.put_u32(codes::quarter_angles_d + 4 * q, static_cast<u32>(qd[q]));
        }
        data.put_f64(tm::bound_x_low, -100.0);
        data.put_f64(tm::bound_x_high, 100.0);
        data.put_f64(tm::bound_z_low, -90.0);
        data.put_f64(tm::bound_z_high, 90.0);
        data.put_f64(tm::partner_height_limit, 50.0);
        data.put_f64(tm::partner_spacing, 60.0);
        data.put_f64(tm::side_z_limit, 200.0);
        data.put_f64(tm::side_z_below, 5.0);
        data.put_f64(tm::side_z_above, 7.0);
        data.put_f64(tm::side_x_limit, 180.0);
        data.put_f64(tm::side_x_below, 3.0);
        data.put_f64(tm::side_x_above, 9.0);
        w.load_overlay();
        a = w.put_actor(0, 12.0f, -8.0f, a_facing);
        // The position is deliberately off the reference point, (11, -9) against (12, -8), so that
        // the snap onto it at the start of a move is visible.
        w.put_point(a + actor::position, 11.0f, 5.0f, -9.0f);
        b = w.put_actor(1, 42.0f, 31.0f, b_facing);
        w.put_point(b + actor::position, 40.0f, 2.0f, 30.0f);
        w.put_u32(a + actor::action_record, action);
    }

    struct Target {
        float x, z;
    };
    // The target of a base point turned by an offset along angle a, through
    // the helper library's turn.
    Target turned(float px, float pz, float d, s32 angle) {
        w.put_point(scratch_point, px, 0.0f, pz);
        w.put_point(offset_point, 0.0f, 0.0f, d);
        // The offset lies along z only, so the angle alone decides where d points. The call
        // overwrites the scratch points; a caller that keeps its own point there must write it
        // again afterwards.
        w.call(func_8013A758, {scratch_point, offset_point, static_cast<u32>(angle), scratch_point + 0x20});
        return {w.f32_at(scratch_point + 0x20), w.f32_at(scratch_point + 0x28)};
    }
    Target base() const { return {w.f32_at(a + actor::base_x), w.f32_at(a + actor::base_z)}; }
    // Takes the shorter way round: qc[2] - 500 = -2520 becomes 1576. A difference of exactly 2048
    // either way is kept as it is. One correction is enough for differences below 6144 in size.
    static s32 wrapped(s32 d) { return d > 2048 ? d - 4096 : (d < -2048 ? d + 4096 : d); }

    // Sets the move up and checks its step, turn and length against the target.
    void expect_move(const std::string& what, Target t, s32 f, s16 n) {
        const Target from = base();
        const u32 v0 = w.call(func_80140570, {a, b, 0});
        // The whole figure moves so that the position lands on the reference point.
        EXPECT_EQ(w.f32_at(a + actor::position_x), from.x) << what << ": onto the reference point";
        EXPECT_EQ(w.f32_at(a + actor::position_z), from.z) << what;
        // Compared exactly, so the expected value repeats the same single-precision subtraction
        // and division. State 158 in quarter 1 goes from x 12 to 150 in 6 frames: 138 / 6 = 23.
        EXPECT_EQ(w.f32_at(a + actor::velocity_x), (t.x - from.x) / static_cast<float>(n)) << what;
        EXPECT_EQ(w.f32_at(a + actor::velocity_z), (t.z - from.z) / static_cast<float>(n)) << what;
        // Integer division drops the remainder toward zero, so a move can end a few units short of
        // its facing: a difference of -1520 over 6 frames gives -253 a frame.
        const s32 step = wrapped(f - a_facing) / n;
        EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::turn_step)), step) << what;
        EXPECT_EQ(static_cast<s32>(v0), step) << what;
        EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::move_frames)), n) << what;
    }
    // Puts back the position, reference point and facing that an earlier move may have changed.
    // Flags, sub_step and the action record are not reset, so a case that depends on them must set
    // them itself.
    void state(s16 id, s16 q = 0) {
        w.put_u16(a + actor::state_id, static_cast<u16>(id));
        w.put_u16(a + actor::target_quarter, static_cast<u16>(q));
        w.put_point(a + actor::position, 11.0f, 5.0f, -9.0f);
        w.put_point(a + actor::base_position, 12.0f, 0.0f, -8.0f);
        w.put_u32(a + actor::facing, static_cast<u32>(a_facing));
    }

    OverlayBWorld w;
    u32 a = 0, b = 0;
};

// Each row gives a state and quarter, the fields it reads, and the expected target, facing and
// length. Fields that steer a rule are tried as a pair: the deciding bit set, then a word in which
// that bit is clear and the others are set. State 28 does this with bits 0x18 of the word at
// action + 0x1C, where 0xFFFFFFE7 switches the facing from qd to qc.
TEST_F(TimedMoves, EachStateHasItsTargetFacingAndLength) {
    const Target bp{40.0f, 30.0f}; // B's position
    const Target bb{42.0f, 31.0f}; // B's reference point
    const Target ab{12.0f, -8.0f}; // A's reference point
    const struct {
        s16 id, q;
        std::function<void()> setup;
        std::function<Target()> target;
        s32 f;
        s16 n;
    } cases[] = {
        {10, 1, [] {}, [&] { return turned(qp[1][0], qp[1][1], std::bit_cast<float>(0x42931406u), qd[1]); }, qc[1], 8},
        {28, 2, [&] { w.put_u32(action + 0x1C, 0x10); },
         [&] { return turned(qp[2][0], qp[2][1], std::bit_cast<float>(0x42931406u), qd[2]); }, qd[2], 8},
        {28, 2, [&] { w.put_u32(action + 0x1C, 0xFFFFFFE7u); },
         [&] { return turned(qp[2][0], qp[2][1], std::bit_cast<float>(0x42931406u), qd[2]); }, qc[2], 8},
        {61, 0, [&] { w.put_u16(b + actor::motion_flags, 0); }, [&] { return turned(bp.x, bp.z, 40.0f, b_facing); },
         b_round, 12},
        {61, 0, [&] { w.put_u16(b + actor::motion_flags, 1); }, [&] { return turned(bp.x, bp.z, 40.0f, b_round); },
         b_facing, 12},
        {63, 0, [&] { w.put_u16(b + actor::motion_flags, 0xFFFE); },
         [&] { return turned(bp.x, bp.z, 40.0f, b_facing); }, b_round, 12},
        {67, 0, [] {}, [&] { return turned(bp.x, bp.z, 40.0f, b_facing); }, b_round, 12},
        {90, 0, [] {}, [&] { return turned(bb.x, bb.z, 130.0f, b_facing); }, b_round, 6},
        {103, 0, [] {}, [&] { return turned(bb.x, bb.z, 80.0f, b_facing); }, b_round, 6},
        {112, 0, [] {}, [&] { return turned(bp.x, bp.z, 100.0f, b_facing); }, b_round, 6},
        {113, 0, [] {}, [&] { return turned(bb.x, bb.z, 100.0f, b_facing); }, b_round, 6},
        {116, 0, [] {}, [&] { return ab; },
         static_cast<s32>(w.call(func_8013A258, {a + actor::base_position, b + actor::base_position})), 6},
        {121, 3, [] {},
         [&] {
             return Target{-173.0f, ab.z};
         },
         qa[3], 6},
        {122, 2, [] {},
         [&] {
             return Target{ab.x, -335.0f};
         },
         qb[2], 6},
        {123, 1, [&] { w.put_u32(a + actor::status_bits, 0x200000); },
         [&] {
             // Status bit 0x200000 changes only the facing here, from qb to qa; the target x of
             // 174 is the same in both rows.
             return Target{174.0f, ab.z};
         },
         qa[1], 6},
        {123, 1, [&] { w.put_u32(a + actor::status_bits, 0xFFDFFFFFu); },
         [&] {
             return Target{174.0f, ab.z};
         },
         qb[1], 6},
        {125, 0, [] {},
         [&] {
             return Target{ab.x, 183.0f};
         },
         qa[0], 7},
        {126, 2, [] {},
         [&] {
             return Target{ab.x, -180.0f};
         },
         qa[2], 7},
        {127, 3, [] {}, [&] { return turned(qp[3][0], qp[3][1], std::bit_cast<float>(0x428D6BDEu), qd[3]); }, qc[3], 7},
        {139, 0, [] {}, [&] { return turned(bp.x, bp.z, 73.0f, b_facing); }, b_facing, 6},
        {147, 0, [] {}, [&] { return turned(qp[0][0], qp[0][1], std::bit_cast<float>(0x42B7D907u), qd[0]); }, qc[0],
         10},
        {148, 1, [&] { w.put_u32(b + actor::status_bits_b, 0x80); },
         [] {
             // The corner targets are written as bit patterns to keep the exact single-precision
             // value, since the velocities are compared for equality. B's bit 0x80 picks both the
             // distance and the facing table.
             return Target{std::bit_cast<float>(0x43652666u), -std::bit_cast<float>(0x43652666u)};
         },
         qc[1], 6},
        {148, 3, [&] { w.put_u32(b + actor::status_bits_b, 0xFFFFFF7Fu); },
         [] {
             return Target{-std::bit_cast<float>(0x4366D99Au), std::bit_cast<float>(0x4366D99Au)};
         },
         qd[3], 6},
        {149, 1, [] {},
         [&] {
             return Target{473.0f, ab.z};
         },
         qa[1], 6},
        {149, 0x2001, [] {},
         [&] {
             // 0x2000 in the quarter field is a flag on top of the quarter number: 0x2001 keeps
             // quarter 1's side and facing but shortens the distance from 473 to 85. With 0x2002
             // the actor stays where it is and only turns.
             return Target{85.0f, ab.z};
         },
         qa[1], 6},
        {149, 0x2003, [] {},
         [&] {
             return Target{-85.0f, ab.z};
         },
         qa[3], 6},
        {149, 0x2002, [] {}, [&] { return ab; }, qa[2], 6},
        {152, 0,
         [&] {
             // sub_step chooses which of B's quarter fields is read: 1 takes direction_quarter, 2
             // takes target_quarter. For quarter 2 the facing is -2030 + 2048 = 18, the opposite
             // of the angle used for the target.
             w.put_u16(a + actor::sub_step, 1);
             w.put_u16(b + actor::direction_quarter, 2);
         },
         [&] { return turned(bb.x, bb.z, 80.0f, qb[2]); }, wrapped(qb[2] + 2048), 8},
        {152, 0,
         [&] {
             w.put_u16(a + actor::sub_step, 2);
             w.put_u16(b + actor::target_quarter, 3);
         },
         [&] { return turned(bb.x, bb.z, 80.0f, qd[3]); }, qc[3], 8},
        {158, 1, [] {},
         [&] {
             return Target{150.0f, ab.z};
         },
         qa[1], 6},
        {159, 0, [] {},
         [&] {
             // For state 159 the target lies on the side opposite to the quarter: quarter 0 goes
             // to negative z and quarter 3 to positive x.
             return Target{ab.x, -335.0f};
         },
         qa[0], 6},
        {159, 3, [] {},
         [&] {
             return Target{335.0f, ab.z};
         },
         qa[3], 6},
        {171, 2, [] {},
         [&] {
             return Target{ab.x, -170.0f};
         },
         qa[2], 8},
        {174, 0, [] {}, [&] { return turned(bb.x, bb.z, 50.0f, b_round); }, b_facing, 12},
        {121, 7, [] {}, [&] { return ab; }, static_cast<s32>(w.u32_at(codes::quarter_angles_a + 28)), 6},
    };
    for (const auto& c : cases) {
        state(c.id, c.q);
        // The setup runs after state(), which would otherwise overwrite target_quarter, and before
        // the target is computed.
        c.setup();
        const Target t = c.target();
        expect_move("state " + std::to_string(c.id) + " q " + std::to_string(c.q), t, c.f, c.n);
    }
    // State 117 aims from the partner toward A.
    state(117, 0);
    // g is the bearing from B to A, so A ends 100 away from B on the side it came from, and g +
    // 2048 turns it to face B.
    const s32 g = static_cast<s32>(w.call(func_8013A258, {b + actor::position, a + actor::base_position}));
    expect_move("state 117", turned(bp.x, bp.z, 100.0f, g), wrapped(g + 2048), 6);
}

// The half at action + 4 selects the distance by range, and the rows test both ends of each: 1 to
// 72 gives 73.5, 73 to 85 gives 53.5, 180 to 203 gives 100.
TEST_F(TimedMoves, StateNinetyOneReachesByTheActionsHalf) {
    const struct {
        u16 h;
        float d;
    } cases[] = {{1, 73.5f}, {72, 73.5f}, {73, 53.5f}, {85, 53.5f}, {180, 100.0f}, {203, 100.0f}};
    for (const auto& c : cases) {
        state(91, 0);
        w.put_u16(action + 4, c.h);
        expect_move("h " + std::to_string(c.h), turned(42.0f, 31.0f, c.d, b_facing), b_round, 6);
    }
}

TEST_F(TimedMoves, UnsetRulesMakeNoMove) {
    // A state without a rule, a half outside the three ranges, a corner
    // quarter outside 0..3: the reference point, the facing kept, one frame.
    const auto check = [&](const std::string& what) { expect_move(what, base(), a_facing, tm::no_move_frames); };
    // These are the values just outside the ranges, including both edges of the gap between 85 and
    // 180.
    for (const u16 h : {u16{0}, u16{86}, u16{179}, u16{204}}) {
        state(91, 0);
        w.put_u16(action + 4, h);
        check("state 91, h " + std::to_string(h));
    }
    state(148, 4);
    check("state 148, q 4");
    // The ids lie below, between and above the states that have rules; -3 covers a negative id, as
    // the field is a signed half.
    for (const s16 id : {s16{0}, s16{11}, s16{92}, s16{175}, s16{-3}}) {
        state(id, 1);
        check("state " + std::to_string(id));
    }
}

// Even quarters look at x and odd ones at z. When that coordinate is beyond its bound and the wall
// mask has the bit for that side, the target becomes 125 on that side: 0x200 for low x, 0x100 for
// high x, 0x400 for low z, 0x800 for high z. So x = -150 with 0x200 moves to -125, or 5 a frame
// over 5 frames. Exactly -100 is still inside, and quarter 4 has no axis.
TEST_F(TimedMoves, TheBoundsOfStatesSeventeenAndNineteen) {
    const struct {
        s16 q;
        float x, z;
        u32 mask;
        float tx, tz;
    } cases[] = {
        {0, -150.0f, 5.0f, 0x200, -125.0f, 5.0f},     {2, -150.0f, 5.0f, 0x100, -150.0f, 5.0f},
        {0, 150.0f, 5.0f, 0x100, 125.0f, 5.0f},       {2, 150.0f, 5.0f, 0xD00, 125.0f, 5.0f},
        {0, 150.0f, 5.0f, 0x200, 150.0f, 5.0f},       {0, -100.0f, 5.0f, 0xF00, -100.0f, 5.0f},
        {1, 5.0f, -95.0f, 0x400, 5.0f, -125.0f},      {3, 5.0f, 95.0f, 0x800, 5.0f, 125.0f},
        {1, 5.0f, 95.0f, 0x700, 5.0f, 95.0f},         {3, -150.0f, -95.0f, 0x300, -150.0f, -95.0f},
        {4, -150.0f, -95.0f, 0xF00, -150.0f, -95.0f}, {1, 150.0f, 95.0f, 0, 150.0f, 95.0f},
    };
    for (const s16 id : {s16{17}, s16{19}}) {
        for (const auto& c : cases) {
            state(id, c.q);
            w.put_point(a + actor::base_position, c.x, 0.0f, c.z);
            // These two states take their length from base_frames, unlike the fixed lengths in the
            // table of states.
            w.put_u8(a + actor::base_frames, 5);
            w.call(func_80140570, {a, 0, c.mask});
            const std::string what =
                std::to_string(id) + " q " + std::to_string(c.q) + " mask " + std::to_string(c.mask);
            EXPECT_EQ(w.f32_at(a + actor::velocity_x), (c.tx - c.x) / 5.0f) << what;
            EXPECT_EQ(w.f32_at(a + actor::velocity_z), (c.tz - c.z) / 5.0f) << what;
            EXPECT_EQ(w.u32_at(a + actor::turn_step), 0u) << what << ": no turn";
            EXPECT_EQ(w.u16_at(a + actor::move_frames), 5) << what;
        }
    }
}

// The quarter fixes one coordinate at 170 or -170; along the wall A keeps its own place unless B
// is in the way. Then it goes 60 from B, on the side it is already on: A at 12 and B at 32 give
// -28. A result beyond the side limit is pulled back, as in 250 - 60 = 190, over 180, less 9 =
// 181. The limits are strict: 60 apart or 50 higher leaves A's own coordinate.
TEST_F(TimedMoves, StateOneTwentyOneStandsBesideAPartnerOnTheSameWall) {
    w.put_u16(b + actor::state_flags, 0x0080);
    const struct {
        const char* what;
        s16 q, b_quarter;
        float ax, az, bx, bz, by;
        u16 b_state;
        float tx, tz;
    } cases[] = {
        {"beside, on the x axis, partner ahead", 0, 0, 12, -8, 32, 0, 10, 0x80, 32.0f - 60.0f, 170.0f},
        {"beside, partner behind", 0, 0, 12, -8, -8, 0, 10, 0x80, -8.0f + 60.0f, 170.0f},
        {"beyond the x limit", 0, 0, 230, -8, 250, 0, 10, 0x80, 190.0f - 9.0f, 170.0f},
        {"beyond the x limit, below", 2, 2, -230, -8, -250, 0, 10, 0x80, -190.0f + 3.0f, -170.0f},
        {"on the z axis", 1, 1, 5, 20, 0, 50, 10, 0x80, 170.0f, 50.0f - 60.0f},
        {"beyond the z limit", 3, 3, 5, -240, 0, -262, 10, 0x80, -170.0f, -262.0f + 60.0f + 5.0f},
        {"beyond the z limit, above", 1, 1, 5, 240, 0, 265, 10, 0x80, 170.0f, 205.0f - 7.0f},
        {"too far apart", 0, 0, 12, -8, 72, 0, 10, 0x80, 12.0f, 170.0f},
        {"partner not on the wall", 0, 0, 12, -8, 32, 0, 10, 0x00, 12.0f, 170.0f},
        {"partner on another wall", 0, 1, 12, -8, 32, 0, 10, 0x80, 12.0f, 170.0f},
        {"partner too high", 0, 0, 12, -8, 32, 0, 50, 0x80, 12.0f, 170.0f},
    };
    for (const auto& c : cases) {
        w.put_point(a + actor::base_position, c.ax, 0.0f, c.az);
        w.put_u16(a + actor::target_quarter, static_cast<u16>(c.q));
        w.put_point(b + actor::base_position, c.bx, c.by, c.bz);
        w.put_u16(b + actor::direction_quarter, static_cast<u16>(c.b_quarter));
        w.put_u16(b + actor::state_flags, c.b_state);
        w.put_point(scratch_point, c.ax, 0.0f, c.az);
        // The point is changed in place, so it has to be written again for each row.
        w.call(func_801415E8, {a, b, scratch_point});
        EXPECT_EQ(w.f32_at(scratch_point), c.tx) << c.what;
        EXPECT_EQ(w.f32_at(scratch_point + 8), c.tz) << c.what;
    }
    // Through the state-121 rule when the actor is on a wall itself.
    state(121, 0);
    // A's own flag 0x0080 is what makes state 121 ask for the place beside the partner: x becomes
    // 32 - 60 = -28, not the 12 it would keep otherwise.
    w.put_u16(a + actor::state_flags, 0x0080);
    w.put_point(a + actor::base_position, 12.0f, 0.0f, -8.0f);
    w.put_point(b + actor::base_position, 32.0f, 10.0f, 0.0f);
    w.put_u16(b + actor::direction_quarter, 0);
    w.put_u16(b + actor::state_flags, 0x0080);
    expect_move("state 121 on the wall", {-28.0f, 170.0f}, qa[0], 6);
}

TEST_F(TimedMoves, TheStepsReachTheTargetAndTurnBySteps) {
    state(90, 0);
    w.put_u32(b + actor::facing, static_cast<u32>(a_facing + 100)); // f = b + 2048
    // A faces -1548 and the goal is 600 + 2048 = 2648. The raw difference of 4196 must wrap to
    // 100, which gives 16 a frame and 96 in all; without the wrap the actor would spin a full
    // turn.
    w.put_u32(a + actor::facing, static_cast<u32>(a_facing + 100 + 2048 - 4096 - 100));
    const s32 start = static_cast<s32>(w.u32_at(a + actor::facing));
    const Target t = turned(42.0f, 31.0f, 130.0f, a_facing + 100);
    w.call(func_80140570, {a, b, 0});
    const s16 n = static_cast<s16>(w.u16_at(a + actor::move_frames));
    ASSERT_EQ(n, 6);
    const u32 carried = OverlayBWorld::actor(2);
    w.put_point(carried + actor::position, 1.0f, 2.0f, 3.0f);
    w.put_u32(carried + actor::facing, 77);
    const float vx = w.f32_at(a + actor::velocity_x);
    for (s16 k = 1; k <= n; k++) {
        // The return value turns 1 on the very call that makes the last move, not on the one after
        // it.
        EXPECT_EQ(w.call(func_8014156C, {a, carried}), k == n ? 1u : 0u) << k;
    }
    EXPECT_NEAR(w.f32_at(a + actor::position_x), t.x, 1e-3f);
    EXPECT_NEAR(w.f32_at(a + actor::position_z), t.z, 1e-3f);
    EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::facing)) - start, 96) << "a turn of 100 over 6 frames";
    EXPECT_NEAR(w.f32_at(carried + actor::position_x), 1.0f + 6.0f * vx, 1e-3f) << "carried along";
    EXPECT_EQ(w.u32_at(carried + actor::facing), 77u) << "but not turned";

    // Past the end the count goes on and nothing moves.
    const float x = w.f32_at(a + actor::position_x);
    EXPECT_EQ(w.call(func_8014156C, {a, 0}), 1u);
    // The count is lowered even when nothing moves. A move needs a positive count before the call,
    // and 1 is returned when the count is no longer positive after it.
    EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::move_frames)), -1);
    EXPECT_EQ(w.f32_at(a + actor::position_x), x);
    w.put_u16(a + actor::move_frames, 1);
    EXPECT_EQ(w.call(func_8014156C, {a, 0}), 1u) << "one frame left moves once";
    EXPECT_EQ(w.f32_at(a + actor::position_x), x + vx);
    EXPECT_EQ(w.u16_at(a + actor::move_frames), 0);
    // 0x8000 is -32768, so there is no move; lowering it wraps to 32767, which is positive again,
    // and the result is 0.
    w.put_u16(a + actor::move_frames, 0x8000);
    EXPECT_EQ(w.call(func_8014156C, {a, 0}), 0u) << "the count wraps in 16 bits";
    EXPECT_EQ(w.f32_at(a + actor::position_x), x + vx);
}

// base_frames is the divisor in states 17 and 19, so 0 hits the guest's divide check, which ends
// the process with code 1. The threadsafe style runs the statement in a freshly started process,
// and that child needs standard output sent to standard error because EXPECT_EXIT matches its
// pattern against standard error.
TEST_F(TimedMoves, ALengthOfZeroStopsAtTheDivisionCheck) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const s16 id : {s16{17}, s16{19}}) {
        state(id, 0);
        w.put_u8(a + actor::base_frames, 0);
        EXPECT_EXIT(
            {
                dup2(2, 1); // the trap reports on standard output
                w.call(func_80140570, {a, 0, 0});
            },
            ::testing::ExitedWithCode(1), "Encountered break at original vram");
    }
}

} // namespace
} // namespace timed_move_cases
