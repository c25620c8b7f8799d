// The hold with steering, the turn-and-carry, the partner-relative and
// quarter glides and the paired animation sequences, both sides of a pair
// run frame by frame on two actors.
#include "../pair_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <tuple>
#include <vector>

namespace pair_sequences_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ar = game::action_records;
namespace context = game::actor_frame_context;
namespace codes = game::direction_codes;

// Receives the rotated point that the partner glide test compares the snapped position with.
constexpr u32 work = scratch_at + 0x200;
// Holds the double that shortens a two-button step. The tests write 0.75 here, and the diagonal
// step they expect uses the same factor, so the two must change together.
constexpr u32 steering_scale = 0x801531C0;

// Brings an angle into -2048..2047, where 4096 units make a full turn. The mask also works for
// negative sums: 2068 becomes -2028 and -2049 becomes 2047, while 2048 itself lands on -2048.
s32 wrap(s32 a) {
    return ((a + 2048) & 4095) - 2048;
}

// Handed to the PairMatch constructor, so the factor is part of the data segment that the fixture
// works with.
void sequence_data(RomSegment data) {
    data.put_f64(steering_scale, 0.75);
}

// X (actor 0) and L (actor 1) a pair.
class Sequences : public PairMatch {
protected:
    // The animation ids used and expected in this file lie within these bounds, upper ends
    // included: 6383 and 6589 both occur in the cases.
    Sequences() : PairMatch({{5754, 5806}, {6368, 6383}, {6586, 6589}, {6600, 6640}}, sequence_data) {}
};

// ---- The hold and its steering ----

TEST_F(Sequences, TheSteeringTurnsBothBy34PerFrameUnlessBothTurnButtonsAreHeld) {
    // Opposite turn buttons cancel, so 0xC000 gives the same result as no button. Running two
    // frames per row shows that the turn accumulates, and the partner's start at 2000 makes it
    // cross the wrap: 2000 + 68 is read back as -2028.
    const struct {
        u16 buttons;
        s32 turn;
    } cases[] = {{0x8000, 34}, {0x4000, -34}, {0xC000, 0}, {0x0000, 0}};
    for (const auto& c : cases) {
        w.put_u32(x + actor::facing, 100);
        w.put_u32(l + actor::facing, 2000);
        for (int f = 1; f <= 2; f++) {
            w.call(func_801335F8, {x, l, c.buttons});
            EXPECT_EQ(i32(x, actor::facing), 100 + f * c.turn) << c.buttons;
            EXPECT_EQ(i32(l, actor::facing), wrap(2000 + f * c.turn)) << c.buttons;
        }
    }
}

