// The actor helpers the states share: the resting state by recovery kind,
// the camera's state class, the link and byte readers, the edge placement,
// the option and match-wide tests, the partner's count and the permission of
// an action id.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"

#include <gtest/gtest.h>

namespace actor_classification_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace match = game::match_state;

constexpr u32 profile = data_at + 0x1000;

// Actor 1 is the one under test and the one with a profile; actor 2 serves as opponent, partner or
// camera subject.
class ActorHelpers : public ::testing::Test {
protected:
    ActorHelpers() {
        for (u32 i = 0; i < 4; i++) {
            w.put_actor(i, 10.0f * static_cast<float>(i), 5.0f);
        }
        w.put_u32(a + actor::profile_record, profile);
    }
    OverlayBWorld w;
    const u32 a = OverlayBWorld::actor(1);
    const u32 o = OverlayBWorld::actor(2);
};

// The fields the function should write are filled with other values before each kind, so an
// untouched field shows. Bits it should keep are set next to bits it should change.
TEST_F(ActorHelpers, TheRestingStateByRecoveryKind) {
    struct Rest {
        u16 state, sub_step;
    };
    // The whole mapping from kind to state and first sub step. The gaps, 5, 6, 9, 11 to 19 and 48
    // upwards, fall through to state 1.
    const auto expected = [](u32 k) -> Rest {
        if (k <= 2)
            return {51, 0};
        if (k == 3)
            return {54, 0};
        if (k == 4)
            return {53, 0};
        if (k == 7 || k == 8)
            return {24, 3};
        if (k == 10)
            return {55, 1};
        if (k >= 20 && k <= 47)
            return {52, 0};
        return {1, 0};
    };
    std::vector<u32> kinds;
    // The range runs to 48, one past the last lying kind, so both ends of 20 to 47 are tried.
    for (u32 k = 0; k <= 48; k++) {
        kinds.push_back(k);
    }
    kinds.push_back(0xFF); // -1
    // With 0xFF this covers bytes that are negative when read as signed. They must reach state 1
    // and not pass as kinds below 3.
    kinds.push_back(0x80);
    for (const u32 k : kinds) {
        w.put_u8(a + actor::anim_end_posture, static_cast<u8>(k));
        w.put_u16(a + actor::state_id, 99);
        w.put_u16(a + actor::sub_step, 9);
        w.put_u16(a + actor::state_marks, 0xFFFF);
        w.put_u16(a + actor::pair_step_bits, 0xFFFF);
        w.put_u16(a + actor::state_frames, 40);
        w.put_u16(a + actor::state_flags, 0x0400);
        w.put_u16(a + actor::motion_flags, 0x0021);
        w.put_u16(a + actor::frame_flags, 0x0105);
        w.put_u16(a + actor::action_entry_flags, 0x0030);
        w.put_u16(a + actor::feedback_bits, 0x0003);
        w.put_u16(a + actor::repetition_total, 7);
        w.put_u8(a + actor::repetitions, 3);
        // The count belongs to actor 1, and the function has to clear it for each kind.
        w.put_u16(match::quarter_hold(1), 55);
        w.call(func_800F76E8, {a});
        const Rest r = expected(k);
        EXPECT_EQ(w.u16_at(a + actor::state_id), r.state) << k;
        EXPECT_EQ(w.u16_at(a + actor::sub_step), r.sub_step) << k;
        EXPECT_EQ(w.u8_at(a + actor::posture), k) << k;
        EXPECT_EQ(w.u16_at(a + actor::state_marks), 0u) << k;
        EXPECT_EQ(w.u16_at(a + actor::pair_step_bits), 0u) << k;
        EXPECT_EQ(w.u16_at(a + actor::state_frames), 0u) << k;
        // Bit 0x0001 of the motion half: kind 8 and the odd lying kinds.
        u16 motion = 0x0001;
        // The half starts as 0x0021, and bit 0x0020 goes for each kind. Kinds 0 to 2 gain 0x0010,
        // giving 0x0011; kind 7 and the even kinds from 20 to 46 lose 0x0001 too, giving 0.
        if (k <= 2) {
            motion = 0x0011;
        } else if (k == 7 || (r.state == 52 && (k & 1) == 0)) {
            motion = 0x0000;
        }
        EXPECT_EQ(w.u16_at(a + actor::motion_flags), motion) << k;
        // State 52 drops bit 0x0400 except for kinds 44 and 45, and bit 0x0001 is set for each
        // kind: kind 20 ends with 0x0001, kind 44 with 0x0401.
        const u16 turned = r.state == 52 ? (k == 44 || k == 45 ? 0x0400 : 0) : 0x0400;
        EXPECT_EQ(w.u16_at(a + actor::state_flags), turned | 0x0001) << k;
        // Here bit 0x0010 is added, 0x0105 becoming 0x0115, while the entry flags below lose their
        // bit 0x0010 and the feedback bits lose 0x0001.
        EXPECT_EQ(w.u16_at(a + actor::frame_flags), 0x0115u) << k;
        EXPECT_EQ(w.u16_at(a + actor::action_entry_flags), 0x0020u) << k;
        EXPECT_EQ(w.u16_at(a + actor::feedback_bits), 0x0002u) << k;
        // Both repetition fields start anew when the actor comes to lie in state 52; the other
        // states keep the 7 and the 3.
        EXPECT_EQ(w.u16_at(a + actor::repetition_total), r.state == 52 ? 0u : 7u) << k;
        EXPECT_EQ(w.u8_at(a + actor::repetitions), r.state == 52 ? 0u : 3u) << k;
        // The entry's finishing step in its clearing form: the quarter-hold count.
        EXPECT_EQ(w.u16_at(match::quarter_hold(1)), 0u) << k;
    }
}

