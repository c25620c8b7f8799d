// The animation setter over the game's own record refill, and the control
// codes by the neighbours they call and what the finish leaves.
#include "../overlay_b_animations.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace animation_ids_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ani = game::actor_animation;

// Marks left open both ways, and the other way round.
constexpr AnimationSpec walk{.id = 5700,
                             .frames = 12,
                             .facing_turn = 0x104,
                             .end_posture = 44,
                             .loops = 1,
                             .level = 3,
                             .mark_a = 0,
                             .mark_b = 0xFF,
                             .mark_c = 0,
                             .mark_d = 9,
                             .mark_e = 0,
                             .mark_f = 0,
                             .key_frame = 0,
                             .launch_kind = 5,
                             .launch_frame = 6,
                             .hold_frame = 7,
                             .approach_frame = 8};
// Swaps the open marks of walk: a is 0xFF and b is 0 here. Its key_frame of 6 is kept as it is,
// where walk's 0 turns into its frame count of 12.
constexpr AnimationSpec turn{.id = 5701,
                             .frames = 7,
                             .facing_turn = 0xFFC,
                             .end_posture = 17,
                             .loops = 0,
                             .level = 6,
                             .mark_a = 0xFF,
                             .mark_b = 0,
                             .mark_c = 3,
                             .mark_d = 0xFF,
                             .mark_e = 0xFF,
                             .mark_f = 5,
                             .key_frame = 6};

// The record the refill writes for an animation (its own layout), with the
// setter's mark rules applied.
std::vector<u8> expected_record(const AnimationSpec& s) {
    const auto frames = static_cast<u8>(s.frames);
    // An open mark is 0 for the first frame or 0xFF for the last, and the two switches say which
    // of these a given mark honours. With walk, mark a goes from 0 to 1 and mark b from 0xFF to
    // 12.
    const auto open = [&](u8 v, bool low, bool high) -> u8 {
        if (low && v == 0) {
            return 1;
        }
        if (high && v == 0xFF) {
            return frames;
        }
        return v;
    };
    // The turn is a full word in the record, stored with its highest byte first, so 0x104 becomes
    // 00 00 01 04.
    const u32 turn_word = s.facing_turn;
    // The order of the bytes is the layout itself, so an entry must not be moved. Mark d passes
    // through unchanged, even 0xFF. Mark e fixes only 0xFF, so walk's 0 stays 0, while marks c and
    // f fix only 0. The comparison with record() also needs the list to be exactly
    // anim_record_size long.
    return {static_cast<u8>(turn_word >> 24),
            static_cast<u8>(turn_word >> 16),
            static_cast<u8>(turn_word >> 8),
            static_cast<u8>(turn_word),
            frames,
            s.loops,
            s.level,
            s.end_posture,
            open(s.mark_a, true, true),
            open(s.mark_b, true, true),
            0,
            0,
            s.launch_kind,
            s.launch_frame,
            s.hold_frame,
            0,
            open(s.mark_c, true, false),
            s.mark_d,
            s.approach_frame,
            open(s.mark_e, false, true),
            open(s.mark_f, true, false),
            0,
            0,
            0,
            0,
            0,
            s.key_frame == 0 ? frames : s.key_frame};
}

// Sets up two actors, a in slot 2 and l in slot 3, and a frame context that names them in that
// order. The control code tests build on the same fixture.
class AnimationIds : public AnimatedMatch {
protected:
    AnimationIds() {
        animations.add(walk);
        animations.add(turn);
        // The two tables get different bases, so a value shows which table it came from: index 5
        // gives slot 105 and action id 25.
        for (u32 k = 0; k < 32; k++) {
            data().put_u8(ani::code_slots + k, static_cast<u8>(100 + k));
            data().put_u8(ani::code_action_ids + k, static_cast<u8>(20 + k));
        }
        load_data_and_animations();
        a = put_actor(2);
        l = put_actor(3);
        set_context(a, l);
    }

    std::vector<u8> record() const { return w.bytes_at(a + actor::anim_record, actor::anim_record_size); }
    s16 previous(u32 i) const { return static_cast<s16>(w.u16_at(ani::previous_id(i))); }
    // Reads as signed, so a cleared animation id compares as -1 and not as 65535.
    s16 half(u32 field) const { return static_cast<s16>(w.u16_at(a + field)); }

    u32 a = 0;
    u32 l = 0;
};

