// The start of a paired action: the states each pairing kind and position
// lead to, the variant and replacement actions, the animations and links.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"
#include "../started_animations.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace paired_start_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace context = game::actor_frame_context;

constexpr u32 ctx_at = 0x801588F0;
constexpr u32 action_kinds = 0x80086210;
constexpr u32 kind_animations = 0x80168440;
constexpr u32 pool = 0x80158B28;
constexpr u32 profile = data_at;

// A set is 548 records of 32 bytes, which gives the stride of 17536. record(0, 20) is 640 (0x280)
// bytes past the base, at 0x800A0040.
constexpr u32 record(u32 set, u32 index) {
    return 0x8009FDC0 + 17536 * set + 32 * index;
}

// Slot 0 (a) is the leader and slot 1 (b) the partner. The constructor gives them values that
// differ from most expected results, so a write by the routine shows up and so does a missing one.
class PairedStart : public ::testing::Test {
protected:
    PairedStart() {
        for (u32 i = 0; i < 4; i++) {
            w.put_actor(i, 0.0f, 0.0f);
            // 0xFF stands for holding no one; a successful pairing replaces it in the leader with
            // the partner's slot.
            w.put_u8(OverlayBWorld::actor(i) + actor::hold_partner_index, 0xFF);
            w.put_u8(OverlayBWorld::actor(i) + actor::hold_second_partner_index, 0xFF);
        }
        w.put_u32(ctx_at + context::current_actor, a);
        w.put_u32(ctx_at + context::linked_actor, b);
        w.put_u32(a + actor::profile_record, profile);
        w.put_u16(a + actor::state_id, 1);
        w.put_u16(b + actor::state_id, 9);
        w.put_u16(b + actor::sub_step, 4);
        // With all bits set, the checks can tell which ones the start clears: 0xF8 means the low
        // three went and the rest stayed.
        w.put_u8(a + actor::response_bits, 0xFF);
        w.put_u8(b + actor::response_bits, 0xFF);
        // Slot 3 is deliberately not the partner's slot 1. Paths that write links must change it,
        // and paths that write none must leave the 3.
        w.put_u8(a + actor::linked_index, 3);
        w.put_u32(b + actor::status_bits_b, 0x7);
        // Every action of set 0 is of kind 1, whose animations are 6719 (own) and 6720 (partner).
        for (u32 k = 0; k < 548; k++) {
            w.put_u16(action_kinds + 2 * k, 1);
        }
        // The table holds one halfword per kind, so +2 is the entry of kind 1.
        w.put_u16(kind_animations + 2, 100);
        for (u32 s = 0; s < 32; s++) {
            // Filling the whole pool with one value makes a draw give 5 whichever slot the seed
            // selects.
            w.put_u16(pool + 2 * s, 5);
        }
    }
    // The leader's current action: kind k, flags f, at position p.
    void action(u32 index, s16 k, u32 f, u8 p) {
        w.put_u16(a + actor::action_slot, static_cast<u16>(index));
        // Table 0 is written on every call, so a test that wants another set has to change
        // action_table after calling this.
        w.put_u8(a + actor::action_table, 0);
        w.put_u32(a + actor::action_record, record(0, index));
        // Kind and flags go into the record itself and stay there until the next call for the same
        // index overwrites them.
        w.put_u16(record(0, index) + 0x04, static_cast<u16>(k));
        w.put_u32(record(0, index) + 0x1C, f);
        w.put_u8(a + actor::anim_end_posture, p);
    }
    u32 start() {
        animations.ready();
        return w.call(func_800F6FC0, {ctx_at});
    }
    // Lists the actors passed to the facing routine in call order, so comparisons also check who
    // was faced first. Calls pile up until neighbours() is reset, which is why loops that use this
    // clear it on each pass.
    std::vector<u32> faced() {
        std::vector<u32> out;
        for (const Call& c : calls_of("func_8013BF8C")) {
            out.push_back(c.args[0]);
        }
        return out;
    }
    u16 state(u32 x) { return w.u16_at(x + actor::state_id); }
    u16 sub_step(u32 x) { return w.u16_at(x + actor::sub_step); }
    u16 frame_flags(u32 x) { return w.u16_at(x + actor::frame_flags); }

