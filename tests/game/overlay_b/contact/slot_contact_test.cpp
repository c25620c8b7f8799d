// The special slots' contact path: the contact kind of each slot and the
// raised guard of kind 11 around the contact test, the reached actor's
// special response (counter or link), and this path's reaction by the
// receiver's state.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_objects.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/moves/press_counters.hpp"
#include "game/overlay_b/objects/world_objects.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace slot_contact_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace press = game::press_counters;
namespace objects = game::world_objects;

class SlotContact : public ::testing::Test {
protected:
    // Indices follow the order of placing: A is 0, T is 1, S is 2 and P is 3, and the link fields
    // below hold these numbers. T stands straight ahead of A, with S and P to either side.
    SlotContact() {
        prepare_instances(w);
        w.call(func_8014B678);
        a = w.put_actor(0, 0.0f, 0.0f, 0);
        t = w.put_actor(1, 0.0f, 100.0f, 0);
        s = w.put_actor(2, 50.0f, 50.0f, 0);
        p = w.put_actor(3, -50.0f, 50.0f, 0);
        for (const u32 x : {a, t, s, p}) {
            w.put_u8(x + actor::second_link_index, actor::no_link);
            w.put_u8(x + actor::linked_index, actor::no_link);
        }
        // Must come after the loop, which would wipe it. The link goes one way, from S to P; P's
        // own link stays empty.
        w.put_u8(s + actor::linked_index, 3);
        w.put_u16(a + actor::action_slot, 268);
        w.put_u16(a + actor::next_action_id, static_cast<u16>(action_id));
    }

    // The used count of A's current action in its statistics pair.
    static constexpr s16 action_id = 5;
    // Each action id owns eight bytes, so id 5 is read 40 bytes past the start of the table.
    u32 uses() const { return w.u32_at(0x8009F2D4 + 8 * action_id); }

    // The facing test marks T as facing A when T looks along the way from A.
    void t_facing(bool facing) { w.put_u32(t + actor::facing, facing ? 0u : 2048u); }
    // The chance test of code 2: T's hold armed by its second button, and the
    // class test's answer.
    void chance(bool passes) {
        // Index 1 is T in both halfword arrays. The hold is armed whether or not the chance should
        // pass, so the answer to the draw is the one difference. Call this after any reset of the
        // neighbours, which would discard the answer.
        w.put_u16(press::hold_step_flags + 2 * 1, press::armed | press::started_b | press::in_54);
        w.put_u16(press::hold_frames + 2 * 1, 0);
        neighbours().answers["func_80120BA0"] = {passes ? 1u : 0u};
    }
    s16 state(u32 x) const { return static_cast<s16>(w.u16_at(x + actor::state_id)); }
    void put_state(u32 x, s16 st) { w.put_u16(x + actor::state_id, static_cast<u16>(st)); }
    // The result is 1 when the reaction has run, and 0 when nobody was reached or the response
    // took the contact.
    u32 dispatch(u32 fallback = 0) { return w.call(func_80144FA8, {a, s, fallback}); }
    // The receiver comes first here, while the reaction below takes the acting actor first.
    u32 respond() { return w.call(func_801451D8, {t, a}); }
    void react() { w.call(func_80145308, {a, t}); }

    OverlayBWorld w;
    u32 a = 0, t = 0, s = 0, p = 0;
};

