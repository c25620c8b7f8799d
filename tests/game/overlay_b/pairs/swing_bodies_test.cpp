// The aimed swing and its partner and follow-up bodies: the direction the
// swinger takes, the position test over synthetic limits and angle tables
// (each entry its own value), the turns that keep the partner at its
// distance, the swung side's cues, the switch into 11 and 12, and the
// follow-ups, frame by frame through the state step.
#include "../cue_pair_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace swing_bodies_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace context = game::actor_frame_context;
namespace cp = game::cue_pairs;
namespace match = game::match_state;
namespace st = cue_states;
namespace setup = game::overlay_b_setup_words;

// The position test is handed this address and finds both actors through it, so the two actor
// fields must be filled before the call.
constexpr u32 ctx_at = game::actor_frame_context::address;

// The extra k + 1 shifts each entry off its exact eighth by a different amount: eighth(2) is 1027,
// and eighth(7), 3592 before wrapping, becomes -504.
s32 eighth(u32 k) {
    return wrapped(512 * static_cast<s32>(k) + static_cast<s32>(k) + 1);
}
// Differs from the eighth table for the same direction: quarter(1) is 1035 where eighth(2) is
// 1027, so the angle used tells which table was read. The value is left unwrapped, quarter(3)
// being 3085.
s32 quarter(u32 q) {
    return 1024 * static_cast<s32>(q) + 10 + static_cast<s32>(q);
}
// The corners lie half a quarter further on: corner(0) is 532, and corner(3), 3607 before
// wrapping, becomes -489.
s32 corner(u32 q) {
    return wrapped(512 + 1024 * static_cast<s32>(q) + 20 + static_cast<s32>(q));
}

// The position test's limits, each its own value.
const std::map<u32, double> limits = {
    {0x10, 100.0},  {0x18, 101.0},  {0x20, -102.0}, {0x28, -103.0}, {0x30, -104.0}, {0x38, 105.0},   {0x40, 150.0},
    {0x48, 151.0},  {0x50, -152.0}, {0x58, -153.0}, {0x60, 200.0},  {0x68, 260.0},  {0x70, -20.0},   {0x78, 20.0},
    {0x80, 200.5},  {0x88, 262.0},  {0x90, -21.0},  {0x98, 21.0},   {0xA0, -201.0}, {0xA8, -264.0},  {0xB0, -22.0},
    {0xB8, 22.0},   {0xC0, -203.0}, {0xC8, -266.0}, {0xD0, -23.0},  {0xD8, 23.0},   {0xE0, 300.0},   {0xE8, 310.0},
    {0xF0, -311.0}, {0xF8, 270.0},  {0x100, -30.0}, {0x108, 30.0},  {0x110, 210.0}, {0x118, -272.0}, {0x120, -273.0},
};

// Fills three angle tables and the limits, and keeps in targets the points that the move routine
// is asked to head for. position_test() calls the test directly, while the other tests go through
// the state step, mostly one actor at a time: A's body also moves and turns B, and stepping A
// alone shows which changes are its doing.
class Swing : public CuePairs {
protected:
    Swing() {
        for (const s16 id : {5819, 5820, 5821, 5822, 5823, 5824, 5825, 5826, 5827, 5828, 5829,
                             5830, 5831, 5832, 5833, 5835, 5837, 6501, 7000, 7001, 7002, 7003}) {
            // A hundred frames outlast the few steps a test runs, so an animation runs out early
            // when a test sets its frames left to 0 or registers a shorter one.
            w.animations.add(id, 100);
        }
        for (u32 k = 0; k < 8; k++) {
            w.put_u32(game::control_handlers::eighth_angles + 4 * k, static_cast<u32>(eighth(k)));
        }
        for (u32 q = 0; q < 4; q++) {
            w.put_u32(game::direction_codes::quarter_angles_b + 4 * q, static_cast<u32>(quarter(q)));
            w.put_u32(game::direction_codes::quarter_angles_d + 4 * q, static_cast<u32>(corner(q)));
        }
        // The key is the limit's offset within the table, rising by 8 for each double.
        for (const auto& [n, value] : limits) {
            w.put_f64(cp::swing_limit(n), value);
        }
        // Both profiles heavy: no light bits unless a test clears one.
        for (u32 i = 0; i < 2; i++) {
            w.put_u32(StateHandlerWorld::profile(i) + game::profile_record::profile_bits, 0x1000);
        }
        answer("func_8012018C", {0});
        // The point is read while the call is being made and copied, so later writes to that guest
        // memory don't change it. An empty list means that no move was started.
        neighbours().watchers["func_8013A150"] = [this](const u8* rdram, const guest_context* ctx) {
            const u32 t = guest::reg_u32(ctx, guest::a1);
            targets.push_back(
                {guest::read_f32(rdram, t), guest::read_f32(rdram, t + 4), guest::read_f32(rdram, t + 8)});
        };
    }
    // Replaces the whole word, so bits left by the previous case are gone.
    void flags(u32 who, u32 f) { w.put_u32(who + actor::status_bits_b, f); }
    // The position test of A (B its partner) for direction code h.
    u32 position_test(s32 h) {
        // The call goes straight to the routine and not through the state step, so the animations
        // and both actor fields of the context are set up here.
        w.animations.ready();
        w.put_u32(ctx_at + context::current_actor, a());
        w.put_u32(ctx_at + context::linked_actor, b());
        // The low byte is the verdict: 1 when a move was set up, 0 when the test refuses.
        return w.call(zarn::get_function(0x80128AFC), {ctx_at, static_cast<u32>(h)}) & 0xFF;
    }
    void point(u32 who, float x, float z) {
        w.put_f32(who + actor::base_x, x);
        w.put_f32(who + actor::base_z, z);
    }
    // Measures between the positions, not the base points, and takes the distance from float
    // register 0.
    float distance_ab() {
        w.call(func_8013A1A8, {a() + actor::position, b() + actor::position, 0});
        return w.f0();
    }
    std::vector<std::vector<float>> targets;
};

