/*
 * Creates, reads and writes the game's own pak file and compares its bytes with the live data in
 * guest memory. The expected bytes are built here by character_form and extension_form, apart from
 * the routines under test. Custom characters 76 to 91 and the eight group records of port 0 are
 * stored in separate areas of the file, with a read and a write routine for each area. The file
 * has to be created or added before those routines can succeed; without it they answer 5. Before a
 * saved file is checked, some tests reopen the pak and reset the open port to 255.
 */
#include "../pak_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/pak/pak_access.hpp"
#include "game/overlay_a/save/save_memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace overlay_a_test {
namespace pak_save_file_cases {
namespace {

namespace pak = game::pak_access;

// The areas as sliced below: 16 character forms of 268 bytes end at 4288, 16 extensions of 180 end
// at 7168, a gap of 4 follows, and 8 group records of 112 run from 7172 to 8068. The last 124
// bytes are the tail.
constexpr u32 file_size = 8192;
constexpr u32 our_company = 0x3552;
constexpr u32 our_game = 0x51444C50;
constexpr u32 port0_table = 0x8009A0A0;
// Guest scratch memory. The file copy takes 0x2000 bytes from here, so single records are fetched
// to work_at + 0x3000, clear of it.
constexpr u32 work_at = 0x804D0000;

class PakSaveFile : public testing::Test {
protected:
    PakWorld w;

    void SetUp() override {
        w.give_custom_blocks();
        // Sixteen stock characters with differing values, so that a mix-up between them shows.
        // Heights 3 to 18 and weights 200 to 215 fit the 6 and 10 bits the file has for them.
        for (u32 g = 0; g < 16; g++) {
            const u32 d = w.define(static_cast<int>(40 + g), static_cast<u16>(0xC01 + g));
            w.put_u16(d + 0, static_cast<u16>(g + 3));   // height
            w.put_u16(d + 2, static_cast<u16>(200 + g)); // weight
            w.name(static_cast<int>(40 + g), "Stock " + std::to_string(g));
            w.sub_definitions(static_cast<int>(40 + g), static_cast<u8>(16 * g));
        }
    }

    // Answers the guest address of one of the character's four 66-byte sub-records; record below
    // does the same for its 188-byte record.
    u32 sub(u32 index, u32 part) { return w.call(func_8000A5D4, {index, part}); }
    u32 record(u32 index) { return w.call(func_8000A708, {index}); }

    // The game's file as the file system reads it, looked up here.
    std::vector<u8> file() {
        // Opening comes first because it stores the file number that the read uses. EXPECT is used
        // since a gtest ASSERT needs a function that returns void.
        EXPECT_EQ(w.call(func_800F0050, {0}), 0u);
        w.call(func_800049F4);
        EXPECT_EQ(w.call(func_80034290,
                         {pak::record, w.u32_at(game::save_memory::pak_file_number), 0, 0, file_size, work_at}),
                  0u);
        w.call(func_80004A38);
        return w.bytes_at(work_at, file_size);
    }

    // The 268-byte form's bytes 0 to 261 of four sub-records and a record.
    static std::vector<u8> character_form(const std::vector<std::vector<u8>>& subs, const std::vector<u8>& rec) {
        std::vector<u8> r;
        for (const std::vector<u8>& s : subs) {
            // Bytes 28 and 43 are left out, so 66 bytes become 28 + 14 + 1 + 21 = 64. Four of them
            // fill 0 to 255, and the measures and four record bytes bring the form to 262.
            r.insert(r.end(), s.begin(), s.begin() + 28);
            r.insert(r.end(), s.begin() + 29, s.begin() + 43);
            r.push_back(s[44]);
            r.insert(r.end(), s.begin() + 45, s.end());
        }
        const u32 height = (u32{rec[0]} << 8) | rec[1];
        const u32 weight = (u32{rec[2]} << 8) | rec[3];
        // Height takes the low 6 bits and weight the 10 above. Height 3 and weight 200 give 12800
        // + 3 = 0x3203, stored as 0x32, 0x03.
        const u32 measures = (height & 0x3F) | ((weight << 6) & 0xFFFF);
        r.push_back(static_cast<u8>(measures >> 8));
        r.push_back(static_cast<u8>(measures));
        r.insert(r.end(), rec.begin() + 4, rec.begin() + 8);
        return r;
    }
    static std::vector<u8> extension_form(const std::vector<u8>& rec) {
        // Takes record bytes 12 to 184, which is 173 bytes. Bytes 8 to 11 and 185 to 187 go into
        // neither form.
        return std::vector<u8>(rec.begin() + 12, rec.begin() + 185);
    }

