// The special approach choice: the hold-and-throw chooser's rules in order,
// the side chooser by the other actor's state, and the standing state's
// entries into states 125, 126, 128 and 130 from the frame's input.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_objects.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/objects/world_objects.hpp"

#include <gtest/gtest.h>

namespace approach_choice_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ar = game::action_records;
namespace codes = game::direction_codes;
namespace frame = game::actor_frame_context;
namespace objects = game::world_objects;
namespace profile = game::profile_record;
namespace setup = game::overlay_b_setup_words;

// Each record gets its own address so that a test can mark one as paired and leave the other
// plain; only the action_bits word in them is written.
constexpr u32 record_b = data_at;
constexpr u32 record_linked = data_at + 0x20;
// Both tables hold one halfword per direction quarter, so quarter 1 is at offset 2 and the four
// entries end where the next table begins.
constexpr u32 input_masks = 0x8014E630;
constexpr u32 direction_masks = 0x8014E638;

// Fixture for calling the choosers directly. Actor a chooses, b is the actor it chooses against,
// and l is b's partner, reached through b's linked_index; the action records of b and l feed the
// record test.
class Choice : public ::testing::Test {
protected:
    Choice() {
        prepare_instances(w);
        w.call(func_8014B678);
        a = w.put_actor(0, 0.0f, 0.0f);
        b = w.put_actor(1, 0.0f, 60.0f);
        l = w.put_actor(2, 30.0f, 60.0f);
        w.put_u32(a + actor::profile_record, profile::at(0));
        w.put_u8(b + actor::linked_index, 2);
        w.put_u32(b + actor::action_record, record_b);
        w.put_u32(l + actor::action_record, record_linked);
    }
    // Overwrites the whole word, so a case has exactly the abilities it names and none from the
    // case before.
    void features(u32 bits) { w.put_u32(profile::at(0) + profile::action_feature_bits, bits); }
    // func_800F7C9C allows 257, 262 and 275 by the profile's presence bits and a weakened A.
    void allow(u32 presence) {
        // One argument drives both conditions: a nonzero presence also sets meter flag 0x04, and 0
        // clears both. In the cases 0x2000 opens 257, 0x4000 opens 262 and 0x8000 opens 275.
        w.put_u32(profile::at(0) + profile::action_presence_bits, presence);
        w.put_u8(a + actor::meter_flags, presence != 0 ? 0x04 : 0);
    }
    void b_is(s16 state, s16 sub, u16 flags, u8 block = 0) {
        w.put_u16(b + actor::state_id, static_cast<u16>(state));
        w.put_u16(b + actor::sub_step, static_cast<u16>(sub));
        w.put_u16(b + actor::state_flags, flags);
        w.put_u8(b + actor::contact_block_bits, block);
    }
    // The record test's two records: B's own and its partner's.
    void records(bool own_paired, bool linked_paired) {
        w.put_u32(record_b + ar::action_bits, own_paired ? 0x800000 : 0);
        w.put_u32(record_linked + ar::action_bits, linked_paired ? 0x800000 : 0);
    }
    u32 hold_or_throw() { return w.call(func_80145624, {a, b}); }
    u32 side() { return w.call(func_80146A48, {a, b}); }

    OverlayBWorld w;
    u32 a = 0, b = 0, l = 0;
};

