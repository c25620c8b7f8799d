// State entry, pairing, partner slots and sub-steps.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"

#include <gtest/gtest.h>

namespace state_entry_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace match = game::match_state;

// All four actors are put in play, so a sweep over them has others to visit besides the pair. A
// test that needs an actor out of play takes it out itself.
class StateEntry : public ::testing::Test {
protected:
    StateEntry() {
        for (u32 i = 0; i < 4; i++) {
            w.put_actor(i, 10.0f * static_cast<float>(i), 0.0f);
        }
    }
    // Every field an entry touches, set to what it must not keep.
    void dirty(u32 a, u16 frame_flags) {
        // The flag words start with all bits set, so each bit that an entry clears shows up in the
        // result. state_flags starts at 0x8000 instead, because there the entry sets a bit.
        w.put_u16(a + actor::state_id, 7);
        w.put_u16(a + actor::sub_step, 3);
        w.put_u16(a + actor::state_frames, 41);
        w.put_u16(a + actor::state_marks, 0xFFFF);
        w.put_u16(a + actor::pair_step_bits, 0xFFFF);
        w.put_u16(a + actor::frame_flags, frame_flags);
        w.put_u16(a + actor::state_flags, 0x8000);
        w.put_u16(a + actor::motion_flags, 0xFFFF);
        w.put_u16(a + actor::action_entry_flags, 0xFFFF);
        w.put_u16(a + actor::feedback_bits, 0xFFFF);
        // The hold word lives in the match state and not in the actor record, and it is found
        // through the actor's index byte.
        w.put_u16(match::quarter_hold(w.u8_at(a + actor::index)), 55);
        // Slots 1 and 2 differ from each other and from the empty value 0xFF, so a kept, an
        // emptied and a swapped slot can be told apart.
        w.put_u8(a + actor::hold_partner_index, 1);
        w.put_u8(a + actor::hold_second_partner_index, 2);
    }
    // A snapshot that one comparison can check as a whole. The values are filled in by position,
    // so the order of the fields must match both entered() and the expected list in the test. The
    // partner slots are checked apart, because not every entry empties them.
    struct Entered {
        u16 state, sub_step, frames, marks, pair_bits, frame_flags, state_flags, motion, action, feedback, hold;
        bool operator==(const Entered&) const = default;
    };
    Entered entered(u32 a) {
        return {w.u16_at(a + actor::state_id),
                w.u16_at(a + actor::sub_step),
                w.u16_at(a + actor::state_frames),
                w.u16_at(a + actor::state_marks),
                w.u16_at(a + actor::pair_step_bits),
                w.u16_at(a + actor::frame_flags),
                w.u16_at(a + actor::state_flags),
                w.u16_at(a + actor::motion_flags),
                w.u16_at(a + actor::action_entry_flags),
                w.u16_at(a + actor::feedback_bits),
                w.u16_at(match::quarter_hold(w.u8_at(a + actor::index)))};
    }
    u8 slot_a(u32 i) { return w.u8_at(OverlayBWorld::actor(i) + actor::hold_partner_index); }
    u8 slot_b(u32 i) { return w.u8_at(OverlayBWorld::actor(i) + actor::hold_second_partner_index); }

    OverlayBWorld w;
};

TEST_F(StateEntry, EntriesClearTheStateAndSayWhenItRuns) {
    // All entries set 0x10. The run-again forms also set bit 0 and the next-frame forms clear it:
    // 0x0106 becomes 0x0116. The forms without a partner also clear 0x4: 0x0107 becomes 0x0112.
    const struct {
        const char* name;
        zarn::GuestFunction* func;
        u16 frame_flags_before, frame_flags_after;
        bool empties_slots;
    } entries[] = {
        {"run again", func_800F4F50, 0x0000, 0x0011, false},
        {"run again, already set", func_800F4F50, 0x0001, 0x0011, false},
        {"next frame", func_800F4EC0, 0x0001, 0x0010, false},
        {"next frame, keeps other bits", func_800F4EC0, 0x0106, 0x0116, false},
        {"next frame, no partner", func_800F4FE0, 0x0107, 0x0112, true},
        {"run again, no partner", func_800F5078, 0x0106, 0x0113, true},
    };
    const u32 a = OverlayBWorld::actor(2);
    for (const auto& e : entries) {
        dirty(a, e.frame_flags_before);
        neighbours() = Neighbours{};
        // Only the low half of the state argument is stored, so 0x18000 must read back as 0x8000.
        w.call(e.func, {a, 0x18000});
        // The entry clears one bit in each of three words, 0x20 in motion_flags, 0x10 in
        // action_entry_flags and 0x1 in feedback_bits, and sets bit 0 of state_flags. The
        // sub-step, the frame count, both mark words and the hold go to 0.
        EXPECT_EQ(entered(a), (Entered{0x8000, 0, 0, 0, 0, e.frame_flags_after, 0x8001, 0xFFDF, 0xFFEF, 0xFFFE, 0}))
            << e.name;
        EXPECT_EQ(slot_a(2), e.empties_slots ? 0xFF : 1) << e.name;
        EXPECT_EQ(slot_b(2), e.empties_slots ? 0xFF : 2) << e.name;
    }
}