// ---- The direction ----

TEST_F(Swing, TheDirectionComesFromTheDpadOrTheBackAndOneNearTheOwnFacingIsReplacedFromBehind) {
    // The odd codes' directions toward the corner points from where A stands.
    std::vector<s32> corner_toward(4);
    // Even codes are compared with the eighth table, odd ones with the angle to a corner point,
    // which depends on where A stands. Code 2k + 1 goes with corner k.
    for (u32 k = 0; k < 4; k++) {
        corner_toward[k] = static_cast<s32>(w.call(func_8013DD0C, {a(), k}));
    }
    // Works out the expected replacement on its own: among the codes of one parity, the one
    // nearest the actor's back. For facing 0 the back is at 2048 and eighth(4) lies 5 from it, so
    // 4 wins. The strict comparison keeps the lower code on a tie.
    const auto best_behind = [&](s32 facing, bool odd) {
        const s32 back = wrapped(facing + 2048);
        s32 best = odd ? 1 : 0;
        s32 nearest = 2048;
        for (u32 k = odd ? 1 : 0; k < 8; k += 2) {
            const s32 d = std::abs(wrapped(back - (odd ? corner_toward[k / 2] : eighth(k))));
            if (d < nearest) {
                nearest = d;
                best = static_cast<s32>(k);
            }
        }
        return best;
    };
    struct Case {
        const char* name;
        s32 facing;
        u16 pad;
        u32 flags;
        std::optional<s32> h; // none: the best behind of the request's parity
        bool odd = false;
    };
    const Case cases[] = {
        {"no pad: the even code nearest the back", 0, 0x0000, 0, {}, false},
        {"a pad code within 767 of the facing (even)", 0, 0x0800, 0, {}, false},
        {"a pad code within 767 of the facing (odd)", 0, 0x0900, 0, {}, true},
        {"a pad code farther off stays", 0, 0x0100, 0, 2},
        {"no direction: the back's even code", 1000, 0x0C00, 0, {}, false},
        {"up-left in the first reading", 1000, 0x0A00, 0, 7},
        {"up-left in the second reading", 1000, 0x0A00, 0x20000000, 0},
        {"down-right in the second reading", 1000, 0x0500, 0x20000000, 4},
        {"no direction in the second reading", 1000, 0x0C00, 0x20000000, {}, false},
        {"an odd code in the second reading", -1000, 0x0100, 0x20000000, 2},
    };
    // From facing 0, code 2 at angle 1027 is more than 767 away and is kept, while code 0 at angle
    // 1 is replaced. The pad value 0x0C00 gives no direction and falls back on the actor's back.
    // For 0x0A00 the first reading gives the odd code 7, the second the even code 0.
    for (const Case& c : cases) {
        states(st::swing, st::swung);
        // The position test refuses (no edge or box group), so the turn takes the direction.
        flags(a(), c.flags);
        w.put_u16(a() + actor::state_flags, 0);
        w.put_u32(a() + actor::facing, static_cast<u32>(c.facing));
        w.start_animation(a(), 7000);
        // With a single frame the recorded turn step is the whole turn, undivided.
        w.animations.add(5819, 1);
        input(0, 0, 0, c.pad);
        targets.clear();
        w.step(0);
        const s32 h = c.h ? *c.h : best_behind(c.facing, c.odd);
        // The partner receives a quarter, not an eighth: code 7 becomes 3.
        EXPECT_EQ(half(b(), actor::target_quarter), h / 2) << c.name;
        if ((c.flags & 0x20000000) != 0) {
            // The second reading pairs the two into 182 and 183 instead of turning.
            EXPECT_EQ(state(a()), 182) << c.name;
            EXPECT_EQ(state(b()), 183) << c.name;
        } else {
            // The turn brings the actor's back, not its face, to the chosen direction. For code 2
            // from facing 0 it is 1027 - 2048 = -1021.
            EXPECT_EQ(word(a(), actor::turn_step), wrapped(eighth(static_cast<u32>(h)) - wrapped(c.facing + 2048)))
                << c.name;
            EXPECT_EQ(step(a()), 1) << c.name;
        }
        EXPECT_TRUE(targets.empty()) << c.name;
        // fresh() isn't called between the cases, so the latest call is the one that belongs to
        // this case.
        EXPECT_EQ(first_args(calls_of("func_800F67DC").back(), 2), (std::vector<u32>{a(), 75})) << c.name;
    }
}