    OverlayBWorld w;
    // Members are initialised in declaration order, and this one is built from w, so it has to
    // stay below it.
    StartedAnimations animations{w};
    const u32 a = OverlayBWorld::actor(0);
    const u32 b = OverlayBWorld::actor(1);
};

TEST_F(PairedStart, EachPairingKindLeadsToItsPairOfStates) {
    // frame_flags after a pair whose states run again (run again, entry mark,
    // the leader holding its partner) and after a pair state (in pair).
    constexpr u16 lead_running = 0x15, partner_running = 0x11, lead_paired = 0x16, partner_paired = 0x12;
    // The rows also fix the precedence: position 16 wins over flags 0x1E00 and kind 183, and flags
    // 0x0400 win over kind 183. In the last two rows the leader's action changes from 20 to the
    // action numbered like the kind.
    const struct {
        const char* name;
        u32 index;
        s16 kind;
        u32 flags;
        u8 position;
        u16 a_state, b_state, a_flags, b_flags, played;
        std::vector<u32> faced;
    } cases[] = {
        {"position 16", 20, 183, 0x1E00, 16, 98, 99, lead_running, partner_running, 20, {0, 1}},
        {"position 17", 20, 0, 0, 17, 98, 99, lead_running, partner_running, 20, {0, 1}},
        {"flags 0x0400", 20, 183, 0x0400, 3, 75, 76, lead_running, partner_running, 20, {}},
        {"flags 0x0200", 20, 0, 0x0200, 3, 77, 78, lead_running, partner_running, 20, {}},
        {"kind 183", 20, 183, 0, 3, 111, 112, lead_paired, partner_paired, 20, {0, 1}},
        {"kind 110", 20, 110, 0, 3, 88, 89, lead_paired, partner_paired, 110, {0, 1}},
        {"kind 81", 20, 81, 0, 3, 106, 107, lead_paired, partner_paired, 81, {0, 1}},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        w.put_u16(a + actor::frame_flags, 0);
        w.put_u16(b + actor::frame_flags, 0);
        w.put_u8(a + actor::response_bits, 0xFF);
        action(c.index, c.kind, c.flags, c.position);
        EXPECT_EQ(start(), 1u) << c.name;
        EXPECT_EQ(state(a), c.a_state) << c.name;
        EXPECT_EQ(state(b), c.b_state) << c.name;
        // 0x15 is 0x10 + 0x04 + 0x01 and 0x16 is 0x10 + 0x04 + 0x02: a pair state carries 0x02
        // where a state that runs again carries 0x01. The partner's values lack the 0x04.
        EXPECT_EQ(frame_flags(a), c.a_flags) << c.name;
        EXPECT_EQ(frame_flags(b), c.b_flags) << c.name;
        EXPECT_EQ(w.u16_at(a + actor::action_slot), c.played) << c.name;
        EXPECT_EQ(w.u8_at(a + actor::linked_index), 1u) << c.name;
        EXPECT_EQ(w.u8_at(b + actor::linked_index), 0u) << c.name;
        EXPECT_EQ(w.u8_at(b + actor::leader_index), 0u) << c.name;
        EXPECT_EQ(w.u8_at(a + actor::hold_partner_index), 1u) << c.name;
        std::vector<u32> expected_faced;
        // The table names actors by slot, while the recorded calls carry record addresses.
        for (u32 i : c.faced) {
            expected_faced.push_back(OverlayBWorld::actor(i));
        }
        EXPECT_EQ(faced(), expected_faced) << c.name;
        // Positions 16 and 17 branch off before the low three bits are cleared; the other rows end
        // with 0xFF & ~7 = 0xF8.
        EXPECT_EQ(w.u8_at(a + actor::response_bits), c.position >= 16 ? 0xFFu : 0xF8u) << c.name;
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top) << c.name;
    }
}

TEST_F(PairedStart, ClosePositionsPairBeforeAnyOtherRule) {
    // Flags 0x1E00 include the 0x1000 that, at position 2 in the next test, settles both actors
    // without facing them. Facing with no separate settling therefore shows that the position was
    // tested first.
    action(20, 0, 0x1E00, 16);
    start();
    EXPECT_EQ(w.u8_at(b + actor::response_bits), 0xFFu) << "+0x57 is kept";
    EXPECT_TRUE(animations_played().empty());
    EXPECT_EQ(faced(), (std::vector<u32>{a, b}));
    EXPECT_TRUE(calls_of("func_8013BFD4").empty()) << "settled only inside the facing, not on its own";
}

