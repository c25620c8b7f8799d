// The action table builder over the game's heap, asset loader, bit reader
// and profile unpacker: selected entries from the packed stream with their
// flag bits, the fixed and derived lists, the fan-out of slot 73, variants,
// presence and feature bits, the heap left as it was, and the data it
// refuses; and the profile unpackers.
#include "../overlay_b_world.hpp"

#include "../../kernel/heap_view.hpp"
#include "animation_data.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/character_packing.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/profile_record.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace action_table_builder_cases {
namespace {

using namespace overlay_b_test;
namespace ar = game::action_records;
namespace profile = game::profile_record;

constexpr u32 table_count = 5;
// Value bits for each table's elements. An entry's value is read with the widest width among its
// four tables; 0 and -1 both add no bits.
constexpr s16 widths[table_count] = {3, 6, 2, 0, -1};
constexpr u32 code_at = data_at; // 0x100 bytes a code table
// The five code tables end at data_at + 0x500, and the three schema lists take 0x1000 bytes each
// from here, so the last one ends where the stream begins.
constexpr u32 schema_at = data_at + 0x1000;
constexpr u32 stream_at = data_at + 0x4000;
constexpr u32 reader_byte = game::character_packing::stream_byte;
constexpr u32 reader_bits = game::character_packing::stream_bits;
constexpr u32 n = 2; // the actor table built

// Kind v of code table t; the record index of kind k; the bytes of record r.
constexpr u16 code_kind(u32 t, u32 v) {
    // Table 1, element 37 gives kind 237. From element 100 on the numbers run into the next
    // table's: table 0, element 105 and table 1, element 5 are both 205, so a check that has to
    // tell tables apart needs a smaller element.
    return static_cast<u16>(100 * (t + 1) + v);
}
constexpr u16 record_of_kind(u32 k) {
    // Neighbouring kinds land 37 records apart (kind 2 gives 79, kind 3 gives 116), so a kind used
    // as a record index, or one that is off by one, finds the wrong record.
    return static_cast<u16>((k * 37 + 5) % ar::record_capacity);
}

// Bits written most significant first, as the reader takes them.
struct Bits {
    std::vector<u8> bytes;
    u32 used = 0;
    // Appends a byte whenever the count reaches a multiple of 8 and fills it from the top bit
    // down. A width of 0 writes nothing, and bits of value above the width are dropped.
    void put(u64 value, u32 width) {
        for (u32 i = width; i-- > 0;) {
            if (used % 8 == 0) {
                bytes.push_back(0);
            }
            if (((value >> i) & 1) != 0) {
                bytes.back() |= static_cast<u8>(0x80u >> (used % 8));
            }
            used++;
        }
    }
    // One selected entry: 3 flag bits, 2 selector bits, w value bits.
    void entry(u32 flags, u32 sel, u32 value, u32 w) {
        put(flags, 3);
        put(sel, 2);
        put(value, w);
    }
};

// One row of a six-byte list. In the fixed lists it is slot, code table and element; in the
// derived list it is source slot, target rule and the step added to the kind.
struct Entry {
    s16 a, b, c;
};

class Builder : public ::testing::Test {
protected:
    // Starts from readable assets and empty lists, so each test fills only the lists it is about.
    // The world is declared before the two vectors and therefore exists by the time install_assets
    // uses it.
    Builder() : records(ar::record_buffer_size, 0), index(ar::index_buffer_size, 0) {
        for (u32 r = 0; r < ar::record_capacity; r++) {
            for (u32 b = 0; b < 0x1C; b++) {
                // Bytes 0x1C to 0x1F are not filled here, so the action bits there start at zero
                // unless a test sets them. The pattern wraps at 256: record 1 starts with 4, and
                // so does record 257.
                records[32 * r + b] = static_cast<u8>(3 * r + b + 1);
            }
            records[32 * r + ar::level_byte_a] = 0;
            records[32 * r + ar::level_byte_b] = 2;
        }
        for (u32 k = 0; k < ar::kind_capacity; k++) {
            // The index file holds big-endian halfwords, so the high byte goes first.
            index[2 * k] = static_cast<u8>(record_of_kind(k) >> 8);
            index[2 * k + 1] = static_cast<u8>(record_of_kind(k));
        }
        install_assets();
        for (u32 t = 0; t < table_count; t++) {
            w.put_u16(ar::action_value_widths + 2 * t, static_cast<u16>(widths[t]));
            w.put_u32(ar::action_code_tables + 4 * t, code_at + 0x100 * t);
            // 0x80 halfwords fill the 0x100 bytes of a table exactly, and the largest six-bit
            // value, 63, stays inside it.
            for (u32 v = 0; v < 0x80; v++) {
                w.put_u16(code_at + 0x100 * t + 2 * v, code_kind(t, v));
            }
        }
        for (u32 l = 0; l < 3; l++) {
            w.put_u32(ar::action_schema_lists + 4 * l, schema_at + 0x1000 * l);
            schema(l, {});
        }
        for (const u32 list : {ar::fixed_action_list, ar::fixed_action_list_b, ar::derived_action_list,
                               ar::presence_list, ar::feature_list}) {
            w.put_u16(list, 0xFFFF);
        }
    }