TEST_F(SlotContact, EachSlotHasItsContactKind) {
    // Slots 267 and 100 end with kind 7, the low part of the fallback 0xABCD0007 passed below. The
    // kind is compared as a full word, so the upper half must not get through to the contact test.
    const struct {
        s16 slot;
        u32 kind;
    } cases[] = {{73, 26},  {265, 12}, {266, 12}, {268, 5}, {269, 6},  {270, 7}, {271, 8}, {272, 8},
                 {273, 10}, {275, 10}, {274, 11}, {278, 9}, {281, 16}, {267, 7}, {100, 7}};
    for (const auto& c : cases) {
        // Fresh neighbours empty the log, so one call is expected per slot, and no answer is set,
        // so the contact test reaches nobody.
        neighbours() = Neighbours{};
        w.put_u16(a + actor::action_slot, static_cast<u16>(c.slot));
        EXPECT_EQ(dispatch(0xABCD0007), 0u) << c.slot << ": nobody reached";
        ASSERT_EQ(calls_of("func_8012D8E0").size(), 1u) << c.slot;
        EXPECT_EQ(calls_of("func_8012D8E0")[0].args[0], a);
        EXPECT_EQ(calls_of("func_8012D8E0")[0].args[1], c.kind) << c.slot;
    }
}

TEST_F(SlotContact, KindElevenRaisesTheGuardOfABlockingActorAndItsPartnerForTheTest) {
    const struct {
        s16 slot;
        u8 block;
        bool raised;
    } cases[] = {{274, 0x01, true}, {274, 0x02, true}, {274, 0x10, false}, {274, 0x00, false}, {73, 0x01, false}};
    // Block bits 0x01 and 0x02 raise the guard and 0x10 does not. Slot 73 has another kind, so it
    // leaves the flags alone even with a blocking actor.
    for (const auto& c : cases) {
        w.put_u16(a + actor::action_slot, static_cast<u16>(c.slot));
        w.put_u8(s + actor::contact_block_bits, c.block);
        w.put_u16(s + actor::state_flags, 0x0041);
        w.put_u16(p + actor::state_flags, 0x1000);
        u16 seen_s = 0, seen_p = 0;
        // The guard is up just while the contact test runs, so the flags must be read from inside
        // that call; afterwards they are already back. The watcher holds references to this pass's
        // locals and is therefore set again on each pass.
        neighbours().watchers["func_8012D8E0"] = [&](const std::uint8_t* rdram, const guest_context*) {
            seen_s = guest::read_u16(rdram, s + actor::state_flags);
            seen_p = guest::read_u16(rdram, p + actor::state_flags);
        };
        dispatch();
        // Raising adds 0x0200 to whatever is there: 0x0041 becomes 0x0241 for S, and 0x1000
        // becomes 0x1200 for its partner P.
        EXPECT_EQ(seen_s, c.raised ? 0x0241 : 0x0041) << c.slot << " " << int{c.block};
        EXPECT_EQ(seen_p, c.raised ? 0x1200 : 0x1000) << c.slot << " " << int{c.block};
        EXPECT_EQ(w.u16_at(s + actor::state_flags), 0x0041) << "lowered again";
        EXPECT_EQ(w.u16_at(p + actor::state_flags), 0x1000);
    }
}

TEST_F(SlotContact, AReachedActorIsOfferedTheResponseFirst) {
    neighbours().answers["func_8012D8E0"] = {0x101}; // only the low byte counts: actor 1
    t_facing(true);
    chance(true);
    // A counter ends the dispatch early: T goes to state 115, the result is 0 and the use of the
    // action is not counted.
    EXPECT_EQ(dispatch(), 0u) << "the counter took it";
    EXPECT_EQ(state(t), 115);
    EXPECT_EQ(uses(), 0u);

    neighbours() = Neighbours{};
    neighbours().answers["func_8012D8E0"] = {1};
    // The counter above left T in 115, so it is put back in an ordinary state before the second
    // contact.
    put_state(t, 30);
    t_facing(true);
    chance(false);
    EXPECT_EQ(dispatch(), 1u) << "no response: the reaction";
    EXPECT_EQ(uses(), 1u) << "the use is counted";
    EXPECT_EQ(state(t), 48);
}