TEST_F(PairedStart, FlagPairsSettleBothAndHandThePartnerTheKind) {
    // One set of kinds is 548 halfwords, 1096 bytes, so this is entry 33 of set 2. The value
    // differs from the 1 used throughout set 0, so a lookup in the wrong set would be noticed.
    w.put_u16(action_kinds + 1096 * 2 + 2 * 33, 0x4321);
    action(33, 0, 0x1000, 2);
    // This must follow action(), which writes table 0. action_record still points at the set 0
    // record holding the flags, while the kind handed to the partner comes from set 2.
    w.put_u8(a + actor::action_table, 2);
    EXPECT_EQ(start(), 1u);
    EXPECT_EQ(w.u16_at(b + actor::contact_value), 0x4321u) << "the leader's owner and index";
    const std::vector<Call> settled = calls_of("func_8013BFD4");
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[0].args[0], a);
    EXPECT_EQ(settled[1].args[0], b);
    EXPECT_TRUE(faced().empty());
}

TEST_F(PairedStart, AHeldPositionWithKindZeroHoldsBothUnlinked) {
    // Bit 4 of the partner's word picks the length: 7 has it and leads to 210 frames, 3 lacks it
    // and leads to 150.
    for (const u32 partner_bits : {0x7u, 0x3u}) {
        neighbours() = Neighbours{};
        w.put_u32(b + actor::status_bits_b, partner_bits);
        // The run-again bit is set beforehand so that the later 0x10 proves it was removed, not
        // merely left unset.
        w.put_u16(a + actor::frame_flags, 0x0001);
        w.put_u16(b + actor::frame_flags, 0x0001);
        w.put_u16(b + actor::move_frames, 77);
        action(20, 0, 0, 6);
        EXPECT_EQ(start(), 1u);
        EXPECT_EQ(state(a), 84u);
        EXPECT_EQ(state(b), 85u);
        EXPECT_EQ(sub_step(a), 2u);
        EXPECT_EQ(sub_step(b), 2u);
        EXPECT_EQ(frame_flags(a), 0x10u) << "from the next frame";
        EXPECT_EQ(frame_flags(b), 0x10u);
        const bool long_hold = (partner_bits & 4) != 0;
        // The loop does not reset this word. The first pass asks for 0x884 and the second for
        // 0x880, so bit 4 must not linger from an earlier hold.
        EXPECT_EQ(w.u32_at(a + actor::status_bits_b), long_hold ? 0x884u : 0x880u);
        EXPECT_EQ(w.u16_at(a + actor::move_frames), long_hold ? 210u : 150u);
        // The partner's count goes from 77 to 0: only the leader times the hold.
        EXPECT_EQ(w.u16_at(b + actor::move_frames), 0u);
        EXPECT_EQ(w.u32_at(b + actor::status_bits_b), 0u);
        EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a, 5775, 1}, {b, 5776, 1}}));
        EXPECT_EQ(faced(), (std::vector<u32>{a, b}));
        EXPECT_EQ(w.u8_at(a + actor::linked_index), 3u) << "no links are written";
        EXPECT_EQ(w.u8_at(a + actor::hold_partner_index), 0xFFu);
        EXPECT_EQ(w.u8_at(b + actor::response_bits), 0xF8u);
    }
}

TEST_F(PairedStart, ALongHoldProfileTakesStates94And95) {
    // The action is the same as in the test above. This profile bit turns states 84 and 85 into
    // the linked pair 94 and 95, with no facing and no animation started here.
    w.put_u32(profile + 0x30, 0x4);
    w.put_u32(b + actor::status_bits_b, 0xFFFF);
    action(20, 0, 0, 6);
    EXPECT_EQ(start(), 1u);
    EXPECT_EQ(state(a), 94u);
    EXPECT_EQ(state(b), 95u);
    EXPECT_EQ(frame_flags(a), 0x16u);
    EXPECT_EQ(frame_flags(b), 0x12u);
    EXPECT_EQ(w.u32_at(a + actor::status_bits_b), 0x884u);
    EXPECT_TRUE(faced().empty());
    EXPECT_TRUE(animations_played().empty());
}

