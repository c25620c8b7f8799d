// Character palettes: restoring from the backups, extra palettes, and painting
// mask shapes into character textures.
#include "../textures/texture_world.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"
#include "game/kernel/images/images.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/textures/textures.hpp"

#include <gtest/gtest.h>

#include <map>

namespace texture_test {
namespace {

namespace cp = game::character_palettes;
namespace record = game::mesh_record;
namespace tex = game::textures;

// Slots lie 0x2000 apart, with the palette 0x1000 above its texture: slot 1 uses 0x807F2000 and
// 0x807F3000. Slot 2's palette ends below 0x807F6000, clear of the mask and record addresses
// further down.
constexpr u32 texture_at = 0x807F0000;
constexpr u32 palette_at = 0x807F1000;
constexpr u32 texture_stride = 0x1000;
constexpr u32 texels_bytes = 2048;

u32 appearance(u32 base, u32 k) {
    return base + cp::appearance_size * k;
}

// Gives entries 0 to 255 the distinct values 0x1000 to 0x10FF, so an entry that was changed or
// moved shows.
u16 palette_entry(u32 i) {
    return static_cast<u16>(0x1000 + i);
}

enum class Shape { colours_256, small_16, wide_16, square_16 };

// A character texture of 2048 texel bytes (all 0) and a 256-entry palette,
// given to the record; slot picks the addresses.
void give_texture(TextureWorld& w, u32 r, Shape shape, u32 slot = 0) {
    const u32 t = texture_at + 2 * texture_stride * slot;
    const u32 p = palette_at + 2 * texture_stride * slot;
    // Width and height are stored less one. The default of 32 by 64 fills the 2048 bytes at one
    // byte a texel but only 1024 at half a byte; 128 by 32 and 64 by 64 fill them all at half a
    // byte.
    u8 w1 = 31;
    u8 h1 = 63;
    if (shape == Shape::wide_16) {
        w1 = 127;
        h1 = 31;
    } else if (shape == Shape::square_16) {
        w1 = 63;
    }
    const bool many = shape == Shape::colours_256;
    w.put_bytes(t, {w1, h1, static_cast<u8>(many ? 1 : 0), static_cast<u8>(many ? 0 : 0x10), 0, 0, 0, 0});
    w.fill_bytes(t + 8, 0, texels_bytes);
    // A marker just past the texels; code that writes beyond the texture changes it.
    w.put_u8(t + 8 + texels_bytes, 0x5A);
    for (u32 i = 0; i < 256; i++) {
        w.put_u16(p + 2 * i, palette_entry(i));
    }
    w.put_u32(r + record::texture, t);
    w.put_u32(r + record::palette, p);
}

// A mask of all ones with the given bits of the given rows cleared.
void put_mask(TextureWorld& w, u32 mask, const std::map<u32, std::vector<u32>>& clear) {
    for (u32 r = 0; r < cp::mask_rows; r++) {
        u32 word = 0xFFFFFFFF;
        if (auto it = clear.find(r); it != clear.end()) {
            for (u32 b : it->second) {
                // Bits count from the left: b = 0 clears 0x80000000 and b = 31 clears 1.
                word &= ~(1u << (31 - b));
            }
        }
        w.put_u32(mask + 4 * r, word);
    }
}

std::vector<u8> texels(const TextureWorld& w, u32 slot = 0) {
    return w.bytes_at(texture_at + 2 * texture_stride * slot + 8, texels_bytes);
}

// Runs the guest's own greying on one scratch colour in the same world, so the expected value
// comes from the grey weights the test has set.
u16 greyed(TextureWorld& w, u16 colour) {
    constexpr u32 scratch = 0x807FF000;
    w.put_u16(scratch, colour);
    w.call(func_8000BA34, {scratch, 1});
    return w.u16_at(scratch);
}

constexpr u32 mask_at = 0x807F8000;
constexpr u32 record_at = 0x807F9000;

// ---- Painting ----

TEST(MaskPainting, AnAllOnesMaskPaintsOnlyThePaletteEntry) {
    for (const Shape shape : {Shape::colours_256, Shape::small_16, Shape::wide_16, Shape::square_16}) {
        SCOPED_TRACE(static_cast<int>(shape));
        TextureWorld w;
        give_texture(w, record_at, shape);
        put_mask(w, mask_at, {});
        w.call(func_80013F3C, {record_at, mask_at, 0xF801});
        EXPECT_EQ(texels(w), std::vector<u8>(texels_bytes, 0));
        // The painted entry is the last one the depth can reach, 255 or 15. All 256 entries are
        // checked, so with 16 colours the part of the palette beyond entry 15 must stay as placed
        // too.
        const u32 last = shape == Shape::colours_256 ? 255 : 15;
        for (u32 i = 0; i < 256; i++) {
            ASSERT_EQ(w.u16_at(palette_at + 2 * i), i == last ? 0xF801 : palette_entry(i)) << i;
        }
    }
}

TEST(MaskPainting, ClearBitsPointTexelsAtTheLastEntryByShape) {
    // A cleared bit paints, a set bit leaves the texel alone. With 256 colours, row 63 bit 31 is
    // byte 63 * 32 + 31 = 2047 and becomes index 0xFF. In the small shape two texels share a byte,
    // so row 1 bit 31 is byte 16 + 15 = 31, low nibble, 0x0F.
    const struct {
        Shape shape;
        std::map<u32, std::vector<u32>> clear;
        std::map<u32, u8> painted;
    } cases[] = {
        // 32 texel bytes a mask row.
        {Shape::colours_256, {{0, {0}}, {63, {31}}}, {{0, 0xFF}, {2047, 0xFF}}},
        // 16 bytes a row, the even texel in the high nibble.
        {Shape::small_16, {{0, {0}}, {1, {31}}}, {{0, 0xF0}, {31, 0x0F}}},
        // Two mask words a row of 32-texel units, the second unit mirrored.
        {Shape::wide_16,
         {{0, {0}}, {1, {1}}, {63, {31}}},
         {{0, 0xF0}, {63, 0x0F}, {16, 0x0F}, {47, 0xF0}, {2015, 0x0F}, {2016, 0xF0}}},
        // Each row mirrored within its 32-byte line and again from the bottom.
        {Shape::square_16, {{0, {0}}, {1, {2}}}, {{31, 0xF0}, {2047, 0xF0}, {14, 0xF0}, {2030, 0xF0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        TextureWorld w;
        give_texture(w, record_at, c.shape);
        put_mask(w, mask_at, c.clear);
        w.call(func_80013F3C, {record_at, mask_at, 0x7C01});
        std::vector<u8> expected(texels_bytes, 0);
        for (const auto& [at, value] : c.painted) {
            expected[at] = value;
        }
        EXPECT_EQ(texels(w), expected);
        EXPECT_EQ(w.u8_at(texture_at + 8 + texels_bytes), 0x5Au);
    }
}

TEST(MaskPainting, GreyModeGreysThePaintedEntry) {
    TextureWorld w;
    w.grey_weights(2.0, 0.5, 0.25);
    w.put_u16(tex::grey_mode, 1);
    give_texture(w, record_at, Shape::small_16);
    put_mask(w, mask_at, {});
    w.call(func_80013F3C, {record_at, mask_at, 0x428D});
    EXPECT_EQ(w.u16_at(palette_at + 2 * 15), greyed(w, 0x428D));
    // The neighbour keeps its placed value: greying touches the painted entry, not the whole
    // palette.
    EXPECT_EQ(w.u16_at(palette_at + 2 * 14), palette_entry(14));
}

// The three textures of character 1, each with a mask of its own clear bit.
void place_character(TextureWorld& w, u8 third_width_minus_one) {
    give_texture(w, appearance(cp::first_texture_record, 1), Shape::small_16, 0);
    give_texture(w, appearance(cp::second_texture_record, 1), Shape::small_16, 1);
    give_texture(w, appearance(cp::third_texture_record, 1), Shape::small_16, 2);
    // 64 texels by 32 rows still has the small layout.
    w.put_bytes(texture_at + 2 * texture_stride * 2, {third_width_minus_one, 31});
    // The row of the cleared bit names the mask: row 0 the first, 1 the second, 2 the third and 3
    // the wide third. Both third masks are in place in each case, so the painted row shows which
    // one the guest chose.
    put_mask(w, cp::first_mask, {{0, {0}}});
    put_mask(w, cp::second_mask, {{1, {0}}});
    put_mask(w, cp::third_mask, {{2, {0}}});
    put_mask(w, cp::third_mask_wide, {{3, {0}}});
}

// Which mask row painted each texture, and the colour it took.
struct Painted {
    u32 row;
    u16 colour;
    bool operator==(const Painted&) const = default;
};
std::vector<Painted> painted(const TextureWorld& w) {
    std::vector<Painted> result;
    for (u32 slot = 0; slot < 3; slot++) {
        const auto t = texels(w, slot);
        // 99 lies outside the 64 rows and stays when no row was painted.
        u32 row = 99;
        for (u32 r = 0; r < 64; r++) {
            // In the small layout bit 0 of mask row r is the high nibble of byte 16 * r, so 0xF0
            // there gives the row back.
            if (t[16 * r] == 0xF0) {
                row = r;
            }
        }
        // Byte offset 30 is entry 15, the one that painting replaces with 16 colours.
        result.push_back({row, w.u16_at(palette_at + 2 * texture_stride * slot + 30)});
    }
    return result;
}

TEST(MaskPainting, DefaultPaintingUsesTheWideThirdMaskForSixtyFourTexels) {
    const u16 unpainted = palette_entry(15);
    // A width byte of 0x3F means 64 texels and selects the wide mask's row 3; 0x1F means 32 and
    // selects row 2. When suppressed, neither texels nor palettes may change, which reads as row
    // 99 and the placed entry 15.
    const struct {
        u8 third_width_minus_one;
        bool suppressed;
        std::vector<Painted> expected;
    } cases[] = {
        {0x3F, false, {{0, 0xF801}, {1, 0xF801}, {3, 0xF801}}},
        {0x1F, false, {{0, 0xF801}, {1, 0xF801}, {2, 0xF801}}},
        {0x1F, true, {{99, unpainted}, {99, unpainted}, {99, unpainted}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.third_width_minus_one) << " " << c.suppressed);
        TextureWorld w;
        place_character(w, c.third_width_minus_one);
        w.put_u8(cp::paint_suppressed, c.suppressed ? 1 : 0);
        // Only the character is passed, so 0xF801 is the colour the guest uses by default for all
        // three textures.
        w.call(func_8001424C, {1});
        EXPECT_EQ(painted(w), c.expected);
    }
}

TEST(MaskPainting, TableColoursPaintEvenWhenDefaultsAreSuppressed) {
    TextureWorld w;
    place_character(w, 0x3F);
    // Set to show that the flag holds back the default painting only; the call with a colour index
    // ignores it.
    w.put_u8(cp::paint_suppressed, 1);
    // Colours are 16-bit entries, so index 5 lies at byte 10; the call below names character 1 and
    // this index.
    w.put_u16(cp::paint_colours + 2 * 5, 0x07C1);
    w.call(func_8001430C, {1, 5});
    EXPECT_EQ(painted(w), (std::vector<Painted>{{0, 0x07C1}, {1, 0x07C1}, {3, 0x07C1}}));
}

// ---- Restoring ----

TEST(PaletteRestore, TheBackupReturnsOnlyWhileItIsPresent) {
    const struct {
        bool present;
        bool grey;
    } cases[] = {{true, false}, {true, true}, {false, false}};
    constexpr u32 k = 2;
    constexpr u32 saved_texture = 0x807FA000;
    constexpr u32 saved_palette = 0x807FB000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.present << " " << c.grey);
        TextureWorld w;
        w.grey_weights(2.0, 0.5, 0.25);
        w.put_u16(tex::grey_mode, c.grey ? 1 : 0);
        const u32 r = appearance(cp::first_texture_record, k);
        give_texture(w, r, Shape::colours_256);
        // Reads 2064 bytes, past the 2056 of header and texels, so the comparison covers the
        // marker as well.
        const auto texture_before = w.bytes_at(texture_at, 2064);
        const auto palette_before = w.bytes_at(palette_at, 512);
        // An 8-byte header and 2048 texel bytes. The pattern is not constant, so a short or
        // shifted copy does not match.
        std::vector<u8> saved(2056);
        for (u32 i = 0; i < saved.size(); i++) {
            saved[i] = static_cast<u8>(3 * i + 1);
        }
        w.put_bytes(saved_texture, saved);
        for (u32 i = 0; i < 20; i++) {
            w.put_u16(saved_palette + 2 * i, static_cast<u16>(0x428C + i));
        }
        // Each slot has a pair of pointers, 8 bytes in all: the saved texture first and the saved
        // palette 4 bytes on.
        w.put_u32(game::figures::slot_images + 8 * k, saved_texture);
        w.put_u32(game::figures::slot_images + 8 * k + 4, saved_palette);
        // The size is in bytes: 40 covers the 20 saved colours.
        w.put_u16(game::figures::slot_image_sizes + 2 * k, 40);
        w.put_u8(game::figures::slot_image_loaded + k, c.present ? 1 : 0);
        w.call(func_80013CBC, {k});

        if (!c.present) {
            EXPECT_EQ(w.bytes_at(texture_at, 2064), texture_before);
            EXPECT_EQ(w.bytes_at(palette_at, 512), palette_before);
            continue;
        }
        EXPECT_EQ(w.bytes_at(texture_at, 2056), saved);
        EXPECT_EQ(w.u8_at(texture_at + 2056), 0x5Au);
        for (u32 i = 0; i < 20; i++) {
            const u16 entry = static_cast<u16>(0x428C + i);
            // In grey mode the restored colours are greyed, while the saved texture comes back
            // byte for byte.
            EXPECT_EQ(w.u16_at(palette_at + 2 * i), c.grey ? greyed(w, entry) : entry) << i;
        }
        // Byte 40 is entry 20, the first beyond the saved size, and must keep its placed value.
        EXPECT_EQ(w.u16_at(palette_at + 40), palette_entry(20));
    }
}

// ---- Extra palettes ----

TEST(ExtraPalette, LoadsBesideTheRecordsPaletteAndReplacesTheOldOne) {
    TextureWorld w;
    const u32 r = w.record_with_list(0);
    w.put_asset(101, texture_file({}));
    w.put_asset(100, palette_file({1, 2, 3, 4, 5}));
    w.put_asset(102, palette_file(std::vector<u16>(32, 7)));
    constexpr u32 k = 2;
    constexpr u32 i = 3;
    // The pointers and the colour counts are parallel tables of 25 parts a figure, 4 and 2 bytes
    // an entry. For k = 2 and i = 3 the offsets are 200 + 12 = 212 and 100 + 6 = 106.
    const u32 slot = game::figure_slots::part_buffers + 100 * k + 4 * i;
    const u32 count = game::figure_slots::part_buffer_halves + 50 * k + 2 * i;

    w.call(func_80013E20, {r, 101, 100, k, i});
    // The owned-buffer loader's texture and palette, then the extra palette of at least 32 bytes.
    ASSERT_EQ(w.allocation_sizes(), (std::vector<u32>{2056, 32, 32}));
    EXPECT_EQ(w.u32_at(r + record::texture), w.allocated()[0]);
    EXPECT_EQ(w.u32_at(r + record::palette), w.allocated()[1]);
    EXPECT_EQ(w.u32_at(slot), w.allocated()[2]);
    EXPECT_EQ(w.bytes_at(w.allocated()[2], 10), palette_file({1, 2, 3, 4, 5}));
    // The count is the file's five colours, not the 16 that the 32-byte buffer has room for.
    EXPECT_EQ(w.u16_at(count), 5u);

    // A texture id of 0 leaves the record's texture alone. The record's palette and the old extra
    // palette are both freed, and 32 colours now need 64 bytes.
    w.call(func_80013E20, {r, 0, 102, k, i});
    EXPECT_EQ(w.frees(), (std::vector<u32>{w.allocated()[1], w.allocated()[2]}));
    EXPECT_EQ(w.u32_at(slot), w.allocated().back());
    EXPECT_EQ(w.allocation_sizes().back(), 64u);
    EXPECT_EQ(w.u16_at(count), 32u);

    // Without a palette only the texture is loaded.
    w.call(func_80013E20, {r, 101, 0, k, i});
    EXPECT_EQ(w.u32_at(slot), w.allocated().back());
    // One load from the first call and one from the third; the second passed no texture id.
    EXPECT_EQ(w.loads_of(101), 2);
}

TEST(PaletteWords, AreReadSigned) {
    TextureWorld w;
    w.put_u16(game::figures::slot_character_ids + 2 * 3, 0xFFFB);
    w.put_u16(game::figures::slot_body_codes + 2 * 5, 0x0202);
    w.call(func_80013C8C, {3});
    // 0xFFFB is -5, and the sign must fill all 64 bits of the register; a 32-bit result would not
    // show the upper half.
    EXPECT_EQ(w.reg64(guest::v0), 0xFFFFFFFFFFFFFFFBull);
    EXPECT_EQ(w.call(func_80013CA4, {5}), 0x202u);
}

} // namespace
} // namespace texture_test
