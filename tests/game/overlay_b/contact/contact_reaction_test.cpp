// The contact reaction: what a receiver ignores, where it returns early, the
// class bits, the facing test, the contact count of the window, the chance
// row walk and the reaction bits and states by contact flags.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_objects.hpp"
#include "../overlay_b_world.hpp"
#include "../scripted_pool.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace contact_reaction_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace contact = game::contact;
namespace setup = game::overlay_b_setup_words;

// The action record and the profile share one data block, the profile 0x40 bytes in, so fields
// written through one must stay below that offset.
constexpr u32 action_record = data_at;
constexpr u32 profile = data_at + 0x40;
constexpr s16 neutral_state = 30;
// A class that sets none of the three class bits, so the status words in most tests hold the
// reaction's bits alone.
constexpr s8 no_class = 6;

class Reaction : public ::testing::Test {
protected:
    // Builds a contact that by itself triggers no special case: no links, a neutral state, no
    // class, no rules and a receiver facing away. Each test then changes just the fields it is
    // about.
    Reaction() {
        prepare_instances(w);
        w.call(func_8014B678);
        a = w.put_actor(0, 0.0f, 0.0f, 0);
        // B straight along +z from A, turned away from the contact.
        b = w.put_actor(1, 0.0f, 100.0f, 2048);
        w.leave_out(2);
        w.leave_out(3);
        for (const u32 x : {a, b}) {
            w.put_u8(x + actor::linked_index, actor::no_link);
            w.put_u8(x + actor::second_link_index, actor::no_link);
            w.put_u16(x + actor::state_id, static_cast<u16>(neutral_state));
            w.put_u32(x + actor::profile_record, profile);
        }
        w.put_u32(a + actor::action_record, action_record);
        w.put_u8(action_record + contact::action_contact_class, static_cast<u8>(no_class));
        w.put_u16(a + actor::next_action_id, 5);
        w.put_u32(setup::rule_flags, 0);
        // The level is the number of thresholds above the gauge: 255 gives level 0, 160 gives 1,
        // 120 gives 2, 60 gives 3 and 10 gives 4.
        w.put_halves(contact::level_thresholds, {200, 150, 100, 50});
        // The neighbours are shared between tests, so answers, effects and recorded calls are
        // reset here before the gauge answer is set.
        neighbours() = Neighbours{};
        neighbours().answers["func_8012A71C"] = {255};
    }

    void react(u32 flags) { w.call_address(0x8012EB24, {a, b, flags}); }
    s16 state() const { return static_cast<s16>(w.u16_at(b + actor::state_id)); }
    u32 status() const { return w.u32_at(b + actor::status_bits); }
    u32 flags_now() const { return w.u32_at(b + actor::contact_flags); }
    void put_state(s16 s) { w.put_u16(b + actor::state_id, static_cast<u16>(s)); }
    void row(u32 at, std::initializer_list<u16> chances) { w.put_halves(at, chances); }

    OverlayBWorld w;
    // Built from w, so it has to be declared after it: members are initialised in the order of
    // declaration.
    ScriptedPool pool{w};
    u32 a = 0, b = 0;
};

// Block bits 0x01 and 0x02 each stop the contact and 0x10 overrides them, while 0x04 has no say.
// The bit sixteen of the name is the value 0x10.
TEST_F(Reaction, ABlockedReceiverIgnoresTheContactUnlessItsBitSixteenIsSet) {
    const struct {
        u8 block;
        bool reacts;
    } cases[] = {{0x01, false}, {0x02, false}, {0x03, false}, {0x11, true}, {0x00, true}, {0x04, true}};
    for (const auto& c : cases) {
        put_state(neutral_state);
        // A value react is never given here, so an ignored contact shows as flags that did not
        // become 0x10.
        w.put_u32(b + actor::contact_flags, 0xABCD);
        w.put_u8(b + actor::contact_block_bits, c.block);
        pool.script({0});
        react(0x10);
        EXPECT_EQ(flags_now() == 0x10, c.reacts) << int{c.block};
        EXPECT_EQ(state() == 48, c.reacts) << int{c.block};
    }
}

