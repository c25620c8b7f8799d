// Overlays painted into loaded 8-bit and 4-bit textures: moved colour indices,
// transparent colours, row ranges and the palette range they take.
#include "../textures/texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/textures/textures.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace texture_test {
namespace texture_overlays_cases {
namespace {

using s32 = std::int32_t;

namespace record = game::mesh_record;
namespace tex = game::textures;

constexpr u32 texture_at = 0x80790000;
constexpr u32 palette_at = 0x80794000;
constexpr u32 overlay_id = 300;
constexpr u32 overlay_palette_id = 301;
// Written straight after the texels and after the palette's last entry, so that a write running
// past either one shows.
constexpr u16 sentinel = 0x5A5A;
constexpr u8 untouched = 0xAA;

// Gives each palette entry its own non-zero value, so a changed entry can be told from a kept one
// and none counts as transparent by accident.
u16 record_entry(u32 i) {
    return static_cast<u16>(0x2000 + i);
}

// A record holding a loaded texture of untouched texels and a 256-entry
// palette, its size kept as the texture list leaves it.
u32 loaded_record(TextureWorld& w, u8 log2_w, u8 log2_h, bool eight_bit, u8 fill = untouched) {
    const u32 r = w.record(0);
    auto bytes = texture_file({.log2_width = log2_w, .log2_height = log2_h, .eight_bit = eight_bit});
    // The fill starts after the 8-byte header, which has to stay valid because it describes the
    // texture's size and depth.
    std::fill(bytes.begin() + 8, bytes.end(), fill);
    w.put_bytes(texture_at, bytes);
    w.put_u16(texture_at + static_cast<u32>(bytes.size()), sentinel);
    for (u32 i = 0; i < 256; i++) {
        w.put_u16(palette_at + 2 * i, record_entry(i));
    }
    w.put_u16(palette_at + 512, sentinel);
    w.put_u32(r + record::texture, texture_at);
    w.put_u32(r + record::palette, palette_at);
    // The size is kept in the record as well as in the header, so both have to agree for the
    // overlay calls to see one consistent texture.
    w.put_u16(r + record::texture_width, static_cast<u16>(1u << log2_w));
    w.put_u16(r + record::texture_height, static_cast<u16>(1u << log2_h));
    return r;
}

// The header's row count comes from log2_h while the length comes from the texels given, so a test
// can make the two disagree. Width and height are stored less one in bytes 0 and 1 and as powers
// of two in bytes 6 and 7.
std::vector<u8> overlay_file(u8 log2_w, u8 log2_h, bool eight_bit, const std::vector<u8>& texels) {
    std::vector<u8> bytes(8 + texels.size());
    bytes[0] = static_cast<u8>((1u << log2_w) - 1);
    bytes[1] = static_cast<u8>((1u << log2_h) - 1);
    bytes[2] = static_cast<u8>(eight_bit ? 1 : 0);
    bytes[6] = log2_w;
    bytes[7] = log2_h;
    std::copy(texels.begin(), texels.end(), bytes.begin() + 8);
    return bytes;
}

void put_overlay(TextureWorld& w, const std::vector<u8>& texture, const std::vector<u16>& palette) {
    w.put_asset(overlay_id, texture);
    w.put_asset(overlay_palette_id, palette_file(palette));
}

// With the non-zero bases used here every entry is opaque, even those whose lowest bit is clear: a
// texel counts as transparent when its whole entry is zero. The value also tells which entry was
// copied.
std::vector<u16> counting_entries(u32 count, u16 base) {
    std::vector<u16> entries(count);
    for (u32 i = 0; i < count; i++) {
        entries[i] = static_cast<u16>(base + i);
    }
    return entries;
}

// The record's palette takes count entries from first on. A positive shift moves the overlay down,
// a negative one skips its first rows; the cast keeps the sign bits, so -3 is passed as
// 0xFFFFFFFD.
void paint_8(TextureWorld& w, u32 r, u32 first, u32 count, s32 shift, u32 start) {
    w.call(func_8000BFE8, {r, overlay_id, overlay_palette_id, first, count, static_cast<u32>(shift), start});
}
// Here the fifth number is the overlay palette entry to copy from, and the last is the mode: 1
// paints opaque overlay texels, 0 fills the texture's transparent ones.
void paint_4(TextureWorld& w, u32 r, u32 first, u32 count, u32 from, u32 mode) {
    w.call(func_8000C490, {r, overlay_id, overlay_palette_id, first, count, from, mode});
}

std::vector<u8> texels(const TextureWorld& w, u32 count) {
    return w.bytes_at(texture_at + 8, count);
}
u16 entry(const TextureWorld& w, u32 i) {
    return w.u16_at(palette_at + 2 * i);
}

// ---- 8-bit textures ----

TEST(EightBitOverlay, IndicesMoveIntoTheRangeClampedAndTransparentOnesSkipped) {
    TextureWorld w;
    const u32 r = loaded_record(w, 3, 2, true);
    auto palette = counting_entries(16, 0x100);
    palette[3] = 0;
    const auto file = overlay_file(3, 0, true, {0, 1, 2, 3, 4, 5, 9, 255});
    put_overlay(w, file, palette);
    // Five entries go to 100 to 104, so index i becomes 100 + min(i, 4): 2 gives 102, while 9 and
    // 255 both give 104.
    paint_8(w, r, 100, 5, 0, 0);

    // Indices from N on take entry N - 1; entry 3 is transparent.
    std::vector<u8> expected = {100, 101, 102, untouched, 104, 104, 104, 104};
    expected.resize(32, untouched);
    EXPECT_EQ(texels(w, 32), expected);
    // The zero entry is copied like the others, to 103, although the texels that use it are
    // skipped.
    for (u32 i = 0; i < 5; i++) {
        EXPECT_EQ(entry(w, 100 + i), palette[i]) << i;
    }
    EXPECT_EQ(entry(w, 99), record_entry(99));
    EXPECT_EQ(entry(w, 105), record_entry(105));
    // Both files go into blocks of their own size, freed palette first.
    ASSERT_EQ(w.allocation_sizes(), (std::vector<u32>{static_cast<u32>(file.size()), 32}));
    EXPECT_EQ(w.frees(), (std::vector<u32>{w.allocated()[1], w.allocated()[0]}));
}

TEST(EightBitOverlay, RowShiftsAndStartRowsPickTheRows) {
    // The texture is 4 x 32. Shift 2 puts overlay row 0 on row 2; shift -3 puts overlay row 3 on
    // row 0 and leaves 32 - 3 = 29 rows. A start row applies to both sides: from 28, rows 28 to 31
    // are painted from the same overlay rows. A shift of 32 paints no row but still copies the
    // palette.
    const struct {
        s32 shift;
        u32 start;
        u8 header_log2_rows;
        u32 file_rows;
        u32 first_destination;
        u32 first_source;
        u32 rows;
        bool palette;
    } cases[] = {
        {2, 0, 3, 8, 2, 0, 8, true},
        {40, 0, 3, 8, 0, 0, 0, false}, // beyond the texture: neither texels nor palette
        {32, 0, 3, 8, 0, 0, 0, true},
        {-3, 0, 5, 32, 0, 3, 29, true},
        {-3, 0, 3, 8, 0, 3, 5, true}, // a short overlay is clipped to its rows
        {0, 28, 5, 32, 28, 28, 4, true},
        {0, 28, 3, 8, 0, 0, 0, true},   // ... also below a start row
        {5, 0x80, 3, 8, 5, 0, 8, true}, // a start byte of 128 and up is none
        {2, 0, 5, 8, 2, 0, 8, true},    // the header claims 32 rows, the file holds 8
    };
    constexpr u32 first = 0x40;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift << " start " << c.start << " rows " << c.file_rows);
        TextureWorld w;
        const u32 r = loaded_record(w, 2, 5, true);
        std::vector<u8> rows;
        for (u32 row = 0; row < c.file_rows; row++) {
            // Each row holds its number plus one, so a painted row tells where it came from. The
            // highest index, 32, stays below the 64 entries taken, so no clamping blurs the
            // result.
            rows.insert(rows.end(), 4, static_cast<u8>(row + 1));
        }
        // Every entry is opaque, so any byte read past the overlay would show.
        const auto palette = counting_entries(64, 0x100);
        put_overlay(w, overlay_file(2, c.header_log2_rows, true, rows), palette);
        paint_8(w, r, first, 64, c.shift, c.start);