TEST_F(SlotContact, TheResponseIsACounterWhenFacingAndALinkOtherwise) {
    // Facing leads to the counter, state 115, and away leads to the link, state 79. State 141 bars
    // the counter before any draw but not the link. In state 79 with up to 2 move frames shown,
    // the link needs no draw: that row succeeds although the chance is set to fail, while 3 frames
    // bring the draw back. Bit 0x01 of the actor flags refuses the link before the draw.
    const struct {
        const char* what;
        bool facing;
        s16 state;
        s16 move_frames;
        bool chance_passes;
        u8 flags;
        u32 result;
        s16 after;
        bool chance_drawn;
    } cases[] = {
        {"facing, counter", true, 30, 0, true, 0, 1, 115, true},
        {"facing, chance fails", true, 30, 0, false, 0, 0, 30, true},
        {"facing in 141", true, 141, 0, true, 0, 0, 141, false},
        {"away, link", false, 30, 0, true, 0, 1, 79, true},
        {"away, chance fails", false, 30, 0, false, 0, 0, 30, true},
        {"away in 79 with 2 frames: no chance", false, 79, 2, false, 0, 1, 79, false},
        {"away in 79 with 3 frames", false, 79, 3, false, 0, 0, 79, true},
        {"away in 141, link", false, 141, 0, true, 0, 1, 79, true},
        {"link refused by actor_flags", false, 79, 2, true, 0x01, 0, 79, false},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        put_state(t, c.state);
        w.put_u16(t + actor::sub_step, 0);
        w.put_u16(t + actor::move_frames, static_cast<u16>(c.move_frames));
        w.put_u8(t + actor::actor_flags, c.flags);
        // An earlier row may have linked the two, and the rows that make no link expect both
        // fields empty.
        w.put_u8(t + actor::linked_index, actor::no_link);
        w.put_u8(a + actor::linked_index, actor::no_link);
        t_facing(c.facing);
        chance(c.chance_passes);
        EXPECT_EQ(respond(), c.result) << c.what;
        EXPECT_EQ(state(t), c.after) << c.what;
        EXPECT_EQ(calls_of("func_80120BA0").size(), c.chance_drawn ? 1u : 0u) << c.what;
        // Both parts are needed: a counter also returns 1, and a refused link may leave T in the
        // 79 it was already in.
        const bool linked = c.result == 1 && c.after == 79;
        EXPECT_EQ(w.u8_at(t + actor::linked_index), linked ? 0 : actor::no_link) << c.what;
        EXPECT_EQ(w.u8_at(a + actor::linked_index), linked ? 1 : actor::no_link) << c.what;
        if (linked) {
            // The link turns the roles round: T, who was reached, becomes the leader of A, and T
            // enters state 79 at sub-step 3.
            EXPECT_EQ(w.u8_at(a + actor::leader_index), 1) << c.what;
            EXPECT_EQ(w.u16_at(t + actor::sub_step), 3) << c.what;
        }
    }
}

TEST_F(SlotContact, AnActorLinkedSecondToTheActingOneMakesNoResponse) {
    // Index 1 is T. Facing, chance and state are set as for a successful counter, so the second
    // link alone stops it.
    w.put_u8(a + actor::second_link_index, 1);
    t_facing(true);
    chance(true);
    put_state(t, 30);
    EXPECT_EQ(respond(), 0u);
    EXPECT_EQ(state(t), 30);
    // Bit 0x0002 is what the facing test leaves on T. Finding it set shows that the refusal comes
    // after that test, so the bit is fresh even when there is no response.
    EXPECT_EQ(w.u16_at(t + actor::motion_flags) & 0x0002, 0x0002) << "the facing test ran first";
}

