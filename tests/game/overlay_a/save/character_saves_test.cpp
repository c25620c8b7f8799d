/*
 * Stores characters by id with func_800F1270 and loads them back with func_800F162C, watching the
 * live records, the save image and the device together. A store packs live data into the image,
 * renews the checksums and writes only the ranges it touched, with the end of the block last.
 * Because packing drops bytes and bits, the tests build the expected record on their own and, for
 * the load, change the live data first to show what is not restored. Device offsets lie 32 above
 * image offsets.
 */
#include "../save_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace overlay_a_test {
namespace {

// 264 bytes of data and a 4-byte checksum.
constexpr u32 record_size = 268;
// Where an extension for index 0 would lie. The first one in use belongs to index 51, at 0x2248 +
// 180 * 51 = 0x4624, right behind the 67 records.
constexpr u32 extension_base = 0x2248;
constexpr u32 extension_size = 180;

struct Range {
    u32 from; // image offset
    u32 size;
    bool operator==(const Range&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Range.
// Decimal is restored at the end because the stream is shared with the rest of the message.
void PrintTo(const Range& r, std::ostream* out) {
    *out << std::hex << "{0x" << r.from << ", 0x" << r.size << "}" << std::dec;
}

class CharacterSaves : public testing::Test {
protected:
    SaveWorld w;

    void SetUp() override {
        // Ties an index to the id that the store is called with. The families differ on purpose:
        // 50 and 51 share 0x0C, while 52 has 0x0B, which treats its extension differently.
        w.define(1, 0x0101);
        w.define(50, 0x0C32);
        w.define(51, 0x0C33);
        w.define(52, 0x0B34);
        w.start();
        w.forget();
    }

    u32 sub(u32 index, u32 part) { return w.call(func_8000A5D4, {index, part}); }
    u32 record(u32 index) { return w.call(func_8000A708, {index}); }

    // Patterned sub-records and record for a character, each byte its own.
    void fill_character(u32 index, u8 seed) {
        for (u32 j = 0; j < 4; j++) {
            w.put_bytes(sub(index, j), patterned(66, static_cast<u8>(seed + j)));
        }
        w.put_bytes(record(index), patterned(188, static_cast<u8>(seed + 9)));
    }

    std::vector<Range> written() const {
        std::vector<Range> ranges;
        for (const cartridge::SaveTransfer& t : w.writes()) {
            EXPECT_TRUE(t.guarded);
            // Subtracting 32 turns a device offset into an image offset. The value is unsigned, so
            // a write below 32 would wrap to a huge offset and fail the comparison.
            ranges.push_back({t.offset - 32, t.size});
        }
        return ranges;
    }

    // What record index should hold after a store, built from the live data.
    std::vector<u8> expected_record(u32 index) {
        std::vector<u8> r(264);
        for (u32 j = 0; j < 4; j++) {
            const std::vector<u8> s = w.bytes_at(sub(index, j), 66);
            std::vector<u8> part(s.begin(), s.begin() + 28);
            part.insert(part.end(), s.begin() + 29, s.begin() + 43);
            part.push_back(s[44]);
            part.insert(part.end(), s.begin() + 45, s.end());
            std::copy(part.begin(), part.end(), r.begin() + 64 * j);
        }
        const u32 rec = record(index);
        // Six bits of the first value and ten of the second share 16 bits. For 0x01C5 and 0xF123
        // that is 0x05 | (0x123 << 6) = 0x48C5.
        const u32 measures = (w.u16_at(rec) & 0x3Fu) | ((w.u16_at(rec + 2) & 0x3FFu) << 6);
        r[256] = static_cast<u8>(measures >> 8);
        r[257] = static_cast<u8>(measures);
        const std::vector<u8> four = w.bytes_at(rec + 4, 4);
        std::copy(four.begin(), four.end(), r.begin() + 258);
        r[262] = w.image_bytes(record_size * index + 262, 1)[0]; // not written
        r[263] = w.image_bytes(record_size * index + 263, 1)[0];
        return r;
    }
};

TEST_F(CharacterSaves, StoringARegularCharacterWritesItsRecordPiecesThenTheTail) {
    fill_character(1, 0x10);
    // Both values have bits above the saved width, which must not spill into each other's field.
    w.put_u16(record(1), 0x01C5);
    w.put_u16(record(1) + 2, 0xF123);
    const std::vector<u8> expected = expected_record(1);
    EXPECT_EQ(w.call(func_800F1270, {0x0101, 0xFFFFFFFFu}), 0u);
    // Writes are widened to multiples of 32. Record 1 spans 268 to 535 with its checksum, which
    // becomes 256 to 543, or 288 bytes; the tail starts at 0x5160, just below the block's end at
    // 0x5164.
    EXPECT_EQ(written(), (std::vector<Range>{{256, 288}, {0x5160, 32}}));
    EXPECT_EQ(w.image_bytes(record_size, 264), expected);
    EXPECT_EQ(w.image_bytes(record_size + 256, 2), (std::vector<u8>{0x48, 0xC5}));
    EXPECT_TRUE(w.sealed(record_size, 264));
    EXPECT_TRUE(w.block_sealed(0));
    EXPECT_EQ(w.device(32 + 256, 288), w.image_bytes(256, 288));
    EXPECT_EQ(w.device(32 + 0x5160, 32), w.image_bytes(0x5160, 32));
}

TEST_F(CharacterSaves, ACustomFamilyIdPastIndexFiftyAlsoWritesItsExtension) {
    fill_character(51, 0x20);
    const std::vector<u8> expected = expected_record(51);
    w.call(func_800F1270, {0x0C33, 0xFFFFFFFFu});
    // Record 51 starts at 0x3564 and its extension at 0x4624, so their ranges open at 0x3560 and
    // 0x4620. The record goes out first and the tail last.
    EXPECT_EQ(written(), (std::vector<Range>{{0x3560, 0x120}, {0x4620, 0xC0}, {0x5160, 32}}));
    EXPECT_EQ(w.image_bytes(record_size * 51, 264), expected);
    const u32 ext = extension_base + extension_size * 51;
    ASSERT_EQ(ext, 0x4624u);
    EXPECT_EQ(w.image_bytes(ext, 173), w.bytes_at(record(51) + 12, 173));
    EXPECT_TRUE(w.sealed(ext, 176));
    EXPECT_EQ(w.device(32 + 0x4620, 0xC0), w.image_bytes(0x4620, 0xC0));

    // Another family refreshes the extension in the image only.
    fill_character(52, 0x30);
    w.forget();
    w.call(func_800F1270, {0x0B34, 0xFFFFFFFFu});
    const u32 ext52 = extension_base + extension_size * 52;
    EXPECT_EQ(w.image_bytes(ext52, 173), w.bytes_at(record(52) + 12, 173));
    EXPECT_EQ(written(), (std::vector<Range>{{0x3660, 0x120}, {0x5160, 32}}));
}

TEST_F(CharacterSaves, OneSubRecordChangesOnlyItsPart) {
    fill_character(1, 0x40);
    w.fill_bytes(w.image() + record_size, 0x77, 264);
    w.call(func_800F1270, {0x0101, 2});
    const std::vector<u8> built = expected_record(1);
    std::vector<u8> expected(264, 0x77);
    // Part 2 owns bytes 128 to 191. Bytes 256 to 261 come from the main record and are renewed
    // even when a single part is stored.
    std::copy(built.begin() + 128, built.begin() + 192, expected.begin() + 128);
    std::copy(built.begin() + 256, built.begin() + 262, expected.begin() + 256);
    EXPECT_EQ(w.image_bytes(record_size, 264), expected);
    EXPECT_TRUE(w.sealed(record_size, 264));
}

TEST_F(CharacterSaves, TheLoadRestoresWhatWasSavedAndLeavesTheRest) {
    fill_character(1, 0x50);
    fill_character(50, 0x60);
    fill_character(51, 0x70);
    w.put_u16(record(1), 0x01C5);
    w.put_u16(record(1) + 2, 0xF123);
    for (u32 id : {0x0101u, 0x0C32u, 0x0C33u}) {
        w.call(func_800F1270, {id, 0xFFFFFFFFu});
    }
    const std::vector<u8> sub1 = w.bytes_at(sub(1, 3), 66);
    const std::vector<u8> rec1 = w.bytes_at(record(1), 188);
    const std::vector<u8> rec51 = w.bytes_at(record(51), 188);

    // Everything the load does not take from the image is changed, so the unsaved bytes show.
    fill_character(1, 0x90);
    fill_character(50, 0xA0);
    fill_character(51, 0xB0);
    const std::vector<u8> unsaved_sub = w.bytes_at(sub(1, 3), 66);
    const std::vector<u8> unsaved50 = w.bytes_at(record(50), 188);
    const std::vector<u8> unsaved51 = w.bytes_at(record(51), 188);
    const std::vector<u8> index0 = w.bytes_at(sub(0, 0), 66);
    w.forget();
    EXPECT_EQ(w.call(func_800F162C), 0u);
    EXPECT_TRUE(w.writes().empty());

    std::vector<u8> expected_sub = sub1;
    // Bytes 28 and 43 are dropped when packing, so the load has no value for them and the live
    // ones stay.
    expected_sub[28] = unsaved_sub[28];
    expected_sub[43] = unsaved_sub[43];
    EXPECT_EQ(w.bytes_at(sub(1, 3), 66), expected_sub);
    // 0x01C5 keeps its low six bits (0x05), and 0xF123 its low ten (0x0123). The upper bits are
    // cleared, not kept from the live record.
    EXPECT_EQ(w.u16_at(record(1)), 0x0005u);
    EXPECT_EQ(w.u16_at(record(1) + 2), 0x0123u);
    EXPECT_EQ(w.bytes_at(record(1) + 4, 4), std::vector<u8>(rec1.begin() + 4, rec1.begin() + 8));

    // Index 50 keeps bytes 8 to 187; index 51 gets 12 to 184 back and keeps 8 to 11 and 185 to 187.
    EXPECT_EQ(w.bytes_at(record(50) + 8, 180), std::vector<u8>(unsaved50.begin() + 8, unsaved50.end()));
    std::vector<u8> expected51 = unsaved51;
    std::copy(rec51.begin() + 12, rec51.begin() + 185, expected51.begin() + 12);
    // The same narrowing byte by byte, high byte first: six bits leave nothing in byte 0, and ten
    // bits leave two in byte 2.
    expected51[0] = 0;
    expected51[1] = static_cast<u8>(rec51[1] & 0x3F);
    expected51[2] = static_cast<u8>(rec51[2] & 0x03);
    expected51[3] = rec51[3];
    std::copy(rec51.begin() + 4, rec51.begin() + 8, expected51.begin() + 4);
    EXPECT_EQ(w.bytes_at(record(51), 188), expected51);
    EXPECT_EQ(w.bytes_at(sub(0, 0), 66), index0) << "index 0 is not loaded";
}

TEST_F(CharacterSaves, AStoreIndexPastTheBlockWritesNothing) {
    const std::vector<u8> image = w.image_bytes(0, save_image_size);
    // Custom ids map to index 76 and above.
    for (u32 id : {0x0D01u, 0x0D10u}) {
        // The result is 0 here too, just as for a store that went through, so the return value
        // does not tell a caller that nothing was saved.
        EXPECT_EQ(w.call(func_800F1270, {id, 0xFFFFFFFFu}), 0u);
    }
    EXPECT_EQ(w.image_bytes(0, save_image_size), image);
    EXPECT_TRUE(w.writes().empty());

    // An id no record carries is index 0, stored into record 0.
    w.call(func_800F1270, {0x0777, 0xFFFFFFFFu});
    EXPECT_EQ(written(), (std::vector<Range>{{0, 288}, {0x5160, 32}}));
}

} // namespace
} // namespace overlay_a_test
