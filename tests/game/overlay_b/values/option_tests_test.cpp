// The option and condition tests: the rule step that brings actors 2 and 3
// back into play or sends engaged actors into state 169, the option tests by
// actor, and the quarter choice and range test of an action.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"
#include "../scripted_pool.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace option_tests_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;

// Word of bits that picks the rules under test. In this file 0x100 goes with the re-entry draw and
// the counting form, 0x200 with the option mode form, 0x400 with the state-169 rule and the short
// form. Cases write the whole word, so no bit survives from the case before.
constexpr u32 mode_options = 0x8008DC00;
// Second option word. Bit 0x200 must join mode bit 0x100 before a re-entry is drawn, 0x8000
// changes the sub step given on entry to state 169, and 0x0004 or 0x0400 blocks the role test.
constexpr u32 play_options = 0x8009EE18;
// Read as a byte. Bit 0x40 alone stops a re-entry; 0xBF, every other bit, lets it through.
constexpr u32 control_lock_bits = 0x8016ED2A;
// Halfword in which 0x0010 lets actor 2 return and 0x0020 actor 3. A successful return clears both
// bits, a refused one leaves the halfword as it was.
constexpr u32 shared_event_bits = 0x8016EE60;
// Two halfwords indexed by the partner, actor 0 then actor 1, matched against the shared event
// bits.
constexpr u32 re_entry_masks = 0x8014E2F0;
// One halfword per actor; a returning actor's pad index is taken from its own entry.
constexpr u32 slot_start_values = 0x8016ECC2;
// Four words, one facing for each quarter. The cases work in units of 4096 to a full turn, so
// 0x800 is a half turn.
constexpr u32 quarter_angles = 0x8014E5F0;
constexpr u32 frame_context = 0x801588F0;

// Conversion to unsigned is modulo 2^32, so a negative angle keeps its two's complement bits:
// -1821 becomes 0xFFFFF8E3.
u32 sx(s32 v) {
    return static_cast<u32>(v);
}

// GoogleTest builds a new fixture for each test, but the loops inside a test share one world. A
// case must therefore rewrite every field that an earlier case, or the called routine, may have
// changed.
class Options : public ::testing::Test {
protected:
    Options() {
        for (u32 i = 0; i < 4; i++) {
            w.put_actor(i, 0.0f, 0.0f);
        }
        w.put_halves(re_entry_masks, {0x0010, 0x0020});
        // The four values differ from each other and from the pads the cases write, so a pad of 10
        // + k proves that actor k read its own entry.
        w.put_halves(slot_start_values, {10, 11, 12, 13});
    }
    static u32 at(u32 i) { return OverlayBWorld::actor(i); }
    // Reads through a signed type, so a pad of 0xFFFF comes back as -1 and state numbers compare
    // directly with s16 case values.
    s16 half(u32 address) const { return static_cast<s16>(w.u16_at(address)); }
    s16 state(u32 i) const { return half(at(i) + actor::state_id); }
    s16 sub_step(u32 i) const { return half(at(i) + actor::sub_step); }
    s16 pad(u32 i) const { return half(at(i) + actor::pad_index); }
    void set_state(u32 i, s16 s) { w.put_u16(at(i) + actor::state_id, static_cast<u16>(s)); }
    // Actor k (2 or 3) out of play and able to come back; its partner standing.
    void ready_to_return(u32 k) {
        // Sets every condition the re-entry routine checks on the actor itself: pad 0xFFFF for out
        // of play and bit 0x02 in its flags. The lock byte is left alone, so a test that sets it
        // must clear it again.
        w.put_u16(at(k) + actor::pad_index, 0xFFFF);
        w.put_u8(at(k) + actor::actor_flags, 0x02);
        // The partner is k & 1: actor 0 for 2, actor 1 for 3. State 1 counts as standing.
        set_state(k & 1, 1);
        // The bit is ORed in so that both actors can be ready at once. A caller that wants only
        // one ready has to zero the halfword first.
        w.put_u16(shared_event_bits, static_cast<u16>(w.u16_at(shared_event_bits) | (k == 2 ? 0x0010 : 0x0020)));
    }
    // Both halves are needed: a state of 169 can be left over from an earlier case, while the pad
    // is reset between cases.
    bool returned(u32 k) const { return pad(k) == static_cast<s16>(10 + k) && state(k) == 169; }
    // Actor i engaged and standing: the state-169 rule takes it.
    void engaged(u32 i, s16 s = 1) {
        // The rule asks for both marks, aux bit 0x01 and state flag 0x0020, together with a
        // standing state, 1 or 52. These are whole-field writes, so a test that wants extra bits
        // must write them after this call.
        w.put_u8(at(i) + actor::aux_flags, 0x01);
        w.put_u16(at(i) + actor::state_flags, 0x0020);
        set_state(i, s);
    }

