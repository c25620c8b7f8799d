#include "../scene_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/scene/scene_models.hpp"

#include <gtest/gtest.h>

namespace {

using namespace scene_test;
using Commands = std::vector<Command>;
namespace models = game::scene_models;

constexpr u32 header_at = model_data_at;
constexpr u32 textures_at = model_data_at + 0x4000;
constexpr u32 meshes_at = model_data_at + 0x6000;
constexpr u32 vertices_at = vertex_buffer_at + 0x100;
constexpr u32 scratch_pointer = data_at + 0xE000;
constexpr u32 scratch = data_at + 0xE100;

struct Texture {
    u16 flags;
    u16 width, height;
    u8 clamp_s, mask_s, clamp_t, mask_t;
};

// A mesh header: counts and entries, texture fields, then the batch pairs.
void put_header(SceneWorld& w, u16 triangles, u16 triangle_entry, const Texture& t,
                const std::vector<std::array<u8, 2>>& batches) {
    w.put_halves(header_at, {triangles, triangle_entry, 40, 9, t.flags, 1, t.width, t.height});
    w.put_bytes(header_at + 0x10, {t.clamp_s, t.mask_s, t.clamp_t, t.mask_t});
    u32 a = header_at + 0x14;
    for (const auto& b : batches) {
        w.put_bytes(a, {b[0], b[1]});
        a += 2;
    }
}

// What the texture load of a mesh header appends, written out.
Commands texture_load(u32 texels, u32 palette, bool eight_bit, u32 modes, u32 block_w1, u32 render_w0, u32 size_w1) {
    return {{0xFD100000, palette - 0x80000000u},
            {0xE8000000, 0},
            {0xF5000100, 0x07000000},
            {0xE6000000, 0},
            {0xF0000000, eight_bit ? 0x073FC000u : 0x0703C000u},
            {0xE7000000, 0},
            {0xFD500000, texels - 0x80000000u},
            {0xF5500000, 0x07000000 | modes},
            {0xE6000000, 0},
            {0xF3000000, block_w1},
            {0xE7000000, 0},
            {render_w0, modes},
            {0xF2000000, size_w1}};
}

TEST(MeshTextureLoads, BlockLoadsAndTilesFromTheHeader) {
    const struct {
        const char* name;
        Texture t;
        u32 modes, block_w1, render_w0, size_w1;
    } cases[] = {
        // 256 words, 2 words a row: step (2 + 2047) / 2; the modes from both axes.
        {"4-bit 32x32", {0x0000, 32, 32, 1, 5, 2, 5}, 0x94150, 0x070FF400, 0xF5400400, 0x0007C07C},
        // The mask of s is not kept to four bits; 3 words a row step 683.
        {"8-bit 24x10", {0x8000, 24, 10, 0, 0x1F, 0, 0}, 0x1F0, 0x070772AB, 0xF5480600, 0x0005C024},
        {"4-bit below 16 wide", {0x0001, 8, 8, 0, 0, 0, 0}, 0, 0x0700F800, 0xF5400200, 0x0001C01C},
        {"8-bit below 8 wide", {0x8000, 4, 4, 0, 0, 0, 0}, 0, 0x07007800, 0xF5480200, 0x0000C00C},
        // 4096 words cut to 2048.
        {"8-bit 128x64", {0x80FF, 128, 64, 3, 7, 3, 6}, 0xD8370, 0x077FF080, 0xF5482000, 0x001FC0FC},
        // Clamp bits above the two are dropped; an empty texture keeps its fields in place.
        {"empty", {0x0000, 0, 0, 7, 0, 6, 0x1F}, 0xBC300, 0x07FFF800, 0xF5400000, 0x00FFCFFC},
    };
    for (const auto& c : cases) {
        SceneWorld w;
        put_header(w, 0, 0, c.t, {});
        w.open_list();
        w.call(func_800E6A7C, {list_pointer, header_at, 0x80A20000, 0x80A21000});
        EXPECT_EQ(w.commands(), texture_load(0x80A20000, 0x80A21000, (c.t.flags & 0x8000) != 0, c.modes, c.block_w1,
                                             c.render_w0, c.size_w1))
            << c.name;
    }
}

// The triangle array (entry 0) and a spare entry of the mesh file, and a
// texture file whose entries 1 and 3 are the image and palette the header names.
class MeshLists : public ::testing::Test {
protected:
    MeshLists() {
        textures = {patterned(24, 1), patterned(40, 2), patterned(16, 3), patterned(32, 4)};
        w.put_bytes(textures_at, offset_file(textures));
        w.put_u32(models::texture_file, textures_at);
        w.open_list();
    }
    void put_triangles(const std::vector<std::array<u8, 4>>& triangles) {
        std::vector<u8> bytes;
        for (const auto& t : triangles) {
            bytes.insert(bytes.end(), t.begin(), t.end());
        }
        mesh_entries = {patterned(12, 5), bytes};
        w.put_bytes(meshes_at, offset_file(mesh_entries));
        w.put_u32(models::mesh_file, meshes_at);
    }
    Commands build() {
        w.call(func_800E6EF0, {list_pointer, header_at, vertices_at});
        return w.commands();
    }
    SceneWorld w;
    std::vector<std::vector<u8>> textures;
    std::vector<std::vector<u8>> mesh_entries;
};

constexpr Texture untextured{0x0100, 32, 32, 0, 0, 0, 0};

Command vertex_load(u32 count, u32 first_vertex) {
    return {0x01000000 | count << 12 | (count & 0x7F) << 1, vertices_at + 16 * first_vertex - 0x80000000u};
}

TEST_F(MeshLists, TrianglesPairWithinABatchAndRotate) {
    // Rotations 0, 1, 2, 0 and 7: (a b c), (b c a), (c a b), (a b c), (c a b).
    put_triangles({{1, 2, 3, 0}, {4, 5, 0, 1}, {2, 3, 4, 2}, {0, 1, 2, 0}, {3, 2, 1, 7}});
    // The second batch starts on triangle 3: triangle 2 goes alone just before it.
    put_header(w, 5, 1, untextured, {{6, 0}, {4, 3}, {0, 0xFF}});
    EXPECT_EQ(build(), (Commands{vertex_load(6, 0),
                                 {0x06020406, 0x000A0008},
                                 {0x05080406, 0},
                                 vertex_load(4, 6),
                                 {0x06000204, 0x00020604}}));
}

TEST_F(MeshLists, EvenBatchStartsPairEveryTriangle) {
    put_triangles({{0, 1, 2, 0}, {2, 1, 0, 0}, {1, 2, 3, 0}, {3, 2, 1, 0}});
    put_header(w, 4, 1, untextured, {{3, 0}, {4, 2}, {0, 0xFF}});
    EXPECT_EQ(build(),
              (Commands{vertex_load(3, 0), {0x06000204, 0x00040200}, vertex_load(4, 3), {0x06020406, 0x00060402}}));
}

TEST_F(MeshLists, VertexIndicesKeepToTheirFields) {
    // The first vertex to 7 bits, the others doubled to 8.
    put_triangles({{0x85, 0x85, 0x90, 0}});
    put_header(w, 1, 1, untextured, {{0x90, 0}, {0, 0xFF}});
    EXPECT_EQ(build(), (Commands{{0x01090020, vertices_at - 0x80000000u}, {0x000A0A20 | 0x05000000, 0}}));
}

TEST_F(MeshLists, BatchStartThatNeverMatchesIsNeverLoaded) {
    // The second batch names triangle 0 again, behind the first: the later
    // triangles draw from the slots the first batch loaded.
    put_triangles({{0, 1, 2, 0}, {1, 2, 3, 0}, {2, 3, 4, 0}, {0, 2, 4, 0}});
    put_header(w, 4, 1, untextured, {{5, 0}, {7, 0}, {0, 0xFF}});
    EXPECT_EQ(build(), (Commands{vertex_load(5, 0), {0x06000204, 0x00020406}, {0x06040608, 0x00000408}}));
}

TEST_F(MeshLists, TexturedMeshWithoutTrianglesLoadsOnlyItsTexture) {
    put_triangles({});
    const Texture t{0x8001, 16, 8, 1, 4, 0, 3};
    put_header(w, 0, 1, t, {{4, 0}});
    w.put_u16(header_at + 0x0A, 3);
    const Commands built = build();

    // Texels 8 bytes into image entry 1; palette entry 3 as it stands.
    const u32 image = textures_at + entry_offset(textures, 1);
    const u32 palette = textures_at + entry_offset(textures, 3);
    w.put_u32(scratch_pointer, scratch);
    w.call(func_800E6A7C, {scratch_pointer, header_at, image + 8, palette});
    EXPECT_EQ(built, w.commands_at(scratch, 13));
    EXPECT_EQ(w.commands_at(scratch, 1)[0], (Command{0xFD100000, palette - 0x80000000u}));
    EXPECT_EQ(w.commands_at(scratch + 8 * 6, 1)[0], (Command{0xFD500000, image + 8 - 0x80000000u}));
}

TEST_F(MeshLists, TexturedMeshLoadsTextureBeforeItsBatches) {
    put_triangles({{0, 1, 2, 1}});
    put_header(w, 1, 1, {0x0001, 16, 16, 0, 4, 0, 4}, {{3, 0}, {0, 0xFF}});
    w.put_u16(header_at + 0x0A, 3);
    const Commands built = build();
    ASSERT_EQ(built.size(), 15u);
    const u32 image = textures_at + entry_offset(textures, 1);
    const u32 palette = textures_at + entry_offset(textures, 3);
    EXPECT_EQ(Commands(built.begin(), built.begin() + 13),
              texture_load(image + 8, palette, false, 0x10040, 0x0703F800, 0xF5400200, 0x0003C03C));
    EXPECT_EQ(Commands(built.begin() + 13, built.end()), (Commands{vertex_load(3, 0), {0x05020400, 0}}));
}

} // namespace