// The early return needs state 80, actor flag 0x01 clear, and a contact without 0x200 or 0x400.
// Either of those two bits is enough to go on, as 0x410 shows beside 0x10.
TEST_F(Reaction, AFreeReceiverInStateEightyReturnsBeforeTheStatistics) {
    const struct {
        u8 actor_flags;
        u32 contact;
        bool counted;
    } cases[] = {{0x00, 0x10, false}, {0x01, 0x10, true}, {0x00, 0x200, true}, {0x00, 0x410, true}};
    for (const auto& c : cases) {
        // The record of calls grows from case to case, so it is emptied before each count.
        neighbours().calls.clear();
        put_state(80);
        w.put_u8(b + actor::actor_flags, c.actor_flags);
        react(c.contact);
        EXPECT_EQ(calls_of("func_800F6964").size(), c.counted ? 1u : 0u) << std::hex << c.contact;
        EXPECT_EQ(state() != 80, c.counted) << std::hex << c.contact;
    }
}

// The limit is strict on both sides: 1023 and -1023 count as facing, 1024 and -1024 do not. Facing
// keeps motion flag 0x0002 and adds 0x10000 to the contact flags and 0x200000 to the status;
// otherwise the motion flag is cleared and nothing is added.
TEST_F(Reaction, AReceiverFacingTheContactIsMarked) {
    // d = 0: the receiver faces the middle direction when its facing is
    // within a quarter turn of it.
    const struct {
        s32 facing;
        bool marked;
    } cases[] = {{1023, true}, {1024, false}, {-1023, true}, {-1024, false}, {2048, false}, {0, true}};
    for (const auto& c : cases) {
        w.put_u32(b + actor::facing, static_cast<u32>(c.facing));
        // Set again for each case, because a receiver that does not face the contact loses it.
        w.put_u16(b + actor::motion_flags, 0x0002);
        w.put_u32(b + actor::contact_flags, 0);
        w.put_u32(b + actor::status_bits, 0);
        w.call_address(0x8012F9B8, {a, b});
        EXPECT_EQ(w.u16_at(b + actor::motion_flags), c.marked ? 0x0002 : 0x0000) << c.facing;
        EXPECT_EQ(flags_now(), c.marked ? 0x10000u : 0u) << c.facing;
        EXPECT_EQ(status(), c.marked ? 0x200000u : 0u) << c.facing;
    }
}

// Class 0 and class 1 have a bit each, and 2, 4 and 5 share the third. Classes 6 and -1 set none.
// The status is not cleared between cases, so the exact comparison also shows that react replaces
// the old word.
TEST_F(Reaction, TheContactClassSetsOneOfThreeBits) {
    // A receiver on the raised plane keeps the bits and enters no state.
    w.put_u16(b + actor::state_flags, 0x0080);
    // Facing away keeps the 0x200000 mark out of the status, which leaves the class bits alone in
    // it.
    w.put_u32(b + actor::facing, 2048);
    const struct {
        s8 klass;
        u32 bits;
    } cases[] = {{0, 0x40000}, {1, 0x80000}, {2, 0x100000}, {5, 0x100000}, {6, 0}, {-1, 0}, {4, 0x100000}};
    for (const auto& c : cases) {
        w.put_u8(action_record + contact::action_contact_class, static_cast<u8>(c.klass));
        react(0x1);
        EXPECT_EQ(status(), c.bits) << int{c.klass};
        EXPECT_EQ(state(), neutral_state);
    }
}