TEST_F(Swing, TheTurnStepDividesByTheAnimationsFrameCountAndAZeroCountIsTakenAsOne) {
    // Four frames split the turn of -1021 into steps of -255, the division dropping the fraction;
    // a count of zero gives the full -1021 in one step.
    for (const s16 frames : {4, 0}) {
        states(st::swing, st::swung);
        flags(a(), 0);
        w.put_u32(a() + actor::facing, 0);
        w.start_animation(a(), 7000); // 5819 then loads its own record
        w.animations.add(5819, frames);
        input(0, 0, 0, 0x0100); // code 3: h = 2
        w.step(0);
        const s32 to_go = wrapped(eighth(2) - 2048);
        EXPECT_EQ(word(a(), actor::turn_step), frames == 0 ? to_go : to_go / 4) << frames;
    }
}

// ---- The position test ----

struct PositionCase {
    const char* name;
    u32 flags;
    u16 group; // A's state_flags
    // Halved, this is the quarter, 0 to 3; an odd value goes with the corner angles, an even one
    // with the side angles.
    s32 h;
    // The facing is set this far from the table's angle, so a row states the tolerance directly:
    // for a side 1535 passes and 1536 does not, for a corner 767 passes and 768 does not.
    s32 facing_off; // from the side's or corner's angle
    // The base point, which the limits are compared with; the target is built from the position
    // instead.
    float x, z;
    u32 result;
    // The bit left in B's pair_step_bits, from which the swung side later picks its sub-step: 0x01
    // for the plain edge, 0x02 inner box, 0x04 corner, 0x08 outer box, 0x10 near edge.
    u16 cue;
    std::vector<float> target; // x, z of T (A's position at (5, 7, 9))
    // -1 expects no func_800F67DC call; in the same way an animation of 0 expects that none is
    // played.
    s32 action = -1;
    s32 animation = 0;
    // Written to rule_flags and match_option. 0x400 in the first refuses the near edge, while
    // 0x20000 in the second refuses the plain edge and leaves the near one.
    u32 settings = 0, options = 0;
};

