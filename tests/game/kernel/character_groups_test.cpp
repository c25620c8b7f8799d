/*
 * Tests the table of character groups: building its rows from the source table, reading and
 * setting slots, closing gaps and renaming. Each test writes rows or source entries straight into
 * guest memory, calls one or two game functions, and reads the rows back through slots_of. A row
 * holds eight slots, a member count and a name. The count is stored separately from the slots, so
 * the two agree only after a build or a compaction.
 */
#include "character_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"

#include <gtest/gtest.h>

namespace {

using namespace character_test;
namespace chars = game::characters;
namespace row = game::character_group_row;

// Guest address of row r; rows follow each other without gaps.
constexpr u32 row_at(u32 r) {
    return game::character_group_table::table + row::size * r;
}

struct Slot {
    u16 id;
    u16 companion;
    bool operator==(const Slot&) const = default;
};

// Reads all eight slots whatever the count says, so leftovers beyond the members show up too. A
// slot is four bytes: the id, then the companion.
std::vector<Slot> slots_of(const CharacterWorld& w, u32 r) {
    std::vector<Slot> slots;
    for (u32 s = 0; s < row::slot_count; s++) {
        slots.push_back({w.u16_at(row_at(r) + 4 * s), w.u16_at(row_at(r) + 4 * s + 2)});
    }
    return slots;
}

// Writes just the slots given. The remaining slots and the count are untouched, so a test sets the
// count itself.
void put_slots(CharacterWorld& w, u32 r, const std::vector<Slot>& slots) {
    for (u32 s = 0; s < slots.size(); s++) {
        w.put_u16(row_at(r) + 4 * s, slots[s].id);
        w.put_u16(row_at(r) + 4 * s + 2, slots[s].companion);
    }
}

// Source entry r: the given definition indices and name.
void source(CharacterWorld& w, u32 r, const std::vector<u8>& indices, const std::string& name) {
    const u32 entry = chars::group_source_table + chars::group_source_size * r;
    // Each entry has 0x40 bytes of scratch: up to sixteen indices, then the name. The name gets no
    // terminator of its own, which allows one that fills all twenty bytes.
    const u32 data = scratch_at + 0x40 * r;
    w.put_bytes(data, indices);
    w.put_bytes(data + 0x10, std::vector<u8>(name.begin(), name.end()));
    w.put_u32(entry + chars::group_source_indices, data);
    w.put_u8(entry + chars::group_source_count, static_cast<u8>(indices.size()));
    w.put_u32(entry + chars::group_source_name, data + 0x10);
}

TEST(CharacterGroups, RowsAreBuiltFromTheSourceTable) {
    CharacterWorld w;
    for (int i = 1; i <= 12; i++) {
        const u32 d = w.define(i, static_cast<u16>(0x500 + i));
        // The halfword at offset 6 of a definition is what the build stores as the companion.
        // Giving it a different number from the id shows that the two are not mixed up.
        w.put_u16(d + 6, static_cast<u16>(0x60 + i));
    }
    for (u32 r = 0; r < 11; r++) {
        // Filler in all eleven rows means that empty slots and zero counts have to be written by
        // the build.
        w.fill_bytes(row_at(r), 0xEE, row::size);
    }
    source(w, 0, {3, 1, 4}, "TWENTY BYTES OF NAME");
    source(w, 1, {}, "empty group");
    // More members than a row holds: the first eight are kept and counted.
    source(w, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "too many");
    w.call(func_8000A124);

    // Source indices 3, 1 and 4 pick the definitions with ids 0x503, 0x501 and 0x504, kept in the
    // order of the source.
    EXPECT_EQ(slots_of(w, 0),
              (std::vector<Slot>{{0x503, 0x63}, {0x501, 0x61}, {0x504, 0x64}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(w.u16_at(row_at(0) + row::count), 3u);
    const std::string name = "TWENTY BYTES OF NAME";
    EXPECT_EQ(w.bytes_at(row_at(0) + row::name, 20), std::vector<u8>(name.begin(), name.end()));

    EXPECT_EQ(slots_of(w, 1), std::vector<Slot>(8, Slot{0, 0}));
    EXPECT_EQ(w.u16_at(row_at(1) + row::count), 0u);
    EXPECT_EQ(w.string_at(row_at(1) + row::name), "empty group");

    EXPECT_EQ(w.u16_at(row_at(2) + row::count), 8u);
    EXPECT_EQ(slots_of(w, 2)[7], (Slot{0x508, 0x68}));
    EXPECT_EQ(w.string_at(row_at(2) + row::name), "too many");
    EXPECT_EQ(w.u16_at(row_at(3) + row::count), 0u);
}

TEST(CharacterGroups, SlotReadsOutsideTheMembersGiveTheDefaults) {
    CharacterWorld w;
    w.put_u16(chars::group_default_id, 0x0BAD);
    w.put_u16(chars::group_default_companion, 0x0C0C);
    // With a count of 2, slot 2 is outside although it holds data. Slot 1 is inside, so its id of
    // 0 is returned as stored and not replaced by the default.
    put_slots(w, 4, {{0x511, 0x11}, {0, 0x22}, {0x533, 0x33}});
    w.put_u16(row_at(4) + row::count, 2);
    struct Case {
        u32 row, slot, id, companion;
    };
    // Row 11 is the first past the eleven rows, and 0xFFFFFFFF checks that a negative row or slot
    // is turned away as well.
    for (const Case c :
         {Case{4, 0, 0x511, 0x11}, Case{4, 1, 0, 0x22}, Case{4, 2, 0x0BAD, 0x0C0C},
          Case{4, 0xFFFFFFFFu, 0x0BAD, 0x0C0C}, Case{11, 0, 0x0BAD, 0x0C0C}, Case{0xFFFFFFFFu, 0, 0x0BAD, 0x0C0C}}) {
        EXPECT_EQ(w.call(func_80009F40, {c.row, c.slot}), c.id) << c.row << "/" << c.slot;
        EXPECT_EQ(w.call(func_80009F98, {c.row, c.slot}), c.companion) << c.row << "/" << c.slot;
    }
}

TEST(CharacterGroups, SettingASlotKeepsTheCountUntilCompacted) {
    CharacterWorld w;
    w.define(9, 0x509);
    put_slots(w, 3, {{0x501, 1}});
    w.put_u16(row_at(3) + row::count, 1);
    // The caller passes row, slot and id; the companion 9 is found through the definition that has
    // this id.
    w.call(func_8000A258, {3, 5, 0x509});
    EXPECT_EQ(slots_of(w, 3)[5], (Slot{0x509, 9}));
    EXPECT_EQ(w.u16_at(row_at(3) + row::count), 1u);
    w.call(func_8000A2CC, {3});
    EXPECT_EQ(slots_of(w, 3)[1], (Slot{0x509, 9}));
    EXPECT_EQ(w.u16_at(row_at(3) + row::count), 2u);
}

TEST(CharacterGroups, CompactionMovesMembersToTheFrontInOrder) {
    CharacterWorld w;
    // An id of 0 marks a slot as empty whatever its companion is, so the 0x77 in slot 2 is dropped
    // with it. The three members keep their order and the stored count of 8 becomes 3.
    put_slots(w, 6, {{0, 0}, {0xA, 0xA1}, {0, 0x77}, {0xB, 0xB1}, {0, 0}, {0, 0}, {0, 0}, {0xC, 0xC1}});
    w.put_u16(row_at(6) + row::count, 8);
    w.call(func_8000A2CC, {6});
    EXPECT_EQ(slots_of(w, 6),
              (std::vector<Slot>{{0xA, 0xA1}, {0xB, 0xB1}, {0xC, 0xC1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(w.u16_at(row_at(6) + row::count), 3u);
}

TEST(CharacterGroups, RenamingCopiesTwentyBytesAndNoTerminator) {
    CharacterWorld w;
    // Fills two bytes more than the name's twenty, so a terminator written behind it would be
    // noticed.
    w.fill_bytes(row_at(2) + row::name, 0xEE, 22);
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    w.put_string(scratch_at, name);
    w.call(func_8000A3DC, {2, scratch_at});
    EXPECT_EQ(w.bytes_at(row_at(2) + row::name, 20), std::vector<u8>(name.begin(), name.begin() + 20));
    EXPECT_EQ(w.u8_at(row_at(2) + row::name + 20), 0xEE);
}

} // namespace