    // The range must lie inside b, as the iterators are not checked.
    static std::vector<u8> slice(const std::vector<u8>& b, u32 from, u32 size) {
        return std::vector<u8>(b.begin() + from, b.begin() + from + size);
    }

    // Patterned live data for the 16 custom characters.
    void fill_customs(u8 seed) {
        for (u32 k = 0; k < 16; k++) {
            for (u32 j = 0; j < 4; j++) {
                // Sub-records use seed + 0 to 63 and records seed + 100 to 115, so no two blocks
                // of a fill share a pattern seed.
                w.put_bytes(sub(76 + k, j), patterned(66, static_cast<u8>(seed + 4 * k + j)));
            }
            w.put_bytes(record(76 + k), patterned(188, static_cast<u8>(seed + 100 + k)));
        }
    }
    // Gathers the 16 characters into one block of 16 * (4 * 66 + 188) = 7232 bytes, so a single
    // comparison finds a change anywhere in them.
    std::vector<u8> customs() {
        std::vector<u8> all;
        for (u32 k = 0; k < 16; k++) {
            for (u32 j = 0; j < 4; j++) {
                const std::vector<u8> s = w.bytes_at(sub(76 + k, j), 66);
                all.insert(all.end(), s.begin(), s.end());
            }
            const std::vector<u8> r = w.bytes_at(record(76 + k), 188);
            all.insert(all.end(), r.begin(), r.end());
        }
        return all;
    }
};

TEST_F(PakSaveFile, ACreatedFileHoldsTheStockCustomCharactersAndZeros) {
    EXPECT_EQ(w.call(func_800F0098), 0u);
    EXPECT_EQ(w.s32_at(game::save_memory::result), 0);
    EXPECT_TRUE(w.polling());
    // Together with the 255 below this makes file() open the pak afresh, so the bytes come from
    // the pak and not from state left by the creation.
    w.reopen_pak();
    w.put_u8(game::save_memory::pak_port, 255);
    const std::vector<u8> f = file();
    ASSERT_EQ(f.size(), file_size);
    // Overwrites the first words of the guest file copy, which does no harm because f was copied
    // out before.
    w.call(func_80034E20, {pak::record, work_at, work_at + 4});
    EXPECT_EQ(w.u32_at(work_at + 4), 1u);
    for (u32 k = 0; k < 16; k++) {
        std::vector<std::vector<u8>> subs;
        for (u32 j = 0; j < 4; j++) {
            // The expected data is fetched by stock number, 0xC01 to 0xC10, and not from the live
            // custom characters.
            w.call(func_8000A9E0, {0xC01 + k, j, work_at + 0x3000});
            subs.push_back(w.bytes_at(work_at + 0x3000, 66));
        }
        w.call(func_8000ABE4, {0xC01 + k, work_at + 0x3000});
        const std::vector<u8> rec = w.bytes_at(work_at + 0x3000, 188);
        const std::vector<u8> form = character_form(subs, rec);
        const std::vector<u8> got = slice(f, 268 * k, 262);
        // Used just for the failure message. This form of std::mismatch needs form to be at least
        // as long as got; both have 262 bytes.
        const auto diff = std::mismatch(got.begin(), got.end(), form.begin());
        EXPECT_EQ(got, form) << k << " first difference at " << (diff.first - got.begin());
        EXPECT_EQ(slice(f, 268 * k + 262, 6), std::vector<u8>(6, 0)) << k;
        EXPECT_EQ(slice(f, 4288 + 180 * k, 173), extension_form(rec)) << k;
        EXPECT_EQ(slice(f, 4288 + 180 * k + 173, 7), std::vector<u8>(7, 0)) << k;
    }
    // The gap, the eight group records and the tail.
    EXPECT_EQ(slice(f, 7168, 8192 - 7168), std::vector<u8>(8192 - 7168, 0));
}

TEST_F(PakSaveFile, CreatingAgainAnswersTheFileSystemsCode) {
    ASSERT_EQ(w.call(func_800F0098), 0u);
    EXPECT_EQ(w.call(func_800F0098), 9u); // the file exists
    EXPECT_EQ(w.s32_at(game::save_memory::result), 9);
    EXPECT_TRUE(w.polling());
}

TEST_F(PakSaveFile, ReadingWithoutTheFileAnswers5AndChangesNoCharacter) {
    fill_customs(3);
    const std::vector<u8> before = customs();
    // A marker in the group table, which the failed group read must leave as it is.
    w.put_u32(port0_table, 0x12345678);
    EXPECT_EQ(w.call(func_800F4304, {0}), 5u);
    EXPECT_EQ(w.call(func_800F46F4, {0}), 5u);
    EXPECT_EQ(w.s32_at(game::save_memory::result), 5);
    EXPECT_EQ(customs(), before);
    EXPECT_EQ(w.u32_at(port0_table), 0x12345678u);
    EXPECT_TRUE(w.polling());
}

TEST_F(PakSaveFile, ReadThenWriteSendsBackTheSameBytes) {
    const std::vector<u8> original = patterned(file_size, 0x41);
    ASSERT_EQ(w.add_file(our_company, our_game, game_file_name, game_file_extension, file_size, 0x41), 0);
    // Live data that differs from the file's pattern, so a read that copied nothing would be
    // noticed.
    fill_customs(7);
    // Bytes 28 and 43 have no place in the file, so their live values are noted before the read
    // for the comparison after it.
    const u32 sub28 = w.u8_at(sub(76 + 5, 2) + 28);
    const u32 sub43 = w.u8_at(sub(76 + 5, 2) + 43);
    ASSERT_EQ(w.call(func_800F4304, {0}), 0u);
    EXPECT_TRUE(w.polling());
    // Character 81 (k = 5) from the file: the inverse of the form, bytes 28 and 43 kept.
    std::vector<u8> s = w.bytes_at(sub(81, 2), 66);
    // Part 2 of the sixth form starts at 268 * 5 + 2 * 64 = 1468.
    const std::vector<u8> part = slice(original, 268 * 5 + 128, 64);
    std::vector<u8> expected(66);
    std::copy(part.begin(), part.begin() + 28, expected.begin());
    expected[28] = static_cast<u8>(sub28);
    std::copy(part.begin() + 28, part.begin() + 42, expected.begin() + 29);
    expected[43] = static_cast<u8>(sub43);
    expected[44] = part[42];
    std::copy(part.begin() + 43, part.end(), expected.begin() + 45);
    EXPECT_EQ(s, expected);
    const u32 rec = record(81);
    const u32 measures = (u32{original[268 * 5 + 256]} << 8) | original[268 * 5 + 257];
    EXPECT_EQ(w.u16_at(rec), measures & 0x3F);
    EXPECT_EQ(w.u16_at(rec + 2), measures >> 6);
    EXPECT_EQ(w.bytes_at(rec + 4, 4), slice(original, 268 * 5 + 258, 4));
    EXPECT_EQ(w.bytes_at(rec + 12, 173), slice(original, 4288 + 180 * 5, 173));

    // The pattern also covers bytes that no character supplies, such as 262 to 267 of a form and
    // the area from 7168 on. The write has to keep those for the whole file to match.
    ASSERT_EQ(w.call(func_800F44F4, {0}), 0u);
    EXPECT_TRUE(w.polling());
    w.reopen_pak();
    w.put_u8(game::save_memory::pak_port, 255);
    EXPECT_EQ(file(), original);
}

TEST_F(PakSaveFile, GroupRecordsRoundTripAndTheFlagByteDecidesBit15) {
    ASSERT_EQ(w.call(func_800F0098), 0u);
    for (u32 r = 0; r < 8; r++) {
        w.put_bytes(port0_table + 128 * r, patterned(128, static_cast<u8>(20 + r)));
    }
    // Entry 0: flag byte 0 with bit 15 of the value set; entry 1: flag byte set, bit 15 clear.
    w.put_u16(port0_table + 122, 0xFFFF);
    w.put_u8(port0_table + 124, 0);
    w.put_u16(port0_table + 128 + 122, 0x0123);
    w.put_u8(port0_table + 128 + 124, 0x40);
    const std::vector<u8> characters_before = slice(file(), 0, 7168);
    ASSERT_EQ(w.call(func_800F47B4, {0}), 0u);
    const std::vector<u8> f = file();
    EXPECT_EQ(slice(f, 0, 7168), characters_before);
    EXPECT_EQ(slice(f, 7172 + 108, 2), (std::vector<u8>{0x7F, 0xFF}));
    EXPECT_EQ(slice(f, 7172 + 112 + 108, 2), (std::vector<u8>{0x81, 0x23}));
    // Record 3's member 2 as the form lays it out.
    const std::vector<u8> e = w.bytes_at(port0_table + 128 * 3, 128);
    // Members take 18 bytes in the table and 16 in the file, where they start after 12 leading
    // bytes. Member 2 is thus at 36 in the table and at 12 + 32 = 44 in the file.
    const std::vector<u8> q = slice(f, 7172 + 112 * 3 + 12 + 32, 16);
    EXPECT_EQ(slice(q, 0, 10), slice(e, 36 + 7, 10));
    EXPECT_EQ(slice(q, 10, 2), slice(e, 36 + 2, 2));
    // Two bytes share one, cut to 8 bits: 0x12 and 0x23 would give 0x120 + 0x23 = 0x143, stored as
    // 0x43.
    EXPECT_EQ(q[12], static_cast<u8>(16 * e[36 + 4] + e[36 + 5]));
    EXPECT_EQ(q[13], e[36 + 6]);
    EXPECT_EQ(slice(q, 14, 2), slice(e, 36, 2));
    EXPECT_EQ(slice(f, 7172 + 112 * 3, 12), slice(e, 108, 12));
    EXPECT_EQ(f[7172 + 112 * 3 + 110], e[125]);

    // Read back into a cleared table.
    for (u32 r = 0; r < 8; r++) {
        w.put_bytes(port0_table + 128 * r, std::vector<u8>(128, 0));
    }
    ASSERT_EQ(w.call(func_800F46F4, {0}), 0u);
    EXPECT_EQ(w.u16_at(port0_table + 122), 0x7FFF);
    EXPECT_EQ(w.u8_at(port0_table + 124), 0);
    // The file keeps one bit for the flag, so 0x40 comes back as 1.
    EXPECT_EQ(w.u8_at(port0_table + 128 + 124), 1);
    EXPECT_EQ(w.bytes_at(port0_table + 128 * 3 + 108, 12), slice(e, 108, 12));
}

TEST_F(PakSaveFile, PortsOtherThan0Answer5AndTouchNothing) {
    ASSERT_EQ(w.call(func_800F0098), 0u);
    fill_customs(11);
    const std::vector<u8> before = customs();
    const std::vector<u8> pak_before = w.pak_image();
    // Character 92 comes right after the 16 custom ones, so this also catches a copy that runs one
    // too far.
    const std::vector<u8> defaults_before = w.bytes_at(record(92), 188);
    // Covers port 0's eight records, 1024 bytes, and the 3072 bytes after them.
    const std::vector<u8> table_before = w.bytes_at(port0_table, 4 * 1024);
    const std::vector<u8> buffer_before = w.bytes_at(w.u32_at(game::save_memory::pak_buffer), file_size);
    for (zarn::GuestFunction* f : {func_800F4304, func_800F44F4, func_800F46F4, func_800F47B4}) {
        for (u32 port : {1u, 3u}) {
            // These refusals answer 5 without storing it, unlike a missing file on port 0, which
            // also sets the result word to 5.
            w.put_s32(game::save_memory::result, 77);
            EXPECT_EQ(w.call(f, {port}), 5u) << port;
            EXPECT_EQ(w.s32_at(game::save_memory::result), 77);
        }
    }
    EXPECT_EQ(customs(), before);
    EXPECT_EQ(w.pak_image(), pak_before);
    EXPECT_EQ(w.bytes_at(record(92), 188), defaults_before);
    EXPECT_EQ(w.bytes_at(port0_table, 4 * 1024), table_before);
    EXPECT_EQ(w.bytes_at(w.u32_at(game::save_memory::pak_buffer), file_size), buffer_before);
    EXPECT_TRUE(w.polling());
}

} // namespace
} // namespace pak_save_file_cases
} // namespace overlay_a_test