TEST_F(Swing, ThePositionTestChoosesItsOutcomeByGroupDirectionAndPointWithStrictLimits) {
    // box and edge are bits of state_flags and choose the group; corner_ok and near are bits of
    // status_bits_b. The last row has neither of the latter two and is refused.
    constexpr u16 box = 0x0020;
    constexpr u16 edge = 0x0008;
    constexpr u32 corner_ok = 0x4;
    constexpr u32 near = 0x20000000;
    // Rows named for a limit put one coordinate exactly on it and expect a refusal: the inner q0
    // point passes at z = 230 and not at z = 200. The outer q0 point passes at x = 40 and is
    // refused at 0, between its x limits. The split is different: at z = 300, on the split itself,
    // the point is still accepted, and at 310 it no longer is.
    const PositionCase cases[] = {
        {"box, inner q0", corner_ok, box, 0, -100, 0.0f, 230.0f, 1, 0x02, {5.0f, -320.0f}},
        {"box, inner q0 on its x limit", corner_ok, box, 0, -100, 20.0f, 230.0f, 0, 0, {}},
        {"box, inner q0 on its z limit", corner_ok, box, 0, -100, 0.0f, 200.0f, 0, 0, {}},
        {"box, outer q0", corner_ok, box, 0, -100, 40.0f, 280.0f, 1, 0x08, {5.0f, 488.0f}, 81, 5837},
        {"box, outer q0 between its x limits", corner_ok, box, 0, -100, 0.0f, 280.0f, 0, 0, {}},
        {"box, outer q0 beyond the split", corner_ok, box, 0, -100, 40.0f, 310.0f, 0, 0, {}},
        {"box, outer q0 on the split", near, box, 0, -100, 40.0f, 300.0f, 1, 0x08, {5.0f, 488.0f}, 81, 5837},
        {"box, inner q1 wins over the outer", corner_ok, box, 2, 100, 230.0f, 0.0f, 1, 0x02, {-320.0f, 9.0f}},
        {"box, outer q1 high", corner_ok, box, 2, 100, 320.0f, 310.0f, 1, 0x08, {100.0f, 9.0f}, 81, 5837},
        {"box, outer q1 high on its limit", corner_ok, box, 2, 100, 310.0f, 310.0f, 0, 0, {}},
        {"box, outer q1 low", corner_ok, box, 2, 100, 280.0f, 50.0f, 1, 0x08, {488.0f, 9.0f}, 81, 5837},
        {"box, inner q2", corner_ok, box, 4, 0, 0.0f, -230.0f, 1, 0x02, {5.0f, 320.0f}},
        {"box, outer q2", corner_ok, box, 4, 0, 100.0f, -280.0f, 1, 0x08, {5.0f, -488.0f}, 81, 5837},
        {"box, inner q3", corner_ok, box, 6, 0, -230.0f, 0.0f, 1, 0x02, {320.0f, 9.0f}},
        {"box, outer q3 high", corner_ok, box, 6, 0, -320.0f, 310.0f, 1, 0x08, {-100.0f, 9.0f}, 81, 5837},
        {"box, outer q3 low", corner_ok, box, 6, 0, -280.0f, 50.0f, 1, 0x08, {-488.0f, 9.0f}, 81, 5837},
        {"box, an odd direction", corner_ok, box, 1, 0, 110.0f, 110.0f, 0, 0, {}},
        {"box, facing 1535 off", corner_ok, box, 0, 1535, 0.0f, 230.0f, 1, 0x02, {5.0f, -320.0f}},
        {"box, facing 1536 off", corner_ok, box, 0, 1536, 0.0f, 230.0f, 0, 0, {}},
        {"edge, q0", corner_ok, edge, 0, -100, 0.0f, 160.0f, 1, 0x01, {5.0f, 190.0f}},
        {"edge, q0 near", near, edge, 0, -100, 0.0f, 160.0f, 1, 0x10, {5.0f, 180.0f}, -1, 6501},
        {"edge, q0 on its limit", corner_ok, edge, 0, -100, 0.0f, 150.0f, 0, 0, {}},
        {"edge, q1", corner_ok, edge, 2, 0, 160.0f, 0.0f, 1, 0x01, {190.0f, 9.0f}},
        {"edge, q2 near", near, edge, 4, 0, 0.0f, -160.0f, 1, 0x10, {5.0f, -180.0f}, -1, 6501},
        {"edge, q3", corner_ok, edge, 6, 0, -160.0f, 0.0f, 1, 0x01, {-190.0f, 9.0f}},
        {"edge, q3 near", near, edge, 6, 0, -160.0f, 0.0f, 1, 0x10, {-180.0f, 9.0f}, -1, 6501},
        {"edge, facing 1536 off", corner_ok, edge, 0, -1536, 0.0f, 160.0f, 0, 0, {}},
        {"edge, no edges in the settings", near, edge, 0, -100, 0.0f, 160.0f, 0, 0, {}, -1, 0, 0x400},
        {"edge, no plain edge in the options", corner_ok, edge, 0, -100, 0.0f, 160.0f, 0, 0, {}, -1, 0, 0, 0x20000},
        {"edge, near despite the options",
         near,
         edge,
         0,
         -100,
         0.0f,
         160.0f,
         1,
         0x10,
         {5.0f, 180.0f},
         -1,
         6501,
         0,
         0x20000},
        {"corner q0", corner_ok, edge, 1, -100, 110.0f, 110.0f, 1, 0x04, {190.0f, 190.0f}, 83, 5837},
        {"corner q1", corner_ok, edge, 3, 100, 110.0f, -110.0f, 1, 0x04, {190.0f, -190.0f}, 83, 5837},
        {"corner q2", corner_ok, edge, 5, 0, -110.0f, -110.0f, 1, 0x04, {-190.0f, -190.0f}, 83, 5837},
        {"corner q3", corner_ok, edge, 7, 0, -110.0f, 110.0f, 1, 0x04, {-190.0f, 190.0f}, 83, 5837},
        {"corner q0 on its limit", corner_ok, edge, 1, 0, 100.0f, 110.0f, 0, 0, {}},
        {"corner q1 on its z limit", corner_ok, edge, 3, 0, 110.0f, -102.0f, 0, 0, {}},
        {"corner, facing 767 off", corner_ok, edge, 1, 767, 110.0f, 110.0f, 1, 0x04, {190.0f, 190.0f}, 83, 5837},
        {"corner, facing 768 off", corner_ok, edge, 1, 768, 110.0f, 110.0f, 0, 0, {}},
        {"corner without its bit", near, edge, 1, 0, 110.0f, 110.0f, 0, 0, {}},
        {"neither group", corner_ok, 0x0000, 0, -100, 0.0f, 230.0f, 0, 0, {}},
        {"neither bit of the flag word", 0x100, box, 0, -100, 0.0f, 230.0f, 0, 0, {}},
    };
    for (const PositionCase& c : cases) {
        w.put_u16(b() + actor::pair_step_bits, 0);
        // Nine is no quarter, so a quarter found afterwards must have been written by the test.
        // The zeroed move_frames shows in the same way whether a move was set up.
        w.put_u16(a() + actor::target_quarter, 9);
        w.put_u16(b() + actor::target_quarter, 9);
        w.put_u16(a() + actor::move_frames, 0);
        w.put_u32(a() + actor::turn_step, 0);
        flags(a(), c.flags);
        w.put_u16(a() + actor::state_flags, c.group);
        w.put_u32(setup::rule_flags, c.settings);
        w.put_u32(setup::match_option, c.options);
        // The height of 7 and the coordinate that a side move leaves alone reappear in the target:
        // inner box q0 heads for (5, 7, -320).
        w.put_point(a() + actor::position, 5.0f, 7.0f, 9.0f);
        point(a(), c.x, c.z);
        const u32 q = static_cast<u32>(c.h / 2);
        // Codes 6 and 7 both halve to quarter 3; the odd one takes the corner angle, the even one
        // the side angle.
        const s32 angle = (c.h & 1) != 0 ? corner(q) : quarter(q);
        const s32 facing = wrapped(angle + c.facing_off);
        w.put_u32(a() + actor::facing, static_cast<u32>(facing));
        targets.clear();
        fresh();
        EXPECT_EQ(position_test(c.h), c.result) << c.name;
        // The cue is left on the partner although the test runs for A, because the swung side's
        // own body reads it there.
        EXPECT_EQ(cues(b()), c.cue) << c.name;
        const std::vector<Call> actions = calls_of("func_800F67DC");
        if (c.action >= 0 && c.result == 1) {
            ASSERT_EQ(actions.size(), 1u) << c.name;
            EXPECT_EQ(first_args(actions[0], 2), (std::vector<u32>{a(), static_cast<u32>(c.action)})) << c.name;
            EXPECT_EQ(calls_of("func_800F6964").size(), 1u) << c.name;
        } else {
            EXPECT_TRUE(actions.empty()) << c.name;
        }
        EXPECT_EQ(played(a()), c.animation != 0 ? (std::vector<std::vector<u32>>{{static_cast<u32>(c.animation), 2}})
                                                : std::vector<std::vector<u32>>{})
            << c.name;
        if (c.result == 0) {
            EXPECT_TRUE(targets.empty()) << c.name;
            EXPECT_EQ(half(a(), actor::move_frames), 0) << c.name;
            // The checks below describe a move that was set up, so they apply to the accepted
            // rows.
            continue;
        }
        ASSERT_EQ(targets.size(), 1u) << c.name;
        EXPECT_EQ(targets[0], (std::vector<float>{c.target[0], 7.0f, c.target[1]})) << c.name;
        EXPECT_EQ(half(a(), actor::move_frames), 15) << c.name;
        EXPECT_EQ(half(a(), actor::target_quarter), static_cast<s16>(q)) << c.name;
        EXPECT_EQ(half(b(), actor::target_quarter), static_cast<s16>(q)) << c.name;
        // Fifteen is both the length of the move and the divisor of the turn. A facing 100 short
        // of its angle gives a step of 6, the remainder being dropped.
        EXPECT_EQ(word(a(), actor::turn_step), wrapped(angle - facing) / 15) << c.name;
        EXPECT_EQ(first_call("func_8013A150").args[2], 15u);
        EXPECT_EQ(first_call("func_8013A150").args[3], a() + actor::velocity);
    }
    w.put_u32(setup::rule_flags, 0);
    w.put_u32(setup::match_option, 0);
}

