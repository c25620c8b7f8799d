// The texture lists of meshes: render state, palette and texture loads, the
// render tile and the jump to the triangles.
#include "texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

namespace texture_test {
namespace texture_display_lists_cases {
namespace {

namespace record = game::mesh_record;

// The three areas lie 0x1000 bytes apart, room enough for the largest texture that is actually
// placed up to its header and first rows; the lists carry addresses and no texels are read through
// them.
constexpr u32 texture_at = 0x80780000;
constexpr u32 palette_at = 0x80781000;
constexpr u32 triangles_at = 0x80782000;
// Commands carry physical addresses, so the expected words use these in place of the CPU addresses
// above.
constexpr u32 texture_phys = texture_at - 0x80000000u;
constexpr u32 palette_phys = palette_at - 0x80000000u;

// A record textured with t, its palette at palette_at; the list area is spoiled first.
u32 textured(TextureWorld& w, const TextureFile& t) {
    const u32 r = w.record_with_list(0);
    // 0x100 bytes are 32 commands, more than the 20 of the longest list expected here. A command
    // that is not written, or one written too many, shows up against the pattern.
    for (u32 k = 0; k < 0x100; k += 4) {
        w.put_u32(w.list(0) + k, 0xBAD0BAD0);
    }
    w.put_u32(r + record::texture, w.place_texture(texture_at, t));
    w.put_u32(r + record::palette, palette_at);
    return r;
}

// From the palette format to the end, for a 32 x 32 texture.
std::vector<Command> loads_32x32(bool eight_bit) {
    // The palette is loaded first, 256 or 16 colours, as the count less one: 255 << 14 is 0x3FC000
    // and 15 << 14 is 0x3C000. The texture load then counts 16-bit words less one. At 8 bits 32 x
    // 32 is 512 words, so 0x1FF, with 2048 / 4 = 0x200 for its rows of four 64-bit words; at 4
    // bits it is 256 words and 0x400. The image starts at + 8, past the file's header.
    return {{0xE3001001, 0x00008000},
            {0xFD100000, palette_phys},
            {0xE8000000, 0},
            {0xF5000100, 0x07000000},
            {0xE6000000, 0},
            {0xF0000000, eight_bit ? 0x073FC000u : 0x0703C000u},
            {0xE7000000, 0},
            {0xFD500000, texture_phys + 8},
            {0xF5500000, 0x07014050},
            {0xE6000000, 0},
            {0xF3000000, eight_bit ? 0x071FF200u : 0x070FF400u},
            {0xE7000000, 0},
            {eight_bit ? 0xF5480800u : 0xF5400400u, 0x00014050},
            {0xF2000000, 0x0007C07C},
            {0xDF000000, 0}};
}

std::vector<Command> joined(std::vector<Command> head, const std::vector<Command>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The state that opens a list when neither the cull flag nor the tint flag is set: other modes,
// combiner and one-cycle mode. Together with the 15 load commands it makes 18.
const std::vector<Command> plain_state = {{0xE200001C, 0x0F0A7008}, {0xFC15FE2B, 0xFFFFF3F9}, {0xE3000A01, 0x00000000}};

TEST(TextureList, A32By32EightBitTextureGivesTheEighteenCommands) {
    TextureWorld w;
    const u32 r = textured(w, {.log2_width = 5, .log2_height = 5, .eight_bit = true});
    w.call(func_8000DCF0, {r, 0x10000}); // only the low 16 bits of the cull flag count
    const auto expected = joined(plain_state, loads_32x32(true));
    ASSERT_EQ(expected.size(), 18u);
    // Nothing is written past the 18 commands.
    EXPECT_EQ(w.commands_at(w.list(0), 19), joined(expected, {{0xBAD0BAD0, 0xBAD0BAD0}}));
    EXPECT_EQ(w.u16_at(r + record::texture_width), 32u);
    EXPECT_EQ(w.u16_at(r + record::texture_height), 32u);
}

TEST(TextureList, FourBitTexelsLoadSixteenColoursAndHalfTheWords) {
    // Any texel size byte but 1 means 4-bit texels.
    for (u8 size_byte : {0, 2, 4}) {
        TextureWorld w;
        const u32 r = textured(w, {.log2_width = 5, .log2_height = 5, .eight_bit = false});
        // Overwrites the size byte of the placed file, so that values other than the 0 and 1 of
        // the file builder are tried as well.
        w.put_u8(texture_at + 2, size_byte);
        w.call(func_8000DCF0, {r, 0});
        EXPECT_EQ(w.list_at(w.list(0)), joined(plain_state, loads_32x32(false))) << int(size_byte);
    }
}

TEST(TextureList, TileWordAndLoadFollowTheShape) {
    const struct {
        TextureFile shape;
        // The tile word is t_mode << 18 | log2_height << 14 | s_mode << 8 | log2_width << 4. For
        // 64 x 16 with modes 2 and 1 that is 0x40000 + 0x10000 + 0x200 + 0x60 = 0x50260.
        u32 tile;
        // The low 12 bits are 2048 divided by the 64-bit words in a row, and the bits above them
        // the 16-bit words less one. For 128 x 64 at 8 bits a row is 16 words, so 0x080, and the
        // 4096 words are cut to 2048, giving 0x7FF.
        Command load;
        Command render_tile;
        // Holds the last texel in quarter texels: 64 x 16 gives 63 x 4 = 0x0FC and 15 x 4 = 0x03C.
        Command tile_size;
    } cases[] = {
        {{.log2_width = 6, .log2_height = 4, .eight_bit = true, .s_mode = 2, .t_mode = 1},
         0x050260,
         {0xF3000000, 0x071FF100},
         {0xF5481000, 0x00050260},
         {0xF2000000, 0x000FC03C}},
        // Only the two low mode bits count.
        {{.log2_width = 6, .log2_height = 4, .eight_bit = true, .s_mode = 0xFE, .t_mode = 0xFD},
         0x050260,
         {0xF3000000, 0x071FF100},
         {0xF5481000, 0x00050260},
         {0xF2000000, 0x000FC03C}},
        // Two texels wide: no whole word per row, so D is 2048.
        {{.log2_width = 1, .log2_height = 0, .eight_bit = true},
         0x000010,
         {0xF3000000, 0x07000800},
         {0xF5480200, 0x00000010},
         {0xF2000000, 0x00004000}},
        {{.log2_width = 1, .log2_height = 3, .eight_bit = false},
         0x00C010,
         {0xF3000000, 0x07003800},
         {0xF5400200, 0x0000C010},
         {0xF2000000, 0x0000401C}},
        // A load of more than 2048 words is cut to 2048.
        {{.log2_width = 7, .log2_height = 6, .eight_bit = true},
         0x018070,
         {0xF3000000, 0x077FF080},
         {0xF5482000, 0x00018070},
         {0xF2000000, 0x001FC0FC}},
    };
    for (const auto& c : cases) {
        TextureWorld w;
        const u32 r = textured(w, c.shape);
        w.call(func_8000DCF0, {r, 0});
        const auto list = w.list_at(w.list(0));
        ASSERT_EQ(list.size(), 18u);
        SCOPED_TRACE(testing::Message() << int(c.shape.log2_width) << "x" << int(c.shape.log2_height));
        // These four entries depend on the shape. They are counted after the three state commands,
        // so entry 11 is the ninth load command.
        EXPECT_EQ(list[11], (Command{0xF5500000, 0x07000000 | c.tile}));
        EXPECT_EQ(list[13], c.load);
        EXPECT_EQ(list[15], c.render_tile);
        EXPECT_EQ(list[16], c.tile_size);
        EXPECT_EQ(w.u16_at(r + record::texture_width), 1u << c.shape.log2_width);
        EXPECT_EQ(w.u16_at(r + record::texture_height), 1u << c.shape.log2_height);
    }
}

TEST(TextureList, TintFlagSelectsTheTwoCycleCombiner) {
    TextureWorld w;
    w.put_u16(game::ropes::scene_two_cycle_flag, 1);
    const u32 r = textured(w, {});
    w.call(func_8000DCF0, {r, 0});
    const auto list = w.list_at(w.list(0));
    EXPECT_EQ(list[1], (Command{0xFC15FEA3, 0xF00FF23F}));
    EXPECT_EQ(list[2], (Command{0xE3000A01, 0x00100000}));
    // The tint flag changes the combiner and the cycle mode and nothing after them.
    EXPECT_EQ(std::vector<Command>(list.begin() + 3, list.end()), loads_32x32(true));
}

TEST(TextureList, CullFlagPutsTheCullTestInPlaceOfTheRenderState) {
    // The command holds first x 2 and (first + count) x 2. Count 4 from vertex 3 gives 6 and 14,
    // or 0x0E; count -1 gives -2, kept as 0xFFFE in 16 bits. With 9 vertices or no vertex address
    // there is no cull command, and the render state is still left out.
    const struct {
        s8 vertices;
        s8 first;
        bool has_vertices;
        std::vector<Command> head; // what comes before the palette format
    } cases[] = {
        {8, 0, true, {{0x03000000, 0x00000010}}},
        {4, 3, true, {{0x03000006, 0x0000000E}}},
        {9, 0, true, {}},
        {8, 0, false, {}},
        {-1, 0, true, {{0x03000000, 0x0000FFFE}}}, // a negative count is below 9
    };
    for (const auto& c : cases) {
        TextureWorld w;
        w.put_u16(game::ropes::scene_two_cycle_flag, 1); // not read with the cull flag
        const u32 r = textured(w, {});
        w.put_u8(r + record::vertex_count, static_cast<u8>(c.vertices));
        w.put_u8(r + record::first_vertex, static_cast<u8>(c.first));
        w.put_u32(r + record::vertices, c.has_vertices ? 0x80790000 : 0);
        w.call(func_8000DCF0, {r, 1});
        EXPECT_EQ(w.list_at(w.list(0)), joined(c.head, loads_32x32(true))) << int(c.vertices) << " " << c.has_vertices;
    }
}

TEST(TextureList, TriangleListIsJumpedTo) {
    TextureWorld w;
    const u32 r = textured(w, {});
    w.put_u32(r + record::triangle_list, triangles_at);
    w.call(func_8000DCF0, {r, 0});
    // With triangles the list finishes with a jump to them in place of the end command, so it
    // keeps its length.
    EXPECT_EQ(w.list_at(w.list(0)).back(), (Command{0xDE010000, triangles_at - 0x80000000u}));
}

TEST(TextureList, FixedVariantIsTranslucentBlackWithFourBitTexels) {
    for (u16 tint : {0, 1}) {
        TextureWorld w;
        w.put_u16(game::ropes::scene_two_cycle_flag, tint);
        // The tint loop and this 8-bit file vary the two inputs that the other function obeys.
        // This variant must give the same list for both tint values and load 16 colours and 4-bit
        // texels.
        const u32 r = textured(w, {.eight_bit = true}); // loaded as 4-bit all the same
        w.put_u8(r + record::vertex_count, 4);
        w.put_u32(r + record::vertices, 0x80790000);
        w.put_u32(r + record::triangle_list, triangles_at);
        w.call(func_8000E350, {r});
        auto loads = loads_32x32(false);
        loads.back() = {0xDE010000, triangles_at - 0x80000000u};
        const auto expected = joined({{0x03000000, 0x00000008},
                                      {0xE200001C, 0x00504240},
                                      {0xFA000000, 0x000000D0},
                                      {0xFCFFB3FF, 0xFF64FE7F},
                                      {0xE3000A01, 0x00000000}},
                                     loads);
        EXPECT_EQ(w.list_at(w.list(0)), expected) << tint;
        EXPECT_EQ(w.u16_at(r + record::texture_width), 32u);
    }
}

TEST(TextureList, ARecordWithoutListOrTextureGetsNone) {
    TextureWorld w;
    const u32 r = textured(w, {});
    // Texture and list are taken away one at a time, and both functions must return without
    // writing. The first word of the list area would change if either did.
    w.put_u32(r + record::texture, 0);
    w.call(func_8000DCF0, {r, 0});
    w.call(func_8000E350, {r});
    EXPECT_EQ(w.u32_at(w.list(0)), 0xBAD0BAD0u);
    w.put_u32(r + record::texture, texture_at);
    w.put_u32(r + record::texture_list, 0);
    w.call(func_8000DCF0, {r, 0});
    w.call(func_8000E350, {r});
    EXPECT_EQ(w.u32_at(w.list(0)), 0xBAD0BAD0u);
}

} // namespace
} // namespace texture_display_lists_cases
} // namespace texture_test
