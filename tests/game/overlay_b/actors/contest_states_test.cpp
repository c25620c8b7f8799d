// The repeated action with its finishing chance, and the timed button
// contest run for both sides in actor-loop order.
#include "../overlay_b_neighbours.hpp"
#include "../state_handler_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace contest_states_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace context = game::actor_frame_context;

// Runs state handlers frame by frame in a simulated world and checks what they leave in actor
// memory and which neighbour calls they make. Repeats drives state 100 on actor 0 through
// repeat(), whose planted totals, chance table and number pool decide whether the repetition may
// finish. Contest puts actor 0 in state 101 and actor 1 in state 102 and runs both, so the
// leader's press meets the second's held button within one frame. Tests that loop over cases reuse
// one world, so the fields and recorded calls that matter are put back before a case runs.
constexpr u32 ctx_at = 0x801588F0;
constexpr u32 repeat_chances = 0x8014CFF4;
constexpr u32 pool = 0x80158B28;
constexpr u32 kind_animations = 0x80168440;

// Later calls overwrite earlier ones, so the latest animation of this actor wins; 0 means that it
// started none.
u32 last_animation(u32 a) {
    u32 id = 0;
    for (const Call& c : calls_of("func_8013B744")) {
        if (c.args[0] == a) {
            id = c.args[1];
        }
    }
    return id;
}

class Repeats : public ::testing::Test {
protected:
    // Actor 0 repeats on actor 1, held by its leader actor 2.
    Repeats() : w({{100, 0x800F286C}}) {
        // Seven pairs of an upper total and a chance, four bytes each. With the pool at 500 a
        // chance of 1000 passes and 0 fails, so the outcome tells which entry was picked.
        w.rom().overlay().put_halves(repeat_chances, {10, 0, 20, 1000, 30, 0, 40, 1000, 50, 0, 60, 0, 70, 1000});
        // The data after the table is no entry of it.
        w.rom().overlay().put_halves(repeat_chances + 4 * 7, {100, 1000});
        w.reload();
        w.put_u8(a() + actor::leader_index, 2);
        // State 108 is what counts as a held partner; 107 in its place stops the finishing chance.
        w.put_u16(b() + actor::state_id, 108);
        for (u32 s = 0; s < 32; s++) {
            w.put_u16(pool + 2 * s, 500);
        }
    }
    static u32 a() { return OverlayBWorld::actor(0); }
    static u32 b() { return OverlayBWorld::actor(1); }
    // One repetition's first two sub-steps with the given total before it.
    void repeat(s16 total, u8 count, u16 flags = 0x0400) {
        neighbours().calls.clear();
        neighbours().answers["func_8012018C"] = {5};
        w.put_state(0, 100);
        // The answered 5 is added to the stored total during the repetition, so the parameter is
        // the value the chance sees: for 20 the memory starts at 15. The count is stored one lower
        // for the same reason.
        w.put_u16(a() + actor::repetition_total, static_cast<u16>(total - 5));
        w.put_u8(a() + actor::repetitions, static_cast<u8>(count - 1));
        w.put_u16(a() + actor::state_flags, flags);
        w.put_u16(a() + actor::animation_id, 0);
        w.frame(0);
        w.frame(0);
    }
    // Bit 0 of state_marks is the handler's sign that the repetition finishes.
    bool finishes() { return (w.u16_at(a() + actor::state_marks) & 1u) != 0; }
    StateHandlerWorld w;
};

// The limits are inclusive: total 10 still takes the first entry, 11 the second. Total 71 is above
// the seventh limit of 70 and must not reach the pair {100, 1000} behind the table, which would
// let it finish.
TEST_F(Repeats, TheFirstEntryAtOrAboveTheTotalGivesTheChance) {
    const struct {
        s16 total;
        bool finishing;
    } cases[] = {{5, false}, {10, false}, {11, true}, {20, true}, {21, false},
                 {35, true}, {65, true},  {70, true}, {71, false}};
    for (const auto& c : cases) {
        repeat(c.total, 1);
        EXPECT_EQ(finishes(), c.finishing) << c.total;
        // A repetition that does not finish clears both the total and the count; a finishing one
        // keeps them.
        EXPECT_EQ(w.u16_at(a() + actor::repetition_total), c.finishing ? static_cast<u16>(c.total) : 0u) << c.total;
        EXPECT_EQ(w.u8_at(a() + actor::repetitions), c.finishing ? 1u : 0u) << c.total;
    }
}