// ---- The turns ----

TEST_F(Swing, SubStep1TurnsBothByOneStepKeepingThePartnerAtTheDistanceMeasuredInSubStep0) {
    states(st::swing, st::swung);
    flags(a(), 0);
    w.put_point(a() + actor::position, 0.0f, 0.0f, 0.0f);
    // 30 and 40 make a distance of exactly 50, which sub-step 0 stores in actor 0's slot.
    w.put_point(b() + actor::position, 30.0f, 0.0f, 40.0f);
    w.put_u32(a() + actor::facing, 0);
    w.put_u32(b() + actor::facing, 2048 - 400);
    // Eight frames cover the five rounds below, so sub-step 1 doesn't run out inside the loop. The
    // turn per step is -1021 / 8, which truncates to -127.
    w.animations.add(5819, 8);
    input(0, 0, 0, 0x0100);
    frame();
    ASSERT_EQ(step(a()), 1);
    const float measured = w.f32_at(cp::swing_distance_of(0));
    EXPECT_EQ(measured, 50.0f);
    const s32 turn = word(a(), actor::turn_step);
    ASSERT_NE(turn, 0);
    for (int f = 0; f < 5; f++) {
        const s32 fa = word(a(), actor::facing);
        const s32 fb = word(b(), actor::facing);
        // A's step alone has to turn both actors; B's own step is run after the checks, so it
        // can't be what turned B in this round.
        w.step(0);
        EXPECT_EQ(word(a(), actor::facing), wrapped(fa + turn)) << f;
        EXPECT_EQ(word(b(), actor::facing), wrapped(fb + turn)) << f;
        EXPECT_NEAR(distance_ab(), measured, 1e-3) << f;
        w.step(1);
    }
}