// The count goes up before the row is chosen and stops at 4, so the fourth and fifth contacts both
// read the row of four. There 999 covers the draw of 500 and sets 0x10000. The rows for one to
// three hold zeros, so the walk finds no entry and sets no bit.
TEST_F(Reaction, FiveContactsInOneWindowCountFourAndReadTheRowOfFour) {
    // Rows of the plain contact by count (level 0): counts 1..3 send the
    // walk past every entry, count 4 stops at its first.
    for (u32 count = 1; count <= 3; count++) {
        row(contact::row_by_count + 16 * count, {0, 0, 0, 0});
    }
    row(contact::row_by_count + 16 * 4, {999, 0, 0, 0});
    const u32 expected_bits[] = {0, 0, 0, 0x10000, 0x10000};
    for (u32 n = 0; n < 5; n++) {
        put_state(neutral_state);
        pool.script({500});
        react(0x1);
        EXPECT_EQ(pool.draws(), 1u) << n;
        EXPECT_EQ(w.u8_at(b + actor::contact_count), n < 4 ? n + 1 : 4u) << n;
        EXPECT_EQ(status(), expected_bits[n]) << n;
        EXPECT_EQ(state(), 48) << n;
        // B is actor 1, so its two-byte window entry lies 2 bytes in. Each contact sets it back to
        // 60.
        EXPECT_EQ(static_cast<s16>(w.u16_at(contact::contact_window_frames + 2)), 60) << n;
    }
}

// The entries act as running sums, here 300, 600, 900 and 1000, and the first sum not below the
// draw decides. A draw of 300 stops at the first entry and 301 at the second, which is the one
// that leads to state 56. A draw of 901 passes the first three and sets no bit.
TEST_F(Reaction, TheChanceRowWalkStopsAtAnEntryEqualToTheDraw) {
    row(contact::row_other, {300, 300, 300, 100});
    const struct {
        s16 draw;
        u32 bits;
        s16 state;
    } cases[] = {{0, 0x10000, 48},  {300, 0x10000, 48}, {301, 0x4000, 56}, {600, 0x4000, 56},
                 {601, 0x8000, 48}, {900, 0x8000, 48},  {901, 0, 48},      {999, 0, 48}};
    for (const auto& c : cases) {
        put_state(neutral_state);
        pool.script({c.draw});
        react(0);
        EXPECT_EQ(pool.draws(), 1u) << c.draw;
        EXPECT_EQ(status(), c.bits) << c.draw;
        EXPECT_EQ(state(), c.state) << c.draw;
    }
}

// Contact flags pick the kind of row, state flag 0x0800 and states 53 and 54 replace it with their
// own, and the level is the offset inside it. The spacing differs: level 2 of the pressed rows
// lies 8 bytes in, level 3 of the state 53 rows 18. Contact flag 0x40 outranks both the state and
// the guard flag.
TEST_F(Reaction, TheLevelAndTheReceiverSelectTheRow) {
    const struct {
        const char* what;
        s16 gauge;
        u16 b_flags;
        s16 b_state;
        u32 flags;
        u32 row;
    } cases[] = {
        {"pressed, level 2", 120, 0, neutral_state, 0x2, contact::row_pressed + 8},
        {"low", 120, 0, neutral_state, 0x4, contact::row_low},
        {"guard pressed level 4", 10, 0x0800, neutral_state, 0x200, contact::row_guard_pressed + 16},
        {"guard plain level 1", 160, 0x0800, neutral_state, 0x1, contact::row_guard_plain + 4},
        {"state 54 other", 255, 0, 54, 0, contact::row_54_other},
        {"state 53 plain level 3", 60, 0, 53, 0x1, contact::row_53_plain + 18},
        {"strong whatever else", 60, 0x0800, 53, 0x40 | 0x1, contact::row_strong + 12},
    };
    for (const auto& c : cases) {
        neighbours().answers["func_8012A71C"] = {static_cast<u32>(c.gauge)};
        // Only the selected row stops the walk at once.
        for (u32 at = 0x8014E438; at < 0x8014E530; at += 2) {
            w.put_u16(at, 0);
        }
        // Written again after the clearing loop, since the level is worked out from them and must
        // not depend on how far the loop reached.
        w.put_halves(contact::level_thresholds, {200, 150, 100, 50});
        row(c.row, {999, 0, 0, 0});
        w.put_u16(b + actor::state_flags, c.b_flags);
        w.put_u16(b + actor::state_id, static_cast<u16>(c.b_state));
        // Plain contacts raise the count, so it goes back to 0 to keep one case from affecting the
        // next.
        w.put_u8(b + actor::contact_count, 0);
        pool.script({500});
        react(c.flags);
        // The first entry of a row means 0x4000 for the contacts 0x2, 0x4, 0x200 and 0x800000, and
        // 0x10000 for the rest. A wrong row holds zeros and gives neither.
        const bool raised = (c.flags & 0x800206) != 0;
        EXPECT_EQ(status() & 0x1C000, raised ? 0x4000u : 0x10000u) << c.what;
    }
}