        std::vector<u8> expected(4 * 32, untouched);
        for (u32 k = 0; k < c.rows; k++) {
            // With shift -3, the first texture row comes from overlay row 3, whose texels are 4,
            // and so holds 0x40 + 4 = 0x44.
            std::fill_n(expected.begin() + 4 * (c.first_destination + k), 4,
                        static_cast<u8>(first + c.first_source + k + 1));
        }
        EXPECT_EQ(texels(w, 4 * 32), expected);
        EXPECT_EQ(w.u16_at(texture_at + 8 + 4 * 32), sentinel);
        EXPECT_EQ(entry(w, first), c.palette ? palette[0] : record_entry(first));
        EXPECT_EQ(entry(w, first + 63), c.palette ? palette[63] : record_entry(first + 63));
        // Both overlay files are loaded and freed even in the cases that paint nothing.
        EXPECT_EQ(w.frees().size(), 2u);
    }
}

TEST(EightBitOverlay, PaletteByteCountIsEightBitAndStaysInThePalette) {
    const struct {
        u32 first;
        u32 count;
        u32 file_entries;
        u32 bytes;
    } cases[] = {{250, 16, 16, 12}, {0, 128, 256, 0}, {0, 200, 256, 144}, {10, 16, 8, 16}};
    // The count is doubled to bytes and cut to eight bits: 128 entries make 256, so 0, and 200
    // make 400, so 144 bytes or 72 entries. It is then held to the room left, (256 - 250) * 2 = 12
    // bytes, and to the file, 8 entries or 16 bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.first << " N " << c.count);
        TextureWorld w;
        const u32 r = loaded_record(w, 2, 0, true);
        const auto palette = counting_entries(c.file_entries, 0x4000);
        put_overlay(w, overlay_file(2, 0, true, {0, 0, 0, 0}), palette);
        paint_8(w, r, c.first, c.count, 0, 0);
        for (u32 i = 0; i < 256; i++) {
            // For entries below first the subtraction wraps round to a huge number, which is why
            // the comparison with first comes before k is used.
            const u32 k = i - c.first;
            const u16 want = i >= c.first && k < c.bytes / 2 ? palette[k] : record_entry(i);
            ASSERT_EQ(entry(w, i), want) << i;
        }
        EXPECT_EQ(w.u16_at(palette_at + 512), sentinel);
    }
}

