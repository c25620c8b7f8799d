/*
 * Runs guest drawing functions on a fake machine and compares, word for word, the display list
 * commands they append. The fixture opens an empty list, a test caches a text's image or hands
 * over a raw image address, and the call under test returns the slot or 0 while moving the list
 * end. A command is two words, 8 bytes, so the seven-command palette prologue and a seven-command
 * load each move the end by 56. Tests overwrite a slot's size fields after caching, so the
 * expected numbers don't depend on how wide the glyphs come out.
 */
#include "../overlay_a_world.hpp"

#include "heap_view.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"

#include <gtest/gtest.h>

namespace text_images_cases {
namespace {

using namespace overlay_a_test;
using Commands = std::vector<Command>;
namespace slot = game::text_sprite_slot;

// Non-negative as a 32-bit value, so the palette prologue is emitted; the slot's flags are
// expected to hold it unchanged.
constexpr u32 style = 0x8030;
constexpr u32 no_palette = 0xFFFF0000; // a negative style, renderer style 0: no palette prologue
constexpr u32 image_at = 0x80490000;

// Image addresses appear in the commands without the 0x80000000 segment base: 0x80490000 becomes
// 0x00490000.
u32 phys(u32 address) {
    return address - 0x80000000u;
}

// The left list is taken by value, so appending to it leaves the shared prologue constant
// unchanged.
Commands operator+(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The text renderer's palette prologue, as its own tests know it.
const Commands prologue = {{0xDE000000, 0x0003DE88}, {0xFD100000, 0x0003DEB8}, {0xE8000000, 0},
                           {0xF5000100, 0x07000000}, {0xE6000000, 0},          {0xF0000000, 0x0703C000},
                           {0xE7000000, 0}};

// The seven commands that load a whole text image as one block and then set up the tile it is
// drawn from. The texels are 4-bit but are loaded as 16-bit units, so the block length counts four
// texels a unit. Just the image address and three size-dependent words vary.
Commands text_load(u32 texels, u32 load_block_w1, u32 render_tile_w0, u32 tile_size_w1) {
    return {{0xFD500000, phys(texels)},  {0xF5500000, 0x07000000}, {0xE6000000, 0},
            {0xF3000000, load_block_w1}, {0xE7000000, 0},          {render_tile_w0, 0},
            {0xF2000000, tile_size_w1}};
}

class TextImages : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so a test starts with its own machine and an
    // empty list.
    TextImages() { w.open_list(); }

    // The cached slot of a text, its size set to width x height texels.
    u32 sized_text(u16 width, u16 height) {
        // The parameterized test asks for the same index and string again and must get the same
        // address back, since that address is the key under which the slot is found.
        const u32 t = w.text(0, "WWW");
        const u32 s = w.image(static_cast<s32>(t), style);
        EXPECT_NE(s, 0u);
        w.put_u16(s + slot::row_width, width);
        w.put_u16(s + slot::height, height);
        return s;
    }

    OverlayAWorld w;
};

struct TextCase {
    const char* name;
    u16 width;
    u16 height;
    // Tile 7, then the number of 16-bit units less one, then the line step: 2048 over the whole
    // 64-bit words in a row, rounded up, with at least one word. For 48 x 16 that is 768 / 4 - 1 =
    // 0xBF and 2048 / 3 rounded up = 0x2AB.
    u32 load_block_w1;
    // The row length in 64-bit words, 16 texels each, sits from bit 9 up. It rounds up where the
    // line step rounds down: width 20 gives 2 words here (0x400) but a step for 1 word (0x800).
    u32 render_tile_w0;
    // The last column and row in quarter texels: 20 x 10 gives 19 * 4 = 0x4C and 9 * 4 = 0x24.
    u32 tile_size_w1;
};

class TextLoads : public TextImages, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextLoads, FollowTheImagesSize) {
    const TextCase& c = GetParam();
    const u32 s = sized_text(c.width, c.height);
    const u32 t = w.text(0, "WWW");
    EXPECT_EQ(w.call(func_800ED8B0, {list_pointer, t, style}), s);
    EXPECT_EQ(w.commands(),
              prologue + text_load(w.u32_at(s + slot::image), c.load_block_w1, c.render_tile_w0, c.tile_size_w1));
    // Prologue and load, 56 bytes each.
    EXPECT_EQ(w.list_end(), list_start + 56 + 56);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextLoads,
                         ::testing::Values(TextCase{"Width20GivesDxt2048", 20, 10, 0x07031800, 0xF5400400, 0x0004C024},
                                           TextCase{"Width64GivesDxt512", 64, 64, 0x073FF200, 0xF5400800, 0x000FC0FC},
                                           TextCase{"Width8", 8, 8, 0x0700F800, 0xF5400200, 0x0001C01C},
                                           TextCase{"Width16", 16, 13, 0x07033800, 0xF5400200, 0x0003C030},
                                           TextCase{"Width31", 31, 4, 0x0701E800, 0xF5400400, 0x0007800C},
                                           TextCase{"Width48", 48, 16, 0x070BF2AB, 0xF5400600, 0x000BC03C},
                                           TextCase{"Width128CapsTheUnits", 128, 64, 0x077FF100, 0xF5401000,
                                                    0x001FC0FC},
                                           TextCase{"Width144", 144, 32, 0x0747F0E4, 0xF5401200, 0x0023C07C}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TextImages, ANegativeStyleLoadsWithoutThePalette) {
    const u32 t = w.text(1, "I");
    const u32 s = w.call(func_800ED8B0, {list_pointer, t, no_palette});
    ASSERT_NE(s, 0u);
    // The low half of 0xFFFF0000 is 0, so the flags show which part of the style was passed on.
    EXPECT_EQ(w.u16_at(s + slot::flags), 0) << "the renderer got the low half";
    const Commands c = w.commands();
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0], (Command{0xFD500000, phys(w.u32_at(s + slot::image))}));
}