TEST_F(Choice, TheHoldOrThrowRulesApplyInOrder) {
    // Rule 1 takes state 141 below sub-step 3, rule 2 flags 0x0088 or 0x0010, rule 3 raised
    // 0x0008, rule 4 stance 0x0020. Flags 0x0088 would also suit rule 3, whose abilities are on,
    // yet 263 comes from rule 2. With 0x0028 and only ability 0x80, rule 3 finds nothing and rule
    // 4 answers 263. When b blocks, its state picks the class instead of guard flag 0x0200.
    const struct {
        const char* what;
        s16 state, sub;
        u16 flags;
        u8 block;
        u32 features, presence;
        u32 expected;
    } cases[] = {
        {"141, high stance", 141, 2, 0x0020, 0, 0x200000, 0, 280},
        {"141, low stance", 141, 0, 0x0000, 0, 0x100000, 0, 279},
        {"141 without the ability", 141, 0, 0x0000, 0, 0x200000, 0, 0},
        {"141 at sub-step 3: rule 1 skipped", 141, 3, 0x0020, 0, 0x200000 | 0x80, 0, 263},
        {"0x0088 with 0x80: rule 2 wins", 30, 0, 0x0088, 0, 0x80 | 0x40 | 0x20, 0x4000, 263},
        {"0x0010 with 0x80", 30, 0, 0x0010, 0, 0x80, 0, 263},
        {"raised, guarded: 262 allowed", 30, 0, 0x0208, 0, 0, 0x4000, 262},
        {"raised, guarded: 261", 30, 0, 0x0208, 0, 0x40, 0, 261},
        {"raised: 257 allowed", 30, 0, 0x0008, 0, 0, 0x2000, 257},
        {"raised: 256", 30, 0, 0x0008, 0, 0x20, 0, 256},
        {"raised, nothing: on to rule 4", 30, 0, 0x0028, 0, 0x80, 0, 263},
        {"stance c, guarded: 264", 30, 0, 0x0220, 0, 0x100, 0, 264},
        {"stance c: 263", 30, 0, 0x0020, 0, 0x80, 0, 263},
        {"stance c without abilities", 30, 0, 0x0020, 0, 0x100, 0, 0},
        {"blocking in 71: first class", 71, 0, 0x0008, 0x01, 0x40, 0, 261},
        {"blocking in 30: second class", 30, 0, 0x0208, 0x02, 0x20, 0, 256},
        {"nothing", 30, 0, 0x0000, 0, 0xFFFFFFFF, 0xFFFF, 0},
    };
    for (const auto& c : cases) {
        b_is(c.state, c.sub, c.flags, c.block);
        features(c.features);
        allow(c.presence);
        EXPECT_EQ(hold_or_throw(), c.expected) << c.what;
    }
}

TEST_F(Choice, TheRecordTestDecidesTheClassOfStates75To78) {
    // Block bit 0x01 consults b's own record and 0x02 its partner's; a paired record gives 256, a
    // plain one 261. Exactly one record is paired in each case, so reading the wrong one would
    // swap the answer.
    const struct {
        u8 block;
        bool own, linked;
        u32 expected;
    } cases[] = {
        {0x01, true, false, 256}, {0x01, false, true, 261}, {0x02, false, true, 256}, {0x02, true, false, 261}};
    // Both classes have their ability, so the result depends on the class alone and not on a
    // missing ability.
    features(0x40 | 0x20);
    // The two ends of the state range that uses the record test.
    for (const s16 state : {s16{75}, s16{78}}) {
        for (const auto& c : cases) {
            b_is(state, 0, 0x0008, c.block);
            records(c.own, c.linked);
            EXPECT_EQ(hold_or_throw(), c.expected) << state << " " << int{c.block} << c.own << c.linked;
        }
    }
}

TEST_F(Choice, TheSideApproachFollowsTheOtherActorsState) {
    // In state 73 blocking decides: a blocking b gives 273 although 275 is allowed. Elsewhere a b
    // that is not blocking is judged by guard flag 0x0200, and a blocking one by its state or the
    // record test. State 141 gives 281 only when raised and below sub-step 3; otherwise it falls
    // back to 273.
    const struct {
        const char* what;
        s16 state, sub;
        u16 flags;
        u8 block;
        bool own_paired;
        u32 presence;
        u32 expected;
    } cases[] = {
        {"73 blocking", 73, 0, 0, 0x01, false, 0x8000, 273},
        {"73 not blocking, allowed", 73, 0, 0, 0x00, false, 0x8000, 275},
        {"not blocking, guarded", 30, 0, 0x0200, 0x00, false, 0, 274},
        {"not blocking", 30, 0, 0x0000, 0x00, false, 0, 273},
        {"71", 71, 0, 0, 0x02, false, 0, 274},
        {"72", 72, 0, 0, 0x01, false, 0, 274},
        {"76, paired", 76, 0, 0, 0x01, true, 0, 273},
        {"77, not paired", 77, 0, 0, 0x01, false, 0, 274},
        {"141 raised, early", 141, 2, 0x0008, 0x01, false, 0, 281},
        {"141 raised, late", 141, 3, 0x0008, 0x01, false, 0, 273},
        {"141 low", 141, 0, 0x0000, 0x01, false, 0, 273},
    };
    features(0x20000 | 0x40000 | 0x400000);
    for (const auto& c : cases) {
        b_is(c.state, c.sub, c.flags, c.block);
        records(c.own_paired, false);
        allow(c.presence);
        EXPECT_EQ(side(), c.expected) << c.what;
    }
    // This situation gave 273 above. Without 0x20000 the answer is 0: the chooser does not fall
    // back to another action whose ability is present.
    b_is(30, 0, 0, 0);
    allow(0);
    features(0x40000 | 0x400000);
    EXPECT_EQ(side(), 0u) << "without its ability";
}