TEST_F(AnimationIds, ANewIdRefillsTheRecordFixesItsOpenMarksAndRestartsTheClock) {
    // The second pass starts while walk is playing, so turn is again a new id and takes the full
    // path.
    for (const AnimationSpec* spec : {&walk, &turn}) {
        // 9 and 33 fit neither animation, so a clock that was not restarted cannot pass by chance.
        w.put_u16(a + actor::animation_frame, 9);
        w.put_u16(a + actor::animation_frames_left, 33);
        w.call(func_8013B744, {a, static_cast<u32>(spec->id), 0x12345678});
        EXPECT_EQ(record(), expected_record(*spec)) << spec->id;
        EXPECT_EQ(half(actor::animation_id), spec->id);
        EXPECT_EQ(half(actor::animation_frame), 0);
        EXPECT_EQ(half(actor::animation_frames_left), spec->frames);
        EXPECT_EQ(previous(2), spec->id);
        EXPECT_EQ(w.u32_at(ani::mode_word(2)), 0x12345678u);
        EXPECT_EQ(w.u32_at(ani::mode_word(3)), 0u) << "the mode is the actor's own";
    }
}

TEST_F(AnimationIds, TheSameIdOnlyPassesThroughThePreviousSlot) {
    w.call(func_8013B744, {a, static_cast<u32>(walk.id), 5});
    // The filler differs from any record the refill would write for walk, so even a partial refill
    // would show.
    w.put_bytes(a + actor::anim_record, std::vector<u8>(actor::anim_record_size, 0xA5));
    w.put_u16(a + actor::animation_frame, 4);
    w.put_u16(a + actor::animation_frames_left, 8);
    // Also for an unchanged id the setter writes the previous slot: 1234 is replaced by walk's id,
    // while the mode stays 5 and the 9 passed below is ignored.
    w.put_u16(ani::previous_id(2), 1234);
    // The id arrives in the low half of a1.
    w.call(func_8013B744, {a, 0xABCD0000u | static_cast<u32>(walk.id), 9});
    EXPECT_EQ(record(), std::vector<u8>(actor::anim_record_size, 0xA5));
    EXPECT_EQ(half(actor::animation_frame), 4);
    EXPECT_EQ(half(actor::animation_frames_left), 8);
    EXPECT_EQ(w.u32_at(ani::mode_word(2)), 5u);
    EXPECT_EQ(previous(2), walk.id);
}

TEST_F(AnimationIds, TheRestartSetterAppliesTheCurrentIdAnewAndTheClearGivesMinusOne) {
    w.call(func_8013B744, {a, static_cast<u32>(turn.id), 1});
    w.put_u16(a + actor::animation_frame, 5);
    w.put_u16(a + actor::animation_frames_left, 2);
    // Mark a stands at 7 after the first call. Spoiling it by hand means the record can only match
    // again if the restart really refills it.
    w.put_u8(a + actor::anim_frame_mark_a, 0);
    // The id is the one already playing, which the plain setter would pass over; here the clock,
    // the record and the mode are all renewed.
    w.call(func_8013B87C, {a, static_cast<u32>(turn.id), 3});
    EXPECT_EQ(half(actor::animation_frame), 0);
    EXPECT_EQ(half(actor::animation_frames_left), turn.frames);
    EXPECT_EQ(record(), expected_record(turn)) << "refilled";
    EXPECT_EQ(w.u32_at(ani::mode_word(2)), 3u);

    // The clear returns the -1 it stores in the id, seen here as an unsigned word.
    EXPECT_EQ(w.call(func_8013B738, {a}), 0xFFFFFFFFu);
    EXPECT_EQ(half(actor::animation_id), -1);
    EXPECT_EQ(record(), expected_record(turn)) << "the clear leaves the record";
}

// ---- Control codes ----

struct Expected {
    std::string name;
    std::vector<u32> args; // the leading arguments
};

// Each code starts from the same position: one frame left so that it applies, state 7, which no
// finish leaves behind, and partner slots in use. The end posture 30 differs from the current
// posture 0, so the copy made by the finish can be seen.
class ControlCodes : public AnimationIds {
protected:
    ControlCodes() {
        w.put_u16(a + actor::animation_frames_left, 1);
        w.put_u16(a + actor::state_id, 7);
        w.put_u8(a + actor::anim_end_posture, 30);
        w.put_u8(a + actor::posture, 0);
        w.put_u8(a + actor::hold_partner_index, 1);
        w.put_u8(a + actor::hold_second_partner_index, 0);
        w.put_u16(a + actor::frame_flags, 0x0004);
        // Which actions the code lands is what counts here, not their effects.
        neighbours().effects["func_8012018C"] = [](u8*, guest_context*) {};
    }

