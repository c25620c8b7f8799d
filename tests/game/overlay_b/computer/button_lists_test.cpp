// The button list choice: the profile's own move under the move choice flag,
// a flagged move after a passed chance, a random entry otherwise, the least
// used move with its tie-breaks, with every draw counted; the move slot
// hand-back and a list number no list has.
#include "../control_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace button_lists_cases {
namespace {

using namespace overlay_b_test;

// Not zero, so that an address computed without the per-actor stride misses the data set up here.
constexpr u32 actor_index = 2;
constexpr u32 slot_out = scratch_at;

// Each move takes 32 bytes inside a block of 0x4480 bytes per actor. Only bit 7 of the byte
// matters to the choice.
u32 flag_byte(u32 move) {
    return 0x8009FDDE + 0x4480 * actor_index + 32 * move;
}
// The counts lie 8 bytes apart, 120 per actor: slot 1 of actor 2 is at 0x8016EAE4 + 240 + 8 =
// 0x8016EBDC.
u32 uses_at(u32 slot) {
    return 0x8016EAE4 + 120 * actor_index + 8 * slot;
}

// The world is new for each test but shared by the cases inside one, so each loop has to rewrite
// whatever an earlier case may have left.
class ButtonLists : public ::testing::Test {
protected:
    ButtonLists() { w.publish(actor_index); }
    // Any nonzero value turns the own move on, including a negative one.
    void choice_flag(s8 value) { w.put_u8(0x8016EEE8 + actor_index, static_cast<u8>(value)); }
    void own_move(s16 id) { w.put_u16(0x8016ECCA + 2 * actor_index, static_cast<u16>(id)); }
    u32 choose(u32 flags, u32 list, u32 out = slot_out) { return w.call(func_8010BD0C, {flags, list, out}); }
    ControlWorld w;
};

TEST_F(ButtonLists, TheChoiceByFlagChanceAndDraw) {
    struct Case {
        const char* name;
        s8 choice_flag = 0;
        s16 own = 0;
        u32 flags = 1, list = 0;
        std::vector<u32> flagged = {}; // moves whose flag byte has bit 7
        std::vector<s16> draws = {};
        u32 entry = 0, draws_made = 0;
    };
    // List 0 holds moves 101 to 104. A random entry is the draw modulo the list length: 7 % 4 = 3,
    // or 334 % 3 = 1 in the list of three. The chance passes up to 300. Entry 0 never counts as a
    // match, neither for the own move nor for a flagged one, so both fall back to a random entry;
    // the own move does so without drawing for the chance.
    const Case cases[] = {
        {.name = "own move at entry 2", .choice_flag = 1, .own = 103, .entry = 2, .draws_made = 0},
        {.name = "own move, flag negative", .choice_flag = -1, .own = 104, .entry = 3, .draws_made = 0},
        {.name = "own move at entry 0: random",
         .choice_flag = 1,
         .own = 101,
         .draws = {7},
         .entry = 3,
         .draws_made = 1},
        {.name = "own move not listed: random",
         .choice_flag = 1,
         .own = 999,
         .draws = {5},
         .entry = 1,
         .draws_made = 1},
        {.name = "own move, flags 0", .choice_flag = 1, .own = 102, .flags = 0, .entry = 1, .draws_made = 0},
        {.name = "chance failed: random", .flagged = {102, 103}, .draws = {301, 6}, .entry = 2, .draws_made = 2},
        {.name = "chance passed: last flagged", .flagged = {102, 103}, .draws = {300}, .entry = 2, .draws_made = 1},
        {.name = "chance passed, first flagged", .flagged = {102}, .draws = {0}, .entry = 1, .draws_made = 1},
        {.name = "chance passed, none flagged", .draws = {0, 9}, .entry = 1, .draws_made = 2},
        {.name = "chance passed, only entry 0", .flagged = {101}, .draws = {0, 998}, .entry = 2, .draws_made = 2},
        {.name = "three entries", .list = 1, .draws = {999, 334}, .entry = 1, .draws_made = 2},
        {.name = "list 7: one test, one draw",
         .list = 7,
         .flagged = {171},
         .draws = {0, 555},
         .entry = 0,
         .draws_made = 2},
        {.name = "no flags, no choice flag: entry 0 and no draw", .flags = 0, .list = 3, .entry = 0, .draws_made = 0},
    };
    for (const Case& k : cases) {
        choice_flag(k.choice_flag);
        own_move(k.own);
        for (u32 m = 100; m < 180; m++) {
            // Clears the flags of the previous case. 0x7F sets every bit but bit 7, so a check of
            // any other bit would show up as a wrong entry.
            w.put_u8(flag_byte(m), 0x7F);
        }
        for (const u32 m : k.flagged) {
            w.put_u8(flag_byte(m), 0x80);
        }
        // A marker value, so that a slot which is not written cannot pass by holding the last
        // case's result.
        w.put_u8(slot_out, 0xEE);
        w.pool().script(k.draws);
        const ButtonEntry& chosen = button_entries[k.list][k.entry];
        EXPECT_EQ(choose(k.flags, k.list), chosen.buttons) << k.name;
        EXPECT_EQ(w.u8_at(slot_out), static_cast<u8>(chosen.slot)) << k.name;
        EXPECT_EQ(w.pool().draws(), k.draws_made) << k.name;
    }
}

TEST_F(ButtonLists, TheLeastUsedMoveWithTieBreaks) {
    // List 0's entries use move slots 0..3.
    struct Case {
        const char* name;
        s16 uses[4];
        std::vector<s16> draws;
        u32 entry, draws_made;
    };
    // The scan starts with entry 0 as the least and draws once for each later entry whose count is
    // lower or equal. A lower count wins whatever the draw; an equal one wins only up to 500. In
    // 5, 3, 3, 7 entry 1 wins despite 999, then 500 moves the choice to entry 2 and 501 leaves it.
    const Case cases[] = {
        {"one least", {5, 4, 6, 7}, {999}, 1, 1},
        {"one least, tie-break passed", {5, 4, 6, 7}, {0}, 1, 1},
        {"a tie, passed", {5, 3, 3, 7}, {999, 500}, 2, 2},
        {"a tie, failed", {5, 3, 3, 7}, {100, 501}, 1, 2},
        {"entry 0 least", {1, 2, 3, 4}, {}, 0, 0},
        {"all equal, all passed", {2, 2, 2, 2}, {0, 0, 0}, 3, 3},
        {"all equal, none passed", {2, 2, 2, 2}, {999, 999, 999}, 0, 3},
        {"signed counts", {0, -1, 0, 0}, {999}, 1, 1},
    };
    choice_flag(0);
    for (const Case& k : cases) {
        for (u32 s = 0; s < 4; s++) {
            w.put_u16(uses_at(s), static_cast<u16>(k.uses[s]));
        }
        w.pool().script(k.draws);
        EXPECT_EQ(choose(2, 0), button_entries[0][k.entry].buttons) << k.name;
        EXPECT_EQ(w.pool().draws(), k.draws_made) << k.name;
    }
    // Flags 3: the first choice draws, then the least used replaces it.
    for (u32 s = 0; s < 4; s++) {
        // Counts of 9, 8, 7, 6 make every later entry a new least, so the scan draws three times.
        // With the failed chance and the random entry before it, that makes five.
        w.put_u16(uses_at(s), static_cast<u16>(9 - s));
    }
    w.pool().script({999, 1, 999, 999, 999});
    EXPECT_EQ(choose(3, 0), button_entries[0][3].buttons);
    EXPECT_EQ(w.pool().draws(), 5u);
    // A one-entry list draws nothing for its least used.
    w.pool().script({});
    EXPECT_EQ(choose(2, 7), button_entries[7][0].buttons);
    EXPECT_EQ(w.pool().draws(), 0u);
}

TEST_F(ButtonLists, NoSlotAddressWritesNothingButTheResult) {
    choice_flag(0);
    // The range includes the use counts, so this also shows that choosing a move does not count as
    // using it.
    const std::vector<u8> before = w.bytes_at(0x80140000, 0x40000);
    EXPECT_EQ(choose(2, 7, 0), button_entries[7][0].buttons);
    EXPECT_EQ(w.bytes_at(0x80140000, 0x40000), before);
}

TEST_F(ButtonLists, AListNumberOfNoListEndsTheProgram) {
    // 8 is the first number past the last list; 0xFF and 0x80 are -1 and -128 as signed bytes.
    for (const u32 list : {8u, 0xFFu, 0x80u}) {
        // The trap reports on standard output.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                choose(1, list);
            },
            ::testing::ExitedWithCode(1), "Switch-case out of bounds in func_8010BD0C")
            << list;
    }
    // Only the low byte of 0x107 is used, which gives list 7.
    EXPECT_EQ(choose(2, 0x107), button_entries[7][0].buttons) << "the list number is a signed byte";
}

} // namespace
} // namespace button_lists_cases