// Here the frame context makes l the linked actor, so the entries are judged against l and the b
// of the base fixture plays no part.
class StandingEntry : public Choice {
protected:
    static constexpr u32 ctx_at = frame::address;
    StandingEntry() {
        w.put_u32(ctx_at + frame::current_actor, a);
        w.put_u32(ctx_at + frame::linked_actor, l);
        // Quarter 1 selects the second entry of each mask table, so button 0x0400 opens state 128
        // and direction 0x0100 opens the side entry.
        w.put_u16(a + actor::direction_quarter, 1);
        w.put_u16(input_masks + 2, 0x0400);
        w.put_u16(direction_masks + 2, 0x0100);
        for (u32 q = 0; q < 4; q++) {
            // 4096 units make a full turn, so the quarters point to 0, 1024, 2048 and 3072.
            w.put_u32(codes::quarter_angles_a + 4 * q, 1024 * q);
        }
        w.put_u8(a + actor::stance_flags, 0x01); // holds record 3
        w.put_u8(objects::slot_of(0), 3);
    }
    u32 entry(u16 held, u16 pressed, u32 d) {
        w.put_u16(ctx_at + frame::buttons_a, held);
        w.put_u16(ctx_at + frame::buttons_b, pressed);
        return w.call(func_80148E20, {ctx_at, d});
    }
    void flags(u16 own, u16 linked) {
        w.put_u16(a + actor::state_flags, own);
        w.put_u16(l + actor::state_flags, linked);
    }
    s16 state() const { return static_cast<s16>(w.u16_at(a + actor::state_id)); }
    // Asks the program's own lookup for the expected quarter. The tests call it before entry(),
    // while the actor is still as the entry will find it.
    s16 quarter_of(u32 d) { return static_cast<s16>(w.call(func_800F5FF8, {a, d})); }
};

TEST_F(StandingEntry, NothingWithoutThePress) {
    // These flags would open state 125. All buttons are held and every bit except 0x8000 is newly
    // pressed, so holding 0x8000 is not enough; it has to be pressed this frame.
    flags(0x0008, 0x0020);
    EXPECT_EQ(entry(0xFFFF, 0x7FFF, 0x0800), 0u);
    EXPECT_EQ(state(), 0);
}

TEST_F(StandingEntry, RaisedAgainstAStanceEntersState125) {
    flags(0x0008, 0x0020);
    const s16 q = quarter_of(0x0200);
    // The direction carries an extra bit above its low half, yet the stored quarter equals that of
    // plain 0x0200, so the high half does not affect the result.
    EXPECT_EQ(entry(0, 0x8000, 0x10200), 1u);
    EXPECT_EQ(state(), 125);
    EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::target_quarter)), q);
    EXPECT_EQ(w.u8_at(a + actor::stance_flags), 0) << "the held object is dropped";
}

TEST_F(StandingEntry, State128NeedsTheAbilityAndTheQuartersButton) {
    flags(0x0010, 0x0020);
    features(0x8000);
    // The refused attempt leaves the actor standing, so the second call differs only in the held
    // button.
    EXPECT_EQ(entry(0x0200, 0x8000, 0), 0u) << "another quarter's button";
    EXPECT_EQ(entry(0x0400, 0x8000, 0), 1u);
    EXPECT_EQ(state(), 128);
    EXPECT_EQ(w.u8_at(a + actor::stance_flags), 0x01) << "nothing dropped";
}