TEST_F(Swing, TheCornerTurnOfSubStep1DividesByTheFramesLeftTakingOneForNone) {
    for (const s16 left : {4, 0}) {
        states(st::swing, st::swung, 1, 1);
        flags(a(), 0);
        // The turn here is aimed by the partner: this bit and its target_quarter of 2 lead
        // sub-step 1 to work out a new step toward corner point 2 as seen from B.
        w.put_u16(b() + actor::move_style_bits, 0x0008);
        w.put_u16(b() + actor::target_quarter, 2);
        w.put_u32(b() + actor::facing, 100);
        // Sub-step 1 is entered directly, so the distance that sub-step 0 would have measured is
        // put in its slot by hand.
        w.put_f32(cp::swing_distance_of(0), 40.0f);
        w.put_u16(a() + actor::animation_frames_left, static_cast<u16>(left));
        const s32 toward = static_cast<s32>(w.call(func_8013DD0C, {b(), 2}));
        w.step(0);
        // With no frames left the whole turn is made in one step, which also avoids a division by
        // zero.
        const s32 n = left == 0 ? 1 : left;
        EXPECT_EQ(word(a(), actor::turn_step), wrapped(toward - 100) / n) << left;
        // The new step is applied to B in the same call that works it out.
        EXPECT_EQ(word(b(), actor::facing), wrapped(100 + wrapped(toward - 100) / n)) << left;
        EXPECT_NEAR(distance_ab(), 40.0f, 1e-3);
    }
}