TEST_F(SlotContact, ThePairedReceiversOnlyGetACue) {
    // Gives T a partner, S, since half of the states pass the cue to the linked actor.
    w.put_u8(t + actor::linked_index, 2);
    w.put_u8(a + actor::contact_count, 4);
    const struct {
        s16 state;
        u32 cued;
    } cases[] = {{71, 1}, {75, 1}, {77, 1}, {72, 2}, {76, 2}, {78, 2}};
    // In 71, 75 and 77 the receiver itself is cued; in 72, 76 and 78 its partner is. Either way
    // the cue is bit 0x0010, and the receiver keeps its state and its link.
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        // Both words are cleared, because a cue left from the row before would look like a cue to
        // the wrong actor.
        w.put_u16(t + actor::pair_step_bits, 0);
        w.put_u16(s + actor::pair_step_bits, 0);
        put_state(t, c.state);
        react();
        const u32 cued = c.cued == 1 ? t : s;
        EXPECT_EQ(w.u16_at(cued + actor::pair_step_bits), 0x0010) << c.state;
        EXPECT_EQ(w.u16_at((cued == t ? s : t) + actor::pair_step_bits), 0) << c.state;
        EXPECT_EQ(w.u8_at(a + actor::contact_count), 0) << c.state;
        EXPECT_EQ(uses(), 0u) << c.state << ": the use is not counted";
        EXPECT_EQ(state(t), c.state);
        EXPECT_EQ(w.u8_at(t + actor::linked_index), 2) << c.state;
    }
}

TEST_F(SlotContact, TheReactionLinksDropsAndSendsTheReceiverToItsState) {
    // Contact flags start at 0x5 and status bits at 0x7. The guarded row keeps both; the others
    // write both anew. Facing adds 0x10000 to the contact flags, so plain 0x800 becomes 0x10800,
    // and either mark takes the 0x800 away. Of the option test's answer the low byte counts: 0x100
    // acts like no answer and T goes to 48, while 1 leaves T in 30 with the flags still written.
    const struct {
        const char* what;
        s16 state;
        u16 flags;
        u8 marks;
        bool facing;
        u16 motion;
        std::optional<u32> option_test;
        s16 after;
        u32 contact;
        u32 status;
    } cases[] = {
        {"plain", 30, 0, 0, false, 0, std::nullopt, 48, 0x800, 0},
        {"facing", 30, 0, 0, true, 0, std::nullopt, 48, 0x10800, 0x200000},
        {"guarded", 30, 0x0200, 0, true, 0, std::nullopt, 110, 0x5, 0x7},
        {"countering", 30, 0x0010, 0, false, 0, std::nullopt, 123, 0x800, 0},
        {"mark 0x01, turned back", 30, 0, 0x01, false, 0x0001, std::nullopt, 48, 0, 0x200004},
        {"mark 0x01, facing", 30, 0, 0x01, true, 0, std::nullopt, 48, 0x10000, 0x4},
        {"mark 0x08", 30, 0, 0x08, false, 0, std::nullopt, 48, 0, 0x2},
        {"the option test took it", 30, 0, 0, false, 0, 0x100, 48, 0x800, 0},
        {"the option test sent it", 30, 0, 0, false, 0, 1, 30, 0x800, 0},
        {"receiver 73 goes on", 73, 0, 0, false, 0, std::nullopt, 48, 0x800, 0},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        // The count grows from row to row, so each row compares with its own starting value. Even
        // a guarded contact counts as a use.
        const u32 used = uses();
        if (c.option_test) {
            neighbours().answers["func_8012FB00"] = {*c.option_test};
        }
        put_state(t, c.state);
        w.put_u16(t + actor::state_flags, c.flags);
        w.put_u8(t + actor::frame_marks, c.marks);
        w.put_u16(t + actor::motion_flags, c.motion);
        w.put_u32(t + actor::contact_flags, 0x5);
        w.put_u32(t + actor::status_bits, 0x7);
        w.put_u8(t + actor::linked_index, actor::no_link);
        t_facing(c.facing);
        react();
        EXPECT_EQ(state(t), c.after) << c.what;
        EXPECT_EQ(w.u32_at(t + actor::contact_flags), c.contact) << c.what;
        EXPECT_EQ(w.u32_at(t + actor::status_bits), c.status) << c.what;
        // Index 0 is A, so T is both led by A and linked to it, whatever state it was sent to.
        EXPECT_EQ(w.u8_at(t + actor::leader_index), 0) << c.what;
        EXPECT_EQ(w.u8_at(t + actor::linked_index), 0) << c.what;
        EXPECT_EQ(uses(), used + 1) << c.what;
    }
}

