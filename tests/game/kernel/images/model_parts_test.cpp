// Models of mesh records: loading with shared textures, the model's display
// list, binding parts to scene objects, and releasing parts and models.
#include "../textures/texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace texture_test {
namespace model_parts_cases {
namespace {

namespace record = game::mesh_record;
namespace obj = game::scene_object;
namespace node = game::draw_node;

constexpr u32 parts_at = 0x807E0000;
constexpr u32 ids_at = 0x807E1000;
constexpr u32 palettes_at = 0x807E1100;
constexpr u32 four_by_three_id = 60;
constexpr u32 three_by_two_id = 61;
constexpr u32 vertices_only_id = 62;
constexpr u32 triangles_only_id = 63;

u32 phys(u32 address) {
    // Display list commands hold physical addresses, so 0x807E0000 appears there as 0x007E0000.
    return address - 0x80000000u;
}
u32 part(u32 i) {
    // The records lie side by side; the loader is given only the first address and a count.
    return parts_at + record::size * i;
}

MeshFile four_by_three() {
    MeshFile m = simple_mesh(4, 0);
    m.triangles = {{0, 1, 2}, {1, 2, 3}, {3, 2, 0}};
    return m;
}

struct Part {
    u32 mesh_id;
    u16 palette_id;
};

// The mesh files, shared textures (texture p + 1 with palette p) and the id arrays.
void place_model(TextureWorld& w, const std::vector<Part>& parts) {
    w.put_asset(four_by_three_id, mesh_file(four_by_three()));
    w.put_asset(three_by_two_id, mesh_file(simple_mesh(3, 2)));
    w.put_asset(vertices_only_id, mesh_file(simple_mesh(5, 0)));
    // Triangles without vertices of their own, for a part that draws with vertices already loaded.
    MeshFile triangles_only;
    triangles_only.triangles = {{0, 1, 2}, {0, 2, 3}};
    w.put_asset(triangles_only_id, mesh_file(triangles_only));
    // The id arrays name palettes only. The loader takes the file after the palette as its
    // texture, and a palette id of 0 means an untextured part.
    for (u16 p : {100, 200}) {
        w.put_asset(p, palette_file({0x1111, 0x2222}));
        w.put_asset(p + 1u, texture_file({.log2_width = 4, .log2_height = 4}, static_cast<u8>(p)));
    }
    for (u32 i = 0; i < parts.size(); i++) {
        w.put_u16(ids_at + 2 * i, static_cast<u16>(parts[i].mesh_id));
        w.put_u16(palettes_at + 2 * i, parts[i].palette_id);
    }
}

u32 load_model(TextureWorld& w, u32 count) {
    return w.call(func_8000F804, {parts_at, ids_at, palettes_at, count});
}

TEST(Model, ListDrawsTheTexturedPartsWithTrianglesInOrder) {
    TextureWorld w;
    place_model(w, {{four_by_three_id, 100},
                    {three_by_two_id, 0},
                    {four_by_three_id, 100},
                    {vertices_only_id, 200},
                    {triangles_only_id, 200}});
    // Must be set before the load, as the first slot goes into the commands built then. The vertex
    // command ends in the doubled end slot: 4 * 2 = 0x08 for part 0, (4 + 4) * 2 = 0x10 for part
    // 2.
    w.put_u8(part(2) + record::first_vertex, 4);
    const u32 list = load_model(w, 5);
    // The model list is the first allocation, with room for two 8-byte commands a part and 64
    // bytes more.
    ASSERT_EQ(w.allocation_sizes()[0], 5u * 16 + 64);
    EXPECT_EQ(list, w.allocated()[0]);

    // Three set-up commands, then the parts in order. Part 1 has no texture and part 3 no
    // triangles, so neither appears.
    const std::vector<Command> expected = {
        {0xE200001C, 0x0F0A7008},
        {0xFC15FE2B, 0xFFFFF3F9},
        {0xE3000A01, 0},
        {0x01004008, phys(w.u32_at(part(0) + record::vertices))},
        {0xDE000000, phys(w.u32_at(part(0) + record::texture_list))},
        // Four vertices into slots 4 to 7.
        {0x01004010, phys(w.u32_at(part(2) + record::vertices))},
        {0xDE000000, phys(w.u32_at(part(2) + record::texture_list))},
        // A part without vertices only calls its list.
        {0xDE000000, phys(w.u32_at(part(4) + record::texture_list))},
        {0xDF000000, 0},
    };
    EXPECT_EQ(w.commands_at(list, expected.size()), expected);

    // Textured parts share the cached files and cull first.
    EXPECT_EQ(w.u32_at(part(0) + record::texture), w.u32_at(part(2) + record::texture));
    // Two textures and two palettes are cached, however many parts use them; file 101 is read once
    // for parts 0 and 2.
    EXPECT_EQ(w.call(func_8000B1D0), 4u);
    EXPECT_EQ(w.loads_of(101), 1);
    // The cull command holds part 2's own vertex slots doubled, 4 * 2 = 0x08 and (4 + 4) * 2 =
    // 0x10, not slots counted from 0.
    EXPECT_EQ(w.commands_at(w.u32_at(part(2) + record::texture_list), 1),
              (std::vector<Command>{{0x03000008, 0x00000010}}));
    // The untextured part is loaded all the same.
    EXPECT_EQ(w.u8_at(part(1) + record::in_use), 1u);
    EXPECT_EQ(w.u32_at(part(1) + record::texture), 0u);
}

TEST(Model, TintSelectsTheTwoCycleCombiner) {
    TextureWorld w;
    place_model(w, {{four_by_three_id, 100}});
    w.put_u16(game::ropes::scene_two_cycle_flag, 1);
    const u32 list = load_model(w, 1);
    // Skips the first command, which does not depend on the flag, and checks the two that do.
    EXPECT_EQ(w.commands_at(list + 8, 2), (std::vector<Command>{{0xFC15FEA3, 0xF00FF23F}, {0xE3000A01, 0x00100000}}));
}

TEST(Model, ReleaseFreesEveryBlockOnceAndEmptiesTheCache) {
    TextureWorld w;
    place_model(w, {{four_by_three_id, 100}, {three_by_two_id, 0}, {four_by_three_id, 100}, {vertices_only_id, 200}});
    const u32 list = load_model(w, 4);
    // Read before the release, which clears the field.
    const u32 shared_texture = w.u32_at(part(0) + record::texture);
    w.call(func_8000FA6C, {parts_at, list, 4});

    auto allocated = w.allocated();
    auto freed = w.frees();
    // Parts 0 and 2 hold the same texture pointer, so freeing by record would free it twice; it
    // may go only with its last user.
    EXPECT_EQ(std::count(freed.begin(), freed.end(), shared_texture), 1);
    EXPECT_EQ(freed.back(), list);
    // Blocks are not freed in the order they were allocated, so both lists are sorted. Equal lists
    // then mean that no block was missed and none freed twice.
    std::sort(allocated.begin(), allocated.end());
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, allocated);
    EXPECT_EQ(w.call(func_8000B1D0), 0u);
    // Every record ends empty, the untextured part 1 and the part without triangles included.
    for (u32 i = 0; i < 4; i++) {
        for (u32 field :
             {record::vertices, record::texture_list, record::triangle_list, record::texture, record::palette}) {
            EXPECT_EQ(w.u32_at(part(i) + field), 0u) << i << " " << field;
        }
        EXPECT_EQ(w.u8_at(part(i) + record::in_use), 0u);
    }
}

TEST(ModelPart, ReleasingFreesOwnedBuffersOnlyWhenLoaded) {
    TextureWorld w;
    // No parts are needed here, only the files; the record is filled by the two calls below.
    place_model(w, {});
    const u32 r = part(0);
    w.call(func_8000B6DC, {r, four_by_three_id});
    // Loads a texture and palette that the record owns itself, in contrast to the cached ones a
    // model's parts share.
    w.call(func_8000BBAC, {r, 101, 100});
    const u32 block = w.u32_at(r + record::block);
    const u32 texture = w.u32_at(r + record::texture);
    const u32 palette = w.u32_at(r + record::palette);
    w.call(func_8000F524, {r});
    // The vertices pointer is cleared as well but has no free of its own: the mesh goes as one
    // block.
    EXPECT_EQ(w.frees(), (std::vector<u32>{block, texture, palette}));
    for (u32 field : {record::block, record::vertices, record::texture, record::palette}) {
        EXPECT_EQ(w.u32_at(r + field), 0u) << field;
    }
    // The cleared pointers make a second release do nothing.
    w.call(func_8000F524, {r});
    EXPECT_EQ(w.frees().size(), 3u);
}

TEST(ModelPart, BindsToAnObjectAsAPlainOrAVertexSlotNode) {
    TextureWorld w;
    MeshFile lit = four_by_three();
    lit.lit = true;
    w.put_asset(four_by_three_id, mesh_file(lit));
    // Part 1 rather than 0, so that the part number passed to both binding calls has to be used to
    // find the record.
    const u32 r = part(1);
    w.call(func_8000B6DC, {r, four_by_three_id});
    // A slot other than 0, so that the second node's first vertex can be told from a default.
    w.put_u8(r + record::first_vertex, 3);
    constexpr u32 model_list = 0x807E8000;

    const u32 plain = w.object(0);
    // The plain way puts the list and the vertices on the object itself, and its node, of type 0,
    // carries the list again.
    w.call(func_8000FCDC, {plain, parts_at, model_list, 1});
    EXPECT_EQ(w.u32_at(plain + obj::display_list), model_list);
    EXPECT_EQ(w.u32_at(plain + obj::vertices), w.u32_at(r + record::vertices));
    const u32 n = w.u32_at(plain + obj::first_node);
    EXPECT_EQ(w.u32_at(n + node::type), 0u);
    EXPECT_EQ(w.u32_at(n + node::display_list), model_list);
    EXPECT_EQ(w.u8_at(plain + obj::vertex_count), 4u);

    const u32 slotted = w.object(1);
    w.call(func_8000FD38, {slotted, parts_at, model_list, 1});
    EXPECT_EQ(w.u8_at(slotted + obj::colour_slot), 0x80u);
    // Here the object's own list stays 0. The node carries the list together with the vertex
    // buffer, the count and the first slot, all taken from the part's record except the list.
    EXPECT_EQ(w.u32_at(slotted + obj::display_list), 0u);
    const u32 m = w.u32_at(slotted + obj::first_node);
    EXPECT_EQ(w.u32_at(m + node::type), node::view_tested);
    EXPECT_EQ(w.u16_at(m + node::vertex_count), 4u);
    EXPECT_EQ(w.u16_at(m + node::first_vertex), 3u);
    EXPECT_EQ(w.u32_at(m + node::vertex_buffer), w.u32_at(r + record::vertices));
    EXPECT_EQ(w.u32_at(m + node::display_list), model_list);
}

} // namespace
} // namespace model_parts_cases
} // namespace texture_test