// The first call enters at sub-step 4 and already moves, so after three calls x is 6 and the
// facing 90, where both stay. move_frames goes on counting down, from 3 to -2 in five calls, so a
// finished move can leave it negative.
TEST_F(Swing, SubStep5MovesBothForTheMoveFramesKeepingThePartnerAtTheDistanceOfSubStep4) {
    states(st::swing, st::swung, 4, 4);
    flags(a(), 0);
    w.put_point(a() + actor::position, 0.0f, 0.0f, 0.0f);
    w.put_point(b() + actor::position, 0.0f, 0.0f, 20.0f);
    w.put_u32(a() + actor::facing, 0);
    w.put_u16(a() + actor::move_frames, 3);
    w.put_point(a() + actor::velocity, 2.0f, 0.0f, 1.0f);
    w.put_u32(a() + actor::turn_step, 30);
    w.start_animation(a(), 7000);
    w.put_u16(b() + actor::pair_step_bits, 0x04);
    for (int f = 1; f <= 5; f++) {
        w.step(0);
        const int moved = f < 3 ? f : 3;
        EXPECT_EQ(w.f32_at(a() + actor::position_x), 2.0f * static_cast<float>(moved)) << f;
        EXPECT_EQ(word(a(), actor::facing), 30 * moved) << f;
        // B is held half a turn from A's facing, also on the calls where A no longer moves.
        EXPECT_EQ(word(b(), actor::facing), 30 * moved + 2048) << f;
        EXPECT_NEAR(distance_ab(), 20.0f, 1e-3) << f;
    }
    EXPECT_EQ(codes(a()).size(), 5u) << "the end-of-move step every frame";
    EXPECT_EQ(half(a(), actor::move_frames), -2);
}

// ---- The swung side ----

TEST_F(Swing, ASwingerCueOf4Or8Or16SendsTheSwungSideStraightToSubStep4) {
    const struct {
        u16 cue;
        s16 step;
        u32 id, mode;
    } cases[] = {{0x04, 4, 7001, 2}, {0x08, 4, 7001, 2}, {0x10, 4, 7001, 2},
                 {0x01, 1, 5820, 2}, {0x02, 1, 5820, 2}, {0x00, 1, 5820, 2}};
    for (const auto& c : cases) {
        // B alone is stepped, so the 99 given to the swinger is never run as a sub-step.
        states(st::swing, st::swung, 99, 0);
        // Cues 0x04, 0x08 and 0x10 make B play the swinger's animation plus one, 7001; with the
        // others it takes 5820, whatever the swinger is playing.
        w.start_animation(a(), 7000);
        w.put_u16(b() + actor::pair_step_bits, c.cue);
        fresh();
        w.step(1);
        EXPECT_EQ(step(b()), c.step) << c.cue;
        EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{c.id, c.mode}})) << c.cue;
    }
    // A light partner goes to sub-step 6.
    states(st::swing, st::swung, 99, 0);
    // The swinger's flag word sends B this way, and the animation is 5832 instead of either id in
    // the table.
    flags(a(), 0x2000100);
    fresh();
    w.step(1);
    EXPECT_EQ(step(b()), 6);
    EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{5832, 2}}));
}

// Bit 0x100 is clear in B's old word, so finding it set afterwards means that it came from the
// swinger. The first swinger word leaves 0x100 and the second leaves 0; no other bit of either
// word survives.
TEST_F(Swing, TheSwitchTo11And12ReplacesTheSwungSidesWholeFlagWordWithTheSwingersBit0x100) {
    for (const u32 swinger : {0x1000101u, 0x1000001u}) {
        states(st::swing, st::swung, 99, 1);
        flags(a(), swinger);
        flags(b(), 0xFFFF00FEu);
        w.put_u8(b() + actor::response_bits, 0x04);
        w.put_u16(b() + actor::move_style_bits, 0x1234);
        w.put_u16(b() + actor::target_quarter, 3);
        // The switch comes here with B's animation out of frames, and B's step makes it for both
        // actors: A's state and sub-step change although A isn't stepped.
        w.put_u16(b() + actor::animation_frames_left, 0);
        fresh();
        w.step(1);
        EXPECT_EQ(state(b()), 11);
        EXPECT_EQ(state(a()), 12);
        EXPECT_EQ(step(a()), 3);
        EXPECT_EQ(step(b()), 3);
        EXPECT_EQ(w.u32_at(b() + actor::status_bits_b), swinger & 0x100) << std::hex << swinger;
        // The style bits and the quarter pass from B to A, the opposite way to the flag bit.
        EXPECT_EQ(w.u16_at(a() + actor::move_style_bits), 0x1234);
        EXPECT_EQ(half(a(), actor::target_quarter), 3);
        EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{5823, 0}}));
    }
}