// ---- 4-bit textures ----

TEST(FourBitOverlay, OpaqueOverlayNibblesMoveIntoTheRange) {
    TextureWorld w;
    const u32 r = loaded_record(w, 2, 1, false, 0x77);
    auto palette = counting_entries(16, 0x300);
    palette[3] = 0;
    put_overlay(w, overlay_file(2, 1, false, {0x01, 0x45, 0x23, 0x00}), palette);
    paint_4(w, r, 11, 4, 2, 1);

    // Each opaque nibble n becomes min(n + 11, 15); a transparent one keeps the texture's.
    EXPECT_EQ(texels(w, 4), (std::vector<u8>{0xBC, 0xFF, 0xD7, 0xBB}));
    // Overlay entries 2..5 go to 11..14.
    for (u32 i = 0; i < 16; i++) {
        const u16 want = i >= 11 && i <= 14 ? palette[i - 11 + 2] : record_entry(i);
        EXPECT_EQ(entry(w, i), want) << i;
    }
    EXPECT_EQ(w.frees().size(), 2u);
}

TEST(FourBitOverlay, ModeZeroFillsOnlyTheTexturesTransparentTexels) {
    TextureWorld w;
    const u32 r = loaded_record(w, 2, 1, false);
    w.put_bytes(texture_at + 8, {0x10, 0x00, 0x11, 0x01});
    w.put_u16(palette_at, 0); // entry 0 of the record is transparent
    auto palette = counting_entries(8, 0x300);
    palette[3] = 0; // the overlay's own transparency does not count here
    put_overlay(w, overlay_file(2, 1, false, {0x32, 0x32, 0x32, 0x32}), palette);
    paint_4(w, r, 5, 4, 0, 0);

    // Only zero nibbles of the texture change: the overlay's 3 becomes 3 + 5 = 8 and its 2 becomes
    // 7. So 0x10 keeps its 1 and gives 0x17, 0x00 gives 0x87, and 0x11 stays.
    EXPECT_EQ(texels(w, 4), (std::vector<u8>{0x17, 0x87, 0x11, 0x81}));
    // Starts at 1 because entry 0 was cleared above and no longer holds its record value.
    for (u32 i = 1; i < 16; i++) {
        EXPECT_EQ(entry(w, i), i >= 5 && i <= 8 ? palette[i - 5] : record_entry(i)) << i;
    }

    // At most 16 - P entries: from 14 on only two.
    paint_4(w, r, 14, 4, 1, 0);
    EXPECT_EQ(entry(w, 13), record_entry(13));
    EXPECT_EQ(entry(w, 14), palette[1]);
    EXPECT_EQ(entry(w, 15), palette[2]);
    EXPECT_EQ(entry(w, 16), record_entry(16));
}