TEST_F(SlotContact, TheReceiversMeterDropsInStateTwentySeven) {
    put_state(t, 27);
    w.put_u16(t + actor::meter, 40);
    react();
    // Ten points go in state 27, 40 becoming 30. The second contact, from state 28, takes nothing
    // more.
    EXPECT_EQ(w.u16_at(t + actor::meter), 30);
    put_state(t, 28);
    react();
    EXPECT_EQ(w.u16_at(t + actor::meter), 30);
}

TEST_F(SlotContact, ASecondLinkKeepsTheReceiversLinkAndAHeldObjectFalls) {
    // With T as A's second link, the reaction leaves T's link to 3 in place where it would
    // otherwise write 0. The leader still becomes A.
    w.put_u8(a + actor::second_link_index, 1);
    w.put_u8(t + actor::linked_index, 3);
    w.put_u8(t + actor::stance_flags, 0x01);
    // Puts object 2 in the slot of actor 1, T, so that the contact has something to knock loose.
    w.put_u8(objects::slot_of(1), 2);
    put_state(t, 30);
    react();
    EXPECT_EQ(w.u8_at(t + actor::linked_index), 3);
    EXPECT_EQ(w.u8_at(t + actor::leader_index), 0);
    EXPECT_EQ(w.u8_at(t + actor::stance_flags), 0) << "dropped";
    EXPECT_EQ(w.u8_at(objects::record_at(2) + objects::object_flags), objects::falls) << "and falls";
}

TEST_F(SlotContact, InStateOneFortyOneTheContactPassesToTheActorInOneForty) {
    put_state(t, 141);
    put_state(s, 140);
    // S and P both qualify, so the test can tell that the search stops at the lower index.
    put_state(p, 140);
    w.put_u16(s + actor::motion_flags, 0x0101);
    t_facing(true);
    react();
    // Bit 0x0002 alone is copied: 0x0101 becomes 0x0103 and the other bits stay. T is then linked
    // to S, and A's index goes to the auxiliary link.
    EXPECT_EQ(w.u16_at(s + actor::motion_flags), 0x0103) << "T's facing bit copied";
    EXPECT_EQ(w.u16_at(s + actor::pair_step_bits), 0x0010);
    EXPECT_EQ(w.u16_at(p + actor::pair_step_bits), 0) << "only the first";
    EXPECT_EQ(w.u8_at(t + actor::linked_index), 2);
    EXPECT_EQ(w.u8_at(t + actor::aux_link_index), 0);
    EXPECT_EQ(state(t), 141);

    t_facing(false);
    react();
    EXPECT_EQ(w.u16_at(s + actor::motion_flags), 0x0101) << "and cleared";

    put_state(s, 30);
    put_state(p, 30);
    // Clears the link to S left by the contacts above, so that the 0 found afterwards comes from
    // this one.
    w.put_u8(t + actor::linked_index, actor::no_link);
    react();
    EXPECT_EQ(w.u8_at(t + actor::linked_index), 0) << "nobody in 140: only the first link stays";
    EXPECT_EQ(state(t), 141);

    put_state(t, 140);
    w.put_u16(t + actor::pair_step_bits, 0x0100);
    react();
    // A receiver that is itself in 140 gets bit 0x0004 added to its pair bits, 0x0100 becoming
    // 0x0104, and is not sent to another state.
    EXPECT_EQ(w.u16_at(t + actor::pair_step_bits), 0x0104);
    EXPECT_EQ(state(t), 140);
}

} // namespace
} // namespace slot_contact_cases