// State flag 0x0010 replaces the chance rows with a choice among the bits 512, 1024, 2048 and
// 4096. Contact 0x1 takes 512 up to a draw of 700, while 0x20 does so up to 800. When flags are
// combined the later rule wins: 0x1 with 0x2 still uses its draw of 0, but ends at 1024 and not
// 512.
TEST_F(Reaction, AStandingReceiverTurnsByItsContactFlags) {
    w.put_u16(b + actor::state_flags, 0x0010);
    const struct {
        u32 flags;
        u16 a_flags;
        std::vector<s16> draws;
        u32 turn;
    } cases[] = {
        {0x1, 0, {700}, 512},
        {0x1, 0, {701}, 1024},
        {0x20, 0, {800}, 512},
        {0x400000, 0, {801}, 1024},
        {0x2, 0, {}, 1024},
        {0x8, 0x0020, {}, 1024},
        {0x8, 0, {}, 2048},
        {0x4000, 0, {}, 2048},
        {0x800000, 0, {}, 4096},
        {0x0, 0, {}, 1024},
        {0x1 | 0x2, 0, {0}, 1024},
        {0x1 | 0x1000000, 0, {0}, 4096},
        {0x1 | 0x20, 0, {0, 900}, 1024},
    };
    for (const auto& c : cases) {
        put_state(neutral_state);
        w.put_u16(a + actor::state_flags, c.a_flags);
        pool.script(c.draws);
        react(c.flags);
        // The number of draws is checked as well as the result, because an extra draw would shift
        // each later one taken from the pool.
        EXPECT_EQ(pool.draws(), c.draws.size()) << std::hex << c.flags;
        EXPECT_EQ(status(), c.turn) << std::hex << c.flags;
        EXPECT_EQ(state(), 48) << std::hex << c.flags;
    }
}