// B's bit 0x1000000 chooses 5826 over 5822, and B's bit 0x100 holds back the func_80139298 call.
// The same bits on A have no effect: with 0x1000100 on A and nothing on B, 5822 plays and the call
// is made.
TEST_F(Swing, SubStep3OfTheSwungSideReadsItsOwnFlagWord) {
    const struct {
        u32 own, other;
        u32 id;
        bool kept;
    } cases[] = {{0x1000000, 0, 5826, true},
                 {0, 0x1000100, 5822, true},
                 {0x100, 0, 5822, false},
                 {0x1000100, 0x100, 5826, false}};
    for (const auto& c : cases) {
        states(12, st::swung, 99, 3);
        flags(b(), c.own);
        flags(a(), c.other);
        // With no frames left, sub-step 3 finishes in this one call and hands over to sub-step 2.
        w.put_u16(b() + actor::animation_frames_left, 0);
        fresh();
        w.step(1);
        EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{c.id, 0}})) << std::hex << c.own;
        EXPECT_EQ(step(b()), 2);
        EXPECT_EQ(calls_of("func_80139298").size(), c.kept ? 1u : 0u) << std::hex << c.own;
    }
}

// ---- The follow-ups ----

TEST_F(Swing, TheCarryingFollowUpStopsMovingOnceItsFramesAreGoneButEndsItsMoveEveryFrame) {
    for (const u16 carrying : {st::follow_carry, st::follow_carry_b}) {
        // In both pairs the following actor's state is the carrying one plus one.
        states(carrying, static_cast<u16>(carrying + 1));
        w.put_point(a() + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(b() + actor::position, 0.0f, 0.0f, 25.0f);
        w.put_u32(a() + actor::facing, 0);
        w.put_u16(a() + actor::move_frames, 3);
        w.put_point(a() + actor::velocity, 1.0f, 0.0f, 0.0f);
        w.put_u32(a() + actor::turn_step, 10);
        fresh();
        // The first call starts the animation, stores the distance and already moves A. After
        // three calls A stays at x = 3 and facing 30, while B is still held at a distance of 25.
        for (int f = 1; f <= 6; f++) {
            w.step(0);
            const int moved = f < 3 ? f : 3;
            EXPECT_EQ(w.f32_at(a() + actor::position_x), static_cast<float>(moved)) << f;
            EXPECT_EQ(word(a(), actor::facing), 10 * moved) << f;
            EXPECT_NEAR(distance_ab(), 25.0f, 1e-3) << f;
        }
        // Six calls give six codes of 0, so the move is ended also on the three calls without
        // movement.
        EXPECT_EQ(codes(a()), std::vector<u32>(6, 0)) << carrying;
        // A single entry for six calls: the animation is started once, not on each call.
        EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{carrying == st::follow_carry ? 5833u : 5835u, 2}}));
        // The follow-up keeps its distance in a slot of its own, apart from the one the swing's
        // sub-steps use.
        EXPECT_EQ(w.f32_at(cp::swing_distance_2_of(0)), 25.0f);
    }
}

TEST_F(Swing, TheFollowingFollowUpPlaysAfterThePartnerAndEndsWithItsStatesCode) {
    for (const u16 following : {st::follow, st::follow_b}) {
        // The same pairing as in the carrying test, seen from the other side: the partner's state
        // is one below.
        states(static_cast<u16>(following - 1), following);
        // B plays the partner's animation plus one, so A must already have 7001 running when B is
        // stepped.
        w.start_animation(a(), 7001);
        w.put_u16(b() + actor::state_flags, 0x0020);
        fresh();
        w.step(1);
        // The two calls together give one animation and one code, so neither is repeated.
        w.step(1);
        EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{7002, 2}}));
        // follow_b exchanges bit 0x0020 for 0x0008, the bits that the position test above takes as
        // its box and edge groups; follow leaves the word's 0x0020 in place.
        EXPECT_EQ(w.u16_at(b() + actor::state_flags) & 0x0028, following == st::follow_b ? 0x0008 : 0x0020);
        EXPECT_EQ(codes(b()), (std::vector<u32>{following == st::follow_b ? 2641u : 2640u}));
    }
}

} // namespace
} // namespace swing_bodies_cases