// Some states decide alone, 77 giving 2 and 111 giving 4. State 7 also needs bit 0x0010 of the
// entry flags to give 16, and state 88 bit 0x04 of the status word to give 1. The values 0xFFEF
// and 0xFB set the bits around the tested one to show that they do not count.
TEST_F(ActorHelpers, TheCamerasStateClass) {
    const struct {
        u16 state, entry_flags;
        u8 low_status;
        u32 state_class;
    } cases[] = {
        {77, 0, 0, 2},    {7, 0x0010, 0, 16}, {7, 0xFFEF, 0, 0},    {88, 0, 0x04, 1},
        {88, 0, 0xFB, 0}, {111, 0, 0, 4},     {1, 0xFFFF, 0xFF, 0}, {0xFFFF, 0, 0, 0},
    };
    for (const auto& k : cases) {
        w.put_u16(o + actor::state_id, k.state);
        w.put_u16(o + actor::action_entry_flags, k.entry_flags);
        w.put_u32(o + actor::status_bits_b, k.low_status);
        // A stale value goes into a1 first, so the check after the call proves that the function
        // wrote it. The index argument carries a high bit that must be dropped: 0x10002 means
        // actor 2.
        w.set_reg(guest::a1, 0x12345);
        EXPECT_EQ(w.call(func_800F799C, {0x10002}), k.state_class) << k.state;
        EXPECT_EQ(w.reg(guest::a1), k.state_class) << "also left in a1";
    }
}

// The two bytes are widened differently: the link is signed, so 0xFF reads as -1, while the block
// index is unsigned and 0xC8 stays 200.
TEST_F(ActorHelpers, TheLinkAndByteReaders) {
    w.put_u8(o + actor::linked_index, 0xFF);
    w.put_u8(o + actor::setup_block_index, 0xC8);
    EXPECT_EQ(static_cast<s32>(w.call(func_800F7A58, {2})), -1);
    EXPECT_EQ(w.call(func_800F7A8C, {0x30002}), 0xC8u);
    w.put_u8(o + actor::linked_index, 3);
    EXPECT_EQ(w.call(func_800F7A58, {2}), 3u);
}

// Sides 0 and 2 fix z at 265 and -265, sides 1 and 3 fix x likewise, and the other coordinate
// comes from the base position. A side outside 0 to 3 takes both from the base position and still
// returns 1. The height remains that of the position, 2, not the base's 3.
TEST_F(ActorHelpers, EdgePlacementPutsTheActorOnItsSide) {
    w.put_point(a + actor::base_position, 12.5f, 3.0f, -44.0f);
    const struct {
        s16 side;
        float x, z;
    } cases[] = {{0, 12.5f, 265.0f},   {1, 265.0f, -44.0f}, {2, 12.5f, -265.0f},
                 {3, -265.0f, -44.0f}, {5, 12.5f, -44.0f},  {-1, 12.5f, -44.0f}};
    for (const auto& k : cases) {
        // Put back for each case, because the call before has moved the actor.
        w.put_point(a + actor::position, 1.0f, 2.0f, 3.0f);
        w.put_u16(a + actor::direction_quarter, static_cast<u16>(k.side));
        w.put_u16(a + actor::motion_flags, 0x0800);
        EXPECT_EQ(w.call(func_800F7AC0, {a}), 1u) << k.side;
        EXPECT_EQ(w.f32_at(a + actor::position_x), k.x) << k.side;
        EXPECT_EQ(w.f32_at(a + actor::position_y), 2.0f) << k.side;
        EXPECT_EQ(w.f32_at(a + actor::position_z), k.z) << k.side;
    }
    w.put_point(a + actor::position, 1.0f, 2.0f, 3.0f);
    // Each bit but 0x0800 is set: without that one the function returns 0 and moves nothing.
    w.put_u16(a + actor::motion_flags, 0xF7FF);
    EXPECT_EQ(w.call(func_800F7AC0, {a}), 0u);
    EXPECT_EQ(w.f32_at(a + actor::position_x), 1.0f);
}