// Many contacts depend on a second flag. 0x1000 with 0x20000 gives 0x14, and 0x2000 with 0x40000
// gives 0x1; alone, both are turned into the plain contact 0x1 and read its row. Likewise 0x8
// gives 0x80, but 0x8000 once 0x10000 is set. Where a draw decides, the low side leads to 0x4000
// and state 56: up to 300 for 0x20010, up to 500 for 0x8000.
TEST_F(Reaction, TheReactionBitsAndStateFollowTheContactFlags) {
    w.put_u32(b + actor::facing, 2048);
    row(contact::row_other, {1000, 0, 0, 0});
    // The row for a first contact at level 0. Its entry of 1000 covers any draw used here, so a
    // contact that falls back to the plain one always shows as 0x10000.
    row(contact::row_by_count + 4 * 0 + 16 * 1, {1000, 0, 0, 0});
    const struct {
        u32 flags;
        s8 strong;
        s8 klass;
        std::vector<s16> draws;
        u32 bits;
        s16 state;
        u32 flags_after;
    } cases[] = {
        {0x20010, 0, no_class, {301}, 0x24, 48, 0x20010},
        {0x20010, 0, no_class, {300}, 0x4020, 56, 0x20010},
        {0x20030, 0, no_class, {999}, 0x2C, 48, 0x20030},
        {0x44000, 0, no_class, {}, 0x2, 48, 0x44000},
        {0x8, 0, no_class, {}, 0x80, 48, 0x8},
        {0x10008, 0, no_class, {}, 0x8000, 48, 0x10008},
        {0x2, 1, no_class, {}, 0x2000, 48, 0x2},
        {0x8000, 0, no_class, {501}, 0x40, 48, 0x8000},
        {0x8000, 0, no_class, {500}, 0x4040, 56, 0x8000},
        {0x400, 0, no_class, {}, 0x100, 48, 0x400},
        {0x10400, 0, no_class, {}, 0x8000, 48, 0x10400},
        {0x21000, 0, no_class, {}, 0x14, 48, 0x21000},
        {0x1000, 0, no_class, {0}, 0x10000, 48, 0x1},
        {0x42000, 0, no_class, {}, 0x1, 48, 0x42000},
        {0x2000, 0, no_class, {0}, 0x10000, 48, 0x1},
        {0x10, 0, no_class, {}, 0x8000, 48, 0x10},
        {0x100, 0, 4, {}, 0x110000, 48, 0x100},
        {0x100, 0, 3, {}, 0x108000, 48, 0x100},
    };
    for (const auto& c : cases) {
        put_state(neutral_state);
        // Keeps each plain contact the first of its window, so that it reads the row prepared
        // above.
        w.put_u8(b + actor::contact_count, 0);
        w.put_u8(action_record + contact::action_strong_bit, static_cast<u8>(c.strong));
        w.put_u8(action_record + contact::action_contact_class, static_cast<u8>(c.klass));
        pool.script(c.draws);
        react(c.flags);
        EXPECT_EQ(pool.draws(), c.draws.size()) << std::hex << c.flags;
        EXPECT_EQ(status(), c.bits) << std::hex << c.flags;
        EXPECT_EQ(state(), c.state) << std::hex << c.flags;
        EXPECT_EQ(flags_now(), c.flags_after) << std::hex << c.flags;
    }
}

// The meter flag 0x04 of A, not of the receiver, selects the odds. With it, draws up to 300 give
// 0x10000, and a higher one calls for a second draw, where 850 still gives 0x4000 and 851 gives
// 0x8000. Without it a single draw decides, with 800 as the last value for 0x10000.
TEST_F(Reaction, TheFarContactIsDecidedByChanceOnTheHolder) {
    const struct {
        u8 meter_flags;
        std::vector<s16> draws;
        u32 bits;
        s16 state;
    } cases[] = {
        {0x04, {300}, 0x10000, 48}, {0x04, {301, 850}, 0x4000, 56}, {0x04, {301, 851}, 0x8000, 48},
        {0x00, {800}, 0x10000, 48}, {0x00, {801}, 0x4000, 56},
    };
    for (const auto& c : cases) {
        put_state(neutral_state);
        w.put_u8(a + actor::meter_flags, c.meter_flags);
        pool.script(c.draws);
        react(0x100000);
        EXPECT_EQ(pool.draws(), c.draws.size());
        EXPECT_EQ(status(), c.bits) << c.draws.size();
        EXPECT_EQ(state(), c.state);
    }
}

// Mode 0 starts the window at 60 and leaves the count alone; mode 1 counts one frame down. The
// sixtieth call brings the window to 0 with the count still 3, and only the next call, which finds
// the window at 0, clears it.
TEST_F(Reaction, TheWindowCounterForgetsTheCountOnceRunOut) {
    const u32 window = contact::contact_window_frames + 2;
    w.put_u8(b + actor::contact_count, 3);
    w.call_address(0x8012FDBC, {b, 0});
    EXPECT_EQ(w.u16_at(window), 60);
    for (int n = 0; n < 60; n++) {
        w.call_address(0x8012FDBC, {b, 1});
    }
    EXPECT_EQ(w.u16_at(window), 0);
    EXPECT_EQ(w.u8_at(b + actor::contact_count), 3) << "60 frames survive";
    w.call_address(0x8012FDBC, {b, 1});
    EXPECT_EQ(w.u8_at(b + actor::contact_count), 0);
    w.put_u8(b + actor::contact_count, 2);
    w.call_address(0x8012FDBC, {b, 2});
    EXPECT_EQ(w.u8_at(b + actor::contact_count), 2) << "another mode does nothing";
}