    // Must stay declared before the pool, which is built from it: members are initialized in order
    // of declaration.
    OverlayBWorld w;
    ScriptedPool pool{w};
};

// ---- The rule step ----

TEST_F(Options, TheDrawOrdersTheReEntries) {
    // The cases 500 and 501 sit on either side of the limit. The draw settles only who is tried
    // first; the second actor is tried when the first cannot return, and at most one returns in a
    // step. With both ready, 500 brings back 2 and leaves 3 out.
    const struct {
        s16 draw;
        bool two_ready, three_ready;
        bool two_back, three_back;
    } cases[] = {
        {500, true, true, true, false},  // passed: 2 first
        {501, true, true, false, true},  // failed: 3 first
        {500, false, true, false, true}, // passed, 2 cannot: then 3
        {501, true, false, true, false}, // failed, 3 cannot: then 2
        {0, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Mode bit 0x400 stays clear, so the state-169 rule cannot put an actor into 169 and blur
        // the result.
        w.put_u32(mode_options, 0x100);
        w.put_u32(play_options, 0x200);
        w.put_u16(shared_event_bits, 0);
        // Pad 0 means in play, which undoes the readiness or the return of the case before. This
        // has to come ahead of ready_to_return, which writes the pad again.
        for (u32 k : {2u, 3u}) {
            w.put_u16(at(k) + actor::pad_index, 0x0000);
            set_state(k, 0);
        }
        if (c.two_ready) {
            ready_to_return(2);
        }
        if (c.three_ready) {
            ready_to_return(3);
        }
        pool.script({c.draw});
        w.call(func_8012B080);
        EXPECT_EQ(returned(2), c.two_back) << c.draw << " " << c.two_ready << c.three_ready;
        EXPECT_EQ(returned(3), c.three_back) << c.draw << " " << c.two_ready << c.three_ready;
        // The draw is made once in each case, even in the last one, where neither actor can
        // return.
        EXPECT_EQ(pool.draws(), 1u);
    }
}

TEST_F(Options, AReEntrySkipsTheState169RuleAndTwoFailuresRunIt) {
    // A draw of 900 fails, so actor 3 is tried first. If it returns, the step ends there and actor
    // 0 keeps state 1; if 3 and then 2 are refused, the step goes on to the state-169 rule and
    // actor 0 enters 169.
    const struct {
        bool ready;
        bool rule_ran;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        // 0x500 joins 0x100 for the draw with 0x400 for the state-169 rule, so both parts of the
        // step are enabled.
        w.put_u32(mode_options, 0x500);
        w.put_u32(play_options, 0x200);
        w.put_u16(shared_event_bits, 0);
        w.put_u16(at(2) + actor::pad_index, 0);
        // Resetting the pad is enough. Actor 3 still has state 169 from the first case, but
        // returned() also wants pad 13.
        w.put_u16(at(3) + actor::pad_index, 0);
        if (c.ready) {
            ready_to_return(3);
        }
        engaged(0);
        pool.script({900});
        w.call(func_8012B080);
        EXPECT_EQ(state(0) == 169, c.rule_ran) << c.ready;
        EXPECT_EQ(returned(3), c.ready);
    }
}

TEST_F(Options, WithoutBothOptionBitsNoReEntryIsDrawn) {
    // One bit without the other, then neither: 0xFDFF holds every low bit except 0x200, and 0x1000
    // is not 0x100.
    const struct { u32 mode, play; } cases[] = {{0x100, 0}, {0, 0x200}, {0x1000, 0xFDFF}};
    for (const auto& c : cases) {
        w.put_u32(mode_options, c.mode);
        w.put_u32(play_options, c.play);
        ready_to_return(2);
        ready_to_return(3);
        // A value of 0 would pass if it were drawn, and both actors are ready, so a draw made by
        // mistake would show up as a return as well as in the count.
        pool.script({0});
        w.call(func_8012B080);
        EXPECT_EQ(pool.draws(), 0u) << c.mode << " " << c.play;
        EXPECT_FALSE(returned(2));
        EXPECT_FALSE(returned(3));
    }
}

TEST_F(Options, EveryEngagedStandingActorEntersState169) {
    const struct {
        u32 play;
        s16 sub_step;
    } cases[] = {{0, 2}, {0x7FFF, 2}, {0x8000, 0}, {0xFFFF7FFF, 2}};
    // Only play bit 0x8000 changes the sub step: 0 with it, 2 without it, even when all other bits
    // are set as in 0xFFFF7FFF.
    for (const auto& c : cases) {
        w.put_u32(mode_options, 0x400);
        w.put_u32(play_options, c.play);
        engaged(0, 1);
        // State 52 counts as standing just as state 1 does.
        engaged(1, 52);
        engaged(2, 3); // not standing
        engaged(3, 1);
        w.put_u8(at(3) + actor::aux_flags, 0x00); // not marked
        w.put_u16(at(0) + actor::extra_flags, 0x0003);
        // Replaces the 0x01 written by engaged(0) with 0x81. Together with 0x0003 in the extra
        // flags it shows that entry clears only the lowest bit of each field, leaving 0x80 and
        // 0x0002.
        w.put_u8(at(0) + actor::aux_flags, 0x81);
        for (u32 i = 0; i < 4; i++) {
            // 7 is neither of the sub steps the rule writes, so an actor that still has 7 was not
            // touched.
            w.put_u16(at(i) + actor::sub_step, 7);
        }
        // Recorded calls pile up across the loop; without the clear, the second case would count
        // four entries.
        neighbours().calls.clear();
        w.call(func_8012B080);
        EXPECT_EQ(state(0), 169);
        EXPECT_EQ(state(1), 169);
        EXPECT_EQ(state(2), 3);
        EXPECT_EQ(state(3), 1);
        EXPECT_EQ(sub_step(0), c.sub_step) << std::hex << c.play;
        EXPECT_EQ(sub_step(1), c.sub_step) << std::hex << c.play;
        EXPECT_EQ(sub_step(2), 7);
        EXPECT_EQ(w.u8_at(at(0) + actor::aux_flags), 0x80);
        EXPECT_EQ(w.u16_at(at(0) + actor::extra_flags), 0x0002);
        // The actors are visited in index order, and each entry goes through this call with the
        // record and the state number. Actors 2 and 3 must not appear in it.
        const std::vector<Call> entered = calls_of("func_800F4F50");
        ASSERT_EQ(entered.size(), 2u);
        EXPECT_EQ(first_args(entered[0], 2), (std::vector<u32>{at(0), 169}));
        EXPECT_EQ(first_args(entered[1], 2), (std::vector<u32>{at(1), 169}));
    }
}

TEST_F(Options, TheState169RuleNeedsItsOptionAndBothMarks) {
    // Each case spoils one requirement. 0x100 and 0x0BFF lack mode bit 0x400, aux 0x00 lacks its
    // mark, and 0x00DF holds every low state flag except 0x0020.
    const struct {
        u32 mode;
        u8 aux;
        u16 state_flags;
    } cases[] = {{0x100, 0x01, 0x0020}, {0x400, 0x00, 0x0020}, {0x400, 0x01, 0x00DF}, {0x0BFF, 0x01, 0x0020}};
    for (const auto& c : cases) {
        w.put_u32(mode_options, c.mode);
        w.put_u32(play_options, 0);
        set_state(1, 1);
        w.put_u8(at(1) + actor::aux_flags, c.aux);
        w.put_u16(at(1) + actor::state_flags, c.state_flags);
        w.call(func_8012B080);
        EXPECT_EQ(state(1), 1) << std::hex << c.mode << " " << int{c.aux} << " " << c.state_flags;
    }
}

// ---- Re-entry ----

TEST_F(Options, ReEntryOfTwoChecksActorZeroAndClearsBits30) {
    ready_to_return(2);
    // Overwrites the event bits set by ready_to_return. 0x00B1 holds both 0x10 and 0x20 plus bits
    // that must survive: 0xB1 without 0x30 is 0x81.
    w.put_u16(shared_event_bits, 0x00B1); // 0x10 matches actor 0's mask
    w.put_u8(at(0) + actor::aux_flags, 0x41);
    w.put_u16(at(2) + actor::sub_step, 9);
    // Only the low byte of the argument names the actor: 0xFFFFFF02 acts on actor 2.
    EXPECT_EQ(w.call(func_8012B23C, {0xFFFFFF02}), 1u);
    EXPECT_EQ(w.u16_at(shared_event_bits), 0x0081);
    EXPECT_EQ(pad(2), 12);
    EXPECT_EQ(state(2), 169);
    EXPECT_EQ(sub_step(2), 3);
    // The partner gains aux bit 0x08 and keeps the bits it had: 0x41 becomes 0x49. Actor 1 is not
    // the partner here and stays at 0.
    EXPECT_EQ(w.u8_at(at(0) + actor::aux_flags), 0x49);
    EXPECT_EQ(w.u8_at(at(1) + actor::aux_flags), 0x00);

    // Actor 3's partner is actor 1, whichever mask bit matched.
    ready_to_return(3);
    // With both bits set, the mask of actor 0 matches too, yet the mark has to go to actor 1.
    w.put_u16(shared_event_bits, 0x0030);
    EXPECT_EQ(w.call(func_8012B23C, {3}), 1u);
    EXPECT_EQ(w.u16_at(shared_event_bits), 0x0000);
    EXPECT_EQ(pad(3), 13);
    EXPECT_EQ(w.u8_at(at(1) + actor::aux_flags), 0x08);
}

TEST_F(Options, ReEntryStopsAtTheFirstFailedCondition) {
    // The first two rows pass, the second with every irrelevant bit set. The remaining rows each
    // break one condition: 0x40 in the lock, a pad other than 0xFFFF, flags 0xFD without 0x02,
    // events 0xFFEF without 0x0010, and a partner in state 3. In that last row actor 1 is
    // standing, which does not help actor 2.
    const struct {
        const char* what;
        u8 lock;
        u16 pad;
        u8 actor_flags;
        u16 events;
        s16 partner_state, other_state;
        u32 back;
    } cases[] = {
        {"ready", 0x00, 0xFFFF, 0x02, 0x0010, 1, 0, 1},
        {"partner in 52", 0xBF, 0xFFFF, 0xFF, 0x0010, 52, 0, 1},
        {"locked", 0x40, 0xFFFF, 0x02, 0x0010, 1, 0, 0},
        {"in play", 0x00, 0x0002, 0x02, 0x0010, 1, 0, 0},
        {"no fading mark", 0x00, 0xFFFF, 0xFD, 0x0010, 1, 0, 0},
        {"the other partner's mask", 0x00, 0xFFFF, 0x02, 0xFFEF, 1, 0, 0},
        {"partner not standing", 0x00, 0xFFFF, 0x02, 0x0010, 3, 1, 0},
    };
    for (const auto& c : cases) {
        w.put_u8(control_lock_bits, c.lock);
        w.put_u16(at(2) + actor::pad_index, c.pad);
        w.put_u8(at(2) + actor::actor_flags, c.actor_flags);
        w.put_u16(shared_event_bits, c.events);
        set_state(0, c.partner_state);
        set_state(1, c.other_state);
        // A case that succeeded left 169 here, which would hide a later refusal.
        set_state(2, 0);
        EXPECT_EQ(w.call(func_8012B23C, {2}), c.back) << c.what;
        EXPECT_EQ(state(2), c.back != 0 ? 169 : 0) << c.what;
        if (c.back == 0) {
            // A refusal must have no side effects: the event bits stay available for a later try
            // and the pad is not assigned.
            EXPECT_EQ(w.u16_at(shared_event_bits), c.events) << c.what;
            EXPECT_EQ(w.u16_at(at(2) + actor::pad_index), c.pad) << c.what;
        }
    }
}

// ---- Option tests by actor ----

TEST_F(Options, TheRoleTestPassesForRolesOrUnblockedPlay) {
    // The test passes when either of the flag bits 0x03 is set, whatever the options say, or when
    // play bits 0x0004 and 0x0400 are both clear. 0xFC has every flag except those two and so
    // fails under 0x0404, while 0xFFFFFBFB sets every option except the blocking pair and passes.
    const struct {
        u8 role;
        u32 play;
        u32 result;
    } cases[] = {{0x01, 0xFFFFFFFF, 1}, {0x02, 0x0404, 1}, {0x00, 0x0004, 0}, {0x00, 0x0400, 0},
                 {0x00, 0xFFFFFBFB, 1}, {0xFC, 0x0404, 0}, {0x00, 0, 1}};
    for (const auto& c : cases) {
        w.put_u8(at(1) + actor::actor_flags, c.role);
        w.put_u32(play_options, c.play);
        EXPECT_EQ(w.call(func_8012D588, {at(1)}), c.result) << int{c.role} << " " << std::hex << c.play;
    }
}

TEST_F(Options, TheShortFormGivesTheCountedBit) {
    for (const u32 mode : {0x400u, 0x10000u, 0x10400u}) {
        for (const u8 f : {u8{0x08}, u8{0xF7}, u8{0xFF}, u8{0x00}}) {
            // 0x300 is added to show precedence: either 0x400 or 0x10000 selects the short form
            // even when the bits of the counting and option mode forms are set too. The flags 0x08
            // and its complement 0xF7 show that no other flag matters.
            w.put_u32(mode_options, mode | 0x300);
            w.put_u8(at(0) + actor::actor_flags, f);
            EXPECT_EQ(w.call(func_8012D5B0, {at(0)}), (f & 0x08) != 0 ? 1u : 0u) << std::hex << mode << " " << int{f};
        }
    }
}

TEST_F(Options, TheCountingFormPassesForEngagedActors) {
    struct Other {
        u16 pad;
        u8 flags, aux;
        u16 state_flags;
    };
    const Other none{0xFFFF, 0x08, 0x02, 0x0020}; // out of play: never counted
    // Flag 0x08 passes by itself. Role 1 passes on hold bit 0x01 or when some actor in play is
    // engaged or fading; role 2 passes on aux bit 0x02 or hold bit 0x02. For another actor, flag
    // 0x08 decides which mark counts: 0x0A with aux 0x02 fails because 0x08 asks for state flag
    // 0x0020, while 0x02 alone with the same aux passes.
    const struct {
        const char* what;
        u8 f, aux, hold;
        u16 state_flags;
        Other other;
        u32 result;
    } cases[] = {
        {"role 1 held", 0x01, 0, 0x01, 0, none, 1},
        {"role 1 alone", 0x01, 0, 0x00, 0, none, 0},
        {"role 1, itself engaged", 0x09, 0, 0x00, 0x0020, none, 1},
        {"role 1, another engaged", 0x01, 0, 0x00, 0, {0, 0x08, 0, 0x0020}, 1},
        {"role 1, another fading", 0x01, 0, 0x00, 0, {0, 0x02, 0x02, 0}, 1},
        {"role 1, another counted but not engaged", 0x01, 0, 0x00, 0, {0, 0x0A, 0x02, 0}, 0},
        {"role 2 fading", 0x02, 0x02, 0x00, 0, none, 1},
        {"role 2 held", 0x02, 0, 0x02, 0, none, 1},
        {"role 2 alone", 0x02, 0, 0x00, 0, none, 0},
        {"counted", 0x08, 0, 0x00, 0, none, 1},
        {"none", 0x00, 0xFF, 0x03, 0x0020, none, 0},
    };
    for (const auto& c : cases) {
        w.put_u32(mode_options, 0x100);
        for (u32 i = 1; i < 4; i++) {
            // Actors 2 and 3 get the same flags as actor 1 but stay out of play, so only actor 1
            // can affect the count, and only in rows that give it pad 0.
            w.put_u16(at(i) + actor::pad_index, i == 1 ? c.other.pad : 0xFFFF);
            w.put_u8(at(i) + actor::actor_flags, c.other.flags);
            w.put_u8(at(i) + actor::aux_flags, c.other.aux);
            w.put_u16(at(i) + actor::state_flags, c.other.state_flags);
        }
        w.put_u8(at(0) + actor::actor_flags, c.f);
        w.put_u8(at(0) + actor::aux_flags, c.aux);
        w.put_u8(at(0) + actor::hold_flags, c.hold);
        w.put_u16(at(0) + actor::state_flags, c.state_flags);
        EXPECT_EQ(w.call(func_8012D5B0, {at(0)}), c.result) << c.what;
    }
}

TEST_F(Options, TheOptionModeFormFallsBackOnTheOptionGate) {
    const struct {
        const char* what;
        u32 mode;
        u8 f;
        u16 state_flags;
        s16 state;
        u32 result;
    } cases[] = {
        {"no option mode", 0x000, 0x00, 0x0020, 1, 0},
        {"counted", 0x200, 0x08, 0, 1, 1},
        {"engaged", 0x200, 0x00, 0x0020, 1, 1},
        {"engaged in state 3", 0x200, 0x00, 0x0020, 3, 0},
        {"counting form falls through", 0x300, 0x01, 0, 1, 0},
    };
    for (const auto& c : cases) {
        w.put_u32(mode_options, c.mode);
        w.put_u8(at(2) + actor::actor_flags, c.f);
        w.put_u16(at(2) + actor::state_flags, c.state_flags);
        set_state(2, c.state);
        // The word is nonzero but its low byte is 0, so the gate refuses. Any pass in this loop
        // must therefore come from flag 0x08 or from being engaged in a standing state.
        neighbours().answers["func_80144248"] = {0x100};
        EXPECT_EQ(w.call(func_8012D5B0, {at(2)}), c.result) << c.what;
    }
    // Last, the option gate's low byte decides.
    w.put_u32(mode_options, 0x200);
    w.put_u8(at(2) + actor::actor_flags, 0);
    w.put_u16(at(2) + actor::state_flags, 0);
    // 0x100 has to fail and 0x1FF pass, which a test of the whole word would get wrong for 0x100.
    for (const u32 gate : {0u, 1u, 0x100u, 0x1FFu}) {
        neighbours().answers["func_80144248"] = {gate};
        neighbours().calls.clear();
        EXPECT_EQ(w.call(func_8012D5B0, {at(2)}), (gate & 0xFF) != 0 ? 1u : 0u) << gate;
        // The gate is asked exactly once, with the record of the actor and not its index.
        ASSERT_EQ(calls_of("func_80144248").size(), 1u);
        EXPECT_EQ(calls_of("func_80144248")[0].args[0], at(2));
    }
}

// ---- Quarter choice ----

class Quarters : public Options {
protected:
    // The quarter facings, and actor 1 facing f with the contact bit as given.
    void face(s32 f, bool contact, std::initializer_list<u32> angles = {0, 1024, 0xFFFFF800, 0xFFFFFC00}) {
        // The default facings are 0, 1024, -2048 and -1024, a quarter turn apart.
        w.put_words(quarter_angles, angles);
        w.put_u32(at(1) + actor::facing, sx(f));
        // Without contact every other status bit is set, so the routine must look at 0x00200000
        // alone.
        w.put_u32(at(1) + actor::status_bits, contact ? 0x00200000 : 0xFFDFFFFF);
        // 7 is no quarter number; finding it afterwards means nothing was stored.
        w.put_u16(at(1) + actor::target_quarter, 7);
    }
    u32 choose(u32 code) { return w.call(func_8012D340, {at(1), code}); }
    s16 target() const { return half(at(1) + actor::target_quarter); }
};

TEST_F(Quarters, TheFacingMustLieInTheBandOfTheContactBit) {
    // Code 0x800 picks quarter 0 at angle 0, so the facing is also the distance. With the contact
    // bit it may be at most 226 either way; without it, at least 1821. Hence 1820 is refused
    // without contact and 227 with it.
    const struct {
        bool contact;
        s32 facing;
        u32 stored;
    } cases[] = {{false, 1821, 1}, {false, 1820, 0}, {false, -1821, 1}, {false, 2047, 1}, {true, 226, 1},
                 {true, 227, 0},   {true, -226, 1},  {true, 0, 1},      {true, 2047, 0}};
    for (const auto& c : cases) {
        face(c.facing, c.contact);
        EXPECT_EQ(choose(0x800), c.stored) << c.contact << " " << c.facing;
        EXPECT_EQ(target(), c.stored != 0 ? 0 : 7) << c.contact << " " << c.facing;
    }
}

TEST_F(Quarters, EachCodeGivesItsQuarter) {
    const struct {
        // Single bits map 0x800, 0x100, 0x400 and 0x200 to quarters 0, 1, 2 and 3. A pair starts
        // from one of its two quarters, and here it stays there: the facing matches that quarter
        // exactly, and a distance of 0 causes no turn.
        u32 code;
        s16 q;
    } cases[] = {{0x800, 0}, {0x100, 1}, {0x200, 3}, {0x400, 2}, {0x900, 0}, {0x500, 1}, {0xA00, 3}, {0x600, 2}};
    for (const auto& c : cases) {
        // Only quarter q faces the actor; the others lie a half turn away.
        std::vector<u32> angles(4, 0x800);
        // Facing 100 is 1948 away from the 0x800 of the other quarters, far outside the 226
        // allowed with contact, so only the right quarter can return 1.
        angles[static_cast<u32>(c.q)] = 100;
        w.put_u32(quarter_angles + 0, angles[0]);
        w.put_u32(quarter_angles + 4, angles[1]);
        w.put_u32(quarter_angles + 8, angles[2]);
        w.put_u32(quarter_angles + 12, angles[3]);
        w.put_u32(at(1) + actor::facing, 100);
        w.put_u32(at(1) + actor::status_bits, 0x00200000);
        w.put_u16(at(1) + actor::target_quarter, 7);
        EXPECT_EQ(choose(c.code), 1u) << std::hex << c.code;
        EXPECT_EQ(target(), c.q) << std::hex << c.code;
    }
}

TEST_F(Quarters, ADiagonalTurnsItsQuarterBetween513And1535) {
    // Code 0x900 starts at quarter 0. At 513 off it turns to quarter 1, which matches the facing,
    // and stores 1. At 512 it stays with quarter 0, whose distance exceeds 226, so nothing is
    // stored and 7 remains. At 0 there is no turn and quarter 0 itself fits.
    const struct {
        s32 off; // the actor's facing off quarter 0
        bool turned;
    } cases[] = {{513, true},  {1535, true},  {-513, true},  {-1535, true}, {1000, true},
                 {512, false}, {1536, false}, {-512, false}, {0, false}};
    for (const auto& c : cases) {
        // Quarter 1 faces the actor exactly, quarter 0 lies `off` away.
        face(c.off, true, {0, sx(c.off), 0x800, 0x800});
        EXPECT_EQ(choose(0x900), c.turned || c.off == 0 ? 1u : 0u) << c.off;
        EXPECT_EQ(target(), c.turned ? 1 : (c.off == 0 ? 0 : 7)) << c.off;
    }
    // A turn from quarter 3 wraps to quarter 0.
    face(600, true, {600, 0x800, 0x800, 0});
    EXPECT_EQ(choose(0xA00), 1u);
    EXPECT_EQ(target(), 0);
}

TEST_F(Quarters, ACodeOfNoQuarterChoosesNone) {
    // Opposite pairs, three or more bits, none, and stray bits are all refused. 0x0801 shows that
    // the code must match as a whole: the extra low bit spoils 0x800.
    for (const u32 code : {0x0u, 0x300u, 0xC00u, 0x0F00u, 0x8000u, 0x0801u}) {
        // All four quarters face the actor exactly, so any quarter chosen would be accepted; a
        // result of 0 can only come from the code.
        face(0, true, {0, 0, 0, 0});
        EXPECT_EQ(choose(code), 0u) << std::hex << code;
        EXPECT_EQ(target(), 7) << std::hex << code;
    }
}

// ---- Quarter range test ----

class RangeTest : public Options {
protected:
    // The routine takes a context rather than a record and finds both actors through it, so these
    // two pointers must be in place before run().
    RangeTest() {
        w.put_u32(frame_context + frame::current_actor, at(0));
        w.put_u32(frame_context + frame::linked_actor, at(1));
    }
    // The float travels in an integer argument, so its bits are passed; a numeric cast would turn
    // 2.5 into 2.
    void run(float value) { w.call(func_8012D498, {frame_context, std::bit_cast<u32>(value)}); }
};

TEST_F(RangeTest, OffThePlaneThePushAndTestUseTheQuarterAxes) {
    // The low bit of the quarter picks the axis mask: 0x300 for even, 0xC00 for odd. That holds
    // for -1 too, which is odd in two's complement.
    const struct {
        s16 q;
        u32 mask;
    } cases[] = {{0, 0x300}, {1, 0xC00}, {2, 0x300}, {3, 0xC00}, {-1, 0xC00}};
    for (const auto& c : cases) {
        w.put_u16(at(0) + actor::target_quarter, static_cast<u16>(c.q));
        // State flag 0x0080 is what puts the actor on the plane; 0x0021 lacks it.
        w.put_u16(at(0) + actor::state_flags, 0x0021);
        w.put_u16(at(0) + actor::direction_quarter, 9);
        w.put_u32(at(0) + actor::quarter_test_bits, 0x5555);
        neighbours().calls.clear();
        neighbours().answers["func_80138A20"] = {0};
        // All bits set, so keeping any part of the result would change the 0x5555 stored
        // beforehand.
        neighbours().answers["func_80139250"] = {0xFFFFFFFF};
        u16 during = 0;
        // The bit is set and cleared again within one run, so the flags can only be caught from
        // inside the call. The lambda holds a reference to this iteration's variable and is
        // replaced in the next one.
        neighbours().watchers["func_80139250"] = [&](const u8* rdram, const guest_context*) {
            during = guest::read_u16(rdram, at(0) + actor::state_flags);
        };
        run(2.5f);
        EXPECT_EQ(call_names(), (std::vector<std::string>{"func_80138A20", "func_80139250"})) << c.q;
        EXPECT_EQ(first_args(calls_of("func_80138A20")[0], 3),
                  (std::vector<u32>{at(0), c.mask, std::bit_cast<u32>(4.0f)}));
        EXPECT_EQ(first_args(calls_of("func_80139250")[0], 4),
                  (std::vector<u32>{at(0), std::bit_cast<u32>(2.5f), c.mask, 0xFFFFE}));
        EXPECT_EQ(during, 0x0029) << "bit 0x0008 only for the test";
        EXPECT_EQ(w.u16_at(at(0) + actor::state_flags), 0x0021);
        EXPECT_EQ(w.u16_at(at(0) + actor::direction_quarter), 9) << "kept off the plane";
        EXPECT_EQ(w.u32_at(at(0) + actor::quarter_test_bits), 0x5555u) << "the result is not kept";
    }
}

TEST_F(RangeTest, OnThePlaneTheQuarterAndTheTestBitsAreKept) {
    // The push is made only when the linked actor has flag 0x0080 as well; 0xFF7F has every other
    // flag and gets the test alone. The kept bits are the result cut to the axis mask: 0x1C0F &
    // 0xC00 is 0xC00, and 0x0400 stays 0x0400.
    const struct {
        s16 q;
        u16 linked_flags;
        u32 result;
        std::vector<std::string> calls;
        u32 mask;
    } cases[] = {
        {2, 0x0080, 0xFFFF, {"func_80138A20", "func_80139250"}, 0x300},
        {3, 0x0000, 0x1C0F, {"func_80139250"}, 0xC00},
        {1, 0xFF7F, 0x0400, {"func_80139250"}, 0xC00},
    };
    for (const auto& c : cases) {
        w.put_u16(at(0) + actor::target_quarter, static_cast<u16>(c.q));
        w.put_u16(at(0) + actor::state_flags, 0x0080);
        w.put_u16(at(1) + actor::state_flags, c.linked_flags);
        neighbours().calls.clear();
        neighbours().answers["func_80138A20"] = {0};
        neighbours().answers["func_80139250"] = {c.result};
        // The 9.0 must not reach the test: on the plane it is called with 1.0, with 0x2000 added
        // to the mask and 0 as the last argument.
        run(9.0f);
        EXPECT_EQ(call_names(), c.calls) << c.q;
        if (c.calls.size() == 2) {
            EXPECT_EQ(first_args(calls_of("func_80138A20")[0], 3),
                      (std::vector<u32>{at(0), 0x300, std::bit_cast<u32>(4.0f)}));
        }
        EXPECT_EQ(first_args(calls_of("func_80139250")[0], 4),
                  (std::vector<u32>{at(0), std::bit_cast<u32>(1.0f), 0x2000 | c.mask, 0}));
        EXPECT_EQ(w.u16_at(at(0) + actor::direction_quarter), static_cast<u16>(c.q));
        EXPECT_EQ(w.u32_at(at(0) + actor::quarter_test_bits), c.result & c.mask);
        EXPECT_EQ(w.u16_at(at(0) + actor::state_flags), 0x0080);
    }
}

} // namespace
} // namespace option_tests_cases
