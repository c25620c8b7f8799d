// The move lists of the control set-up: which moves of each table qualify by
// the profile's mask or the move flags, where each actor's lists and counts
// go, the split into flagged and plain moves, and the class value by profile.
#include "../control_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace control_move_lists_cases {
namespace {

using namespace overlay_b_test;
namespace rec = game::actor_control_record;

// The lists and counts of actor i, as the set-up lays them out.
constexpr u32 list_bases[7] = {0x8016EE68, 0x8016F0B8, 0x80166F98, 0x8016EE30, 0x8016EAA0, 0x80166FE8, 0x8016EDB0};
// Distance in bytes between the same list of two neighbouring actors. An entry takes 4 bytes, so a
// stride of 32 leaves room for 8 entries, 16 for 4 and 12 for 3; a longer list would run into the
// next actor's.
constexpr u32 list_strides[7] = {32, 32, 16, 12, 16, 16, 32};
// List n of actor i. For example, list 1 of actor 2 starts at 0x8016F0B8 + 2 * 32 = 0x8016F0F8.
u32 list_at(u32 n, u32 i) {
    return list_bases[n] + list_strides[n] * i;
}
// The counts are grouped by actor, not by list: seven halfwords make the 14 bytes of one actor.
// Count 2 of actor 2 is at 0x80166E70 + 28 + 4 = 0x80166E90.
u32 count_at(u32 n, u32 i) {
    return 0x80166E70 + 14 * i + 2 * n;
}
// The flag byte of one move: 32 bytes per move inside a block of 0x4480 bytes per actor.
u32 flag_byte(u32 i, u32 move) {
    return 0x8009FDDE + 0x4480 * i + 32 * move;
}

class MoveLists : public ::testing::Test {
protected:
    struct Entry {
        s16 move;
        u8 flag;
        bool operator==(const Entry&) const = default;
    };
    // Reads a list back by its stored count and does not look for the -1 that ends it, so the
    // terminator needs its own check. The count is taken as signed: a negative one gives an empty
    // vector.
    std::vector<Entry> list(u32 n, u32 i) {
        std::vector<Entry> out;
        const s16 count = static_cast<s16>(w.u16_at(count_at(n, i)));
        for (s16 e = 0; e < count; e++) {
            const u32 at = list_at(n, i) + 4 * static_cast<u32>(e);
            out.push_back({static_cast<s16>(w.u16_at(at)), w.u8_at(at + 2)});
        }
        return out;
    }
    ControlWorld w;
};

TEST_F(MoveLists, SevenListsByMaskAndByFlag) {
    const u32 i = 2;
    // Bits 2 and 4 let moves 202 and 204 of the first table in. Move 200 is expected as well
    // although bit 0 is clear.
    w.put_u32(profile_at(i) + 0x34, 0x00000014);
    // Two bits of these bytes matter. 0x80 becomes the flag of a list entry, so 202 is listed with
    // 1 and 204, with 0x02 alone, with 0. 0x02 admits a move to the last list: 0x82 and 0x7F have
    // it, 0x80 does not.
    w.put_u8(flag_byte(i, 202), 0x80);
    w.put_u8(flag_byte(i, 204), 0x02);
    w.put_u8(flag_byte(i, 201), 0x82);
    w.put_u8(flag_byte(i, 207), 0x7F);
    w.put_u8(flag_byte(i, 210), 0xFF);
    // The flag bytes of another actor count for nothing.
    w.put_u8(flag_byte(1, 203), 0xFF);
    // Other actors' lists and counts stay as they are.
    for (u32 n = 0; n < 7; n++) {
        // Marker values on both sides of actor 2 show a wrong stride or a write past the end of a
        // list.
        w.put_u16(count_at(n, 1), 0x5555);
        w.put_u16(count_at(n, 3), 0x5555);
        w.put_u16(list_at(n, 3), 0x6666);
    }
    w.call(func_80107168, {0x102}); // the low byte is the actor
    EXPECT_EQ(list(0, i), (std::vector<Entry>{{200, 0}, {202, 1}, {204, 0}}));
    EXPECT_EQ(list(1, i), (std::vector<Entry>{{210, 1}})) << "mask 0 qualifies whatever the profile has";
    EXPECT_EQ(list(2, i), (std::vector<Entry>{}));
    EXPECT_EQ(w.u16_at(list_at(2, i)), 0xFFFFu) << "an empty list starts with -1";
    EXPECT_EQ(list(3, i), (std::vector<Entry>{{230, 0}}));
    EXPECT_EQ(list(4, i), (std::vector<Entry>{{240, 0}}));
    EXPECT_EQ(list(5, i), (std::vector<Entry>{{250, 0}}));
    // 202 is missing because 0x80 lacks bit 1, and 201 is here although the profile mask keeps it
    // out of list 0. 210 has the bit too but is not expected, so the flag alone does not bring in
    // a move from another table.
    EXPECT_EQ(list(6, i), (std::vector<Entry>{{201, 1}, {204, 0}, {207, 0}})) << "by flag bit 1 alone";
    for (u32 n = 0; n < 7; n++) {
        EXPECT_EQ(w.u16_at(count_at(n, 1)), 0x5555u) << n;
        EXPECT_EQ(w.u16_at(count_at(n, 3)), 0x5555u) << n;
        EXPECT_EQ(w.u16_at(list_at(n, 3)), 0x6666u) << n;
    }
}

TEST_F(MoveLists, AMaskSharingAnyBitQualifies) {
    // Bits of tables 0 and 2: entries 1 and 7 of table 0, entry 1 of table 2.
    w.put_u32(profile_at(0) + 0x34, 0x00000282);
    // The result is the number of entries written. Move 200 comes first without a bit of its own
    // in the mask, then 201 for bit 1 and 207 for bit 7.
    EXPECT_EQ(w.call(func_80107338, {0, 8, scratch_at, 0x8014DE20}), 3u);
    EXPECT_EQ(w.u16_at(scratch_at + 0), 200u);
    EXPECT_EQ(w.u16_at(scratch_at + 4), 201u);
    EXPECT_EQ(w.u16_at(scratch_at + 8), 207u);
    EXPECT_EQ(w.call(func_80107338, {0, 4, scratch_at + 0x40, 0x8014DEA0}), 1u);
    EXPECT_EQ(w.u16_at(scratch_at + 0x40), 221u);
    // No entries to read: nothing qualifies.
    for (const u32 n : {0u, 0xFFu, 0x80u}) {
        w.put_u16(scratch_at + 0x80, 0x1234);
        // The entry count is taken as a signed byte: 0xFF is -1 and 0x80 is -128, and both act
        // like 0. The terminator is still written, replacing 0x1234, so a reader that stops at -1
        // finds an empty list.
        EXPECT_EQ(w.call(func_80107338, {0, n, scratch_at + 0x80, 0x8014DE20}), 0u) << n;
        EXPECT_EQ(w.u16_at(scratch_at + 0x80), 0xFFFFu) << n;
        EXPECT_EQ(w.call(func_80107474, {0, n, scratch_at + 0x80, 0x8014DE20}), 0u) << n;
    }
}

TEST_F(MoveLists, SplittingAListIntoFlaggedAndPlainMoves) {
    const u32 list = data_at;
    const u32 flagged = scratch_at;
    const u32 plain = scratch_at + 0x40;
    // Pairs of a move and a halfword whose bit 0x0100 is the flag: 5 and 7 have it, 6 and 8 do
    // not, which shows that 0x0200 plays no part. The fifth pair is flagged but lies beyond the
    // count of 4, so 9 must not turn up.
    w.put_halves(list, {5, 0x0100, 6, 0x0000, 7, 0x0300, 8, 0x0200, 9, 0x0100});
    w.fill(flagged, 0xEE, 0x20);
    w.fill(plain, 0xEE, 0x20);
    // The outputs hold bare moves, 2 bytes each, unlike the 4-byte entries of the input, and each
    // keeps the input's order.
    EXPECT_EQ(w.call(func_801070F0, {4, flagged, plain, list}), 2u);
    EXPECT_EQ(w.u16_at(flagged), 5u);
    EXPECT_EQ(w.u16_at(flagged + 2), 7u);
    EXPECT_EQ(w.u16_at(flagged + 4), 0xEEEEu) << "no terminator";
    EXPECT_EQ(w.u16_at(plain), 6u);
    EXPECT_EQ(w.u16_at(plain + 2), 8u);
    EXPECT_EQ(w.u16_at(plain + 4), 0xEEEEu);
    // 0x100 has a low byte of 0 and 0xFF is -1 as a signed byte, so neither may touch the two
    // outputs.
    for (const u32 n : {0u, 0xFFu, 0x100u}) {
        w.fill(flagged, 0xEE, 0x20);
        w.fill(plain, 0xEE, 0x20);
        EXPECT_EQ(w.call(func_801070F0, {n, flagged, plain, list}), 0u) << n;
        EXPECT_EQ(w.bytes_at(flagged, 0x20), std::vector<u8>(0x20, 0xEE)) << n;
        EXPECT_EQ(w.bytes_at(plain, 0x20), std::vector<u8>(0x20, 0xEE)) << n;
    }
}

TEST_F(MoveLists, ClassValuesByProfileId) {
    // Many classes are given by two of their ids. Ids such as 84, 103, 131, 274 and 276 lie next
    // to or between ids that have a class, so a test by range instead of by single id would fail
    // here.
    const struct {
        s16 id;
        s32 class_of; // -1: none
    } cases[] = {
        {5, 0},    {20, 0},   {25, 1},   {65, 1},   {70, 2},   {72, 2},   {73, 3},   {76, 3},   {77, 4},   {80, 4},
        {81, 5},   {83, 5},   {86, 6},   {94, 6},   {90, 7},   {98, 7},   {102, 8},  {108, 9},  {113, 9},  {118, 10},
        {123, 10}, {128, 11}, {129, 11}, {130, 12}, {132, 12}, {134, 13}, {136, 13}, {138, 14}, {139, 14}, {186, 15},
        {190, 15}, {192, 16}, {198, 16}, {200, 17}, {202, 17}, {205, 18}, {256, 19}, {257, 20}, {278, 21}, {273, 22},
        {275, 23}, {0, -1},   {-1, -1},  {6, -1},   {84, -1},  {103, -1}, {131, -1}, {274, -1}, {276, -1}, {999, -1},
    };
    for (const auto& k : cases) {
        w.put_u16(0x8016ECCA + 2 * 3, static_cast<u16>(k.id));
        // A value no case expects to remain: for an id without a class the routine must store 0,
        // not just return it.
        w.put_u16(ControlWorld::record(3) + rec::class_value, 0xBEEF);
        // The class is an index into a table of halfwords: class 8 reads 0x8014D900 + 16. Without
        // a class the expected value is 0 and the table is not read.
        const u16 expected = k.class_of < 0 ? 0 : w.u16_at(0x8014D900 + 2 * static_cast<u32>(k.class_of));
        EXPECT_EQ(w.call(func_80107558, {3}), expected) << k.id;
        EXPECT_EQ(w.u16_at(ControlWorld::record(3) + rec::class_value), expected) << k.id;
    }
    // Ties the table address used above to the world's own class_value, so the loop cannot pass on
    // a table that was never filled in as intended.
    EXPECT_EQ(w.u16_at(0x8014D900 + 16), class_value(8));
}

} // namespace
} // namespace control_move_lists_cases