TEST_F(PairedStart, RequestMasksOfTheKinds180To203) {
    // Odd kinds from 187 to 203 give 1 << ((kind - 185) / 2): 187 gives 2 and 203 gives 1 << 9 =
    // 512. 183 and 184 both give 1, and the remaining kinds in the table give 0. The even kinds
    // missing here move the leader alone and are covered by the next test.
    const struct {
        s16 kind;
        u32 mask;
    } cases[] = {{180, 0},  {181, 0},  {182, 0},  {183, 1},   {184, 1}, {185, 0},   {187, 2}, {189, 4},  {191, 8},
                 {193, 16}, {195, 32}, {197, 64}, {199, 128}, {200, 0}, {201, 256}, {202, 0}, {203, 512}};
    for (const auto& c : cases) {
        // A stale nonzero value makes the rows that expect 0 meaningful: the routine has to write
        // the zero.
        w.put_u32(a + actor::pairing_bits, 0xDEAD);
        action(20, c.kind, 0, 3);
        EXPECT_EQ(start(), 1u) << c.kind;
        EXPECT_EQ(w.u32_at(a + actor::pairing_bits), c.mask) << c.kind;
        EXPECT_EQ(state(a), 111u) << c.kind;
        EXPECT_EQ(state(b), 112u) << c.kind;
    }
}

TEST_F(PairedStart, SomeKindsMoveTheLeaderAlone) {
    const struct {
        s16 kind;
        u16 state;
    } cases[] = {{186, 35}, {188, 35}, {190, 35}, {192, 7}, {194, 7}, {196, 7}, {198, 7}};
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        // The leader starts out holding slot 1, so the expected 0x11 and 0xFF show that bit 0x04
        // and the hold index are both released.
        w.put_u16(a + actor::frame_flags, 0x0004);
        w.put_u8(a + actor::hold_partner_index, 1);
        action(20, c.kind, 0, 3);
        EXPECT_EQ(start(), 1u) << c.kind;
        EXPECT_EQ(state(a), c.state) << c.kind;
        EXPECT_EQ(sub_step(a), 1u) << c.kind;
        EXPECT_EQ(frame_flags(a), 0x11u) << c.kind << ": runs again, holds no one";
        EXPECT_EQ(w.u8_at(a + actor::hold_partner_index), 0xFFu);
        // State 9 and sub step 4 come from the constructor and have to survive all seven kinds.
        EXPECT_EQ(state(b), 9u) << "the partner keeps its state";
        EXPECT_EQ(sub_step(b), 4u);
        EXPECT_EQ(faced(), (std::vector<u32>{a}));
    }
}

TEST_F(PairedStart, RandomKindsAndReplacementActions) {
    // Every pool value is 5: 5 mod 4 = 1.
    const struct {
        const char* name;
        s16 kind;
        u32 played_flags;
        u16 leader_layer;
        u16 played, a_state, b_state;
        u32 mode;
    } cases[] = {
        {"75 draws 73..76", 75, 0, 0, 74, 106, 107, 1},
        {"73 draws too", 73, 0, 0, 74, 106, 107, 1},
        {"79 draws 77..80", 79, 0, 0, 78, 106, 107, 1},
        {"81 stays", 81, 0, 0, 81, 106, 107, 1},
        {"0x0800 is replaced", 90, 0x0800, 0, 287, 106, 107, 1},
        {"0x1000 is replaced", 90, 0x1000, 0, 287, 106, 107, 1},
        {"0x0800 in layer bit 3", 90, 0x0800, 0x0008, 90, 100, 101, 3},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        w.put_u16(a + actor::state_flags, c.leader_layer);
        w.put_u16(a + actor::animation_id, 0);
        w.put_u16(b + actor::animation_id, 0);
        // Record 20 gets flags 0 on purpose: a flag such as 0x1000 on the current action would
        // take the flag pair path. The flags under test belong to the action that the kind
        // selects.
        action(20, c.kind, 0, 3);
        // The action chosen before any replacement: 73 + 1 = 74 for kinds 73 and 75, 77 + 1 = 78
        // for kind 79, otherwise the kind itself. The flags have to be in that record before the
        // start reads them.
        const u32 played = c.kind == 75 || c.kind == 73 ? 74 : c.kind == 79 ? 78 : static_cast<u32>(c.kind);
        w.put_u32(record(0, played) + 0x1C, c.played_flags);
        EXPECT_EQ(start(), 1u) << c.name;
        EXPECT_EQ(w.u16_at(a + actor::action_slot), c.played) << c.name;
        // The record pointer has to follow the slot number; after a replacement both refer to
        // action 287.
        EXPECT_EQ(w.u32_at(a + actor::action_record), record(0, c.played)) << c.name;
        EXPECT_EQ(state(a), c.a_state) << c.name;
        EXPECT_EQ(state(b), c.b_state) << c.name;
        EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a, 6719, c.mode}, {b, 6720, c.mode}})) << c.name;
    }
}