    // The neighbours the code's bits reach, in order; the finish's state
    // entry and partner-slot reset are read by their effects.
    std::vector<Call> reached() const {
        // Calls outside this set are left out of the comparison, so a neighbour that should be
        // checked must be added here as well as to the expected list.
        static const std::set<std::string> named = {"func_800F6744", "func_8012018C", "func_800F67DC",
                                                    "func_800F6964", "func_800F6FC0", "func_8012FB00"};
        std::vector<Call> found;
        for (const Call& c : neighbours().calls) {
            if (named.count(c.name) != 0) {
                found.push_back(c);
            }
        }
        return found;
    }
    void expect_reached(const std::vector<Expected>& expected, u32 code) const {
        const std::vector<Call> got = reached();
        // Has to stop the helper here, since the loop indexes both lists by the same k. It returns
        // only from this helper; the calling test goes on with its other checks.
        ASSERT_EQ(got.size(), expected.size()) << std::hex << "code 0x" << code;
        for (std::size_t k = 0; k < got.size(); k++) {
            EXPECT_EQ(got[k].name, expected[k].name) << std::hex << "code 0x" << code << " call " << k;
            // Compares only as many arguments as the expectation lists; any further ones go
            // unchecked.
            for (std::size_t n = 0; n < expected[k].args.size(); n++) {
                EXPECT_EQ(got[k].args[n], expected[k].args[n])
                    << std::hex << "code 0x" << code << " " << got[k].name << " argument " << n;
            }
        }
    }
    // Relies on posture being set to 0 before the call: 30 can then only have come from
    // anim_end_posture through the hand-over.
    bool finished() const { return w.u8_at(a + actor::posture) == 30; }
    // The reset has three parts, and all must hold: both partner indices become no_link and frame
    // flag 0x0004 goes off.
    bool partner_slots_emptied() const {
        return w.u8_at(a + actor::hold_partner_index) == actor::no_link &&
               w.u8_at(a + actor::hold_second_partner_index) == actor::no_link &&
               (w.u16_at(a + actor::frame_flags) & 0x0004) == 0;
    }
    // Frame flag 0x0001 asks for the state to run again, so a resting actor has its new state set
    // to sub-step 0 and due to run at once.
    bool resting() const {
        return half(actor::state_id) == ani::resting_state && half(actor::sub_step) == 0 &&
               (w.u16_at(a + actor::frame_flags) & 0x0001) != 0;
    }
};

TEST_F(ControlCodes, MoreThanOneFrameLeftAppliesNothing) {
    for (const s16 left : {2, 3, 0x7FFF}) {
        w.put_u16(a + actor::animation_frames_left, static_cast<u16>(left));
        neighbours().calls.clear();
        // The code has its low fifteen bits all set, so if the frame check did not come first,
        // some neighbour would be called.
        EXPECT_EQ(w.call(func_8013B5B0, {frame_context, 0x7FFF}), 0u) << left;
        EXPECT_TRUE(neighbours().calls.empty()) << left;
        EXPECT_FALSE(finished()) << left;
        EXPECT_EQ(half(actor::state_id), 7) << left;
    }
}

TEST_F(ControlCodes, TheLastFrameOrNoneLeftApplies) {
    // The count is signed: -3 read as unsigned would be 65533 and would count as frames left.
    for (const s16 left : {1, 0, -3}) {
        w.put_u16(a + actor::animation_frames_left, static_cast<u16>(left));
        // Each pass finishes the actor, so posture and state are put back for the next one to
        // prove something.
        w.put_u8(a + actor::posture, 0);
        w.put_u16(a + actor::state_id, 7);
        EXPECT_EQ(w.call(func_8013B5B0, {frame_context, 0}), 1u) << left;
        EXPECT_TRUE(finished()) << left;
        EXPECT_TRUE(resting()) << left;
    }
}