TEST_F(TextImages, ATextNotCachedEmitsNothing) {
    // With the heap this full, neither the text nor the character code gets a slot, and both calls
    // have to return 0.
    heap_view::leave_free(w, 1);
    const u32 t = w.text(1, "L.L");
    const std::vector<u8> before = w.bytes_at(list_start, 128);
    EXPECT_EQ(w.call(func_800ED8B0, {list_pointer, t, style}), 0u);
    EXPECT_EQ(w.call(func_800EDAD0, {list_pointer, 7, style}), 0u);
    EXPECT_EQ(w.list_end(), list_start);
    // Comparing the bytes also catches commands written without moving the list end, which the end
    // check alone would miss.
    EXPECT_EQ(w.bytes_at(list_start, 128), before);
}

// The two functions differ on a text address. The first keeps a negative argument as the key,
// while the second turns it into a character code too, keeping the low 22 bits under 0xC0000000.
// For 0x12345678 those bits are 0x345678, giving key 0xC0345678.
TEST_F(TextImages, NonNegativeKeysAreCharacterCodes) {
    struct Case {
        zarn::GuestFunction* func;
        u32 argument;
        u32 key;
    };
    const u32 t = w.text(2, "@");
    const Case cases[] = {
        {func_800ED8B0, 0x41, 0xC0000041}, {func_800ED8B0, 0x12345678, 0xC0345678},         {func_800ED8B0, t, t},
        {func_800EDAD0, 0x41, 0xC0000041}, {func_800EDAD0, t, 0xC0000000 | (t & 0x3FFFFF)},
    };
    for (const Case& c : cases) {
        // Reopening the list puts its end back at the start, so the 56-byte check holds for each
        // case separately.
        w.open_list();
        const u32 s = w.call(c.func, {list_pointer, c.argument, no_palette});
        ASSERT_NE(s, 0u) << std::hex << c.argument;
        EXPECT_EQ(w.u32_at(s + slot::key), c.key) << std::hex << c.argument;
        EXPECT_EQ(w.list_end(), list_start + 56);
    }
}

// This function finds or caches the text but emits just the prologue; the load is left out. When
// caching fails, or the argument is a character code, it returns 0 and the list stays empty.
TEST_F(TextImages, ThePaletteAloneOnceTheTextIsCached) {
    const u32 t = w.text(3, "II");
    const u32 s = w.call(func_800EDCE4, {list_pointer, t, 0, style});
    ASSERT_NE(s, 0u);
    EXPECT_EQ(w.u16_at(s + slot::flags), style);
    EXPECT_EQ(w.commands(), prologue);

    w.open_list();
    EXPECT_EQ(w.call(func_800EDCE4, {list_pointer, 0x41, 0, style}), 0u);
    EXPECT_EQ(w.list_end(), list_start) << "a character code is not looked up";
    heap_view::leave_free(w, 1);
    EXPECT_EQ(w.call(func_800EDCE4, {list_pointer, w.text(4, "I.I"), 0, style}), 0u);
    EXPECT_EQ(w.list_end(), list_start);
}

TEST_F(TextImages, ABandOfRowsLoadsByTile) {
    const u32 t = w.text(5, "WW");
    const u32 s = w.image(static_cast<s32>(t), 0);
    ASSERT_NE(s, 0u);
    // A row of 64 texels makes the row length independent of the rendered glyphs.
    w.put_u16(s + slot::row_width, 64);
    // The last two arguments are the first row and the number of rows, so 2 and 4 end at row 5: 2
    // * 4 = 0x08 and 5 * 4 = 0x14 in the commands. The last column is 63 * 4 = 0xFC in the tile
    // size and half that, 0x7E, in the load.
    EXPECT_EQ(w.call(func_800EDD50, {list_pointer, t, 2, 4}), s);
    const u32 texels = phys(w.u32_at(s + slot::image));
    // Rows 2 to 5 of 64 4-bit texels: 32 bytes a row, s halved in the load.
    EXPECT_EQ(w.commands(), (Commands{{0xFD48001F, texels},
                                      {0xF5480800, 0x07080200},
                                      {0xE6000000, 0},
                                      {0xF4000008, 0x0707E014},
                                      {0xE7000000, 0},
                                      {0xF5400800, 0x00080200},
                                      {0xF2000008, 0x000FC014}}));
    w.open_list();
    // A character code is refused here as well: the result is 0 and no command is added.
    EXPECT_EQ(w.call(func_800EDD50, {list_pointer, 0x41, 2, 4}), 0u);
    EXPECT_EQ(w.list_end(), list_start);
}