TEST_F(ActorHelpers, TheOptionAndMatchWideTests) {
    // Held back only with all four bits.
    const struct {
        u32 mode, play;
        u8 role;
        u16 flags;
        u32 result;
    } holds[] = {{0x400, 0x400, 0x08, 0x0020, 0},
                 {0x3FF, 0x400, 0x08, 0x0020, 1},
                 {0x400, 0xFBFF, 0x08, 0x0020, 1},
                 {0x400, 0x400, 0xF7, 0x0020, 1},
                 {0x400, 0x400, 0x08, 0xFFDF, 1}};
    for (const auto& k : holds) {
        w.put_u32(0x8008DC00, k.mode);
        w.put_u32(0x8009EE18, k.play);
        w.put_u8(a + actor::actor_flags, k.role);
        w.put_u16(a + actor::state_flags, k.flags);
        EXPECT_EQ(w.call(func_800F7B8C, {a}), k.result) << std::hex << k.mode << " " << k.play;
    }
    // The event held: 1 even with no actor in play.
    for (u32 i = 0; i < 4; i++) {
        w.leave_out(i);
    }
    // Bit 0x40 of this byte decides alone. The value 0xBF below sets the other seven bits, which
    // must not count.
    w.put_u8(0x8016ED2A, 0x40);
    EXPECT_EQ(w.call(func_800F7BD8), 1u);
    w.put_u8(0x8016ED2A, 0xBF);
    // This bit gives 1 just when an actor is in play as well, so the answer changes once actor 3
    // gets a pad index again.
    w.put_u16(0x8016EE60, 0x0200);
    EXPECT_EQ(w.call(func_800F7BD8), 0u) << "no actor in play";
    w.put_u16(OverlayBWorld::actor(3) + actor::pad_index, 0);
    EXPECT_EQ(w.call(func_800F7BD8), 1u);
    w.put_u16(0x8016EE60, 0xFDFF);
    EXPECT_EQ(w.call(func_800F7BD8), 0u);
}

// The context holds the acting actor at +0x08 and the partner at +0x0C. The frames come from the
// first, the state and the count from the second.
TEST_F(ActorHelpers, APartnerDownCountsTheCurrentAnimationsFrames) {
    const u32 context = 0x801588F0;
    w.put_u32(context + 0x08, a);
    w.put_u32(context + 0x0C, o);
    // Above 127 on purpose: the byte is unsigned, so 0xFFF0 + 200 wraps in 16 bits to 0x00B8,
    // while a signed reading would give 0xFFB8.
    w.put_u8(a + actor::base_frames, 200);
    // The states 51 and 54 border the two that count, and 0x8034 is 52 with the top bit set, which
    // must not match.
    for (const u16 state : {u16{52}, u16{53}, u16{54}, u16{51}, u16{0x8034}}) {
        w.put_u16(o + actor::state_id, state);
        w.put_u16(o + actor::recovery_count, 0xFFF0);
        w.call(func_800F7C68, {context});
        EXPECT_EQ(w.u16_at(o + actor::recovery_count), state == 52 || state == 53 ? 0x00B8u : 0xFFF0u) << state;
    }
}