    // Packs the vectors as they are now. A test that changes records or index afterwards has to
    // call this again before build, or the guest still loads the old files.
    void install_assets() {
        animation_test::place_archive(w, {{ar::record_asset, records}, {ar::index_asset, index}},
                                      [this](u32 rom, const std::vector<u8>& bytes) { w.rom().put_rom(rom, bytes); });
        w.rom().install();
    }
    // Each entry is five halfwords, the slot and then the four tables its selector chooses from; a
    // slot of -1 ends the list. A shorter list may be written over a longer one, since the old
    // rows then lie behind the end mark.
    void schema(u32 l, std::initializer_list<std::array<s16, 5>> entries) {
        u32 at = schema_at + 0x1000 * l;
        for (const auto& e : entries) {
            for (const s16 h : e) {
                w.put_u16(at, static_cast<u16>(h));
                at += 2;
            }
        }
        w.put_u16(at, 0xFFFF);
    }
    void six_byte_list(u32 list, std::initializer_list<Entry> entries) {
        u32 at = list;
        for (const Entry& e : entries) {
            w.put_halves(at, {static_cast<u16>(e.a), static_cast<u16>(e.b), static_cast<u16>(e.c)});
            at += 6;
        }
        w.put_u16(at, 0xFFFF);
    }
    void bits_list(u32 list, std::initializer_list<std::pair<s16, u32>> entries) {
        u32 at = list;
        for (const auto& [slot, bits] : entries) {
            w.put_u16(at, static_cast<u16>(slot));
            // The halfword between slot and bits is filler; reading the bits from offset 2 instead
            // of 4 would bring 0xEEEE into the result.
            w.put_u16(at + 2, 0xEEEE);
            w.put_u32(at + 4, bits);
            at += 8;
        }
        w.put_u16(at, 0xFFFF);
    }
    void stream(const Bits& b) { w.put_bytes(stream_at, b.bytes); }
    void profile_bits(u32 bits) { w.put_u32(profile::at(n) + profile::profile_bits, bits); }
    // The lists, stream and profile bits must be in place before this call. It can be repeated in
    // one test, because the builder clears the table first.
    void build() { w.call(func_80147EF0, {n, stream_at, profile::at(n)}); }