TEST_F(Sequences, TheSteeringStepsAlongTheLastDirectionOfEachAxisAndCarriesThePartner) {
    // The step length is taken from the game's own function rather than written down here. It must
    // not be zero, or a steering routine that moved nothing would satisfy the whole table.
    w.call(func_8013DB00, {x, 0, 3});
    const float v = w.f0();
    ASSERT_NE(v, 0.0f);
    // The product is formed in double and then narrowed to float. The comparisons below are exact,
    // so a product computed in float could differ in the last bit.
    const float diagonal = static_cast<float>(static_cast<double>(v) * 0.75);
    // 0x0100 and 0x0200 step along x, 0x0800 and 0x0C00 along z. With both buttons of an axis
    // held, the negative direction wins but the shortened length applies, so 0x0300 gives -0.75 v
    // on x and nothing on z.
    const struct {
        u16 buttons;
        float dx, dz;
    } cases[] = {// Both buttons of an axis name no direction: the step is scaled as a diagonal's.
                 {0x0100, v, 0.0f},         {0x0200, -v, 0.0f},           {0x0300, -diagonal, 0.0f}, {0x0800, 0.0f, v},
                 {0x0C00, 0.0f, -diagonal}, {0x0900, diagonal, diagonal}, {0x0000, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        // Position and base point of both actors are restored for each row, since the steps would
        // otherwise add up. L starts 60 away on z, so being carried shows as the same displacement
        // added to its own start: 0x0800 leaves it at 60 + v.
        w.put_point(x + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(x + actor::base_position, 0.0f, 0.0f, 0.0f);
        w.put_point(l + actor::position, 0.0f, 0.0f, 60.0f);
        w.put_point(l + actor::base_position, 0.0f, 0.0f, 60.0f);
        w.call(func_801335F8, {x, l, c.buttons});
        EXPECT_EQ(w.f32_at(x + actor::position_x), c.dx) << std::hex << c.buttons;
        EXPECT_EQ(w.f32_at(x + actor::position_z), c.dz) << std::hex << c.buttons;
        EXPECT_EQ(w.f32_at(l + actor::position_x), c.dx) << "carried";
        EXPECT_EQ(w.f32_at(l + actor::position_z), 60.0f + c.dz);
    }
}

TEST_F(Sequences, TheHoldersReleaseReachesTheHeldSideTheNextFrame) {
    at_step(x, 2, 5);
    at_step(l, 2, 5);
    w.put_u8(game::actor_frame_context::address, 0);
    // The holder's frame raises bit 0x0001 in its own step bits and moves only itself on to step
    // 3. The held side reads that bit when its own function runs, which is why L is still at step
    // 2 until the second call.
    run(func_80133020, x, 0, 0x0010);
    EXPECT_EQ(steps(x) & 0x0001, 0x0001);
    EXPECT_EQ(half(x, actor::animation_id), 6372);
    EXPECT_EQ(half(x, actor::sub_step), 3);
    EXPECT_EQ(half(l, actor::sub_step), 2) << "not yet";
    run(func_80133358, l);
    EXPECT_EQ(half(l, actor::animation_id), 6373);
    EXPECT_EQ(half(l, actor::sub_step), 3);
}

TEST_F(Sequences, TheHeldSidesCounterOnlyResetsWhileTheStickIsPushed) {
    // A pushed stick leaves the holder's bits clear. With the stick at rest, the held actor's flag
    // bit 0x01 decides what the holder is told: 0x0002 when it is clear, 0x0001 when it is set.
    const struct {
        s16 stick;
        u8 flags;
        u16 holder_bits;
        u16 counter;
    } cases[] = {{1, 0x00, 0x0000, 0}, {0, 0x00, 0x0002, 0xFFFF}, {0, 0x01, 0x0001, 0xFFFF}};
    for (const auto& c : cases) {
        at_step(l, 2, 5);
        w.put_u16(x + actor::pair_step_bits, 0);
        w.put_u16(l + actor::recovery_count, 0);
        w.put_u8(l + actor::actor_flags, c.flags);
        // A start value other than 168 lets the checks below tell an untouched slot from one that
        // the follow-up has written.
        w.put_u16(l + actor::action_slot, 3);
        run(func_80133358, l, 0, 0, c.stick);
        EXPECT_EQ(steps(x), c.holder_bits) << c.stick << " " << int{c.flags};
        EXPECT_EQ(half(l, actor::sub_step), 2);
        if (c.stick != 0) {
            EXPECT_EQ(w.u16_at(l + actor::recovery_count), 0) << "only reset";
            EXPECT_EQ(half(l, actor::action_slot), 3);
        }
        if (c.holder_bits == 0x0002) {
            EXPECT_EQ(half(l, actor::action_slot), 168) << "its follow-up action";
        }
    }
}

TEST_F(Sequences, TheHoldersFollowUpPairsTheTwoWithoutAdvancingTheHeldSide) {
    at_step(l, 2, 5);
    // The bit is set by hand, standing for a holder that has already chosen the follow-up. One
    // frame of the held side then changes the state of both actors, 106 for L and 107 for X.
    w.put_u16(x + actor::pair_step_bits, 0x0002);
    run(func_80133358, l);
    EXPECT_EQ(half(l, actor::state_id), 106);
    EXPECT_EQ(half(x, actor::state_id), 107);
    EXPECT_EQ(half(l, actor::sub_step), 0) << "the pairing's own entry, not the held side's next step";
}

TEST_F(Sequences, TheHoldersEntryAndItsRefusal) {
    // 0x100 is nonzero but has a zero low byte, and it has to count as a refusal. A test of the
    // whole word would take it for a grant.
    for (const u32 granted : {1u, 0x100u}) {
        neighbours().answers["func_80120BA0"] = {granted};
        at_step(x, 0, 0);
        // Cleared for each round because the check below compares the whole word: a grant must
        // leave 0 and a refusal exactly 0x0008.
        w.put_u16(x + actor::pair_step_bits, 0);
        run(func_80133020, x);
        const bool g = granted == 1;
        EXPECT_EQ(half(x, actor::sub_step), g ? 1 : 6);
        EXPECT_EQ(half(x, actor::animation_id), g ? 6368 : 6382);
        EXPECT_EQ(steps(x), g ? 0 : 0x0008);
        EXPECT_EQ(w.u8_at(0x80158A90), 1) << "the partner's index kept";
        // The held side has to run after the holder, because it follows the outcome the holder has
        // just recorded. Its animation is the holder's plus one: 6369 beside 6368, or 6383 beside
        // 6382.
        at_step(l, 0, 0);
        run(func_80133358, l);
        EXPECT_EQ(half(l, actor::sub_step), g ? 1 : 6);
        EXPECT_EQ(half(l, actor::animation_id), g ? 6369 : 6383);
    }
}

// ---- The turn-and-carry ----

class Carry : public Sequences {
protected:
    // Puts quarter q at angle 1024 * q and places the two other actors in state 3, which does not
    // occupy a quarter. Each test then starts with all four quarters free.
    Carry() {
        for (u32 q = 0; q < 4; q++) {
            w.put_u32(codes::quarter_angles_c + 4 * q, 1024 * q);
        }
        w.put_u32(ar::record_at(0, 10) + ar::action_bits, 0x1000);
        for (const u32 who : {t, p}) {
            put_state(who, 3);
        }
    }
    // Returns the angle of the chosen quarter. The quarter itself is stored in target_quarter of
    // both X and L, where the tests read it.
    s32 choose() { return static_cast<s32>(w.call(func_80137D00, {x, l})); }
    // State 24 together with a target quarter makes an actor count as standing there.
    void occupy(u32 who, s16 quarter) {
        put_state(who, 24);
        w.put_u16(who + actor::target_quarter, static_cast<u16>(quarter));
    }
};

TEST_F(Carry, TheNearestFreeQuarterToTheFacingWinsATieTheLater) {
    // Quarters lie 1024 apart, so ties fall halfway. 512 is equally far from quarters 0 and 1 and
    // goes to 1, while 511 stays with 0. -1536 lies between quarter 2 at -2048 and quarter 3 at
    // -1024 and goes to 3.
    const struct {
        s32 facing;
        s16 quarter;
    } cases[] = {{100, 0}, {900, 1}, {512, 1}, {511, 0}, {-1536, 3}, {2048, 2}, {-600, 3}};
    for (const auto& c : cases) {
        w.put_u32(x + actor::facing, static_cast<u32>(c.facing));
        const s32 angle = choose();
        EXPECT_EQ(half(x, actor::target_quarter), c.quarter) << c.facing;
        EXPECT_EQ(half(l, actor::target_quarter), c.quarter) << c.facing;
        // The returned angle must agree with the separate lookup for the same quarter, so the
        // angle and the stored index cannot drift apart.
        EXPECT_EQ(angle, static_cast<s32>(w.call(func_8013DD0C, {x, static_cast<u32>(c.quarter)}))) << c.facing;
    }
}

TEST_F(Carry, AnOccupiedQuarterPassesToTheNextThenTheOppositeThenTheOneBefore) {
    w.put_u32(x + actor::facing, 0); // quarter 0 the nearest
    // Quarter 0 is nearest throughout. If it is taken the choice moves to 1, and if 1 is taken as
    // well it moves to 3. An occupied quarter that is not the nearest, as in the row with 1 alone,
    // changes nothing.
    const struct {
        std::vector<s16> occupied;
        s16 quarter;
    } cases[] = {{{}, 0}, {{0}, 1}, {{0, 1}, 3}, {{1}, 0}, {{0, 2}, 1}};
    for (const auto& c : cases) {
        // Frees both other actors first, because a row with fewer occupied quarters would
        // otherwise inherit those of the row before.
        put_state(t, 3);
        put_state(p, 3);
        const u32 others[] = {t, p};
        for (std::size_t k = 0; k < c.occupied.size(); k++) {
            occupy(others[k], c.occupied[k]);
        }
        choose();
        EXPECT_EQ(half(x, actor::target_quarter), c.quarter) << c.occupied.size();
    }
    // The other marking states: low actors in state 12 with style 0x0008, or
    // with 0x0800 and both style bits 0x28.
    put_state(t, 12);
    w.put_u16(t + actor::state_flags, 0x0008);
    w.put_u16(t + actor::move_style_bits, 0x0008);
    w.put_u16(t + actor::target_quarter, 0);
    put_state(p, 40);
    w.put_u16(p + actor::state_flags, 0x0808);
    w.put_u16(p + actor::move_style_bits, 0x0028);
    w.put_u16(p + actor::target_quarter, 1);
    choose();
    EXPECT_EQ(half(x, actor::target_quarter), 3);
    // T still holds quarter 0, so the choice depends on P alone: once P stops counting, quarter 1
    // is free again and the result goes from 3 back to 1.
    w.put_u16(p + actor::move_style_bits, 0x0020);
    choose();
    EXPECT_EQ(half(x, actor::target_quarter), 1) << "0x28 needs both bits";
}

TEST_F(Carry, AnActorWithoutAPadNeverOccupies) {
    w.put_u32(x + actor::facing, 0);
    occupy(t, 0);
    // The same actor in the same state stops counting when its pad index is 0xFFFF. Giving it
    // index 2 makes it block quarter 0 again, which shows that the pad index alone made the
    // difference.
    w.put_u16(t + actor::pad_index, 0xFFFF);
    choose();
    EXPECT_EQ(half(x, actor::target_quarter), 0);
    w.put_u16(t + actor::pad_index, 2);
    choose();
    EXPECT_EQ(half(x, actor::target_quarter), 1);
}

TEST_F(Carry, TheFollowerTestsItsOwnJointButMarksTheLeader) {
    // Bit 0x40000 is added to the 0x1000 that the fixture sets, and joint_select names joint 5,
    // the one placed and measured below.
    w.put_u32(ar::record_at(0, 10) + ar::action_bits, 0x1000 | 0x40000);
    w.put_u8(ar::record_at(0, 10) + ar::joint_select, 5);
    w.put_u16(l + actor::target_quarter, 2);
    w.put_u16(x + actor::target_quarter, 1);
    at_step(l, 2, 5);
    // The follower's joint 5 in range of quarter point 2's size class 1.
    const auto quarter_of_joint = [&] {
        return static_cast<s16>(w.call(func_80139CCC, {l, l + actor::joint_point(5), 1}));
    };
    w.put_point(l + actor::joint_point(5), 0.0f, 0.0f, 0.0f);
    // The quarter is asked of the game function instead of being assumed. -1 means that the joint
    // is near no quarter point, and the rest of the test would then prove nothing.
    const s16 q = quarter_of_joint();
    ASSERT_NE(q, -1) << "the joint lies at a quarter point";
    w.put_u16(l + actor::target_quarter, static_cast<u16>(q));
    // The leader gets a different quarter on purpose, with 3 going round to 0. A match can then
    // come only from the follower's own quarter, although the mark appears in the leader's bits.
    w.put_u16(x + actor::target_quarter, static_cast<u16>(q == 3 ? 0 : q + 1));
    run(func_801379D4, l);
    EXPECT_EQ(steps(x) & 0x0001, q == -1 ? 0 : 0x0001) << "the leader is marked";
    EXPECT_EQ(steps(l) & 0x0001, 0) << "not the follower";
}

TEST_F(Carry, NoFramesLeftAtTheSetUpBreaks) {
    // In this style the child process runs the test binary again from the start instead of
    // continuing from a fork, so the fixture is built afresh before the statement runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    w.put_u16(x + actor::action_kind, 0);
    // EXPECT_EXIT matches its pattern against standard error only. The dup2 call sends standard
    // output there, and without it the break message would not be seen.
    EXPECT_EXIT(
        {
            dup2(2, 1); // the trap reports on standard output
            // The kind animation already playing: the setter keeps its frames left, 0.
            w.call(func_8013B744, {x, 6619, 2});
            at_step(x, 0, 0);
            run(func_801373BC, x);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram");
}

// ---- The partner-relative glide ----

TEST_F(Sequences, ThePartnerGlidesPlacementRows) {
    // Bit 0x8000 mirrors a placement: the x offset changes sign and the facing offset is negated
    // modulo 4096, as with 0x955 and 0x6AB. Bit 0x4000 centres it on x.
    const struct {
        u32 bits;
        float ox, oz;
        s32 offset;
    } cases[] = {{0x1000, 50.0f, 80.0f, 0x955},   {0x9000, -50.0f, 80.0f, 0x6AB}, {0x2000, -50.0f, -80.0f, 0x155},
                 {0xA000, 50.0f, -80.0f, -0x155}, {0x5000, 0.0f, 80.0f, 0x800},   {0x4080, 0.0f, -80.0f, 0},
                 {0x0000, 7.0f, 9.0f, 0}};
    for (const auto& c : cases) {
        // Recognisable start values: the row without bits expects 7 and 9 to survive, so no
        // placement has been written there.
        w.put_f32(x + actor::pair_offset, 7.0f);
        w.put_f32(x + actor::pair_offset + 8, 9.0f);
        w.put_u32(x + actor::status_bits_b, c.bits);
        w.put_u32(l + actor::facing, 100);
        w.put_u32(x + actor::facing, 0);
        w.call(func_8013867C, {frame_for(x)});
        EXPECT_EQ(w.f32_at(x + actor::pair_offset), c.ox) << std::hex << c.bits;
        EXPECT_EQ(w.f32_at(x + actor::pair_offset + 8), c.oz) << std::hex << c.bits;
        // The wanted facing is the partner's plus the row's offset, wrapped: 100 + 0x955 is 2489,
        // which is stored as -1607.
        EXPECT_EQ(i32(x, actor::pair_facing), wrap(100 + c.offset)) << std::hex << c.bits;
        EXPECT_EQ(half(x, actor::step_frames), 0);
    }
}

TEST_F(Sequences, ThePartnerGlideTakesTenFramesAndSnapsOnTheEleventh) {
    w.put_u32(x + actor::status_bits_b, 0x4000);
    w.put_u32(x + actor::facing, 0);
    w.put_u32(l + actor::facing, 0); // the wanted facing 0x800 away: -2048
    w.call(func_8013867C, {frame_for(x)});
    // -2048 over ten frames is truncated to -204 per frame. Ten steps reach only -2040, and the
    // eleventh call makes up the remaining -8 by setting the wanted facing directly.
    EXPECT_EQ(i32(x, actor::turn_step), -204);
    for (int k = 1; k <= 10; k++) {
        EXPECT_EQ(w.call(func_80138840, {frame_for(x)}), 0u) << k;
        EXPECT_EQ(i32(x, actor::facing), wrap(-204 * k)) << k;
    }
    // Set only now, after the ten moving frames, to show that the last call reads the partner's
    // point afresh. With the partner facing 0, z ends at 80 + 4 = 84.
    w.put_f32(l + actor::pair_offset, 3.0f);
    w.put_f32(l + actor::pair_offset + 8, 4.0f);
    EXPECT_EQ(w.call(func_80138840, {frame_for(x)}), 1u);
    EXPECT_EQ(i32(x, actor::facing), i32(x, actor::pair_facing));
    // From the partner's stored point, the offset turned by the partner's facing.
    w.call(func_8013A758, {l + actor::pair_offset, x + actor::pair_offset, 0, work});
    // The exact comparison uses the game's own rotation and so allows no rounding difference. The
    // check against 84 below does not depend on that routine.
    EXPECT_EQ(w.f32_at(x + actor::position_x), w.f32_at(work));
    EXPECT_EQ(w.f32_at(x + actor::position_z), w.f32_at(work + 8));
    EXPECT_NEAR(w.f32_at(x + actor::position_z), 84.0f, 0.01f);

    // A counter already past the eleventh frame must end the glide on the first call, and the
    // facing of 5 must still be replaced by the wanted one.
    w.put_u16(x + actor::step_frames, 12);
    w.put_u32(x + actor::facing, 5);
    EXPECT_EQ(w.call(func_80138840, {frame_for(x)}), 1u) << "already done: at once";
    EXPECT_EQ(i32(x, actor::facing), i32(x, actor::pair_facing));
}

// ---- The quarter glides ----

class QuarterGlide : public Sequences {
protected:
    QuarterGlide() {
        for (u32 q = 0; q < 4; q++) {
            // The shift by -1000 makes values from this table recognisable. Quarter 1 is stored as
            // 24, and half a turn added gives 2072, which wraps to the target facing -2024.
            w.put_u32(codes::quarter_angles_b + 4 * q, 1024 * q - 1000);
        }
        w.put_point(x + actor::position, 10.0f, 0.0f, 20.0f);
        w.put_point(x + actor::base_position, 10.0f, 0.0f, 20.0f);
    }
};

TEST_F(QuarterGlide, TheActorMovesInFramesOneToSixSnapsInSevenAndEndsFirstInEight) {
    put_state(x, 70);
    w.put_u16(l + actor::direction_quarter, 1);
    w.put_u32(x + actor::facing, 0);
    at_step(x, 0, 30);
    std::vector<float> xs;
    std::vector<std::size_t> ended;
    for (int f = 1; f <= 8; f++) {
        // The recorded calls are discarded before each frame, so a call found afterwards belongs
        // to that frame. That is how the end is pinned to frame 8.
        neighbours() = Neighbours{};
        run(func_8013F620, x);
        xs.push_back(w.f32_at(x + actor::position_x));
        if (!calls_of("func_8013B5B0").empty()) {
            ended.push_back(static_cast<std::size_t>(f));
        }
        if (f == 7) {
            EXPECT_EQ(i32(x, actor::facing), i32(x, actor::target_facing)) << "snapped";
            EXPECT_EQ(half(x, actor::sub_step), 2);
        }
    }
    // Moving toward x = 190 in six equal steps.
    for (int f = 0; f < 6; f++) {
        // The first frame is compared with the starting x of 10, the others with the frame before,
        // so a single frame without movement fails.
        EXPECT_GT(xs[static_cast<std::size_t>(f)], f == 0 ? 10.0f : xs[static_cast<std::size_t>(f - 1)]) << f + 1;
    }
    EXPECT_EQ(xs[6], xs[5]) << "frame 7 only snaps";
    EXPECT_EQ(ended, (std::vector<std::size_t>{8}));
    EXPECT_EQ(i32(x, actor::target_facing), wrap(1024 - 1000 + 2048));
}

TEST_F(QuarterGlide, AQuarterOutsideTheSquareKeepsTheBasePoint) {
    put_state(x, 145);
    // The quarter is set on X here, whereas the state 70 test sets it on L. 7 is outside 0 to 3,
    // so no side offset is added to L's base point.
    w.put_u16(x + actor::direction_quarter, 7);
    w.put_point(l + actor::base_position, 33.0f, 0.0f, 44.0f);
    at_step(x, 0, 0);
    run(func_8013F620, x);
    // The velocity toward L's base point itself.
    EXPECT_EQ(w.f32_at(x + actor::velocity_x), (33.0f - 10.0f) / 6.0f);
    EXPECT_EQ(w.f32_at(x + actor::velocity_z), (44.0f - 20.0f) / 6.0f);
}

TEST_F(QuarterGlide, APlacedPartnerOnlyTurnsTheActor) {
    put_state(x, 70);
    w.put_u32(l + actor::status_bits_b, 0x20000 | 0x4000000);
    // A leftover velocity shows that the set-up clears it. Otherwise the actor would slide during
    // the frames that are meant only to turn it.
    w.put_f32(x + actor::velocity_x, 5.0f);
    w.put_u32(x + actor::facing, 0);
    at_step(x, 0, 0);
    run(func_8013F620, x);
    EXPECT_EQ(w.f32_at(x + actor::velocity_x), 0.0f);
    EXPECT_EQ(half(x, actor::animation_id), 5755);
    for (int f = 0; f < 7; f++) {
        run(func_8013F620, x);
    }
    EXPECT_EQ(w.f32_at(x + actor::position_x), 10.0f) << "no movement";
    EXPECT_EQ(i32(x, actor::facing), i32(x, actor::target_facing));
}

TEST_F(QuarterGlide, TheSideGlidesEndingCodeAndAxisMask) {
    // With the marks clear, an odd quarter of L gives mask 0x0C00 and an even one 0x0300. With
    // mark 0x0001 set, the mask is 0 although quarter 3 is odd. The ending code varies with the
    // animation id.
    const struct {
        s16 id;
        u16 marks;
        s16 l_quarter;
        u32 code;
        u32 mask;
    } cases[] = {{6587, 0x0000, 1, 589, 0x0C00},
                 {5755, 0x0000, 2, 588, 0x0300},
                 {6589, 0x0001, 3, 590, 0},
                 {6600, 0x0000, 0, 512, 0x0300}};
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        at_step(x, 2, 5);
        w.put_u16(x + actor::animation_id, static_cast<u16>(c.id));
        w.put_u16(x + actor::state_marks, c.marks);
        w.put_u16(l + actor::direction_quarter, static_cast<u16>(c.l_quarter));
        // Cleared beforehand so that finding 0x0100 afterwards proves this very call raised it.
        w.put_u16(x + actor::state_flags, 0);
        run(func_8013F6EC, x);
        EXPECT_EQ(codes_used(), (std::vector<u32>{c.code})) << c.id;
        // Stops the test before the next line indexes the first recorded call, which would be out
        // of bounds if the list were empty.
        ASSERT_FALSE(calls_of("func_80139390").empty());
        EXPECT_EQ(calls_of("func_80139390")[0].args[3], c.mask) << c.id;
        EXPECT_EQ(w.u16_at(x + actor::state_flags), 0x0100) << "raised every frame";
    }
}

// ---- The paired sequences ----

class Sequence : public Sequences {
protected:
    Sequence() {
        // Entry k of the list holds 6600 + k in two bytes, so an animation id seen in a test tells
        // directly which entry was read.
        for (u32 k = 0; k < 20; k++) {
            w.put_u16(0x8014EF10 + 2 * k, static_cast<u16>(6600 + k));
        }
        // The leader's glide beside the follower, already set up.
        w.put_u32(frame_context + context::linked_angle, 100);
    }
};

TEST_F(Sequence, TheApproachEndsOnlyWhenGlideAndTurnAreBothDone) {
    at_step(x, 0, 0);
    run(func_8013FDF0, x);
    EXPECT_EQ(half(x, actor::sub_step), 1);
    run(func_8013FDF0, x);
    int frames = 0;
    // The limit of 40 keeps a leader that never leaves step 2 from hanging the test. The check of
    // step 3 after the loop then reports it.
    while (half(x, actor::sub_step) == 2 && frames < 40) {
        const bool turned = i32(x, actor::facing) == i32(x, actor::target_facing);
        run(func_8013FDF0, x);
        frames++;
        if (half(x, actor::sub_step) != 2) {
            // The turn may finish before the last frame or during it, so the facing is accepted
            // from either side of the call.
            EXPECT_TRUE(turned || i32(x, actor::facing) == i32(x, actor::target_facing));
        }
    }
    EXPECT_EQ(half(x, actor::sub_step), 3);
    EXPECT_EQ(steps(x) & 0x0001, 0x0001);
    // A turn far from done keeps the approach although the glide is over.
    at_step(x, 2, 0);
    // Puts the facing 1500 units off target, more than the single frame below is expected to
    // close, so the leader must stay at step 2.
    w.put_u32(x + actor::facing, static_cast<u32>(wrap(i32(x, actor::target_facing) + 1500)));
    run(func_8013FDF0, x);
    EXPECT_EQ(half(x, actor::sub_step), 2);
}

TEST_F(Sequence, AFollowerBesideSendsTheLeaderToFourAndItselfFromOneToThree) {
    // This flag on the follower is what changes the leader's route: the approach ends at step 4
    // instead of 3, and the leader's bits hold 0x0008 besides the usual 0x0001.
    w.put_u16(l + actor::state_flags, 0x0400);
    at_step(x, 2, 0);
    w.put_u32(x + actor::facing, 0);
    w.put_u32(x + actor::target_facing, 0);
    w.put_u32(x + actor::anim_list_ptr, 0x8014EF10);
    for (int f = 0; f < 40 && half(x, actor::sub_step) == 2; f++) {
        run(func_8013FDF0, x);
    }
    EXPECT_EQ(half(x, actor::sub_step), 4);
    EXPECT_EQ(steps(x), 0x0009);
    at_step(l, 1, 0);
    w.put_u16(x + actor::animation_id, 6610);
    // The chance is answered with a refusal, yet the follower goes on to step 3, because the
    // leader's bits from the approach decide its way.
    neighbours().answers["func_80120BA0"] = {0};
    run(func_8014025C, l);
    EXPECT_EQ(half(l, actor::sub_step), 3);
    EXPECT_EQ(half(l, actor::animation_id), 6611) << "the leader's id + 1";
}

TEST_F(Sequence, NoButtonAtTheFirstWaitSkipsThreeEntriesAndTheFollowerReentersAs52) {
    at_step(x, 3, 0);
    // Two bytes in, the list points at entry 1, which holds 6601. Skipping three entries reaches
    // entry 4 and 6604, while the run with the button below plays 6601 itself and goes to step 4.
    w.put_u32(x + actor::anim_list_ptr, 0x8014EF10 + 2);
    run(func_8013FDF0, x, 0x0000);
    EXPECT_EQ(half(x, actor::sub_step), 7);
    EXPECT_EQ(half(x, actor::animation_id), 6604) << "three entries skipped";
    EXPECT_EQ(steps(x), 0x0004);
    at_step(l, 2, 0);
    run(func_8014025C, l);
    EXPECT_EQ(half(l, actor::sub_step), 6);
    EXPECT_EQ(half(l, actor::animation_id), 6605);
    // With no frames left, the follower's ending is over and its next run enters state 52, already
    // at step 1.
    w.put_u16(l + actor::animation_frames_left, 0);
    run(func_8014025C, l);
    EXPECT_EQ(half(l, actor::state_id), 52);
    EXPECT_EQ(half(l, actor::sub_step), 1);

    at_step(x, 3, 0);
    w.put_u16(x + actor::pair_step_bits, 0);
    w.put_u32(x + actor::anim_list_ptr, 0x8014EF10 + 2);
    run(func_8013FDF0, x, 0x0010);
    EXPECT_EQ(half(x, actor::sub_step), 4);
    EXPECT_EQ(half(x, actor::animation_id), 6601);
}

TEST_F(Sequence, AStrongOrHeldFollowerDrawsNoChance) {
    // 128 is the highest gauge at which the chance is still asked. Flag bit 0x01 suppresses it
    // even at 50. The answer is set to a grant, so 0x0002 in the leader's bits appears exactly
    // where the question was put.
    const struct {
        s16 gauge;
        u8 flags;
        bool asked;
    } cases[] = {{128, 0x00, true}, {129, 0x00, false}, {50, 0x01, false}};
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        neighbours().answers["func_80120BA0"] = {1};
        at_step(l, 1, 0);
        w.put_u16(x + actor::pair_step_bits, 0x0001);
        w.put_u16(l + actor::gauge, static_cast<u16>(c.gauge));
        w.put_u8(l + actor::actor_flags, c.flags);
        run(func_8014025C, l);
        EXPECT_EQ(calls_of("func_80120BA0").size(), c.asked ? 1u : 0u) << c.gauge;
        EXPECT_EQ(steps(x) & 0x0002, c.asked ? 0x0002 : 0) << c.gauge;
        EXPECT_EQ(half(l, actor::sub_step), 2);
    }
}

TEST_F(Sequence, TheFollowerReadsTheLeadersIdAtItsOwnStep) {
    at_step(l, 3, 0);
    w.put_u16(x + actor::animation_id, 6620);
    run(func_8014025C, l);
    EXPECT_EQ(half(l, actor::animation_id), 6621);
    // The follower is put back to the same step and the leader's id changed. The result follows
    // the new id, 6631 after 6630, so nothing is kept from the first run.
    at_step(l, 3, 0);
    w.put_u16(x + actor::animation_id, 6630);
    run(func_8014025C, l);
    EXPECT_EQ(half(l, actor::animation_id), 6631);
}

} // namespace
} // namespace pair_sequences_cases
