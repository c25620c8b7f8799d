/*
 * Checks the display-list commands with which the guest loads palette images, both from plain
 * addresses and through the image cache. An image file holds a 16-byte header, the palette and
 * then the texels, and the loaders turn a file id into these addresses before they call a common
 * emitter. An image that is still pending must leave the list untouched and answer 0, so
 * load_images requests the files, ends a frame and asks again before the cached paths are tested.
 * Expected lists are built from a shared palette part and a tail for a block load or a row set-up.
 */
#include "../overlay_a_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace indexed_images_cases {
namespace {

using namespace overlay_a_test;
using Commands = std::vector<Command>;

constexpr u32 texels_at = 0x80481000;
constexpr u32 palette_at = 0x80482000;
constexpr u32 four_bit_id = 60;  // 64 x 64, 16 colours
constexpr u32 eight_bit_id = 61; // 32 x 8, 256 colours
constexpr u32 narrow_id = 62;    // 5 x 3, 16 colours

// Commands hold physical addresses; this is right for addresses from 0x80000000 up, such as
// 0x80481000, which becomes 0x00481000.
u32 phys(u32 address) {
    return address - 0x80000000u;
}

// The left list is taken by value and extended, so the lists joined in a test stay as they were.
Commands operator+(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Commands 1 to 6 of every load: the palette into tile 7 at TMEM word 0x100.
Commands palette(u32 p, bool eight_bit) {
    // The load command names the last colour in quarter units: 255 x 4 = 0x3FC for 256 colours and
    // 15 x 4 = 0x3C for 16. The syncs belong to the expected words, as their places in the list
    // are compared too.
    return {{0xFD100000, phys(p)},
            {0xE8000000, 0},
            {0xF5000100, 0x07000000},
            {0xE6000000, 0},
            {0xF0000000, eight_bit ? 0x073FC000u : 0x0703C000u},
            {0xE7000000, 0}};
}

// The 13-command block load, with its figures worked out by hand.
struct Figures {
    // Bits 12 to 23 hold the 16-bit words to load less one, the low 12 bits the step per 64-bit
    // word. 64 x 64 texels of 4 bits are 1024 words, hence 0x3FF; a row is four 64-bit words,
    // hence 2048 / 4 = 0x200.
    u32 load_block_w1;
    // The row length in 64-bit words starts at bit 9: four words give 0x800.
    u32 render_tile_w0;
    // Width less one and height less one in quarter texels, so 64 x 64 gives 63 x 4 = 0xFC twice.
    u32 tile_size_w1;
};

Commands block(u32 t, u32 p, bool eight_bit, const Figures& f, u32 modes = 0) {
    // The texels are loaded as 16-bit units whatever their depth; the depth appears in the tile
    // used for drawing. The wrap modes go into both tile commands, hence the two uses of modes.
    return palette(p, eight_bit) + Commands{{0xFD500000, phys(t)},
                                            {0xF5500000, 0x07000000 | modes},
                                            {0xE6000000, 0},
                                            {0xF3000000, f.load_block_w1},
                                            {0xE7000000, 0},
                                            {f.render_tile_w0, modes},
                                            {0xF2000000, f.tile_size_w1}};
}

// func_800ECD2C's nine commands.
Commands row_setup(u32 t, u32 p, bool eight_bit, u32 image_w0, u32 render_tile_w0) {
    // The tail names the texels and sets the tiles but loads no texels.
    return palette(p, eight_bit) + Commands{{image_w0, phys(t)}, {0xF5500000, 0x07000000}, {render_tile_w0, 0}};
}

constexpr Figures four_bit_64x64{0x073FF200, 0xF5400800, 0x000FC0FC};

class IndexedImages : public ::testing::Test {
protected:
    IndexedImages() {
        // With 16 colours of two bytes the texels start at 16 + 32 = 48, with 256 at 16 + 512 =
        // 528. These are the distances the cached tests add to a header's address.
        w.put_file(four_bit_id, indexed_image(64, 64, 4, 16));
        w.put_file(eight_bit_id, indexed_image(32, 8, 8, 256));
        w.put_file(narrow_id, indexed_image(5, 3, 0, 16));
        w.open_list();
    }

    // Asks for the three images and loads them at the frame's end; returns the headers.
    void load_images() {
        // The first request just makes a pending entry and its answer is of no use; the end of the
        // frame loads the files.
        for (u32 id : {four_bit_id, eight_bit_id, narrow_id}) {
            w.image(static_cast<s32>(id));
        }
        w.end_frame();
        four = w.image(four_bit_id);
        eight = w.image(eight_bit_id);
        narrow = w.image(narrow_id);
        // A failed ASSERT leaves this helper but not the test that called it, which would go on
        // with an address of 0.
        ASSERT_NE(four, 0u);
        ASSERT_NE(eight, 0u);
        ASSERT_NE(narrow, 0u);
    }

    OverlayAWorld w;
    u32 four = 0;
    u32 eight = 0;
    u32 narrow = 0;
};

TEST_F(IndexedImages, TheBlockLoadOfA64x64FourBitImage) {
    w.call(func_800EC490, {list_pointer, 0, 64, 64, texels_at, palette_at});
    const Commands expected = {
        {0xFD100000, 0x00482000}, {0xE8000000, 0},          {0xF5000100, 0x07000000}, {0xE6000000, 0},
        {0xF0000000, 0x0703C000}, {0xE7000000, 0},          {0xFD500000, 0x00481000}, {0xF5500000, 0x07000000},
        {0xE6000000, 0},          {0xF3000000, 0x073FF200}, {0xE7000000, 0},          {0xF5400800, 0},
        {0xF2000000, 0x000FC0FC},
    };
    EXPECT_EQ(w.commands(), expected);
    // Thirteen commands of eight bytes each.
    EXPECT_EQ(w.list_end(), list_start + 104);
}

struct BlockCase {
    const char* name;
    u32 depth;
    u32 width;
    u32 height;
    bool eight_bit;
    Figures figures;
};

class BlockLoads : public IndexedImages, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockLoads, WordsFollowTheImagesSizeAndDepth) {
    const BlockCase& c = GetParam();
    // Depth, width and height come straight from the case, so no image file or cache entry is
    // involved.
    w.call(func_800EC490, {list_pointer, c.depth, c.width, c.height, texels_at, palette_at});
    EXPECT_EQ(w.commands(), block(texels_at, palette_at, c.eight_bit, c.figures));
}

// 128 x 64 texels of 8 bits would need 4096 words; the count stops at 0x7FF, 2048 words, while the
// tile keeps its full size. 48 texels of 4 bits make rows of three 64-bit words, and 2048 / 3 is
// rounded up to 683, 0x2AB. Fifteen texels fill less than one 64-bit word: the row counts as one,
// which gives the step 0x800, and its 30 texels in two rows round up to 8 words, stored as 7. Of
// the depths tried, the odd ones give 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BlockLoads,
    ::testing::Values(BlockCase{"FourBit64x64", 0, 64, 64, false, four_bit_64x64},
                      BlockCase{"EightBit128x64CapsTheWords", 1, 128, 64, true, {0x077FF080, 0xF5482000, 0x001FC0FC}},
                      BlockCase{"FourBit48x48", 0, 48, 48, false, {0x0723F2AB, 0xF5400600, 0x000BC0BC}},
                      BlockCase{"FourBit32x16", 0, 32, 16, false, {0x0707F400, 0xF5400400, 0x0007C03C}},
                      BlockCase{"EightBit16x16", 1, 16, 16, true, {0x0707F400, 0xF5480400, 0x0003C03C}},
                      BlockCase{"EightBit24x2", 1, 24, 2, true, {0x070172AB, 0xF5480600, 0x0005C004}},
                      BlockCase{"FourBitBelow16Wide", 0, 15, 2, false, {0x07007800, 0xF5400200, 0x00038004}},
                      BlockCase{"FourBit8x8", 0, 8, 8, false, {0x0700F800, 0xF5400200, 0x0001C01C}},
                      BlockCase{"FourBit5x3", 0, 5, 3, false, {0x07003800, 0xF5400200, 0x00010008}},
                      BlockCase{"EightBitBelow8Wide", 1, 7, 2, true, {0x07006800, 0xF5480200, 0x00018004}},
                      BlockCase{"EightBit4x4", 1, 4, 4, true, {0x07007800, 0xF5480200, 0x0000C00C}},
                      BlockCase{"DepthTwoIsFourBit", 2, 64, 64, false, four_bit_64x64},
                      BlockCase{"DepthThreeIsEightBit", 3, 16, 16, true, {0x0707F400, 0xF5480400, 0x0003C03C}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(IndexedImages, WrapModesGoIntoBothSetTileCommands) {
    // Clamp in t is 2 at bit 18, mask 6 at bit 14, mirror in s 1 at bit 8 and mask 5 at bit 4,
    // together 0x00098150.
    const Commands expected = block(texels_at, palette_at, false, {0x070FF400, 0xF5400400, 0x0007C07C}, 0x00098150);
    // Mirror in s, clamp in t, masks 5 and 6; only the modes' own bits count.
    w.call(func_800EC880, {list_pointer, 0, 32, 32, texels_at, palette_at, 1, 2, 5, 6});
    EXPECT_EQ(w.commands(), expected);
    w.open_list();
    // The same modes with extra high bits: 5 and 6 keep their low two bits, 1 and 2, and 0x15 and
    // 0x26 their low four, 5 and 6. Without the masking they would spill into neighbouring fields.
    w.call(func_800EC880, {list_pointer, 0, 32, 32, texels_at, palette_at, 5, 6, 0x15, 0x26});
    EXPECT_EQ(w.commands(), expected);
}

TEST_F(IndexedImages, APendingImageEmitsNothing) {
    const u32 s0_before = 0x11110000;
    const u32 ra_before = 0x22220000;
    // Marks for the registers a called function has to hand back unchanged; the early return for a
    // pending image must restore them as well.
    w.set_reg(guest::s0, s0_before);
    w.set_reg(guest::ra, ra_before);
    struct Loader {
        const char* name;
        zarn::GuestFunction* func;
        std::vector<u32> args;
    };
    const Loader loaders[] = {
        {"whole", func_800ED1D4, {list_pointer, four_bit_id}},
        {"wrapped", func_800ED27C, {list_pointer, four_bit_id, 1, 1, 2, 2}},
        {"band", func_800ED53C, {list_pointer, 0, 4, four_bit_id}},
        {"rows", func_800ED364, {list_pointer, four_bit_id}},
        {"tile rows", func_800ED478, {list_pointer, 16, four_bit_id, 0}},
        {"rows from", func_800ED630, {list_pointer, 2, four_bit_id}},
        {"palette", func_800ED710, {list_pointer, four_bit_id}},
    };
    // The list's end alone would miss commands written without moving the pointer, so the memory
    // behind it is compared too.
    const std::vector<u8> untouched = w.bytes_at(list_start, 256);
    // Two frames are as many as fit: the entry's count goes from 2 to 0, and a third ageing pass
    // would release it.
    for (int frame = 0; frame < 2; frame++) {
        for (const Loader& l : loaders) {
            u32 answer = 0;
            // The call takes a braced list of arguments, which cannot be made from a vector, so
            // each length is spelled out.
            switch (l.args.size()) {
            case 2: answer = w.call(l.func, {l.args[0], l.args[1]}); break;
            case 3: answer = w.call(l.func, {l.args[0], l.args[1], l.args[2]}); break;
            case 4: answer = w.call(l.func, {l.args[0], l.args[1], l.args[2], l.args[3]}); break;
            default: answer = w.call(l.func, {l.args[0], l.args[1], l.args[2], l.args[3], l.args[4], l.args[5]});
            }
            EXPECT_EQ(answer, 0u) << l.name;
            EXPECT_EQ(w.list_end(), list_start) << l.name;
            EXPECT_EQ(w.bytes_at(list_start, 256), untouched) << l.name;
        }
        // The first frame asked for the file; with no end-of-frame load it stays pending.
        w.call(func_800EC274);
    }
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    EXPECT_EQ(w.reg(guest::s0), s0_before);
    EXPECT_EQ(w.reg(guest::ra), ra_before);

    // Recognisable values in both result words, because a pending image must leave its caller's
    // variables alone.
    w.put_words(data_at, {0xAAAAAAAA, 0xBBBBBBBB});
    EXPECT_EQ(w.call(func_800ED17C, {four_bit_id, data_at, data_at + 4}), 0u);
    EXPECT_EQ(w.u32_at(data_at), 0xAAAAAAAAu) << "nothing stored";
    EXPECT_EQ(w.u32_at(data_at + 4), 0xBBBBBBBBu);
}

TEST_F(IndexedImages, WholeImagesLoadOnceCached) {
    load_images();
    EXPECT_EQ(w.call(func_800ED1D4, {list_pointer, four_bit_id}), four);
    // The palette follows the 16-byte header and the texels follow 16 colours of two bytes, 16 +
    // 32 = 48.
    EXPECT_EQ(w.commands(), block(four + 48, four + 16, false, four_bit_64x64));

    w.open_list();
    EXPECT_EQ(w.call(func_800ED1D4, {list_pointer, eight_bit_id}), eight);
    EXPECT_EQ(w.commands(), block(eight + 528, eight + 16, true, {0x0707F200, 0xF5480800, 0x0007C01C}));

    w.open_list();
    EXPECT_EQ(w.call(func_800ED27C, {list_pointer, four_bit_id, 1, 2, 5, 6}), four);
    EXPECT_EQ(w.commands(), block(four + 48, four + 16, false, four_bit_64x64, 0x00098150));
}

// Both loaders must agree here, so the expected list is taken from the whole-image loader and not
// written out again.
TEST_F(IndexedImages, ABandFromRowZeroOverTheWholeHeightIsTheWholeImage) {
    load_images();
    w.call(func_800ED1D4, {list_pointer, four_bit_id});
    const Commands whole = w.commands();
    w.open_list();
    EXPECT_EQ(w.call(func_800ED53C, {list_pointer, 0, 64, four_bit_id}), four);
    EXPECT_EQ(w.commands(), whole);
}

TEST_F(IndexedImages, BandsStartAtTheirFirstRow) {
    load_images();
    // Ten rows of 64 texels at 4 bits are 320 bytes. The figures describe the band, not the image:
    // 5 rows are 80 words, stored as 0x4F, and the height is (5 - 1) x 4 = 0x10.
    EXPECT_EQ(w.call(func_800ED53C, {list_pointer, 10, 5, four_bit_id}), four);
    EXPECT_EQ(w.commands(), block(four + 48 + 320, four + 16, false, {0x0704F200, 0xF5400800, 0x000FC010}));

    w.open_list();
    EXPECT_EQ(w.call(func_800ED53C, {list_pointer, 3, 2, eight_bit_id}), eight);
    EXPECT_EQ(w.commands(), block(eight + 528 + 96, eight + 16, true, {0x0701F200, 0xF5480800, 0x0007C004}));

    // 5 texels of 4 bits a row, one row up: -2.5 bytes, truncated toward zero.
    w.open_list();
    // 0xFFFFFFFF is row -1, so the row is taken as signed and the address lies before the first
    // texel. The five texels of the band round up to two 16-bit words, stored as 1.
    EXPECT_EQ(w.call(func_800ED53C, {list_pointer, 0xFFFFFFFF, 1, narrow_id}), narrow);
    EXPECT_EQ(w.commands(), block(narrow + 48 - 2, narrow + 16, false, {0x07001800, 0xF5400200, 0x00010000}));
}

TEST_F(IndexedImages, RowSetUpsLoadThePaletteAndNameTheTexels) {
    load_images();
    EXPECT_EQ(w.call(func_800ED364, {list_pointer, four_bit_id}), four);
    // The image's width is given in 16-bit units less one. 64 texels of 4 bits and 32 of 8 bits
    // both take 32 bytes, 16 units, so both images share 0xFD50000F.
    const Commands four_rows = row_setup(four + 48, four + 16, false, 0xFD50000F, 0xF5400800);
    EXPECT_EQ(w.commands(), four_rows);
    EXPECT_EQ(w.list_end(), list_start + 72);

    w.open_list();
    EXPECT_EQ(w.call(func_800ED364, {list_pointer, eight_bit_id}), eight);
    EXPECT_EQ(w.commands(), row_setup(eight + 528, eight + 16, true, 0xFD50000F, 0xF5480800));

    // The same from a header, without the cache.
    w.open_list();
    EXPECT_EQ(w.call(func_800ED404, {list_pointer, four}), four);
    EXPECT_EQ(w.commands(), four_rows);

    // From row 2 on: 64 texels of 4 bits a row.
    w.open_list();
    // Set just before the call so that the checks below show that the registers were saved and
    // restored around the cache request.
    w.set_reg(guest::s0, 0x11110000);
    w.set_reg(guest::ra, 0x22220000);
    EXPECT_EQ(w.call(func_800ED630, {list_pointer, 2, four_bit_id}), four);
    EXPECT_EQ(w.commands(), row_setup(four + 48 + 64, four + 16, false, 0xFD50000F, 0xF5400800));
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    EXPECT_EQ(w.reg(guest::s0), 0x11110000u);
    EXPECT_EQ(w.reg(guest::ra), 0x22220000u);
}

TEST_F(IndexedImages, TileRowSetUpsTakeTheRowWidthAndAnOffset) {
    load_images();
    EXPECT_EQ(w.call(func_800ED478, {list_pointer, 40, eight_bit_id, 8}), eight);
    // The image command keeps the file's own width, 32 - 1 = 0x1F, while the tile takes the row
    // width that was passed: 40 bytes are five 64-bit words, 0xA00. The offset 8 is added to the
    // texels' address.
    const Commands eight_tail = {{0xFD48001F, phys(eight + 528 + 8)}, {0xF5480A00, 0x07000000}, {0xF5480A00, 0}};
    EXPECT_EQ(w.commands(), palette(eight + 16, true) + eight_tail);
    w.open_list();
    EXPECT_EQ(w.call(func_800ED478, {list_pointer, 40, four_bit_id, 0}), four);
    const Commands four_tail = {{0xFD40003F, phys(four + 48)}, {0xF5400000, 0x07000000}, {0xF5400000, 0}};
    EXPECT_EQ(w.commands(), palette(four + 16, false) + four_tail);
}

// The answer differs from the other loaders': it is the address of the texels, which the caller
// still has to load, and not the header.
TEST_F(IndexedImages, ThePaletteAloneAnswersTheTexels) {
    load_images();
    EXPECT_EQ(w.call(func_800ED710, {list_pointer, eight_bit_id}), eight + 528);
    EXPECT_EQ(w.commands(), palette(eight + 16, true));
    w.open_list();
    EXPECT_EQ(w.call(func_800ED710, {list_pointer, narrow_id}), narrow + 48);
    EXPECT_EQ(w.commands(), palette(narrow + 16, false));
}

TEST_F(IndexedImages, AddressesOfTexelsAndPalette) {
    load_images();
    // The first pointer receives the texels' address and the second the palette's. The variant
    // below starts from a header address and so needs no cache.
    EXPECT_EQ(w.call(func_800ED17C, {eight_bit_id, data_at, data_at + 4}), eight);
    EXPECT_EQ(w.u32_at(data_at), eight + 528);
    EXPECT_EQ(w.u32_at(data_at + 4), eight + 16);
    EXPECT_EQ(w.call(func_800ED15C, {four, data_at + 8, data_at + 12}), four);
    EXPECT_EQ(w.u32_at(data_at + 8), four + 48);
    EXPECT_EQ(w.u32_at(data_at + 12), four + 16);
}

TEST_F(IndexedImages, TheFixedListAndTheEmptyMembers) {
    w.call(func_800ED858, {list_pointer});
    EXPECT_EQ(w.commands(), (Commands{{0xDE000000, 0x00106170}}));
    w.open_list();
    for (zarn::GuestFunction* f : {func_800ED880, func_800ED898}) {
        // A nonzero result register beforehand shows that the 0 comes from the function and is not
        // left over.
        w.set_reg(guest::v0, 0x1234);
        EXPECT_EQ(w.call(f, {list_pointer}), 0u);
        EXPECT_EQ(w.list_end(), list_start);
    }
}

TEST_F(IndexedImages, EntriesRunTheirFunctionsTails) {
    // The 8-bit path of func_800ECD2C from its palette load on.
    w.call_address(0x800ECD8C, {list_pointer, 1, 32, texels_at, palette_at});
    EXPECT_EQ(w.commands(), row_setup(texels_at, palette_at, true, 0xFD50000F, 0xF5480800));
    w.open_list();
    w.call(func_800ECD2C, {list_pointer, 1, 32, texels_at, palette_at});
    EXPECT_EQ(w.commands(), row_setup(texels_at, palette_at, true, 0xFD50000F, 0xF5480800));

    // Its last three commands, after the palette load.
    w.open_list();
    // The first 48 bytes are where the six palette commands would go, saved to show that this
    // entry leaves them as they are.
    const std::vector<u8> before = w.bytes_at(list_start, 48);
    w.call_address(0x800ECE14, {list_pointer, 0, 64, texels_at});
    // The pointer still moves by nine commands, 72 bytes, though three are written, because the
    // place of the palette load is counted in.
    EXPECT_EQ(w.list_end(), list_start + 72);
    EXPECT_EQ(w.bytes_at(list_start, 48), before) << "the palette load is not written again";
    EXPECT_EQ(w.commands_at(list_start + 48, 3),
              (Commands{{0xFD50000F, phys(texels_at)}, {0xF5500000, 0x07000000}, {0xF5400800, 0}}));

    // func_800ED630's tail: the emitter's arguments set, the header in s0, its frame on the stack.
    load_images();
    w.open_list();
    // Starting in the middle skips the code that makes the stack frame, so the test builds it by
    // hand: 0x20 bytes below the top, which the tail gives back at its end.
    const u32 frame = zarn::test::GuestMachine::stack_top - 0x20;
    w.set_reg(guest::sp, frame);
    // The emitter's fifth argument, the palette, goes on the stack at 0x10, after the room kept
    // for the four register arguments.
    w.put_u32(frame + 0x10, four + 16);
    w.put_u32(frame + 0x18, 0x33330000); // the caller's s0
    w.put_u32(frame + 0x1C, 0x44440000); // and return address
    w.set_reg(guest::s0, four);
    // The remaining arguments in a0 to a3: list, depth, width and texels.
    for (unsigned r = guest::a0; r <= guest::a3; r++) {
        w.set_reg(r, std::vector<u32>{list_pointer, 0, 64, four + 48}[r - guest::a0]);
    }
    w.call_address(0x800ED6D4);
    EXPECT_EQ(w.commands(), row_setup(four + 48, four + 16, false, 0xFD50000F, 0xF5400800));
    // The tail answers what s0 held on entry, and then takes the caller's s0 and return address
    // from the frame.
    EXPECT_EQ(w.reg(guest::v0), four);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    EXPECT_EQ(w.reg(guest::s0), 0x33330000u);
    EXPECT_EQ(w.reg(guest::ra), 0x44440000u);
}

} // namespace
} // namespace indexed_images_cases