struct TileCase {
    const char* name;
    u32 format;
    // Inclusive corners in whole texels; the commands hold them in quarter texels, so 35 becomes
    // 0x8C.
    s32 uls, ult, lrs, lrt;
    Commands commands;
};

class TileLoads : public TextImages, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TileLoads, SevenCommandsForTheRectangle) {
    const TileCase& c = GetParam();
    // The fifth argument is an odd value on purpose of the comparison: it appears in none of the
    // expected words, so it must not influence them.
    w.call(func_800EDEFC, {list_pointer, image_at, c.format, 64, 0xDEADBEEF, static_cast<u32>(c.uls),
                           static_cast<u32>(c.ult), static_cast<u32>(c.lrs), static_cast<u32>(c.lrt)});
    EXPECT_EQ(w.commands(), c.commands);
    EXPECT_EQ(w.list_end(), list_start + 56);
}

// Loaded as 8-bit texels, two 4-bit ones to a byte, so s is halved in the load (4 to 0x08, 35 to
// 0x46) but not in the tile size (0x10 and 0x8C). The 32 columns take 16 bytes, or 2 words a row.
const Commands four_bit_tile = {{0xFD68001F, 0x00490000}, {0xF5680400, 0x07080200}, {0xE6000000, 0},
                                {0xF4008008, 0x07046044}, {0xE7000000, 0},          {0xF5600400, 0x00080200},
                                {0xF2010008, 0x0008C044}};

// Columns 4 to 35 are 32 texels, which makes 4 words a row at 8 bits and 8 words at 16 bits. In
// the 12-bit case 1025 * 4 = 0x1004 is cut to 0x004 and 1030 * 4 = 0x1018 to 0x018, while the row
// length still comes from the uncut difference: 6 bytes, 1 word.
INSTANTIATE_TEST_SUITE_P(Formats, TileLoads,
                         ::testing::Values(TileCase{"EightBit",
                                                    1,
                                                    4,
                                                    2,
                                                    35,
                                                    17,
                                                    {{0xFD68003F, 0x00490000},
                                                     {0xF5680800, 0x07080200},
                                                     {0xE6000000, 0},
                                                     {0xF4010008, 0x0708C044},
                                                     {0xE7000000, 0},
                                                     {0xF5680800, 0x00080200},
                                                     {0xF2010008, 0x0008C044}}},
                                           TileCase{"SixteenBit",
                                                    2,
                                                    4,
                                                    2,
                                                    35,
                                                    17,
                                                    {{0xFD10003F, 0x00490000},
                                                     {0xF5101000, 0x07080200},
                                                     {0xE6000000, 0},
                                                     {0xF4010008, 0x0708C044},
                                                     {0xE7000000, 0},
                                                     {0xF5101000, 0x00080200},
                                                     {0xF2010008, 0x0008C044}}},
                                           TileCase{"FourBitHalvesS", 0, 4, 2, 35, 17, four_bit_tile},
                                           TileCase{"AnyOtherFormatIsFourBit", 3, 4, 2, 35, 17, four_bit_tile},
                                           TileCase{"CoordinatesKeepTo12Bits",
                                                    1,
                                                    1025,
                                                    0,
                                                    1030,
                                                    1100,
                                                    {{0xFD68003F, 0x00490000},
                                                     {0xF5680200, 0x07080200},
                                                     {0xE6000000, 0},
                                                     {0xF4004000, 0x07018130},
                                                     {0xE7000000, 0},
                                                     {0xF5680200, 0x00080200},
                                                     {0xF2004000, 0x00018130}}}),
                         [](const auto& p) { return std::string(p.param.name); });

// Enters the tile load at two addresses inside its body instead of at its start, with the same
// rectangle as the 4-bit case.
TEST_F(TextImages, TheTileLoadsContinuations) {
    // The 4-bit case, whatever the format register says.
    w.call_address(0x800EE0D8, {list_pointer, image_at, 1, 64, 0, 4, 2, 35, 17});
    EXPECT_EQ(w.commands(), four_bit_tile);
    // The end moves past seven commands and nothing is written.
    w.open_list();
    w.call_address(0x800EE208, {list_pointer});
    EXPECT_EQ(w.list_end(), list_start + 56);
    // Relies on open_list having filled the list memory with list_fill; a stray write would show
    // as a changed byte.
    EXPECT_EQ(w.bytes_at(list_start, 56), std::vector<u8>(56, list_fill));
}

} // namespace
} // namespace text_images_cases