// Total 20 carries a chance of 1000, so a refusal here comes from the count, the partner's state
// or the missing 0x0400 flag.
TEST_F(Repeats, TheChanceIsOfferedOnlyBeforeFiveRepetitionsOnAHeldPartner) {
    repeat(20, 4);
    EXPECT_TRUE(finishes());
    repeat(20, 5);
    EXPECT_FALSE(finishes()) << "five repetitions";
    w.put_u16(b() + actor::state_id, 107);
    repeat(20, 1);
    EXPECT_FALSE(finishes()) << "a partner not held";
    // Back to 108, so that the missing flag is the sole reason for the next refusal.
    w.put_u16(b() + actor::state_id, 108);
    repeat(20, 1, 0x0000);
    EXPECT_FALSE(finishes()) << "no finishing set";
    EXPECT_EQ(w.u16_at(a() + actor::state_flags) & 0x0201u, 0x0201u);
}

// With 0x0400 the id builds on 6035: motion bit 0 adds 25, a finishing total adds 14 and a facing
// more than 1024 off adds 1, so 6035 + 25 + 14 + 1 = 6075. Exactly 1024 adds nothing. Without
// 0x0400 the id is 6579 plus the motion bit, and the turn has no effect.
TEST_F(Repeats, TheAnimationBases) {
    const struct {
        u16 flags, motion;
        s16 total;
        s32 away;
        u32 animation;
    } cases[] = {
        {0x0400, 0, 5, 0, 6035},     {0x0400, 1, 5, 0, 6060},     {0x0400, 0, 20, 0, 6049},
        {0x0400, 1, 20, 0, 6074},    {0x0400, 0, 5, 1500, 6036},  {0x0400, 1, 20, 1025, 6075},
        {0x0400, 0, 20, 1024, 6049}, {0x0000, 0, 20, 1500, 6579}, {0x0000, 1, 20, 0, 6580},
    };
    for (const auto& c : cases) {
        w.step(0);
        // The angle is read from the context after a step and the facing set relative to it, so
        // the cases need not know where the actors stand.
        const s32 angle = static_cast<s32>(w.u32_at(ctx_at + context::linked_angle));
        w.put_u32(a() + actor::facing, static_cast<u32>(angle + c.away));
        w.put_u16(a() + actor::motion_flags, c.motion);
        repeat(c.total, 1, c.flags);
        EXPECT_EQ(last_animation(a()), c.animation) << c.flags << " " << c.motion << " " << c.total << " " << c.away;
        EXPECT_EQ(calls_of("func_8013B744").back().args[2], 6u);
    }
}

TEST_F(Repeats, ARepetitionThatDoesNotFinishCostsFifteen) {
    for (const s16 total : {s16{5}, s16{20}}) {
        repeat(total, 1);
        // Set after repeat(), so the change belongs to the third frame alone: 40 - 15 = 25 without
        // a finish, 40 with one.
        w.put_u16(a() + actor::recovery_count, 40);
        w.frame(0);
        EXPECT_EQ(w.u16_at(a() + actor::state_id), 52u);
        EXPECT_EQ(w.u16_at(a() + actor::sub_step), 1u);
        const bool finishing = total == 20;
        EXPECT_EQ(w.u16_at(a() + actor::recovery_count), finishing ? 40u : 25u) << total;
        const u32 leader = OverlayBWorld::actor(2);
        ASSERT_EQ(calls_of("func_8012FB00").size(), finishing ? 0u : 1u);
        if (!finishing) {
            EXPECT_EQ(first_args(calls_of("func_8012FB00")[0], 4), (std::vector<u32>{leader, leader, a(), 1}));
        }
    }
}

class Contest : public ::testing::Test {
protected:
    // Actor 0 leads the contest, actor 1 is its second.
    Contest() : w({{101, 0x800F334C}, {102, 0x800F3598}}) {
        w.put_u16(kind_animations + 2 * 0, 0);
        w.put_state(0, 101);
        w.put_state(1, 102);
    }
    static u32 a() { return OverlayBWorld::actor(0); }
    static u32 b() { return OverlayBWorld::actor(1); }
    // Actor 0 runs before actor 1, so the second's handler sees in the same frame what the
    // leader's has just written.
    void frame() {
        w.frame(0);
        w.frame(1);
    }
    // Both approach, in one frame, and wait in sub-step 2.
    void approach() { frame(); }
    u16 sub(u32 x) { return w.u16_at(x + actor::sub_step); }
    u16 state(u32 x) { return w.u16_at(x + actor::state_id); }
    StateHandlerWorld w;
};