TEST(FourBitOverlay, ATallerOverlayStopsAtTheTexturesLastRow) {
    TextureWorld w;
    const u32 r = loaded_record(w, 2, 1, false);
    // The overlay has four rows and the texture two. Texel 1 moved by 0 stays 1, so each painted
    // byte is 0x11 and the two extra rows would overwrite the sentinel.
    put_overlay(w, overlay_file(2, 2, false, std::vector<u8>(8, 0x11)), counting_entries(16, 0x300));
    paint_4(w, r, 0, 4, 0, 1);
    EXPECT_EQ(texels(w, 4), std::vector<u8>(4, 0x11));
    EXPECT_EQ(w.u16_at(texture_at + 8 + 4), sentinel);
}

// ---- Both ----

TEST(Overlays, CopiedEntriesAreGreyedInGreyMode) {
    for (const bool eight_bit : {true, false}) {
        SCOPED_TRACE(eight_bit ? "8-bit" : "4-bit");
        TextureWorld w;
        w.grey_weights(2.0, 0.5, 0.25);
        w.put_u16(tex::grey_mode, 1);
        const u32 r = loaded_record(w, 2, 0, eight_bit);
        // Five entries for a count of four: the fifth must stay out of the record, as the check on
        // entry 14 shows.
        const std::vector<u16> palette = {0x428C, 0x1235, 0xFFFF, 0x8421, 0x7777};
        put_overlay(w, overlay_file(2, 0, eight_bit, {0, 0, 0, 0}), palette);
        if (eight_bit) {
            paint_8(w, r, 10, 4, 0, 0);
        } else {
            paint_4(w, r, 10, 4, 0, 1);
        }
        // The same entries greyed where a palette load would grey them.
        constexpr u32 greyed_at = 0x807A0000;
        w.put_bytes(greyed_at, palette_file(palette));
        // Greys the copy in place. Taking the expected values from the program's own routine ties
        // the overlay's greying to it without repeating the formula here.
        w.call(func_8000BA34, {greyed_at, 4});
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(entry(w, 10 + i), w.u16_at(greyed_at + 2 * i)) << i;
        }
        EXPECT_EQ(entry(w, 14), record_entry(14));
    }
}