TEST_F(ControlCodes, EachBitReachesItsNeighboursInOrder) {
    const u32 k = 5; // the table index in the low six bits
    const u32 slot = 100 + k;
    const u32 id = 20 + k;
    // Some bits only redirect others and do nothing alone: 0x0100 moves the action of 0x0080 from
    // a to l, 0x4000 does the same for 0x2000, and 0x1000 for 0x0800. 0x0800 in turn calls its
    // neighbour only together with 0x0200, which also replaces the resting state. The last case
    // shows that the order is not that of the bits, as 0x2000 acts before 0x0400.
    const struct {
        u32 code;
        std::vector<Expected> calls;
        bool resting;
    } cases[] = {
        {0x0000, {}, true},
        {0x0040 | k, {{"func_800F6744", {a, slot}}, {"func_8012018C", {a, l, a}}}, true},
        {0x0080 | k, {{"func_800F67DC", {a, id}}, {"func_800F6964", {a}}}, true},
        {0x0180 | k, {{"func_800F67DC", {l, id}}, {"func_800F6964", {l}}}, true},
        {0x0100 | k, {}, true},
        {0x00C0 | k,
         {{"func_800F6744", {a, slot}},
          {"func_8012018C", {a, l, a}},
          {"func_800F67DC", {a, id}},
          {"func_800F6964", {a}}},
         true},
        {0x2000, {{"func_8012018C", {a, a, l}}}, true},
        {0x6000, {{"func_8012018C", {l, l, a}}}, true},
        {0x4000, {}, true},
        {0x0400, {{"func_800F6FC0", {frame_context}}}, true},
        {0x0200, {}, false},
        {0x0800, {}, true},
        {0x1800, {}, true},
        {0x0A00, {{"func_8012FB00", {a, l, a, 2}}}, false},
        {0x1A00, {{"func_8012FB00", {l, l, a, 2}}}, false},
        {0x7E00 | 0x00C0 | k,
         {{"func_800F6744", {a, slot}},
          {"func_8012018C", {a, l, a}},
          {"func_800F67DC", {a, id}},
          {"func_800F6964", {a}},
          {"func_8012018C", {l, l, a}},
          {"func_800F6FC0", {frame_context}},
          {"func_8012FB00", {l, l, a, 2}}},
         false},
    };
    // Every code answers 1 and runs the finish, even one that reaches no neighbour. The fields
    // that the finish overwrites are therefore set again before each call.
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_u8(a + actor::posture, 0);
        w.put_u16(a + actor::state_id, 7);
        w.put_u8(a + actor::hold_partner_index, 1);
        w.put_u16(a + actor::frame_flags, 0x0004);
        EXPECT_EQ(w.call(func_8013B5B0, {frame_context, c.code}), 1u) << std::hex << c.code;
        expect_reached(c.calls, c.code);
        EXPECT_TRUE(finished()) << std::hex << c.code;
        EXPECT_TRUE(partner_slots_emptied()) << std::hex << c.code;
        EXPECT_EQ(resting(), c.resting) << std::hex << c.code;
        if (!c.resting) {
            // The rest of recovery kind 30 the resting-state routine gives.
            EXPECT_EQ(half(actor::state_id), 52) << std::hex << c.code;
        }
    }
}

TEST_F(ControlCodes, ThePostureFinishRunsAfterTheHandOverAndTheSlotReset) {
    // The checks sit inside the watcher, so without this flag the test would pass if the neighbour
    // were never called.
    bool seen = false;
    // Looks at guest memory at the moment of the call. Checks made after the code has returned
    // could not tell which step came first.
    neighbours().watchers["func_8012FB00"] = [&](const u8* rdram, const guest_context*) {
        seen = true;
        EXPECT_EQ(guest::read_u8(rdram, a + actor::posture), 30) << "the hand-over ran first";
        EXPECT_EQ(guest::read_u8(rdram, a + actor::hold_partner_index), actor::no_link) << "the slots emptied first";
        EXPECT_EQ(guest::read_s16(rdram, a + actor::state_id), 52) << "the resting state entered first";
    };
    // 0x0A00 is 0x0800 with 0x0200, the pair of bits needed to reach func_8012FB00, and it brings
    // in no other listed neighbour.
    w.call(func_8013B5B0, {frame_context, 0x0A00});
    EXPECT_TRUE(seen);
}

TEST_F(ControlCodes, APairedStartEndsTheCodeBeforeTheFinish) {
    // The paired start pairs an actor at a close position (16) with its
    // partner at once; its action (kind 0, no flags) pairs nothing else.
    w.put_u32(a + actor::action_record, data_at + 0x300);
    w.put_u8(a + actor::anim_end_posture, 16);
    // 0x1E00 also carries 0x0800, 0x1000 and 0x0200, which would call func_8012FB00 if the code
    // went on. Only the paired start is reached, yet the answer is still 1.
    EXPECT_EQ(w.call(func_8013B5B0, {frame_context, 0x1E00}), 1u);
    expect_reached({{"func_800F6FC0", {frame_context}}}, 0x1E00);
    // Posture is still 0, so the hand-over was skipped and the state that the pair set is not
    // overwritten by a resting one.
    EXPECT_FALSE(finished());
    EXPECT_EQ(half(actor::state_id), 98) << "the pair's leading state";

    // A start that pairs nothing lets the code finish.
    neighbours().calls.clear();
    // The end posture moves away from the close position so that nothing is paired, and state 7
    // replaces the 98 left by the pair.
    w.put_u8(a + actor::anim_end_posture, 30);
    w.put_u16(a + actor::state_id, 7);
    w.put_u8(a + actor::hold_partner_index, 1);
    EXPECT_EQ(w.call(func_8013B5B0, {frame_context, 0x0400}), 1u);
    expect_reached({{"func_800F6FC0", {frame_context}}}, 0x0400);
    EXPECT_TRUE(finished());
    EXPECT_TRUE(resting());
}

} // namespace
} // namespace animation_ids_cases