// ---- the pairing decision and the option-driven test ----

class Pairing : public Reaction {
protected:
    Pairing() {
        // An empty effect takes the place of the sound routine, while its calls are still recorded
        // for the check in the test.
        neighbours().effects["func_80015E3C"] = [](u8*, guest_context*) {};
    }
    // The receiver goes first and the acting side second, the reverse of react. Only the low byte
    // of the result is the answer.
    u32 decide() { return w.call_address(0x8012F4CC, {b, a}) & 0xFF; }
};

// A facing receiver is decided by A's state alone, and A then keeps its state. Otherwise state 178
// pairs whatever the slot, and in states such as 7, 8, 32 and 45 the slot selects the pair. In
// those pairs A's new state is one above B's, as in 113 and 114.
TEST_F(Pairing, TheActingStateAndSlotChooseThePair) {
    const struct {
        const char* what;
        s16 a_state;
        s16 slot;
        bool b_facing;
        u32 result;
        s16 b_state, a_state_after;
        u32 pairing;
    } cases[] = {
        {"facing, A in 7", 7, 0, true, 1, 115, 7, 0},
        {"facing, A in 30", 30, 0, true, 0, 30, 30, 0},
        {"A in 178", 178, 0, false, 1, 174, 175, 0},
        {"A in 7 with slot 204", 7, 204, false, 0, 30, 7, 0},
        {"A in 7 with slot 20", 7, 20, false, 1, 113, 114, 0x2000},
        {"A in 32 with slot 219", 32, 219, false, 1, 145, 146, 0x400},
        {"A in 8 with slot 175", 8, 175, false, 1, 116, 117, 0x1},
        {"A in 45 with slot 188", 45, 188, false, 1, 111, 112, 0x4},
        {"A in 33", 33, 20, false, 0, 30, 33, 0},
    };
    for (const auto& c : cases) {
        neighbours().calls.clear();
        put_state(neutral_state);
        w.put_u16(a + actor::state_id, static_cast<u16>(c.a_state));
        w.put_u16(a + actor::action_slot, static_cast<u16>(c.slot));
        w.put_u16(b + actor::motion_flags, c.b_facing ? 0x0002 : 0);
        // All bits are set beforehand, so the checks below show that the word is replaced and not
        // merely added to. It becomes 0 even for slot 204, where no pair is formed.
        w.put_u32(b + actor::pairing_bits, 0xFFFFFFFFu);
        w.put_u32(b + actor::status_bits_b, 0);
        EXPECT_EQ(decide(), c.result) << c.what;
        EXPECT_EQ(state(), c.b_state) << c.what;
        EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::state_id)), c.a_state_after) << c.what;
        // The pairing word is compared only where the slot or state 178 was looked at; for a
        // facing receiver and for A in 33 the test makes no claim about it.
        if (!c.b_facing && c.a_state != 33) {
            EXPECT_EQ(w.u32_at(b + actor::pairing_bits), c.pairing) << c.what;
        }
        EXPECT_EQ(w.u32_at(b + actor::status_bits_b), c.pairing == 0x400 ? 0x04020000u : 0u) << c.what;
        EXPECT_EQ(calls_of("func_80015E3C").size(), c.result) << c.what << ": the sound of the pairing";
    }
    // Index 0 is A. State 178, which paired in the loop above, is now refused because B already
    // has A as its second link.
    w.put_u8(b + actor::second_link_index, 0);
    w.put_u16(a + actor::state_id, 178);
    EXPECT_EQ(decide(), 0u) << "B's second link is A";
}

