/*
 * Packs character attributes and moves into bit streams with the guest functions, unpacks them and
 * compares the outcome with the input. The writer and reader keep their position in guest memory,
 * so a stream has to be restarted with a final argument of 0 before its first bits. Attributes are
 * 50 halfwords that pack into 29 bytes through mask and code tables planted by the tests. Moves
 * are packed in the order given by a list that depends on the kind, which is attribute 0, so both
 * directions must see the same kind.
 */
#include "character_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/character_packing.hpp"
#include "game/overlay_b/action_records.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace character_packing_cases {
namespace {

using namespace character_test;
namespace packing = game::character_packing;

// The areas must not overlap. A block of 50 fields takes 100 bytes and fits in 0x100, a move table
// takes 292 * 6 = 1752 bytes and fits in 0x1000, and the 200 stream bytes compared in the move
// tests end before fields_at.
constexpr u32 buffer_at = scratch_at;
constexpr u32 fields_at = scratch_at + 0x100;
constexpr u32 unpacked_at = scratch_at + 0x200;
constexpr u32 record_at = scratch_at + 0x300;
constexpr u32 moves_at = scratch_at + 0x1000;
constexpr u32 unpacked_moves_at = scratch_at + 0x2000;
constexpr u32 tables_at = scratch_at + 0x4000;

// The value travels as two words, high word first, and the final 1 continues the stream where the
// last call stopped. The result is the number of bytes used so far, counting a partly filled one.
u32 write_bits(CharacterWorld& w, std::uint64_t value, u32 n) {
    return w.call(func_80004D60, {buffer_at, 0, static_cast<u32>(value >> 32), static_cast<u32>(value), n, 1});
}

// The high word is the return value and the low word is left in v1, so v1 has to be read before
// another guest call.
std::uint64_t read_bits(CharacterWorld& w, u32 n) {
    const std::uint64_t high = w.call(func_80004FA8, {buffer_at, n, 1});
    return high << 32 | w.reg(guest::v1);
}

TEST(BitStreams, ThreeBitsOfFiveThenFourBitsOfNine) {
    CharacterWorld w;
    // A leftover position proves that the restart really clears it.
    w.put_u16(packing::stream_byte, 9);
    EXPECT_EQ(w.call(func_80004D60, {buffer_at, 0, 0, 0, 0, 0}), 0u);
    EXPECT_EQ(w.u16_at(packing::stream_byte), 0u);
    write_bits(w, 5, 3);
    // Bits are filled from the top: 101 followed by 1001 gives 1011001 and one free bit, which is
    // 0xB2.
    EXPECT_EQ(write_bits(w, 9, 4), 1u);
    EXPECT_EQ(w.u8_at(buffer_at), 0xB2);
    EXPECT_EQ(w.u16_at(packing::stream_bits), 7u);
    // One more bit fills the byte; the count no longer includes a partial byte.
    EXPECT_EQ(write_bits(w, 1, 1), 1u);
    EXPECT_EQ(w.u8_at(buffer_at), 0xB3);
    // The first byte is full, so eight of the nine ones fill the second byte and the last becomes
    // the top bit of the third, 0x80.
    EXPECT_EQ(write_bits(w, 0x1FF, 9), 3u);
    EXPECT_EQ(w.bytes_at(buffer_at, 3), (std::vector<u8>{0xB3, 0xFF, 0x80}));
}

TEST(BitStreams, OnlyTheLowBitsOfAValueAreWritten) {
    CharacterWorld w;
    w.call(func_80004D60, {buffer_at, 0, 0, 0, 0, 0});
    // The value ends in 0101, of which the low three bits, 101, land at the top of the byte as
    // 0xA0. The higher ones must not spill into neighbouring bits.
    write_bits(w, 0xFFFFFFFFFFFFFFF0ull | 0x5, 3);
    EXPECT_EQ(w.u8_at(buffer_at), 0xA0);
    EXPECT_EQ(w.u8_at(buffer_at + 1), 0);
}

TEST(BitStreams, ValuesOfEveryWidthReadBack) {
    CharacterWorld w;
    std::mt19937_64 random(7);
    std::vector<std::pair<std::uint64_t, u32>> written;
    w.call(func_80004D60, {buffer_at, 0, 0, 0, 0, 0});
    for (u32 n = 1; n <= 64; n++) {
        // Width 64 is handled apart because shifting a 64-bit value by 64 is undefined in C++.
        const std::uint64_t value = random() & (n == 64 ? ~0ull : (1ull << n) - 1);
        written.emplace_back(value, n);
        write_bits(w, value, n);
    }
    // Reading zero bits with a final 0 rewinds to the start of the buffer.
    w.call(func_80004FA8, {buffer_at, 0, 0});
    EXPECT_EQ(w.reg(guest::v1), 0u);
    for (const auto& [value, n] : written) {
        ASSERT_EQ(read_bits(w, n), value) << n;
    }
    // Widths 1 to 64 add up to 2080 bits, exactly 260 bytes, so no partial byte remains.
    EXPECT_EQ(w.u16_at(packing::stream_byte), (64 * 65 / 2) / 8);
}

// ---- Attribute fields ----

struct FlagField {
    u32 field;
    // Guest address of a table of 32-bit masks, indexed by the field's value.
    u32 table;
    std::vector<int> bits; // bit per value, -1 for none
};

// The fields share one flag word, so a bit may belong to just one value; bits 0 to 26 are each
// used once. A field can have at most one -1, because that value is recognised by none of the
// field's bits being set.
const std::vector<FlagField> flag_fields = {
    {0, packing::kind_masks, {0, 1, 2}},          {1, packing::field1_masks, {3, 5, 4, 6, 7, 8, 9}},
    {2, packing::field2_masks, {11, 10}},         {5, packing::field5_masks, {12, -1}},
    {6, packing::field6_masks, {-1, 13}},         {8, packing::field8_masks, {-1, 14, 15, 16, 17, 18}},
    {9, packing::field9_masks, {19, 20, 21, -1}}, {15, packing::field15_masks, {22, 23}},
    {16, packing::field16_masks, {24, 25}},       {35, packing::field35_masks, {26, -1}},
};

// Game data tables that code every value as unpacking maps it back.
void put_field_tables(CharacterWorld& w) {
    for (const FlagField& f : flag_fields) {
        for (u32 v = 0; v < f.bits.size(); v++) {
            // For field 5, value 0 stores 1 << 12 and value 1 stores an empty mask.
            w.put_u32(f.table + 4 * v, f.bits[v] < 0 ? 0 : 1u << f.bits[v]);
        }
    }
    w.put_bytes(packing::field11_codes, {2, 4, 6});
    w.put_bytes(packing::field12_codes, {1, 2, 3, 0});
}

// Smallest and largest value each field keeps through its width.
struct Range {
    int low, high;
};

// Starts with the four-bit range 0 to 15 for all fields and then overwrites the exceptions, so the
// default has to come first. Flag fields end at the last value that has a mask, since a larger one
// would read beyond the planted table.
std::array<Range, 50> field_ranges() {
    std::array<Range, 50> r{};
    for (Range& x : r) {
        x = {0, 15};
    }
    for (const FlagField& f : flag_fields) {
        r[f.field] = {0, static_cast<int>(f.bits.size()) - 1};
    }
    r[11] = {0, 2};
    r[12] = {0, 3};
    // These are stored plus one in three bits, so -1 to 6 becomes 0 to 7.
    r[3] = r[14] = {-1, 6};
    for (u32 f : {7, 10, 13, 17, 18, 38, 39, 45, 46, 49}) {
        r[f] = {0, 7};
    }
    r[20] = r[36] = {0, 31};
    r[40] = r[43] = {0, 511};
    for (u32 f = 31; f <= 34; f++) {
        r[f] = {0, 4095};
    }
    return r;
}

void put_fields(CharacterWorld& w, u32 address, const std::array<int, 50>& f) {
    for (u32 i = 0; i < 50; i++) {
        w.put_u16(address + 2 * i, static_cast<u16>(f[i]));
    }
}

std::array<int, 50> fields_at_address(const CharacterWorld& w, u32 address) {
    std::array<int, 50> f{};
    for (u32 i = 0; i < 50; i++) {
        // The signed cast turns a stored 0xFFFF back into -1, which fields 3 and 14 need.
        f[i] = static_cast<std::int16_t>(w.u16_at(address + 2 * i));
    }
    return f;
}

// Runs the round trip for each Block in turn, with a new world every round.
class AttributeRoundTrip : public ::testing::TestWithParam<Block> {};

TEST_P(AttributeRoundTrip, EveryFieldInRangeComesBack) {
    const std::array<Range, 50> ranges = field_ranges();
    std::mt19937 random(11);
    for (int round = 0; round < 12; round++) {
        CharacterWorld w(GetParam());
        put_field_tables(w);
        std::array<int, 50> f{};
        for (u32 i = 0; i < 50; i++) {
            const Range r = ranges[i];
            // Round 0 uses all the lowest values and round 1 all the highest; the other ten draw
            // at random from a fixed seed, so a failure repeats.
            f[i] = round == 0 ? r.low : round == 1 ? r.high : std::uniform_int_distribution<int>(r.low, r.high)(random);
        }
        put_fields(w, fields_at, f);
        // Filling all 100 bytes makes a field that the unpacker skips show up as a mismatch.
        w.fill_bytes(unpacked_at, 0xEE, 100);
        ASSERT_EQ(w.call(func_80005998, {fields_at, buffer_at}), 29u);
        w.call(func_80006668, {buffer_at, unpacked_at});
        ASSERT_EQ(fields_at_address(w, unpacked_at), f) << "round " << round;
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    }
}

INSTANTIATE_TEST_SUITE_P(BothBlocks, AttributeRoundTrip, ::testing::Values(Block::section2, Block::section3),
                         BlockName());

TEST(AttributeFields, WiderValuesLoseTheirHighBits) {
    CharacterWorld w;
    put_field_tables(w);
    std::array<int, 50> f{};
    f[4] = 0x13;   // 4 bits
    // 7 + 1 = 8 needs a fourth bit; the three that are kept are zero and read back as 0 - 1 = -1.
    f[3] = 7;      // stored plus one in 3 bits
    f[40] = 0x3FF; // 9 bits
    put_fields(w, fields_at, f);
    w.call(func_80005998, {fields_at, buffer_at});
    w.call(func_80006668, {buffer_at, unpacked_at});
    const std::array<int, 50> back = fields_at_address(w, unpacked_at);
    // 0x13 is 10011 in binary, and its low four bits are 3.
    EXPECT_EQ(back[4], 3);
    EXPECT_EQ(back[3], -1);
    EXPECT_EQ(back[40], 0x1FF);
}

TEST(AttributeFields, TheIntermediateRecordCarriesTheDerivedValues) {
    CharacterWorld w;
    put_field_tables(w);
    std::array<int, 50> f{};
    f[11] = 2; // coded 6; half of it is stored as well
    f[34] = 1;
    f[0] = 2;
    put_fields(w, fields_at, f);
    w.call(func_80005998, {fields_at, buffer_at});
    w.call(func_80005228, {record_at, buffer_at});
    EXPECT_EQ(w.u8_at(record_at + 3), 6);
    EXPECT_EQ(w.u8_at(record_at + 4), 3);
    const u32 flags = w.u32_at(record_at + 48);
    // Bit 27 is set because field 34 is nonzero, and bit 2 is the mask for value 2 of field 0.
    EXPECT_NE(flags & (1u << 27), 0u);
    EXPECT_NE(flags & (1u << 2), 0u);
    // The bit that marks field 34 is not unpacked into anything.
    w.call(func_80006668, {buffer_at, unpacked_at});
    EXPECT_EQ(fields_at_address(w, unpacked_at), f);

    f[34] = 0;
    put_fields(w, fields_at, f);
    w.call(func_80005998, {fields_at, buffer_at});
    w.call(func_80005228, {record_at, buffer_at});
    EXPECT_EQ(w.u32_at(record_at + 48) & (1u << 27), 0u);
}

// ---- Moves ----

struct Category {
    u16 number;
    // The ids run from first up to but not including past.
    u16 first, past;
    // Width of an id's position within its category: ten ids need 4 bits, while category 4 has a
    // single id and needs none.
    u16 bits;
};

const std::vector<Category> categories = {
    {0, 0, 0, 0}, {1, 100, 110, 4}, {2, 200, 203, 2}, {3, 300, 340, 6}, {4, 400, 401, 0},
};

struct Entry {
    u16 slot;
    // Categories a move in this slot may come from; 0 marks an unused place.
    std::array<u16, 4> categories;
};

// The outer index is the kind. Slots need not ascend, as 291 before 8 shows, so neither direction
// may assume sorted lists.
const std::vector<std::vector<Entry>> kind_entries = {
    {{0, {1, 2, 0, 0}}, {5, {3, 1, 2, 0}}, {7, {2, 0, 0, 0}}, {291, {4, 3, 0, 0}}, {8, {1, 2, 0, 0}}},
    {{1, {1, 0, 0, 0}}, {2, {2, 3, 0, 0}}},
    {{3, {3, 0, 0, 0}}},
};

// Lays the code lists and then the kind lists one after another from tables_at, and stores the
// address of each in its pointer table.
void put_move_tables(CharacterWorld& w) {
    u32 next = tables_at;
    for (const Category& c : categories) {
        w.put_u16(packing::category_ranges + 2 * c.number, c.first);
        // Neighbouring categories share this halfword: the next one's first replaces it. Category
        // 1 thus ends at 200 in guest memory, and only the last category keeps its own past, 401.
        w.put_u16(packing::category_ranges + 2 * c.number + 2, c.past);
        w.put_u16(game::action_records::action_value_widths + 2 * c.number, c.bits);
        w.put_u32(game::action_records::action_code_tables + 4 * c.number, next);
        for (u16 id = c.first; id < c.past; id++) {
            w.put_u16(next, id);
            next += 2;
        }
        // 0xFFFF ends a code list, so it cannot serve as an id. Category 0 consists of this mark
        // alone.
        w.put_u16(next, 0xFFFF);
        next += 2;
    }
    for (u32 kind = 0; kind < kind_entries.size(); kind++) {
        w.put_u32(game::action_records::action_schema_lists + 4 * kind, next);
        for (const Entry& e : kind_entries[kind]) {
            w.put_u16(next, e.slot);
            for (u32 k = 0; k < 4; k++) {
                w.put_u16(next + 2 + 2 * k, e.categories[k]);
            }
            // An entry is a slot and four categories, five halfwords or 10 bytes. The end mark
            // below takes the same space, though only its first halfword is written.
            next += 10;
        }
        w.put_u16(next, 0xFFFF);
        next += 10;
    }
}

struct Move {
    // A guest table entry is six bytes: the id, three flag bytes and a last byte that these
    // helpers leave alone.
    u16 id;
    u8 a, b, c;
    bool operator==(const Move&) const = default;
};

void put_move(CharacterWorld& w, u32 table, u16 slot, Move m) {
    w.put_u16(table + 6 * slot, m.id);
    w.put_bytes(table + 6 * slot + 2, {m.a, m.b, m.c});
}

Move move_at(const CharacterWorld& w, u32 table, u16 slot) {
    return {w.u16_at(table + 6 * slot), w.u8_at(table + 6 * slot + 2), w.u8_at(table + 6 * slot + 3),
            w.u8_at(table + 6 * slot + 4)};
}

// The distribution includes both ends, hence past - 1. Category 0 has no ids and must not be
// passed, as its range would be 0 to -1.
u16 category_of(u16 number, std::mt19937& random) {
    const Category& c = categories[number];
    return static_cast<u16>(std::uniform_int_distribution<int>(c.first, c.past - 1)(random));
}

TEST(MoveTables, MovesComeBackThroughTheirKindsLists) {
    std::mt19937 random(3);
    for (u16 kind = 0; kind < 3; kind++) {
        for (int round = 0; round < 4; round++) {
            CharacterWorld w;
            put_move_tables(w);
            w.put_u16(fields_at, kind);
            std::vector<std::pair<u16, Move>> expected;
            for (const Entry& e : kind_entries[kind]) {
                // Any category of the entry, and flags of any nonzero value.
                u16 k = static_cast<u16>(random() % 4);
                // Draws again until the place is in use. This ends because every entry's first
                // category is nonzero.
                while (e.categories[k] == 0) {
                    k = static_cast<u16>(random() % 4);
                }
                const Move m{category_of(e.categories[k], random), static_cast<u8>(random() % 3),
                             static_cast<u8>(random() % 2), static_cast<u8>(random() % 2 * 9)};
                put_move(w, moves_at, e.slot, m);
                // Flags come back as 0 or 1, so a 2 or 9 that went in is expected as 1.
                expected.emplace_back(e.slot, Move{m.id, m.a != 0, m.b != 0, m.c != 0});
            }
            w.fill_bytes(unpacked_moves_at, 0xEE, 292 * 6);
            w.call(func_800055D4, {moves_at, buffer_at, fields_at});
            w.call(func_8000638C, {buffer_at, unpacked_moves_at, fields_at});
            for (const auto& [slot, m] : expected) {
                ASSERT_EQ(move_at(w, unpacked_moves_at, slot), m) << kind << "/" << slot;
            }
            // Slots outside the kind's list come back empty; the sixth byte is never touched.
            EXPECT_EQ(move_at(w, unpacked_moves_at, 200), (Move{0, 0, 0, 0}));
            EXPECT_EQ(w.u8_at(unpacked_moves_at + 6 * 200 + 5), 0xEE);
        }
    }
}

TEST(MoveTables, EmptyAndUnknownMovesUnpackAsTheFirstCategorysFirstId) {
    CharacterWorld w;
    put_move_tables(w);
    // Neither 0 nor 555 is in a code list, so both fall back to 100, the first id of category 1,
    // which comes first for slots 0 and 8. Their flags survive.
    put_move(w, moves_at, 0, {0, 1, 0, 0});
    put_move(w, moves_at, 8, {555, 0, 1, 0});
    // 202 belongs to category 2, the third choice of slot 5, so the packer has to look beyond the
    // first category.
    put_move(w, moves_at, 5, {202, 0, 0, 1});
    w.call(func_800055D4, {moves_at, buffer_at, fields_at});
    w.call(func_8000638C, {buffer_at, unpacked_moves_at, fields_at});
    EXPECT_EQ(move_at(w, unpacked_moves_at, 0), (Move{100, 1, 0, 0}));
    EXPECT_EQ(move_at(w, unpacked_moves_at, 8), (Move{100, 0, 1, 0}));
    EXPECT_EQ(move_at(w, unpacked_moves_at, 5), (Move{202, 0, 0, 1}));
}

TEST(MoveTables, AKindOutOfRangePacksAsKindZero) {
    CharacterWorld w;
    put_move_tables(w);
    put_move(w, moves_at, 5, {305, 1, 1, 1});
    put_move(w, moves_at, 291, {400, 0, 0, 0});
    w.put_u16(fields_at, 0);
    w.call(func_800055D4, {moves_at, buffer_at, fields_at});
    const std::vector<u8> kind_zero = w.bytes_at(buffer_at, 200);
    for (u16 kind : {u16{5}, u16{0xFFFF}}) {
        w.put_u16(fields_at, kind);
        // The fill makes any byte the packer leaves alone differ from the kind 0 result.
        w.fill_bytes(buffer_at, 0x55, 200);
        w.call(func_800055D4, {moves_at, buffer_at, fields_at});
        EXPECT_EQ(w.bytes_at(buffer_at, 200), kind_zero) << kind;
    }
}

TEST(CompactForm, BothStreamsTogether) {
    CharacterWorld w;
    put_field_tables(w);
    put_move_tables(w);
    std::array<int, 50> f{};
    f[0] = 1;
    f[33] = 1234;
    put_fields(w, fields_at, f);
    put_move(w, moves_at, 1, {107, 1, 0, 1});
    put_move(w, moves_at, 2, {333, 0, 1, 0});
    // The result is the length of the attribute stream. The move stream starts 0x400 bytes further
    // on so that the two cannot run into each other.
    EXPECT_EQ(w.call(func_80004CD0, {moves_at, buffer_at + 0x400, fields_at, buffer_at}), 29u);
    // No kind is passed here; it can only come from the attribute stream, where field 0 is 1 and
    // selects the list with slots 1 and 2.
    w.call(func_80004D0C, {buffer_at + 0x400, unpacked_moves_at, buffer_at, unpacked_at});
    EXPECT_EQ(fields_at_address(w, unpacked_at), f);
    EXPECT_EQ(move_at(w, unpacked_moves_at, 1), (Move{107, 1, 0, 1}));
    EXPECT_EQ(move_at(w, unpacked_moves_at, 2), (Move{333, 0, 1, 0}));
}

} // namespace
} // namespace character_packing_cases