// Permission needs a bit of the profile word at +0x38, picked by the action id, and further
// conditions by id. Action 70 needs mask bit 0x1 with status bit 0x1 set and bit 0x80 clear, so
// 0x805 passes while 0x885 and 0x804 fail; action 81 wants bit 0x80 set, so 0x885 passes and 0x805
// fails.
TEST_F(ActorHelpers, ActionPermissionByIdAndBits) {
    // The defaults let a row name just the fields its action depends on; a row without a result
    // expects permission.
    struct Case {
        s16 id;
        u32 f, m;
        u8 condition = 0;
        u16 own_flags = 0, opponent_flags = 0, opponent_style = 0;
        u32 result = 1;
    };
    // Rows mostly come as a passing case followed by copies with one condition broken. The last
    // five ids have no permission at all: they fail even with all bits of status, mask and
    // condition set.
    const Case cases[] = {
        {.id = 70, .f = 0x805, .m = 0x1},
        {.id = 70, .f = 0x885, .m = 0x1, .result = 0},
        {.id = 70, .f = 0x804, .m = 0x1, .result = 0},
        {.id = 70, .f = 0x805, .m = 0x4, .result = 0},
        {.id = 71, .f = 0x806, .m = 0x4},
        {.id = 71, .f = 0x805, .m = 0x4, .result = 0},
        {.id = 81, .f = 0x885, .m = 0x2},
        {.id = 81, .f = 0x805, .m = 0x2, .result = 0},
        {.id = 82, .f = 0x886, .m = 0x8},
        {.id = 82, .f = 0x886, .m = 0x2, .result = 0},
        {.id = 102,
         .f = 0,
         .m = 0x10,
         .condition = 0x04,
         .own_flags = 0x0020,
         .opponent_flags = 0x0820,
         .opponent_style = 0x0200},
        {.id = 103,
         .f = 0,
         .m = 0x10,
         .condition = 0x04,
         .own_flags = 0x0008,
         .opponent_flags = 0x0808,
         .opponent_style = 0x0020},
        {.id = 102,
         .f = 0,
         .m = 0x10,
         .condition = 0x04,
         .own_flags = 0x0020,
         .opponent_flags = 0x0808,
         .opponent_style = 0x0200,
         .result = 0},
        {.id = 102,
         .f = 0,
         .m = 0x10,
         .condition = 0x04,
         .own_flags = 0x0020,
         .opponent_flags = 0x0820,
         .opponent_style = 0x0100,
         .result = 0},
        {.id = 102,
         .f = 0,
         .m = 0x10,
         .condition = 0x00,
         .own_flags = 0x0020,
         .opponent_flags = 0x0820,
         .opponent_style = 0x0200,
         .result = 0},
        {.id = 128, .f = 0x105, .m = 0x200},
        {.id = 128, .f = 0x104, .m = 0x200, .result = 0},
        {.id = 138, .f = 0x185, .m = 0x400},
        {.id = 138, .f = 0x105, .m = 0x400, .result = 0},
        {.id = 147, .f = 0x205, .m = 0x800},
        {.id = 151, .f = 0x405, .m = 0x1000},
        {.id = 151, .f = 0x405, .m = 0x800, .result = 0},
        {.id = 257, .f = 0, .m = 0x2000, .condition = 0x04},
        {.id = 257, .f = 0, .m = 0x2000, .condition = 0x04, .opponent_flags = 0x0200, .result = 0},
        {.id = 262, .f = 0, .m = 0x4000, .condition = 0x04, .opponent_flags = 0x0200},
        {.id = 262, .f = 0, .m = 0x4000, .condition = 0x04, .result = 0},
        {.id = 275, .f = 0, .m = 0x8000, .condition = 0x04},
        {.id = 275, .f = 0, .m = 0x8000, .condition = 0x00, .result = 0},
        {.id = 104, .f = 0xFFFFFFFF, .m = 0xFFFFFFFF, .condition = 0xFF, .result = 0},
        {.id = 105, .f = 0xFFFFFFFF, .m = 0xFFFFFFFF, .condition = 0xFF, .result = 0},
        {.id = 106, .f = 0xFFFFFFFF, .m = 0xFFFFFFFF, .condition = 0xFF, .result = 0},
        {.id = -70, .f = 0xFFFFFFFF, .m = 0xFFFFFFFF, .condition = 0xFF, .result = 0},
        {.id = 69, .f = 0xFFFFFFFF, .m = 0xFFFFFFFF, .condition = 0xFF, .result = 0},
    };
    for (const Case& k : cases) {
        w.put_u32(a + actor::status_bits_b, k.f);
        w.put_u32(profile + 0x38, k.m);
        w.put_u8(a + actor::meter_flags, k.condition);
        w.put_u16(a + actor::state_flags, k.own_flags);
        w.put_u16(o + actor::state_flags, k.opponent_flags);
        w.put_u16(o + actor::move_style_bits, k.opponent_style);
        // The id is widened with its sign before it goes into the register, so -70 arrives as
        // 0xFFFFFFBA and must not match 70.
        EXPECT_EQ(w.call(func_800F7C9C, {a, o, static_cast<u32>(static_cast<s32>(k.id))}), k.result)
            << k.id << " " << std::hex << k.f << " " << k.m;
    }
    // 262 passes exactly where 257 fails on the opponent's bit 0x0200.
    w.put_u32(profile + 0x38, 0x6000);
    w.put_u8(a + actor::meter_flags, 0x04);
    for (const u16 bits : {u16{0x0000}, u16{0x0200}, u16{0xFDFF}, u16{0xFFFF}}) {
        w.put_u16(o + actor::state_flags, bits);
        EXPECT_NE(w.call(func_800F7C9C, {a, o, 257}), w.call(func_800F7C9C, {a, o, 262})) << bits;
    }
}

} // namespace
} // namespace actor_classification_cases