class OptionTest : public Reaction {
protected:
    // Switches on both tests in the action record, so the rule flags alone decide which one can
    // run.
    OptionTest() {
        w.put_u8(action_record + contact::action_first_test, 1);
        w.put_u8(action_record + contact::action_second_test, 1);
        w.put_u8(profile + 2, 1);
        w.put_u16(a + actor::action_slot, 3);
        w.put_u8(a + actor::action_table, 1);
        // The values are two bytes each and grouped by table, so table 1 and slot 3 lead to one
        // table's size plus 6.
        w.put_u16(game::action_records::action_kinds + contact::action_slot_values_per_table + 6, 0x1234);
    }
    // The state is put back first, so a case that is refused is seen to leave it neutral.
    u32 test(s16 mode) {
        put_state(neutral_state);
        return w.call_address(0x8012FB00, {a, a, b, static_cast<u32>(mode)}) & 0xFF;
    }
    u16 detail() const { return w.u16_at(b + actor::landing_flags); }
};

// Rule flag 0x0800 allows the test. Adding 0x1000 demands actor flag 0x08 on both sides and puts
// 0x0100 into the detail, giving 0x0102. The contact value is stored even when the test refuses,
// and the detail is then 0, not what the case before left.
TEST_F(OptionTest, TheFirstTestNeedsBothActorsFlaggedUnderTheSecondOption) {
    neighbours().answers["func_80120BA0"] = {1};
    const struct {
        u32 play;
        u8 a_flags, b_flags;
        u32 result;
        u16 detail;
        s16 state;
    } cases[] = {
        {0x0000, 0, 0, 0, 0, neutral_state},       {0x0800, 0, 0, 1, 0x0002, 50},
        {0x1800, 0x08, 0x08, 1, 0x0102, 50},       {0x1800, 0x08, 0x00, 0, 0, neutral_state},
        {0x1800, 0x00, 0x08, 0, 0, neutral_state},
    };
    for (const auto& c : cases) {
        w.put_u32(setup::rule_flags, c.play);
        w.put_u8(a + actor::actor_flags, c.a_flags);
        w.put_u8(b + actor::actor_flags, c.b_flags);
        EXPECT_EQ(test(0), c.result) << std::hex << c.play << " " << int{c.a_flags} << int{c.b_flags};
        EXPECT_EQ(detail(), c.detail);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(w.u16_at(b + actor::contact_value), 0x1234) << "the value of A's action slot";
    }
}

// The gauge has to be below 25: 24 passes and 25 does not. Mode 1 adds 0x08 to the detail 0x0081.
// Mode 2 adds it only for an end posture of 20 or more, so 21 gives 0x0089 and 19 gives 0x0081.
// Mode 3 adds nothing.
TEST_F(OptionTest, TheSecondTestTakesAWeakReceiverAndTheModeAddsItsBits) {
    w.put_u32(setup::rule_flags, 0x1);
    neighbours().answers["func_80120BA0"] = {1};
    const struct {
        s16 gauge;
        s16 mode;
        u8 posture;
        u32 result;
        u16 detail;
        s16 state;
    } cases[] = {
        {24, 0, 0, 1, 0x0081, 49}, {25, 0, 0, 0, 0, neutral_state}, {0, 1, 0, 1, 0x0089, 49},
        {0, 2, 21, 1, 0x0089, 49}, {0, 2, 19, 1, 0x0081, 49},       {0, 3, 0, 1, 0x0081, 49},
    };
    for (const auto& c : cases) {
        neighbours().answers["func_8012A71C"] = {static_cast<u32>(static_cast<s32>(c.gauge))};
        w.put_u8(b + actor::anim_end_posture, c.posture);
        w.put_u16(b + actor::motion_flags, 0);
        EXPECT_EQ(test(c.mode), c.result) << c.gauge << " mode " << c.mode;
        EXPECT_EQ(detail(), c.detail) << c.gauge << " mode " << c.mode;
        EXPECT_EQ(state(), c.state);
        // Mode 2 also copies the end posture to the receiver. From 20 up its lowest bit goes into
        // the motion flags, so 21 gives 1, while 19 gives 0 although it is odd.
        if (c.mode == 2) {
            EXPECT_EQ(w.u8_at(b + actor::posture), c.posture);
            EXPECT_EQ(w.u16_at(b + actor::motion_flags), c.posture >= 20 ? (c.posture & 1) : 0);
        }
    }
}

} // namespace
} // namespace contact_reaction_cases