TEST_F(StateEntry, SubStepsAdvanceOrAreSetAndRunAgain) {
    const u32 a = OverlayBWorld::actor(1);
    w.put_u16(a + actor::sub_step, 6);
    w.put_u16(a + actor::state_frames, 9);
    w.put_u16(a + actor::frame_flags, 0x0100);
    // A low half of 0xFFFF means one step on, here from 6 to 7; any other value used here is
    // stored as the new sub-step. Both forms set bit 0 of frame_flags, so that the state runs
    // again.
    w.call(func_800F5460, {a, 0xFFFF});
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 7u);
    EXPECT_EQ(w.u16_at(a + actor::frame_flags), 0x0101u);
    w.call(func_800F5460, {a, 0x1FFFF});
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 8u) << "only the low half counts";
    w.put_u16(a + actor::frame_flags, 0);
    w.call(func_800F5460, {a, 0});
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 0u);
    EXPECT_EQ(w.u16_at(a + actor::frame_flags), 0x0001u);
    w.put_u16(a + actor::sub_step, 0xFFFF);
    w.call(func_800F5460, {a, 0xFFFFFFFFu});
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 0u) << "wraps at 16 bits";
    w.call(func_800F5460, {a, 12});
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 12u);
    // A new sub-step does not restart the frame count of the state: the 9 has survived all the
    // calls above.
    EXPECT_EQ(w.u16_at(a + actor::state_frames), 9u);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(StateEntry, APairingLinksLeaderAndPartnerAndFreesTheirOldSlots) {
    const u32 leader = OverlayBWorld::actor(0);
    const u32 partner = OverlayBWorld::actor(2);
    const u32 third = OverlayBWorld::actor(3);
    const u32 out = OverlayBWorld::actor(1);
    // Actor 3 holds the leader; actor 1, out of play, holds both.
    w.put_u8(third + actor::hold_partner_index, 0);
    w.put_u8(third + actor::hold_second_partner_index, 0xFF);
    w.put_u16(third + actor::frame_flags, 0x0004);
    w.leave_out(1);
    w.put_u8(out + actor::hold_partner_index, 0);
    w.put_u8(out + actor::hold_second_partner_index, 2);
    w.put_u16(out + actor::frame_flags, 0x0004);
    // The partner starts out holding actor 3, and both actors of the pair name 3 as their leader.
    // The pairing has to replace all of these and not just fill empty slots.
    w.put_u8(partner + actor::hold_partner_index, 3);
    w.put_u16(partner + actor::frame_flags, 0x0004);
    w.put_u8(leader + actor::leader_index, 3);
    w.put_u8(partner + actor::leader_index, 3);

    w.call(func_800F5200, {leader, 88, partner, 89});
    EXPECT_EQ(w.u16_at(leader + actor::state_id), 88u);
    EXPECT_EQ(w.u16_at(partner + actor::state_id), 89u);
    // The link goes one way in the slots: the leader holds the partner, 2, while both of the
    // partner's slots are empty. leader_index goes the other way, and linked_index goes both ways.
    EXPECT_EQ(slot_a(0), 2u);
    EXPECT_EQ(slot_b(0), 0xFFu);
    EXPECT_EQ(slot_a(2), 0xFFu);
    EXPECT_EQ(slot_b(2), 0xFFu);
    EXPECT_EQ(w.u8_at(leader + actor::leader_index), 0xFFu);
    EXPECT_EQ(w.u8_at(partner + actor::leader_index), 0u);
    EXPECT_EQ(w.u8_at(leader + actor::linked_index), 2u);
    EXPECT_EQ(w.u8_at(partner + actor::linked_index), 0u);
    // 0x14 is the entry's 0x10 together with 0x4, the bit of an actor that holds someone. The
    // partner had 0x4 before and loses it, since it no longer holds anyone.
    EXPECT_EQ(w.u16_at(leader + actor::frame_flags), 0x0014u) << "the leader holds, neither runs again";
    EXPECT_EQ(w.u16_at(partner + actor::frame_flags), 0x0010u);
    EXPECT_EQ(slot_a(3), 0xFFu) << "the third actor loses the leader";
    EXPECT_EQ(w.u16_at(third + actor::frame_flags), 0x0000u);
    EXPECT_EQ(slot_a(1), 0u) << "an actor out of play is not swept";
    EXPECT_EQ(slot_b(1), 2u);
    EXPECT_EQ(w.u16_at(out + actor::frame_flags), 0x0004u);
}