TEST(Overlays, UnmetConditionsLeaveTheRecordAsItWas) {
    enum class Fn { eight, four };
    const struct {
        const char* name;
        Fn fn;
        bool record_eight_bit;
        u32 texture_id;
        u32 palette_id;
        u8 overlay_log2_width;
        bool overlay_eight_bit;
        bool without_texture;
        // Both the loads and the frees expected. Conditions on the record or the ids are settled
        // before anything is loaded, so 0; an overlay's width or depth is known once its header is
        // in memory, so both files are loaded and freed again.
        int loads;
    } cases[] = {
        {"8-bit call on a 4-bit texture", Fn::eight, false, overlay_id, overlay_palette_id, 2, true, false, 0},
        {"no overlay texture", Fn::eight, true, 0, overlay_palette_id, 2, true, false, 0},
        {"no overlay palette", Fn::eight, true, overlay_id, 0x10000, 2, true, false, 0},
        {"a wider overlay", Fn::eight, true, overlay_id, overlay_palette_id, 3, true, false, 2},
        {"no texture data", Fn::eight, true, overlay_id, overlay_palette_id, 2, true, true, 0},
        {"4-bit call on an 8-bit texture", Fn::four, true, overlay_id, overlay_palette_id, 2, false, false, 0},
        {"an 8-bit overlay on a 4-bit texture", Fn::four, false, overlay_id, overlay_palette_id, 2, true, false, 2},
        {"a wider 4-bit overlay", Fn::four, false, overlay_id, overlay_palette_id, 3, false, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextureWorld w;
        const u32 r = loaded_record(w, 2, 1, c.record_eight_bit);
        if (c.without_texture) {
            w.put_u32(r + record::texture, 0);
        }
        put_overlay(w, overlay_file(c.overlay_log2_width, 1, c.overlay_eight_bit, std::vector<u8>(32, 1)),
                    counting_entries(16, 0x300));
        const auto texels_before = texels(w, 8);
        const auto palette_before = w.bytes_at(palette_at, 514);
        // One argument list serves both functions: the last two are shift 0 and start row 1 for
        // the 8-bit call, entry 0 and mode 1 for the 4-bit one. Either would paint something if
        // its condition were met, so unchanged bytes do show a refusal.
        w.call(c.fn == Fn::eight ? func_8000BFE8 : func_8000C490, {r, c.texture_id, c.palette_id, 4, 4, 0, 1});
        EXPECT_EQ(texels(w, 8), texels_before);
        EXPECT_EQ(w.bytes_at(palette_at, 514), palette_before);
        EXPECT_EQ(static_cast<int>(neighbours().loads.size()), c.loads);
        EXPECT_EQ(static_cast<int>(w.frees().size()), c.loads);
    }
}

TEST(Overlays, OverlayFilesTheHeapCannotHoldPaintNothing) {
    // The texture file is allocated first and the palette second: failing from 0 leaves neither
    // block, and failing from 1 leaves the texture's block to be freed.
    for (const int fail_from : {0, 1}) {
        SCOPED_TRACE(fail_from);
        TextureWorld w;
        const u32 r = loaded_record(w, 2, 1, true);
        put_overlay(w, overlay_file(2, 1, true, std::vector<u8>(8, 1)), counting_entries(16, 0x300));
        neighbours().fail_allocations_from = fail_from;
        const auto palette_before = w.bytes_at(palette_at, 514);
        paint_8(w, r, 4, 4, 0, 0);
        EXPECT_EQ(texels(w, 8), std::vector<u8>(8, untouched));
        EXPECT_EQ(w.bytes_at(palette_at, 514), palette_before);
        // Only the block that was had is freed.
        EXPECT_EQ(w.frees().size(), static_cast<std::size_t>(fail_from));
    }
}

} // namespace
} // namespace texture_overlays_cases
} // namespace texture_test
