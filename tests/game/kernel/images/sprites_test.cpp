// Flat screen pictures: texture-rectangle grids, sprite lists of scene
// objects, picture blocks reused across loads, and screen fills.
#include "../textures/texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/images/images.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/kernel/images/sprite_image.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace texture_test {
namespace sprites_cases {
namespace {

using s32 = std::int32_t;

namespace sprite = game::sprite_image;
namespace obj = game::scene_object;
namespace node = game::draw_node;
namespace gfx = game::graphics;

// From cells_at to picture_at there are 0x7000 bytes, room for 3584 commands of 8 bytes, so a grid
// built at the default list address stays clear of the picture, texture and palette placed after
// it.
constexpr u32 cursor_at = 0x807D0000;
constexpr u32 cells_at = 0x807D1000;
constexpr u32 picture_at = 0x807D8000;
constexpr u32 texture_at = 0x807D9000;
constexpr u32 palette_at = 0x807DA000;
constexpr u32 texels = 0x80123000;

// Takes off the 0x80000000 base to give the physical address that list commands carry: 0x807DA000
// becomes 0x007DA000.
u32 phys(u32 address) {
    return address - 0x80000000u;
}
u32 bits(float value) {
    return std::bit_cast<u32>(value);
}

// Texture coordinates start half a texel before each cell.
void set_offset(TextureWorld& w) {
    // The setting is a double, hence the 64-bit write. Rectangle commands count texture
    // coordinates in 1/32 texel, so a cell at column 0 starts at -0.5 * 32 = -16, seen as 0xFFF0
    // below. It must be set before a grid is built if the coordinates are compared.
    w.put_u64(game::images::texture_coordinate_offset, std::bit_cast<std::uint64_t>(0.5));
}

// Meant for designated initialisers. Width, height and the two ends have no default here and
// become zero when left out, so a request without end_row covers no rows.
struct Request {
    // The name is qualified because the member hides the constant; a bare texels would initialise
    // the member from itself.
    u32 texels = ::texture_test::sprites_cases::texels;
    u32 format = 2;
    u32 mode = 1;
    s32 width, height;
    s32 cell_width = 32, cell_height = 32;
    s32 first_column = 0, first_row = 0;
    s32 end_column, end_row;
    float x = 0.0f, y = 0.0f;
};

// What the grid builder appends at list, read back to the cursor it leaves.
std::vector<Command> grid(TextureWorld& w, const Request& r, u32 list = cells_at) {
    // The builder takes the address of a cursor rather than the list itself, and moves the cursor
    // past what it wrote. Seeding it with the list's start lets the distance divided by 8 bytes
    // give the command count.
    w.put_u32(cursor_at, list);
    w.call(func_8000E8A8, {cursor_at, r.texels, r.format, r.mode, static_cast<u32>(r.width), static_cast<u32>(r.height),
                           static_cast<u32>(r.cell_width), static_cast<u32>(r.cell_height),
                           static_cast<u32>(r.first_column), static_cast<u32>(r.first_row),
                           static_cast<u32>(r.end_column), static_cast<u32>(r.end_row), bits(r.x), bits(r.y)});
    return w.commands_at(list, (w.u32_at(cursor_at) - list) / 8);
}

// ---- Texture-rectangle grids ----

TEST(SpriteGrid, A33By20ImageGivesTwoCellsTheSecondLoadingColumns31To32) {
    TextureWorld w;
    set_offset(w);
    // Cells are 32 columns wide, so 33 columns need two. A rectangle holds screen positions in
    // quarter pixels: the first cell runs from x 10 to 42 (0x028 to 0x0A8), the second from 42 to
    // 43 (0x0A8 to 0x0AC). The second starts at texel 32 - 0.5 = 31.5, which is 0x03F0, and so
    // needs column 31 loaded as well.
    const auto commands = grid(w, {.width = 33, .height = 20, .end_column = 33, .end_row = 20, .x = 10.0f, .y = 20.0f});
    // The image command is expected to carry the address with its top bit turned over, 0x00123000
    // here.
    const u32 t = texels ^ 0x80000000u;
    const std::vector<Command> expected = {
        // Columns 0..32, rows 0..19; 33 texels make five 64-bit words a line.
        {0xFD480020, t},
        {0xF5480A00, 0x07080200},
        {0xE6000000, 0},
        {0xF4000000, 0x0708004C},
        {0xE7000000, 0},
        {0xF5480A00, 0x00080200},
        {0xF2000000, 0x0008004C},
        {0xE40A80A0, 0x00028050},
        {0xE1000000, 0xFFF0FFF0},
        {0xF1000000, 0x04000400},
        // Column 32 only, loaded with column 31 before it: one word a line.
        {0xFD480020, t},
        {0xF5480200, 0x07080200},
        {0xE6000000, 0},
        {0xF407C000, 0x0708004C},
        {0xE7000000, 0},
        {0xF5480200, 0x00080200},
        {0xF207C000, 0x0008004C},
        {0xE40AC0A0, 0x000A8050},
        {0xE1000000, 0x03F0FFF0},
        {0xF1000000, 0x04000400},
    };
    EXPECT_EQ(commands, expected);
}

// The mode sets the texel size, seen in the words a 16-texel line takes: one in mode 0, two in
// mode 1, four in mode 2. Mode 0 loads its 4-bit texels as 8-bit ones, so the image width is 8 and
// the right edge 15 * 2 = 0x01E; the tile is then set again as 4-bit with its real edge, 15 * 4 =
// 0x03C.
TEST(SpriteGrid, EachSizeModeLoadsItsCellItsOwnWay) {
    const struct {
        u32 mode;
        std::vector<Command> loads;
    } cases[] = {
        {0,
         {{0xFD480007, 0},
          {0xF5480200, 0x07080200},
          {0xE6000000, 0},
          {0xF4000000, 0x0701E01C},
          {0xE7000000, 0},
          {0xF5400200, 0x00080200},
          {0xF2000000, 0x0003C01C}}},
        {1,
         {{0xFD48000F, 0},
          {0xF5480400, 0x07080200},
          {0xE6000000, 0},
          {0xF4000000, 0x0703C01C},
          {0xE7000000, 0},
          {0xF5480400, 0x00080200},
          {0xF2000000, 0x0003C01C}}},
        {2,
         {{0xFD50000F, 0},
          {0xF5500800, 0x07080200},
          {0xE6000000, 0},
          {0xF4000000, 0x0703C01C},
          {0xE7000000, 0},
          {0xF5500800, 0x00080200},
          {0xF2000000, 0x0003C01C}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TextureWorld w;
        set_offset(w);
        // Only the low three bits of the format count.
        auto commands = grid(w, {.format = 0x0A,
                                 .mode = c.mode,
                                 .width = 16,
                                 .height = 8,
                                 .cell_width = 64,
                                 .end_column = 16,
                                 .end_row = 8});
        // One cell takes ten commands: seven that load it, then the rectangle and its two
        // coordinate words. The 16 x 8 image fits in a single 64-column cell.
        ASSERT_EQ(commands.size(), 10u);
        EXPECT_EQ(commands[0].w1, texels ^ 0x80000000u);
        // The table leaves the address out, so it is checked apart and then blanked to let the
        // seven loads be compared whole.
        commands[0].w1 = 0;
        EXPECT_EQ(std::vector<Command>(commands.begin(), commands.begin() + 7), c.loads);
        EXPECT_EQ(commands[7], (Command{0xE4040020, 0}));
    }
}

TEST(SpriteGrid, RectanglesAreClippedAtTheScreenEdges) {
    TextureWorld w;
    set_offset(w);
    // Positions lose their fraction, so the corner is (460, 230), or 0x730 and 0x398 in quarter
    // pixels. Right and lower edges stop at 480 and 240, or 0x780 and 0x3C0, although the first
    // cell would reach 492 and 246.
    const auto commands = grid(
        w, {.width = 64, .height = 16, .cell_height = 16, .end_column = 64, .end_row = 16, .x = 460.7f, .y = 230.9f});
    ASSERT_EQ(commands.size(), 20u);
    // The second cell starts beyond the right edge and is still emitted.
    EXPECT_EQ(commands[7], (Command{0xE47803C0, 0x00730398}));
    // The left edge is not clipped: it stays at 460 + 32 = 492, or 0x7B0, to the right of the
    // clipped edge at 480.
    EXPECT_EQ(commands[17], (Command{0xE47803C0, 0x007B0398}));
}

TEST(SpriteGrid, NoRowsWriteNothing) {
    TextureWorld w;
    // An unmoved cursor would not show a stray write, so a marker is put where the first command
    // would go.
    w.put_u32(cells_at, 0x12345678);
    EXPECT_TRUE(grid(w, {.width = 8, .height = 8, .first_row = 8, .end_column = 8, .end_row = 8}).empty());
    EXPECT_EQ(w.u32_at(cursor_at), cells_at);
    EXPECT_EQ(w.u32_at(cells_at), 0x12345678u);
}

// ---- Picture blocks ----

TEST(SpritePicture, BlocksAreKeptWhileTheNewFileFits) {
    constexpr u32 old_block = 0x807DC000;
    // The choice turns on the file's size: up to 2056 bytes for a texture or 32 for a palette, a
    // block already held is reused. A new block is at least that large, so a 1000-byte texture
    // gets 2056 bytes, while a larger file gets its exact size.
    const struct {
        bool texture;
        bool has_block;
        u32 bytes;
        u32 allocates; // 0: the old block is kept
    } cases[] = {
        {true, true, 2056, 0}, {true, true, 2057, 2057}, {true, false, 1000, 2056},
        {false, true, 32, 0},  {false, true, 33, 33},    {false, false, 10, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.texture ? "texture " : "palette ") << c.bytes << " " << c.has_block);
        TextureWorld w;
        std::vector<u8> file(c.bytes);
        for (u32 i = 0; i < c.bytes; i++) {
            // Since 7 is odd, the pattern takes 256 bytes to repeat, so a copy that is shifted or
            // cut short would differ from the file.
            file[i] = static_cast<u8>(i * 7 + 1);
        }
        w.put_asset(50, file);
        const u32 field = picture_at + (c.texture ? sprite::texture : sprite::palette);
        if (c.has_block) {
            w.put_u32(field, old_block);
        }
        // An id of 0x10000 stands for no file just as 0 does, and the last check shows that the
        // other field stays empty.
        w.call(func_8000EE3C, {picture_at, c.texture ? 50u : 0x10000u, c.texture ? 0u : 50u});
        EXPECT_EQ(w.allocation_sizes(), c.allocates != 0 ? std::vector<u32>{c.allocates} : std::vector<u32>{});
        EXPECT_EQ(w.frees(), c.allocates != 0 && c.has_block ? std::vector<u32>{old_block} : std::vector<u32>{});
        const u32 block = c.allocates != 0 ? w.allocated()[0] : old_block;
        EXPECT_EQ(w.u32_at(field), block);
        EXPECT_EQ(w.bytes_at(block, c.bytes), file);
        EXPECT_EQ(w.u32_at(picture_at + (c.texture ? sprite::palette : sprite::texture)), 0u);
    }
}

TEST(SpritePicture, ReleaseFreesBothBlocks) {
    TextureWorld w;
    w.put_u32(picture_at + sprite::texture, texture_at);
    w.put_u32(picture_at + sprite::palette, palette_at);
    w.call(func_8000F610, {picture_at});
    EXPECT_EQ(w.frees(), (std::vector<u32>{texture_at, palette_at}));
    EXPECT_EQ(w.u32_at(picture_at + sprite::texture), 0u);
    EXPECT_EQ(w.u32_at(picture_at + sprite::palette), 0u);
}

// ---- Sprite lists ----

// A picture whose texture header says w x h texels.
void place_picture(TextureWorld& w, u32 width, u32 height, bool eight_bit) {
    // The first two bytes hold width and height less one, so 256 still fits; texels would start at
    // byte 8. Neither texels nor palette entries are placed, since the tests look at the addresses
    // in the commands and not at the pixels.
    w.put_bytes(texture_at, {static_cast<u8>(width - 1), static_cast<u8>(height - 1),
                             static_cast<u8>(eight_bit ? 1 : 0), 0, 0, 0, 0, 0});
    w.put_u32(picture_at + sprite::texture, texture_at);
    w.put_u32(picture_at + sprite::palette, palette_at);
}

// Eleven commands that set the drawing state and load the palette. The load command gives the last
// entry times four: 255 * 4 = 0x3FC for 8-bit pictures, 15 * 4 = 0x03C for 4-bit ones.
std::vector<Command> sprite_head(bool eight_bit) {
    return {{0xE200001C, 0x0F0A7008}, {0xFCFFFFFF, 0xFFFCF279},
            {0xE3000A01, 0},          {0xE3001201, 0},
            {0xE3000C00, 0},          {0xFD100000, phys(palette_at)},
            {0xE8000000, 0},          {0xF5000100, 0x07000000},
            {0xE6000000, 0},          {0xF0000000, eight_bit ? 0x073FC000u : 0x0703C000u},
            {0xE7000000, 0}};
}
const std::vector<Command> sprite_tail = {
    {0xE7000000, 0}, {0xE3000C00, 0x00080000}, {0xE3001201, 0x00002000}, {0xDF000000, 0}};

TEST(SpriteList, APictureIsDrawnAsAGridBetweenItsStateCommands) {
    const struct {
        bool eight_bit;
        u32 width, height;
        s32 cell_width;
    } cases[] = {{true, 33, 20, 32}, {false, 64, 32, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eight_bit ? "8-bit" : "4-bit");
        TextureWorld w;
        set_offset(w);
        place_picture(w, c.width, c.height, c.eight_bit);
        const u32 s = w.object(0);
        // The last two arguments are the screen position. On this first call an x of zero also
        // selects the default list of 2560 bytes, or 320 commands.
        w.call(func_8000EF44, {s, picture_at, bits(0.0f), bits(12.0f)});

        ASSERT_EQ(w.allocation_sizes(), std::vector<u32>{2560});
        const u32 list = w.allocated()[0];
        EXPECT_EQ(w.u32_at(s + obj::display_list), list);
        EXPECT_EQ(w.u8_at(s + obj::no_colour), 1u);
        const u32 n = w.u32_at(s + obj::first_node);
        ASSERT_NE(n, 0u);
        EXPECT_EQ(w.u32_at(n + node::display_list), list);
        EXPECT_EQ(w.u16_at(gfx::object_count), 1u);

        auto expected = sprite_head(c.eight_bit);
        // The middle part is built by the same grid builder, at its own address so that the list
        // under test is not overwritten. This pins down the arguments: 32-column cells for 8-bit
        // pictures and 64-column cells for 4-bit ones, which gives two cells for 33 columns and
        // one for 64.
        const auto cells = grid(w, {.texels = phys(texture_at + 8),
                                    .mode = c.eight_bit ? 1u : 0u,
                                    .width = static_cast<s32>(c.width),
                                    .height = static_cast<s32>(c.height),
                                    .cell_width = c.cell_width,
                                    .end_column = static_cast<s32>(c.width),
                                    .end_row = static_cast<s32>(c.height),
                                    .y = 12.0f});
        EXPECT_EQ(cells.size(), c.eight_bit ? 20u : 10u);
        expected.insert(expected.end(), cells.begin(), cells.end());
        expected.insert(expected.end(), sprite_tail.begin(), sprite_tail.end());
        EXPECT_EQ(w.commands_at(list, expected.size()), expected);
    }
}

TEST(SpriteList, LaterCallsRebuildTheListInPlace) {
    TextureWorld w;
    set_offset(w);
    place_picture(w, 8, 8, true);
    const u32 s = w.object(0);
    w.call(func_8000EF44, {s, picture_at, bits(0.0f), bits(0.0f)});
    const u32 list = w.allocated()[0];
    w.call(func_8000EF44, {s, picture_at, bits(100.0f), bits(50.0f)});
    EXPECT_EQ(w.allocation_sizes().size(), 1u);
    // Skips the 11 leading commands and the cell's 7 loads to reach the second word of the
    // rectangle, its upper left corner. Quarter pixels with x at bit 12 make 100 * 4 << 12 the
    // same as 100 << 14.
    EXPECT_EQ(w.u32_at(list + 8 * 11 + 7 * 8 + 4), 100u << 14 | 50u << 2);
    // Without a picture only the end is left.
    w.call(func_8000EF44, {s, 0, bits(0.0f), bits(0.0f)});
    EXPECT_EQ(w.commands_at(list, 1), (std::vector<Command>{{0xDF000000, 0}}));
    EXPECT_EQ(w.u16_at(gfx::object_count), 1u);
}

TEST(SpriteList, TheFirstCallSizesTheList) {
    // A non-zero x on the first call is a number of commands of 8 bytes each: 10 gives 80 bytes
    // and 16 gives 128, with or without a picture. At zero, a picture gets 2560 bytes and no
    // picture gets none.
    const struct {
        bool picture;
        float x;
        u32 bytes;
    } cases[] = {{true, 0.0f, 2560}, {false, 10.0f, 80}, {false, 0.0f, 0}, {true, 16.0f, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " " << c.x);
        TextureWorld w;
        place_picture(w, 8, 8, true);
        w.call(func_8000EF44, {w.object(0), c.picture ? picture_at : 0, bits(c.x), 0});
        EXPECT_EQ(w.allocation_sizes(), std::vector<u32>{c.bytes});
    }
}

// A list sized by its first call holds so many commands; a picture of more
// (an 8 x 8 8-bit picture takes 11 + 10 + 4 = 25) leaves it holding only its
// end, says so, and writes nothing past the list's block. The heap rounds a
// block up to its 16-byte granules.
TEST(SpriteList, APictureThatWouldPassItsListsEndIsRefused) {
    const struct {
        float commands;
        bool drawn;
    } cases[] = {{24.0f, false}, {25.0f, true}, {16.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.commands << " commands");
        TextureWorld w;
        set_offset(w);
        place_picture(w, 8, 8, true);
        const u32 s = w.object(0);
        // With no picture, this call just fixes the list's size through x; the later call with the
        // picture has to live with it.
        w.call(func_8000EF44, {s, 0, bits(c.commands), 0});
        ASSERT_EQ(w.allocated().size(), 1u);
        const u32 list = w.allocated()[0];
        // Rounded as the heap does it: 25 commands are 200 bytes and end at 208, while 24 commands
        // end at 192 exactly. The bytes from there on are saved now and compared after the refused
        // or drawn picture.
        const u32 block_end = list + ((static_cast<u32>(c.commands) * 8 + 15) & ~15u);
        std::vector<u8> past(256);
        for (u32 n = 0; n < past.size(); n++) {
            past[n] = w.u8_at(block_end + n);
        }
        testing::internal::CaptureStderr();
        w.call(func_8000EF44, {s, picture_at, bits(0.0f), bits(0.0f)});
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.drawn) {
            EXPECT_EQ(w.commands_at(list, 11), sprite_head(true));
            // The 25th command, the last that fits, is the list's end.
            EXPECT_EQ(w.commands_at(list + 8 * 24, 1), (std::vector<Command>{{0xDF000000, 0}}));
            EXPECT_EQ(err.find("[vosk][trap] func_8000EF44"), std::string::npos) << err;
        } else {
            EXPECT_EQ(w.commands_at(list, 1), (std::vector<Command>{{0xDF000000, 0}}));
            EXPECT_NE(err.find("[vosk][trap] func_8000EF44 a 8x8 picture needs 200 bytes of list"), std::string::npos)
                << err;
        }
        for (u32 n = 0; n < past.size(); n++) {
            ASSERT_EQ(w.u8_at(block_end + n), past[n]) << "byte " << n << " past the list's block";
        }
    }
}

TEST(SpriteList, AListTheHeapCannotGiveIsNotWritten) {
    TextureWorld w;
    place_picture(w, 8, 8, true);
    // Allocations count from zero, so every request fails. The sizes asked for are still recorded,
    // which shows that the fill asks for its own list after the sprite call was left without one.
    neighbours().fail_allocations_from = 0;
    const u32 s = w.object(0);
    w.call(func_8000EF44, {s, picture_at, bits(0.0f), bits(0.0f)});
    w.call(func_8000F33C, {s, 1, 2, 3, 4});
    EXPECT_EQ(w.u32_at(s + obj::display_list), 0u);
    EXPECT_EQ(w.allocation_sizes(), (std::vector<u32>{2560, 768}));
}

// ---- Screen fills ----

TEST(ScreenFill, SixtyStripsInTheColourDrawnBehindEverything) {
    TextureWorld w;
    const u32 s = w.object(0);
    // The low byte of each colour part counts: 0x112 gives 0x12, so the fill colour is 0x12345678.
    w.call(func_8000F33C, {s, 0x112, 0x34, 0x56, 0x78});
    ASSERT_EQ(w.allocation_sizes(), std::vector<u32>{768});
    const u32 list = w.allocated()[0];
    EXPECT_EQ(w.u32_at(s + obj::display_list), list);
    EXPECT_EQ(w.u8_at(s + obj::no_colour), 1u);
    EXPECT_EQ(w.f32_at(w.u32_at(s + obj::first_node) + node::depth_bias), -60000.0f);

    std::vector<Command> expected = {
        {0xE7000000, 0}, {0xFA000000, 0x12345678}, {0xE200001C, 0x00504240}, {0xFCFFFFFF, 0xFFFDF6FB}, {0xE3000A01, 0}};
    // Each strip is four rows high and ends at x 479, or 0x77C in quarter pixels. Strip i starts
    // at row 4 * i, which is i * 16 in quarter pixels, hence the shift by 4; 60 strips cover 240
    // rows.
    for (u32 i = 0; i < 60; i++) {
        expected.push_back({0xF677C000 | (i + 1) << 4, i << 4});
    }
    expected.push_back({0xE7000000, 0});
    expected.push_back({0xDF000000, 0});
    EXPECT_EQ(w.commands_at(list, expected.size()), expected);
    // Checks the loop above against numbers written out: after five state commands, the first
    // strip is entry 5 and the last, rows 236 to 240, is entry 64.
    EXPECT_EQ(expected[5], (Command{0xF677C010, 0}));
    EXPECT_EQ(expected[64], (Command{0xF677C3C0, 0x000003B0}));

    w.call(func_8000F33C, {s, 0, 0, 0, 0xFF});
    EXPECT_EQ(w.allocation_sizes().size(), 1u);
    // Byte 12 is the second word of the second command, the fill colour, rewritten in the list
    // that was already there.
    EXPECT_EQ(w.u32_at(list + 12), 0x000000FFu);
}

TEST(ScreenFill, ReleaseFreesTheObjectsBlocks) {
    TextureWorld w;
    const u32 s = w.object(0);
    // Any two distinct addresses will do as blocks; what counts is that vertices are freed before
    // the list and that both fields are cleared.
    w.put_u32(s + obj::vertices, texture_at);
    w.put_u32(s + obj::display_list, palette_at);
    w.call(func_8000F4D4, {s});
    EXPECT_EQ(w.frees(), (std::vector<u32>{texture_at, palette_at}));
    EXPECT_EQ(w.u32_at(s + obj::vertices), 0u);
    EXPECT_EQ(w.u32_at(s + obj::display_list), 0u);
}

} // namespace
} // namespace sprites_cases
} // namespace texture_test