TEST_F(StateEntry, ASweepKeepsAHolderWithAnotherPartner) {
    const u32 holder = OverlayBWorld::actor(3);
    w.put_u8(holder + actor::hold_partner_index, 1);
    w.put_u8(holder + actor::hold_second_partner_index, 2);
    w.put_u16(holder + actor::frame_flags, 0x0004);
    // The sweep empties the slots that name the given actor, 2. The holder's other slot still
    // names actor 1, so bit 0x4 has to stay.
    w.call(func_800F5370, {OverlayBWorld::actor(2)});
    EXPECT_EQ(slot_a(3), 1u);
    EXPECT_EQ(slot_b(3), 0xFFu);
    EXPECT_EQ(w.u16_at(holder + actor::frame_flags), 0x0004u);
    // An actor that never held it still loses bit 2 once both slots are empty.
    const u32 idle = OverlayBWorld::actor(0);
    w.put_u8(idle + actor::hold_partner_index, 0xFF);
    w.put_u8(idle + actor::hold_second_partner_index, 0xFF);
    // 0x0005 becomes 0x0001: bit 0x4 goes because both slots are empty, and bit 0 is not touched.
    w.put_u16(idle + actor::frame_flags, 0x0005);
    w.call(func_800F5370, {OverlayBWorld::actor(2)});
    EXPECT_EQ(w.u16_at(idle + actor::frame_flags), 0x0001u);
}

TEST_F(StateEntry, PairingWrappersMarkThePairOrRunBothAgain) {
    const u32 leader = OverlayBWorld::actor(1);
    const u32 partner = OverlayBWorld::actor(3);
    for (const u32 x : {leader, partner}) {
        w.put_u16(x + actor::state_flags, 0);
    }
    // Both states carry extra bits above the low half: 0x10005 must be stored as 5, and 0xFFFF0006
    // as 6.
    w.call(func_800F5138, {leader, 0x10005, partner, 0xFFFF0006});
    EXPECT_EQ(w.u16_at(leader + actor::state_id), 5u) << "the states pass as s16";
    EXPECT_EQ(w.u16_at(partner + actor::state_id), 6u);
    // This wrapper adds 0x2 to both actors on top of what the pairing gives, 0x14 for the leader
    // and 0x10 for the partner.
    EXPECT_EQ(w.u16_at(leader + actor::frame_flags), 0x0016u);
    EXPECT_EQ(w.u16_at(partner + actor::frame_flags), 0x0012u);
    EXPECT_EQ(w.u16_at(leader + actor::state_flags), 0x0001u);
    EXPECT_EQ(w.u16_at(partner + actor::state_flags), 0x0001u);
    EXPECT_EQ(w.u8_at(partner + actor::leader_index), 1u);

    // The roles are swapped, so the old partner now leads. This wrapper sets bit 0 on both, which
    // makes 0x17 for the new leader and 0x13 for the other.
    w.call(func_800F51A8, {partner, 9, leader, 10});
    EXPECT_EQ(w.u16_at(partner + actor::frame_flags), 0x0017u) << "bit 1 is kept from before";
    EXPECT_EQ(w.u16_at(leader + actor::frame_flags), 0x0013u);
    EXPECT_EQ(slot_a(3), 1u);
    // The former leader's slot still named the new leader, so the pairing has to empty it;
    // otherwise the two would hold each other.
    EXPECT_EQ(slot_a(1), 0xFFu);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

} // namespace
} // namespace state_entry_cases