TEST_F(StandingEntry, PlayOptionsSkipOnlyTheEntriesOf125And128) {
    for (const u32 options : {0x004u, 0x400u}) {
        w.put_u32(setup::rule_flags, options);
        // The first option's pass ends in state 130 with slot 273, so both are put back before the
        // second option is tried.
        w.put_u16(a + actor::state_id, 0);
        w.put_u16(a + actor::action_slot, 0);
        flags(0x0008, 0x0020);
        EXPECT_EQ(entry(0, 0x8000, 0x0200), 0u) << options;
        // These flags meet the conditions of 125, 128 and the side entry together, and the input
        // supplies the button and direction they need. Reaching 130 therefore shows that the
        // options skipped the first two and not the third.
        flags(0x0018, 0x0028);
        features(0x8000 | 0x20000);
        EXPECT_EQ(entry(0x0400, 0x8000, 0x0100), 1u) << options << ": the side entry stays";
        EXPECT_EQ(state(), 130);
        EXPECT_EQ(w.u16_at(a + actor::action_slot), 273);
    }
}

TEST_F(StandingEntry, TheSideEntryStoresItsChoiceEvenWhenItIsNone) {
    flags(0x0010, 0x0008);
    features(0x20000);
    EXPECT_EQ(entry(0, 0x8000, 0x0200), 0u) << "the quarter's direction is missing";
    EXPECT_EQ(state(), 0);
    // A value the chooser does not return, so a stored 0 can be told from a slot left untouched: 0
    // replaces it when the choice ran, and 77 stays when the gate refused.
    w.put_u16(a + actor::action_slot, 77);
    features(0);
    EXPECT_EQ(entry(0, 0x8000, 0x0100), 0u);
    EXPECT_EQ(w.u16_at(a + actor::action_slot), 0) << "a choice of 0 is stored";
    EXPECT_EQ(state(), 0);

    // The first gate shuts it: the option mode with no option actor down.
    w.put_u32(setup::match_option, 0x200);
    w.put_u16(a + actor::action_slot, 77);
    // The ability is given back, and the direction is right, so the option gate is the only thing
    // left that can refuse.
    features(0x20000);
    EXPECT_EQ(entry(0, 0x8000, 0x0100), 0u);
    EXPECT_EQ(w.u16_at(a + actor::action_slot), 77) << "not chosen at all";
}

TEST_F(StandingEntry, TheFinalEntryNeedsAStraightDirection) {
    features(0x2000);
    // Entry needs 0x0008 on both actors, 0x0200 on the linked one, and a held direction of 0x0800
    // without a second one: 0x0900 adds 0x0100 and is refused. Each failing row breaks a single
    // condition.
    const struct {
        u16 own, linked, held;
        bool enters;
    } cases[] = {
        {0x0008, 0x0208, 0x0800, true},  {0x0008, 0x0208, 0x0900, false}, {0x0008, 0x0208, 0x0000, false},
        {0x0008, 0x0008, 0x0800, false}, {0x0000, 0x0208, 0x0800, false}, {0x0008, 0x0200, 0x0800, false},
    };
    for (const auto& c : cases) {
        // A successful entry changes the state and drops the held object, so both are restored for
        // the next row.
        w.put_u16(a + actor::state_id, 0);
        w.put_u8(a + actor::stance_flags, 0x01);
        flags(c.own, c.linked);
        const s16 q = quarter_of(0x0400);
        EXPECT_EQ(entry(c.held, 0x8000, 0x0400), c.enters ? 1u : 0u) << c.own << " " << c.linked << " " << c.held;
        EXPECT_EQ(state(), c.enters ? 126 : 0);
        if (c.enters) {
            EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::target_quarter)), q);
            EXPECT_EQ(w.u8_at(a + actor::stance_flags), 0);
        }
    }
}

} // namespace
} // namespace approach_choice_cases