TEST_F(Contest, BothApproachThenTheLeadersTimeRuns) {
    for (const u8 shortened : {u8{0x00}, u8{0x04}}) {
        w.put_state(0, 101);
        w.put_state(1, 102);
        // The second pass reuses the world, so the pair bits of the first are cleared before both
        // approach again.
        w.put_u16(a() + actor::pair_step_bits, 0);
        w.put_u8(b() + actor::meter_flags, shortened);
        approach();
        EXPECT_EQ(sub(a()), 2u);
        EXPECT_EQ(sub(b()), 2u);
        EXPECT_EQ(w.u16_at(a() + actor::move_frames), shortened != 0 ? 30u : 90u);
    }
}

// The match is exact: holding A and B (0xC000) does not answer a press of A. When the leader
// presses both, A counts, so a held A alone takes over.
TEST_F(Contest, ThePressChoosesTheActionAndOnlyTheMatchingHeldButtonTakesOver) {
    const struct {
        const char* name;
        u16 press, second_holds;
        bool takes_over;
    } cases[] = {
        {"A against A", 0x8000, 0x8000, true},        {"B against B", 0x4000, 0x4000, true},
        {"A against B", 0x8000, 0x4000, false},       {"A against A and B", 0x8000, 0xC000, false},
        {"B against nothing", 0x4000, 0x0000, false}, {"A and B press A", 0xC000, 0x8000, true},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        w.put_state(0, 101);
        w.put_state(1, 102);
        for (const u32 x : {a(), b()}) {
            w.put_u16(x + actor::pair_step_bits, 0);
        }
        approach();
        w.input(0, 0, c.press);
        w.input(1, c.second_holds, 0);
        frame();
        const u32 choice = (c.press & 0x8000) != 0 ? 183 : 184;
        if (c.takes_over) {
            EXPECT_EQ(w.u16_at(b() + actor::action_slot), 182u) << c.name;
            EXPECT_EQ(state(b()), 116u) << c.name;
            EXPECT_EQ(state(a()), 117u) << c.name;
            EXPECT_EQ(sub(a()), 3u) << c.name;
            EXPECT_EQ(sub(b()), 3u) << c.name;
        } else {
            EXPECT_EQ(w.u16_at(a() + actor::action_slot), choice) << c.name;
            EXPECT_EQ(state(a()), 101u) << c.name;
            EXPECT_EQ(sub(a()), 3u) << c.name;
            EXPECT_EQ(sub(b()), 3u) << c.name << ": the leader's action goes ahead";
        }
    }
}

TEST_F(Contest, AChoiceWithoutAPressCannotBeMatched) {
    // With this answer the approach already ends in a choice, marked by bit 0x10. The A held
    // afterwards has no press to match, so the leader's action goes ahead with slot 185.
    neighbours().answers["func_8012F87C"] = {1};
    approach();
    EXPECT_EQ(w.u16_at(a() + actor::pair_step_bits) & 0x10u, 0x10u);
    w.input(1, 0x8000, 0);
    frame();
    EXPECT_EQ(w.u16_at(a() + actor::action_slot), 185u);
    EXPECT_EQ(state(b()), 102u);
    EXPECT_EQ(sub(b()), 3u);
}

TEST_F(Contest, TheSecondTakesOverWhenTheLeadersTimeRunsOut) {
    w.put_u8(b() + actor::meter_flags, 0x04);
    approach();
    int frames = 0;
    // Neither side presses anything; the bound of 40 ends the loop if the takeover does not come.
    while (state(b()) == 102 && frames < 40) {
        frame();
        frames++;
        if (state(b()) == 102) {
            EXPECT_EQ(w.u16_at(a() + actor::pair_step_bits) & 0x4u, 0u) << frames;
        }
    }
    EXPECT_EQ(frames, 31) << "30 frames and the one that takes the count below 0";
    EXPECT_EQ(state(b()), 116u);
    EXPECT_EQ(state(a()), 117u);
    EXPECT_EQ(w.u16_at(b() + actor::action_slot), 182u);
}

TEST_F(Contest, AfterTheChoiceBothPlayAndRelease) {
    approach();
    w.input(0, 0, 0x8000);
    frame();
    // Drops the calls made up to the choice, so that at(0) and at(1) below are the two animations
    // of the following frame.
    neighbours().calls.clear();
    frame();
    EXPECT_EQ(first_args(calls_of("func_8013B744").at(0), 3), (std::vector<u32>{a(), 6619, 2}));
    EXPECT_EQ(first_args(calls_of("func_8013B744").at(1), 3), (std::vector<u32>{b(), 6620, 2}));
    frame();
    // The list keeps the call order, so 0x2400 has to come before 0x1A00.
    std::vector<u32> codes;
    for (const Call& c : calls_of("func_8013B5B0")) {
        codes.push_back(c.args[1]);
    }
    EXPECT_EQ(codes, (std::vector<u32>{0x2400, 0x1A00}));
}

} // namespace
} // namespace contest_states_cases