    s16 kind(u32 slot) const { return static_cast<s16>(w.u16_at(ar::kind_at(n, slot))); }
    u16 record_id(u32 slot) const { return w.u16_at(ar::record_id_at(n, slot)); }
    std::vector<u8> record(u32 slot) const { return w.bytes_at(ar::record_at(n, slot), 32); }
    // Taken from the test's own vector, so it shows the record before the builder applies any
    // flags.
    std::vector<u8> asset_record(u32 r) const { return {records.begin() + 32 * r, records.begin() + 32 * r + 32}; }
    // The slot holds kind k with its record as the asset has it.
    void expect_filled(u32 slot, u16 k, const char* what) {
        EXPECT_EQ(kind(slot), static_cast<s16>(k)) << what << " slot " << slot;
        EXPECT_EQ(record_id(slot), record_of_kind(k)) << what << " slot " << slot;
        EXPECT_EQ(record(slot), asset_record(record_of_kind(k))) << what << " slot " << slot;
    }

    OverlayBWorld w;
    std::vector<u8> records;
    std::vector<u8> index;
};

// The three entries take 11, 5 and 8 bits, 24 in all, which is why the reader ends at byte 3, bit
// 0.
TEST_F(Builder, SelectedEntriesTakeFlagsSelectorAndValueFromTheStream) {
    // Widest of 3, 6, 2, 0: six value bits; tables 4 only: none, five bits.
    schema(0, {{10, 0, 1, 2, 3}, {11, 4, 4, 4, 4}, {12, 2, 0, 4, 4}});
    Bits b;
    b.entry(0b101, 1, 37, 6);
    b.entry(0b010, 3, 0, 0);
    b.entry(0b000, 2, 5, 3);
    stream(b);
    build();

    // Selector 1 picks table 1 and value 37 its element, kind 237. The flags 101 raise level byte
    // a to 3, clear level byte b and set the action bit, which is the top bit of byte 0x1E in the
    // big-endian word at 0x1C.
    std::vector<u8> r = asset_record(record_of_kind(code_kind(1, 37)));
    r[ar::level_byte_a] = 3; // was 0, flag set
    r[ar::level_byte_b] = 0; // was 2, flag clear
    r[0x1C + 2] |= 0x80;     // bit 0x8000 of action_bits
    EXPECT_EQ(kind(10), static_cast<s16>(code_kind(1, 37)));
    EXPECT_EQ(record(10), r);

    r = asset_record(record_of_kind(code_kind(4, 0)));
    r[ar::level_byte_a] = 0;
    EXPECT_EQ(kind(11), static_cast<s16>(code_kind(4, 0))) << "no width: five bits, element 0";
    EXPECT_EQ(record(11), r) << "level byte b stays 2 with its flag";

    // Tables 2, 0, 4 and 4 have widths 2, 3, -1 and -1, so three value bits are read. Selector 2
    // then leads to table 4, element 5, kind 505, although that table has no width of its own.
    r = asset_record(record_of_kind(code_kind(4, 5)));
    r[ar::level_byte_a] = 0;
    r[ar::level_byte_b] = 0;
    EXPECT_EQ(kind(12), static_cast<s16>(code_kind(4, 5))) << "the selector picks table[2]";
    EXPECT_EQ(record(12), r);
    EXPECT_EQ(w.u16_at(reader_byte), 3);
    EXPECT_EQ(w.u16_at(reader_bits), (11 + 5 + 8) % 8);
}

TEST_F(Builder, TheTableIsClearedButForByte1BAndTheSchemaListFollowsTheProfile) {
    for (u32 s = 0; s < ar::slot_count; s++) {
        // The table is filled with 0x77 first, since a world that starts at zero could not show
        // whether the builder clears it.
        w.fill(ar::record_at(n, s), 0x77, 32);
        w.put_u16(ar::kind_at(n, s), 0x7777);
        w.put_u16(ar::record_id_at(n, s), 0x7777);
        w.put_u8(ar::variant_at(n, s), 0x77);
    }
    w.put_u16(ar::kind_at(n + 1, 0), 0x7777);
    schema(0, {{1, 0, 0, 0, 0}});
    schema(1, {{2, 0, 0, 0, 0}});
    schema(2, {{3, 0, 0, 0, 0}});
    Bits b;
    b.entry(0, 0, 1, 3);
    stream(b);
    const struct {
        u32 bits;
        // Bit 0x2 picks schema list 1 and bit 0x4 list 2; with both set, list 2 wins. All four
        // builds run in one world, so the slot of the previous case must be cleared again.
        u32 slot;
    } cases[] = {{0x0, 1}, {0x2, 2}, {0x4, 3}, {0x6, 3}};
    for (const auto& c : cases) {
        profile_bits(c.bits);
        build();
        for (const u32 s : {1u, 2u, 3u}) {
            EXPECT_EQ(kind(s), s == c.slot ? static_cast<s16>(code_kind(0, 1)) : 0) << c.bits << " slot " << s;
        }
        std::vector<u8> cleared(32, 0);
        cleared[0x1B] = 0x77;
        EXPECT_EQ(record(400), cleared);
        EXPECT_EQ(record_id(400), 0);
        EXPECT_EQ(w.u8_at(ar::variant_at(n, 100)), 0);
        EXPECT_EQ(w.u16_at(ar::kind_at(n + 1, 0)), 0x7777) << "another table is left alone";
    }
}

// The reader starts at byte 9, bit 3, so the zeros afterwards come from the builder. The other
// lists are empty as well, which leaves each kind at 0.
TEST_F(Builder, AFirstSlotOfMinusOneOnlyResetsTheReader) {
    w.put_u16(reader_byte, 9);
    w.put_u16(reader_bits, 3);
    build();
    EXPECT_EQ(w.u16_at(reader_byte), 0);
    EXPECT_EQ(w.u16_at(reader_bits), 0);
    for (u32 s = 0; s < ar::slot_count; s++) {
        ASSERT_EQ(kind(s), 0) << s;
    }
}

// Later steps overwrite earlier ones. With bit 0x4 set, the stream puts kind 106 in slot 30 and
// the fixed list replaces it with 303; list b, used only with that bit, replaces kind 209 in slot
// 20 with 102.
TEST_F(Builder, FixedListsAndDerivedEntriesFillInTheirOrder) {
    schema(2, {{30, 0, 0, 0, 0}});
    Bits b;
    b.entry(0, 0, 6, 3);
    stream(b);
    six_byte_list(ar::fixed_action_list, {{20, 1, 9}, {30, 2, 3}});
    six_byte_list(ar::fixed_action_list_b, {{21, 3, 4}, {20, 0, 2}});
    // Rows run in order, and the last one needs slot 40, which the first one fills. With 209 in
    // slot 20, slot 40 gets 214 and slots 41 to 43 get 213, 212 and 211, each one step further
    // from the source.
    six_byte_list(ar::derived_action_list, {{20, 40, 5}, {21, 0, 7}, {30, -1, 2}, {40, -3, -1}});
    for (const u32 bits : {0x0u, 0x4u}) {
        profile_bits(bits);
        build();
        const bool b_list = bits != 0;
        const u16 k20 = b_list ? code_kind(0, 2) : code_kind(1, 9);
        expect_filled(20, k20, "fixed, then fixed b");
        EXPECT_EQ(kind(21), b_list ? static_cast<s16>(code_kind(3, 4)) : 0);
        EXPECT_EQ(kind(30), static_cast<s16>(code_kind(2, 3))) << "the fixed list comes after the selection";
        expect_filled(31, static_cast<u16>(code_kind(2, 3) + 2), "k = -1 fills one");
        expect_filled(40, static_cast<u16>(k20 + 5), "k >= 1 names the slot");
        if (b_list) {
            expect_filled(22, static_cast<u16>(code_kind(3, 4) + 7), "k = 0 fills one");
        }
        // A run of one stops at slot 31 and the run of three at slot 43, so the slots just behind
        // them stay empty.
        EXPECT_EQ(kind(32), 0);
        for (u32 j = 1; j <= 3; j++) {
            expect_filled(40 + j, static_cast<u16>(k20 + 5 - j), "k = -3 fills three");
        }
        EXPECT_EQ(kind(44), 0);
    }
}

// Bit 0x4 selects schema list 2 and also turns the spread on. Kind 212 then fills the eight slots
// 73 to 80, and slot 73 itself loses the changes made by its flags 111, since a fresh record is
// copied over it.
TEST_F(Builder, SlotSeventyThreeSpreadsWithAFreshRecord) {
    schema(2, {{73, 1, 1, 1, 1}});
    Bits b;
    b.entry(0b111, 0, 12, 6);
    stream(b);
    profile_bits(0x4);
    build();
    for (u32 s = 73; s <= 80; s++) {
        expect_filled(s, code_kind(1, 12), "the spread");
    }
    EXPECT_EQ(kind(81), 0);
    EXPECT_EQ(kind(72), 0);

    profile_bits(0x0);
    // The same entry moves to list 0 because clearing the bit also changes which schema list is
    // read.
    schema(0, {{73, 1, 1, 1, 1}});
    build();
    EXPECT_NE(record(73), asset_record(record_of_kind(code_kind(1, 12)))) << "without the spread the flags stay";
    EXPECT_EQ(kind(74), 0);
}

TEST_F(Builder, TheFirst256CandidatesGetVariants) {
    // Every primary slot from a derived run; every one of their records a candidate.
    six_byte_list(ar::fixed_action_list, {{0, 0, 0}});
    // Slot 0 holds kind 100, and the run of 291 gives slots 1 to 291 the kinds 101 to 391.
    six_byte_list(ar::derived_action_list, {{0, -291, 1}});
    for (u32 k = code_kind(0, 0); k < code_kind(0, 0) + 292; k++) {
        // Even and odd kinds carry different bits, so the test covers both 0x02 and 0x10 as marks
        // of a candidate.
        records[32 * record_of_kind(k) + ar::variant_bits] = (k % 2 == 0) ? 0x02 : 0x10;
    }
    records[32 * record_of_kind(code_kind(0, 0) + 292) + ar::variant_bits] = 0x01; // not a candidate bit
    install_assets();
    build();
    // The variant number of slot i is i, kept in one byte, and its variant sits in slot 292 + i
    // with the next kind. The last is number 255 in slot 547, kind 356.
    for (u32 i = 0; i < 256; i++) {
        ASSERT_EQ(w.u8_at(ar::variant_at(n, i)), i) << i;
        ASSERT_EQ(kind(292 + i), static_cast<s16>(kind(i) + 1)) << i;
    }
    for (u32 i = 256; i < 292; i++) {
        // Candidates beyond the limit read 0, which is also the number of slot 0's variant, so a 0
        // alone does not tell the two apart.
        EXPECT_EQ(w.u8_at(ar::variant_at(n, i)), 0) << i;
    }
    expect_filled(547, static_cast<u16>(code_kind(0, 0) + 256), "the last variant");
}

TEST_F(Builder, PresenceAndFeatureBitsAreOnlyORed) {
    // Slot 6 stays empty on purpose of the lists below: its bits 0x20 and 0x100 must not appear in
    // the results.
    six_byte_list(ar::fixed_action_list, {{5, 0, 1}, {235, 0, 2}, {265, 0, 3}, {266, 0, 4}});
    bits_list(ar::presence_list, {{5, 0x10}, {6, 0x20}, {235, 0x40}});
    bits_list(ar::feature_list, {{6, 0x100}, {265, 0x200}});
    records[32 * record_of_kind(code_kind(0, 2)) + 0x1F] = 0x08;
    records[32 * record_of_kind(code_kind(0, 3)) + 0x1F] = 0x20;
    records[32 * record_of_kind(code_kind(0, 4)) + 0x1F] = 0x28;
    install_assets();
    w.put_u32(profile::at(n) + profile::action_presence_bits, 0x80000001);
    w.put_u32(profile::at(n) + profile::action_feature_bits, 0x80000000);
    build();
    // The starting value 0x80000001 keeps its bits and gains 0x10 for slot 5 and 0x40 for slot
    // 235, which makes 0x80000051.
    EXPECT_EQ(w.u32_at(profile::at(n) + profile::action_presence_bits), 0x80000051u);
    // 0x200 comes from the list through slot 265. The bits 0x1, 0x4 and 0x8 are in no list row;
    // the records behind slots 235, 265 and 266 were given action bits in byte 0x1F for them.
    EXPECT_EQ(w.u32_at(profile::at(n) + profile::action_feature_bits), 0x80000000u | 0x200 | 0x1 | 0x4 | 0x8);
}

TEST_F(Builder, TheHeapHoldsItsEarlierBlocksAfterwards) {
    const u32 kept = w.call(func_80000898, {0x400});
    const std::vector<heap_view::Block> before = heap_view::allocated(w);
    ASSERT_EQ(before.size(), 1u);
    build();
    // Equal block lists mean that the builder freed both file buffers and neither moved nor
    // released the earlier block.
    EXPECT_EQ(heap_view::allocated(w), before);
    EXPECT_NE(kept, 0u);
}

TEST_F(Builder, TheProfileUnpackersRunTheGamesUnpacker) {
    std::vector<u8> packed(32);
    for (u32 i = 0; i < packed.size(); i++) {
        // The multiplier is odd, so all 32 bytes differ: 0x31, 0xCE, 0x6B and so on.
        packed[i] = static_cast<u8>(0x9D * i + 0x31);
    }
    const u32 reference = scratch_at;
    w.put_bytes(stream_at, packed);
    // The game's unpacker, called directly, supplies the expected record, so the test needs no
    // knowledge of the packed layout.
    w.call(func_80005228, {reference, stream_at});
    const std::vector<u8> expected = w.bytes_at(reference, profile::size);

    w.call(func_80147E68, {1, stream_at});
    EXPECT_EQ(w.bytes_at(profile::at(1), profile::size), expected);

    animation_test::place_archive(w, {{ar::record_asset, records}, {ar::index_asset, index}, {3000, packed}},
                                  [this](u32 rom, const std::vector<u8>& bytes) { w.rom().put_rom(rom, bytes); });
    w.rom().install();
    // The asset number is passed with a bit set above its low 16 bits; the matching result shows
    // that only the low half, 3000, selects the asset.
    w.call(func_80147E10, {3, 0x10000 | 3000});
    EXPECT_EQ(w.bytes_at(profile::at(3), profile::size), expected);
}

TEST_F(Builder, TheAssetBuilderBuildsFromTheAssetsStream) {
    schema(0, {{7, 0, 1, 2, 3}, {8, 2, 2, 2, 2}});
    Bits b;
    // The value takes six bits, the widest among the four tables, so selector 2 reaches element 41
    // of table 2 although that table's own width is 2. The result is kind 341.
    b.entry(0b100, 2, 41, 6);
    b.entry(0b001, 0, 3, 2);
    animation_test::place_archive(w, {{ar::record_asset, records}, {ar::index_asset, index}, {3001, b.bytes}},
                                  [this](u32 rom, const std::vector<u8>& bytes) { w.rom().put_rom(rom, bytes); });
    w.rom().install();
    w.call(func_80147EA0, {n, 3001, profile::at(n)});
    EXPECT_EQ(kind(7), static_cast<s16>(code_kind(2, 41)));
    EXPECT_EQ(kind(8), static_cast<s16>(code_kind(2, 3)));
}

class BuilderRefuses : public Builder {
protected:
    // In this style the child process starts the test again from the beginning, so the set-up code
    // runs there too.
    BuilderRefuses() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // The build runs in the child, which must exit with code 1 and print the message to stderr.
    // The parent's world is not touched by it, so a test can go on to another case.
    void expect_refused(const char* message) { EXPECT_EXIT(build(), ::testing::ExitedWithCode(1), message); }
};

TEST_F(BuilderRefuses, AHeapWithoutRoomForTheRecordsStops) {
    // 0x1000 bytes are too few for the first buffer. The lists are empty here, so the files are
    // requested even when there is nothing to fill.
    heap_view::leave_free(w, heap_view::units_for(0x1000));
    expect_refused("no block of 0xD4E0 bytes for the action record file");
}

TEST_F(BuilderRefuses, AHeapWithoutRoomForTheIndexStops) {
    // The record buffer fits and leaves about one unit, so the request that fails is the second
    // one, for the index.
    heap_view::leave_free(w, heap_view::units_for(ar::record_buffer_size) + 1);
    expect_refused("no block of 0x6632 bytes for the action kind index file");
}

TEST_F(BuilderRefuses, DataOutsideTheTablesStops) {
    // Each change brings in one bad value, and the message must name it, so a refusal for another
    // reason does not pass.
    const struct {
        const char* what;
        std::function<void()> change;
        const char* message;
    } cases[] = {
        {"a slot of 548 in the schema",
         [this] {
             schema(0, {{548, 0, 0, 0, 0}});
         },
         "slot outside the table: 548"},
        {"a negative fixed slot",
         [this] {
             // -1 would end the list, so -2 is the nearest negative value that is read as a slot.
             six_byte_list(ar::fixed_action_list, {{-2, 0, 0}});
         },
         "slot outside the table: -2"},
        {"a derived run past the end",
         [this] {
             six_byte_list(ar::fixed_action_list, {{540, 0, 0}});
             // Eight slots from 541 on reach 548, one past the last valid slot 547.
             six_byte_list(ar::derived_action_list, {{540, -8, 1}});
         },
         "slot outside the table: 548"},
        {"a presence slot past the end",
         [this] {
             bits_list(ar::presence_list, {{600, 1}});
         },
         "slot outside the table: 600"},
        {"a kind of 13081",
         [this] {
             // This is element 1 of table 0, the one the fixed row for slot 4 names; 13081 is the
             // first kind past the index file.
             w.put_u16(code_at + 2, 13081);
             six_byte_list(ar::fixed_action_list, {{4, 0, 1}});
         },
         "action kind outside the index file: 13081"},
        {"a negative kind",
         [this] {
             w.put_u16(code_at + 2, 0x8000);
             six_byte_list(ar::fixed_action_list, {{4, 0, 1}});
         },
         "action kind outside the index file: -32768"},
        {"a record index of 1703",
         [this] {
             // Kind 101 is what table 0, element 1 holds, and 0x06A7 is 1703, the first index past
             // the record file.
             index[2 * 101] = 0x06;
             index[2 * 101 + 1] = 0xA7;
             install_assets();
             six_byte_list(ar::fixed_action_list, {{4, 0, 1}});
         },
         "record index outside the record file: 1703"},
        {"a code table outside guest memory",
         [this] {
             w.put_u32(ar::action_code_tables + 4 * 3, 0xC0000000);
             six_byte_list(ar::fixed_action_list, {{4, 3, 1}});
         },
         "code table entry outside guest memory, table 3"},
    };
    for (const auto& c : cases) {
        c.change();
        expect_refused(c.message);
        // Undoes the code entry and empties the lists that the cases use. The index entry of kind
        // 101 and the pointer of table 3 stay changed, so a new case that depends on either has to
        // come before the one that changes it.
        w.put_u16(code_at + 2, code_kind(0, 1));
        six_byte_list(ar::fixed_action_list, {});
        six_byte_list(ar::derived_action_list, {});
        bits_list(ar::presence_list, {});
        schema(0, {});
    }
}

} // namespace
} // namespace action_table_builder_cases