TEST_F(PairedStart, KindsOfTheSecondSetMarkThePairAndPlayTheKindsAction) {
    action(20, 115, 0, 3);
    // Starting from 3 shows that the mark 0x0100 is added to the word and the bits already there
    // are kept.
    w.put_u32(a + actor::status_bits_b, 0x0003);
    EXPECT_EQ(start(), 1u);
    EXPECT_EQ(w.u16_at(a + actor::action_slot), 115u);
    EXPECT_EQ(w.u32_at(a + actor::status_bits_b), 0x0103u);
    EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a, 6719, 1}, {b, 6720, 1}}));
}

TEST_F(PairedStart, KindZeroElsewhereChangesNothing) {
    // Neither position 3 nor flag 0x0100 selects a pair, and kind 0 names no action, so the start
    // returns 0. The one trace it leaves is the low three response bits cleared in both actors.
    action(20, 0, 0x0100, 3);
    w.put_u16(a + actor::frame_flags, 0x0100);
    EXPECT_EQ(start(), 0u);
    EXPECT_EQ(state(a), 1u);
    EXPECT_EQ(state(b), 9u);
    EXPECT_EQ(frame_flags(a), 0x0100u);
    EXPECT_EQ(w.u8_at(a + actor::response_bits), 0xF8u);
    EXPECT_EQ(w.u8_at(b + actor::response_bits), 0xF8u);
    EXPECT_TRUE(neighbours().calls.empty());
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(PairedStart, TheInnerEntriesContinueTheStart) {
    // After the register saves: the whole body on context a0.
    action(20, 183, 0, 3);
    // The entry lies behind the prologue, so the 0x20-byte frame is opened by hand; the exit
    // closes it and sp returns to the top.
    w.set_reg(guest::sp, zarn::test::GuestMachine::stack_top - 0x20);
    w.call(func_800F6FDC_s9, {ctx_at});
    EXPECT_EQ(state(a), 111u);
    EXPECT_EQ(w.reg(guest::v0), 1u);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);

    // At the partner's facing of the close pair: leader in s0, partner in s1.
    neighbours() = Neighbours{};
    w.set_reg(guest::sp, zarn::test::GuestMachine::stack_top - 0x20);
    w.set_reg(guest::s0, a);
    w.set_reg(guest::s1, b);
    w.call(func_800F6FFC_s9);
    EXPECT_EQ(state(a), 98u);
    EXPECT_EQ(state(b), 99u);
    // The leader's facing lies before this entry, so only the partner's call is recorded.
    EXPECT_EQ(faced(), (std::vector<u32>{b}));
    EXPECT_EQ(frame_flags(b) & 1u, 1u);

    // The common exit stores t6 as the partner's frame_flags.
    w.set_reg(guest::sp, zarn::test::GuestMachine::stack_top - 0x20);
    w.set_reg(guest::s1, b);
    // 0x1234 has bit 0 clear while the partner's flags had it set from the run above, so the check
    // shows a plain store and not an OR.
    w.set_reg(guest::t6, 0x1234);
    w.call(func_800F7034_s9);
    EXPECT_EQ(frame_flags(b), 0x1234u);
    EXPECT_EQ(w.reg(guest::v0), 1u);
    // One step before it, the partner's run-again bit is added.
    w.set_reg(guest::sp, zarn::test::GuestMachine::stack_top - 0x20);
    w.set_reg(guest::s1, b);
    // 0x0040 | 0x0001 = 0x0041: this step keeps the flags in the record and adds one bit, whereas
    // the exit above takes the whole value from t6.
    w.put_u16(b + actor::frame_flags, 0x0040);
    w.call(func_800F702C_s9);
    EXPECT_EQ(frame_flags(b), 0x0041u);
}

} // namespace
} // namespace paired_start_cases
