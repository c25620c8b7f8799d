/*
 * Runs the scene model loader on small models built in guest memory and checks what it leaves
 * there: mesh slots, vertex copies, display lists, nodes, item records and heap use. put_model()
 * writes the mesh and texture files, headers, node table and descriptor of one model, and load()
 * runs the game's loader on it. Expected lists come from calling the same builders again on a
 * scratch list, which works only after a load has filled the slots. The allocation record is
 * shared state outside the fixture, so the constructor resets it.
 */
#include "heap_view.hpp"
#include "../scene_world.hpp"

#include "character_world.hpp"
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/images/item_objects.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "game/sdk/math.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace scene_models_cases {
namespace {

using namespace scene_test;
using Commands = std::vector<Command>;
namespace models = game::scene_models;
namespace items = game::item_objects;
namespace sprites = game::sprites;

Commands operator+(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr u32 headers_at = model_data_at; // 64 bytes a mesh header
constexpr u32 header_list_at = model_data_at + 0x3000;
constexpr u32 node_table_at = model_data_at + 0x3400;
constexpr u32 mesh_copy_at = 0x80A40000; // the mesh file again, for the expectations
constexpr u32 scratch_pointer = data_at + 0xE000;
constexpr u32 scratch = data_at + 0xE100;
constexpr u32 empty_list = 0x80100700;

// A triangle is three vertex numbers and a rotation. A batch is a vertex count and the number of
// the triangle before which it is loaded; the pair {0, 0xFF} ends the batches.
struct Mesh {
    u16 vertex_count;
    bool textured;
    std::vector<std::array<u8, 4>> triangles;
    std::vector<std::array<u8, 2>> batches;
};

// A mesh of `triangles` triangles in one batch over its vertices.
Mesh simple_mesh(u16 vertex_count, u32 triangles, bool textured) {
    // The vertex count is a divisor and is stored in a byte, so it must lie in 1 to 255, and be at
    // least 3 for the corners to differ. With 4 vertices, triangle 3 is 3, 0, 1 with rotation 0.
    Mesh m{vertex_count, textured, {}, {{static_cast<u8>(vertex_count), 0}, {0, 0xFF}}};
    for (u32 t = 0; t < triangles; t++) {
        const u8 a = static_cast<u8>(t % vertex_count);
        m.triangles.push_back({a, static_cast<u8>((a + 1) % vertex_count), static_cast<u8>((a + 2) % vertex_count),
                               static_cast<u8>(t % 3)});
    }
    return m;
}

class SceneModels : public ::testing::Test {
protected:
    SceneModels() {
        // Without this the allocations, frees and failure setting of an earlier test would carry
        // over, and the tests that index the allocations would read the wrong ones.
        character_test::neighbours() = {};
        // Item kinds 0 to 10: list, vertices, a vertex count in the low byte.
        for (u32 k = 0; k <= 10; k++) {
            const u32 d = items::descriptor(k);
            w.put_u32(d, 0x00201000 + 16 * k);
            w.put_u32(d + 4, 0x80A30000 + 256 * k);
            // The 0x55 above the count must not reach the node: kind 10 has to give 14 vertices,
            // not 0x550E.
            w.put_halves(d + 8, {static_cast<u16>(0x5500 | (4 + k)), 0});
            w.put_bytes(d + 12, {1, 4, 4, 0});
        }
        // Off neutral, so the tint takes its four-command form rather than the two-command one:
        // red 160 gives (160 - 128) x 2 = 64 toward white, blue 90 gives (127 - 90) x 2 = 74
        // toward black.
        w.put_halves(sprites::screen_tint, {160, 128, 90});
    }

    // Model n from its meshes and node table; textured meshes share image 0 and palette 1.
    void put_model(u32 n, const std::vector<Mesh>& meshes, const std::vector<NodeEntry>& nodes) {
        // Mesh k owns two entries of the mesh file, its triangles at 2k and its vertices at 2k +
        // 1, so mesh 2 has entries 4 and 5. Headers, node table and file ids are the same for
        // every model, so a second call replaces what the first one's descriptor points to.
        mesh_entries.clear();
        for (u32 k = 0; k < meshes.size(); k++) {
            const Mesh& m = meshes[k];
            std::vector<u8> triangles;
            for (const auto& t : m.triangles) {
                triangles.insert(triangles.end(), t.begin(), t.end());
            }
            mesh_entries.push_back(triangles);
            mesh_entries.push_back(SceneWorld::vertices(m.vertex_count, static_cast<u8>(k)));
            const u32 h = headers_at + 64 * k;
            // Flag 0x0100 stands for a mesh without texture; with 0x0000 the mesh uses image entry
            // 0 at 4 bits a texel.
            w.put_halves(h, {static_cast<u16>(m.triangles.size()), static_cast<u16>(2 * k), m.vertex_count,
                             static_cast<u16>(2 * k + 1), static_cast<u16>(m.textured ? 0x0000 : 0x0100), 1, 32, 32,
                             0x0105, 0x0206});
            u32 b = h + 0x14;
            for (const auto& pair : m.batches) {
                w.put_bytes(b, {pair[0], pair[1]});
                b += 2;
            }
            w.put_u32(header_list_at + 4 * k, h);
        }
        mesh_file = offset_file(mesh_entries);
        w.put_file(mesh_file_id, mesh_file);
        // The image entry has 8 bytes ahead of its texels, and 32 x 32 texels of 4 bits take 512.
        // The palette is 16 colours of two bytes.
        w.put_file(texture_file_id, offset_file({patterned(8 + 512, 11), patterned(32, 12)}));
        const u32 d = models::descriptor(n);
        w.put_halves(d, {mesh_file_id, texture_file_id, static_cast<u16>(meshes.size()), 0x4444});
        w.put_u32(d + 8, header_list_at);
        w.put_u32(d + 12, node_table_at);
        w.put_node_table(node_table_at, nodes);
    }

    // The answer is 0xFFFFFFFF after a full load but also for a refused index, and 0 when an
    // allocation fails. The tests therefore look at guest state besides the answer.
    u32 load(u32 n) { return w.call(func_800E8E70, {n}); }

    // What the mesh list builder appends for mesh k over its vertex copy, run
    // again on a scratch list over a copy of the mesh file.
    Commands mesh_list(u32 k) {
        // The builder reads the mesh file through its pointer, which a load leaves at 0, so the
        // copy is lent for this call and the old value put back. The vertex address comes from the
        // mesh slot, so the model must have been loaded. The builder adds no end command; the one
        // here stands for the loader's.
        w.put_bytes(mesh_copy_at, mesh_file);
        const u32 kept = w.u32_at(models::mesh_file);
        w.put_u32(models::mesh_file, mesh_copy_at);
        w.put_u32(scratch_pointer, scratch);
        w.call(func_800E6EF0, {scratch_pointer, headers_at + 64 * k, w.u32_at(models::mesh_slot(k) + 8)});
        w.put_u32(models::mesh_file, kept);
        return w.commands_at(scratch, (w.u32_at(scratch_pointer) - scratch) / 8) + Commands{{0xDF000000, 0}};
    }
    Commands tint_commands() {
        w.put_u32(scratch_pointer, scratch);
        w.call(func_800E721C, {scratch_pointer, 0});
        return w.commands_at(scratch, (w.u32_at(scratch_pointer) - scratch) / 8);
    }
    float key_of(u32 i) { return w.f32_at(w.render_node(i) + 0x24); }
    bool hidden(u32 i) { return (w.u8_at(w.node(i) + 0x18) & 0x80) != 0; }
    // The block holds the loader's own words, among them the current descriptor at 0x10 and its
    // node table at 0x14.
    std::vector<u8> loader_state() { return w.bytes_at(0x80117500, 0x800); }

    SceneWorld w;
    std::vector<std::vector<u8>> mesh_entries;
    std::vector<u8> mesh_file;
};

// Behind flags and key come the position (10, -20, 30) and two angles, 45 and -90, from which the
// tests rebuild the node's matrix.
NodeEntry mesh_node(u8 first, u8 count, u16 flags = 0, u16 key = 0) {
    return {first, count, flags, key, 10, -20, 30, 45, -90};
}
// Flag 0x8000 makes the node an item: the first byte is then the item kind instead of the first
// mesh, and the fourth value holds item flags instead of a sort key.
NodeEntry item_node(u8 kind, u16 item_flags) {
    return {kind, 1, 0x8000, item_flags, -100, 200, 300, 0, 180};
}

// 0x80000003 would reach the model put at 3 if its top bit were dropped, and would pass a signed
// comparison with 16, so the index must be compared whole and unsigned. The refusal has to come
// before the first frame request, allocation or node change.
TEST_F(SceneModels, IndexSixteenAndAboveChangeNothing) {
    put_model(3, {simple_mesh(4, 2, false)}, {mesh_node(0, 1)});
    const std::vector<u8> before = loader_state();
    const std::vector<u8> nodes_before = w.bytes_at(first_node, node_bytes);
    for (u32 n : {16u, 17u, 0x80000003u, 0xFFFFFFFFu}) {
        EXPECT_EQ(load(n), 0xFFFFFFFFu) << n;
    }
    EXPECT_EQ(loader_state(), before);
    EXPECT_EQ(w.bytes_at(first_node, node_bytes), nodes_before);
    EXPECT_TRUE(frame_requests().empty());
    EXPECT_TRUE(character_test::neighbours().allocations.empty());
}

// Index 15 gets past the range check that stops 16, yet ends before files are loaded or nodes
// touched, although its descriptor names a complete model.
TEST_F(SceneModels, IndexFifteenOnlySelectsItsDescriptor) {
    put_model(15, {simple_mesh(4, 2, false)}, {mesh_node(0, 1)});
    std::vector<u8> expected = loader_state();
    const std::vector<u8> nodes_before = w.bytes_at(first_node, node_bytes);
    EXPECT_EQ(load(15), 0xFFFFFFFFu);
    // Only the two words naming the descriptor and its node table change.
    const u32 d = models::descriptor(15);
    // The two words are copied from memory, so the block comparison says nothing about them and
    // catches a change elsewhere; their values are checked separately.
    for (u32 i = 0; i < 4; i++) {
        expected[0x10 + i] = w.u8_at(models::current_descriptor + i);
        expected[0x14 + i] = w.u8_at(models::current_node_table + i);
    }
    EXPECT_EQ(w.u32_at(models::current_descriptor), d);
    EXPECT_EQ(w.u32_at(models::current_node_table), node_table_at);
    EXPECT_EQ(loader_state(), expected);
    EXPECT_EQ(w.bytes_at(first_node, node_bytes), nodes_before);
    EXPECT_TRUE(frame_requests().empty());
}

// The presets 77 and 0 differ from what a load must leave, 0 and 1. Meshes are packed without
// gaps: at 16 bytes a vertex the copies start at 0, 80 and 192, and lists of 4, 18 and 16 commands
// start at bytes 0, 32 and 176. The 18 are 13 for the texture, one vertex load, three triangle
// pairs and the end.
TEST_F(SceneModels, MeshesAreCopiedAndBuiltIntoTheListBuffer) {
    const std::vector<Mesh> meshes = {simple_mesh(5, 3, false), simple_mesh(7, 6, true), simple_mesh(3, 1, true)};
    put_model(2, meshes, {mesh_node(0, 3)});
    w.put_u32(models::counted_nodes, 77);
    w.put_u32(items::stop_looping, 0);
    ASSERT_EQ(load(2), 0xFFFFFFFFu);

    EXPECT_EQ(w.u32_at(models::current_descriptor), models::descriptor(2));
    EXPECT_EQ(w.u32_at(models::current_node_table), node_table_at);
    EXPECT_EQ(w.u32_at(models::counted_nodes), 0u);
    EXPECT_EQ(w.u32_at(items::stop_looping), 1u);
    u32 copy = vertex_buffer_at;
    u32 list = mesh_list_at;
    for (u32 k = 0; k < meshes.size(); k++) {
        const u32 s = models::mesh_slot(k);
        EXPECT_EQ(w.u32_at(s), headers_at + 64 * k) << k;
        EXPECT_EQ(w.u32_at(s + 8), copy) << k;
        EXPECT_EQ(w.u32_at(s + 12), list) << k;
        EXPECT_EQ(w.bytes_at(copy, 16u * meshes[k].vertex_count), mesh_entries[2 * k + 1]) << k;
        const Commands expected = mesh_list(k);
        EXPECT_EQ(w.commands_at(list, static_cast<u32>(expected.size())), expected) << k;
        copy += 16 * meshes[k].vertex_count;
        list += 8 * static_cast<u32>(expected.size());
    }
    // Both positions must stop right behind the last mesh: 240 bytes of vertices and 304 bytes of
    // commands.
    EXPECT_EQ(w.u32_at(models::vertex_position), copy);
    EXPECT_EQ(w.u32_at(models::mesh_list_position), list);
    // Both frame requests carry no frame.
    EXPECT_EQ(frame_requests(), (std::vector<u32>{0, 0}));
}

// The passes share one world. The first leaves all 64 nodes visible, so the second has to hide
// nodes 10 to 63 itself.
TEST_F(SceneModels, NodeTableLengthDecidesWhichNodesHideAndChain) {
    for (u32 count : {64u, 10u, 1u}) {
        SCOPED_TRACE(count);
        std::vector<NodeEntry> nodes;
        for (u32 i = 0; i < count; i++) {
            nodes.push_back(mesh_node(0, 1));
        }
        put_model(4, {simple_mesh(4, 2, false)}, nodes);
        std::vector<std::vector<u8>> links;
        // Taken before the load, since a node past the table is hidden but must keep its parent,
        // child and sibling words.
        for (u32 i = 0; i < 64; i++) {
            links.push_back(w.bytes_at(w.node(i), 12));
        }
        ASSERT_EQ(load(4), 0xFFFFFFFFu);
        for (u32 i = 0; i < 64; i++) {
            const u32 n = w.node(i);
            EXPECT_EQ(hidden(i), i >= count) << i;
            if (i < count) {
                EXPECT_EQ(w.u32_at(n), root_node) << i;
                EXPECT_EQ(w.u32_at(n + 4), 0u) << i;
                EXPECT_EQ(w.u32_at(n + 8), i + 1 < count ? w.node(i + 1) : 0u) << i;
            } else {
                EXPECT_EQ(w.bytes_at(n, 12), links[i]) << "links past the table stay " << i;
            }
        }
    }
}

// A node's first three words are its parent, first child and next sibling. The linking step is
// called on its own, so the table pointer that a load would set is put in by hand. Node 2's other
// parent and node 1's child are there to be replaced; node 0's parent is the one that spreads.
TEST_F(SceneModels, ChainHangsUnderNodeZerosParent) {
    put_model(5, {simple_mesh(4, 2, false)}, {mesh_node(0, 1), mesh_node(0, 1), mesh_node(0, 1)});
    w.put_u32(w.node(0), 0x80A1E000);
    w.put_u32(w.node(2), 0x80A1E100);
    w.put_u32(w.node(1) + 4, w.node(5));
    w.put_u32(models::current_node_table, node_table_at);
    w.call(func_800E7A20);
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(w.u32_at(w.node(i)), 0x80A1E000u) << i;
        EXPECT_EQ(w.u32_at(w.node(i) + 4), 0u) << i;
    }
    EXPECT_EQ(w.u32_at(w.node(0) + 8), w.node(1));
    EXPECT_EQ(w.u32_at(w.node(1) + 8), w.node(2));
    EXPECT_EQ(w.u32_at(w.node(2) + 8), 0u);
    EXPECT_EQ(w.u32_at(w.node(3) + 8), w.node(4)); // past the table: untouched
}

// Each flag shows up in one place: 0x0200 drops the culling command, 0x0800 replaces the key, and
// 0x0100 adds the node to the count, which is why two of the three are counted.
TEST_F(SceneModels, MeshNodesGetTheirListKeyAndPlace) {
    const std::vector<Mesh> meshes = {simple_mesh(5, 2, false), simple_mesh(9, 2, false), simple_mesh(6, 2, true)};
    put_model(6, meshes,
              {mesh_node(1, 2, 0, 3), mesh_node(0, 1, 0x0200 | 0x0100, 0xFFFF), mesh_node(2, 1, 0x0800 | 0x0100, 7)});
    ASSERT_EQ(load(6), 0xFFFFFFFFu);
    EXPECT_EQ(w.u32_at(models::counted_nodes), 2u);

    const Command setup{0xDE000000, 0x801007E0};
    const Command culling{0xD9FFFFFF, 0x00000400};
    const Command end{0xDF000000, 0};
    const auto call_slot = [&](u32 k) { return Command{0xDE000000, w.u32_at(models::mesh_slot(k) + 12)}; };
    const Commands tint = tint_commands();
    ASSERT_EQ(tint.size(), 4u);
    const Commands lists[] = {Commands{setup, culling} + tint + Commands{call_slot(1), call_slot(2), end},
                              Commands{setup} + tint + Commands{call_slot(0), end},
                              Commands{setup, culling} + tint + Commands{call_slot(2), end}};
    // The key is unsigned and scaled by 1024, so 0xFFFF is 65535 and not -1. With flag 0x0800 it
    // is a fixed 20000 instead of 7 x 1024 = 7168.
    const float keys[] = {3.0f * 1024.0f, 65535.0f * 1024.0f, 20000.0f};
    const u8 first_slots[] = {1, 0, 2};
    // The node lists follow one another: 9, 7 and 8 commands, so they start at bytes 0, 72 and 128
    // and end at 192.
    u32 list = node_list_at;
    for (u32 i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const u32 n = w.node(i);
        EXPECT_EQ(w.u32_at(n + 0x10), list);
        EXPECT_EQ(w.commands_at(list, static_cast<u32>(lists[i].size())), lists[i]);
        list += 8 * static_cast<u32>(lists[i].size());
        EXPECT_EQ(key_of(i), keys[i]);
        // A node of several meshes takes vertices and count from its first one: node 0 draws
        // meshes 1 and 2 but shows the 9 vertices of mesh 1.
        EXPECT_EQ(w.u32_at(n + 0x0C), w.u32_at(models::mesh_slot(first_slots[i]) + 8));
        EXPECT_EQ(w.u8_at(n + 0x1B), meshes[first_slots[i]].vertex_count);
        EXPECT_EQ(w.u32_at(w.render_node(i) + 0x34), w.u32_at(n + 0x10)) << "the render node draws the list";
        EXPECT_EQ(w.matrix_at(n + 0x1C), w.built_matrix(0.0f, 45.0f, -90.0f, 1.0f, 10.0f, -20.0f, 30.0f));
    }
    EXPECT_EQ(w.u32_at(models::node_list_position), list);
}

TEST_F(SceneModels, ItemNodesBecomeItemObjects) {
    // Keys by item flags: 0x8000 first, then 0x1000 of 0x3000, then 0x2080, then 0x2000.
    const struct {
        u8 kind;
        u16 flags;
        float key;
        bool idle;
    } cases[] = {{0, 0x8000 | 0x1000, 0.0f, false}, {1, 0x1000, -512.0f, false}, {10, 0x3000, 0.0f, true},
                 {0, 0x2080, -32.0f, true},         {1, 0x0080, -256.0f, false}, {10, 0x2000, 0.0f, true},
                 {2, 0x0005, -256.0f, false}};
    // A mesh node leads the table, so item i sits at node i + 1 while its record is number i.
    std::vector<NodeEntry> nodes = {mesh_node(0, 1)};
    for (const auto& c : cases) {
        nodes.push_back(item_node(c.kind, c.flags));
    }
    put_model(7, {simple_mesh(4, 2, false)}, nodes);
    // The generator's values from its current seed, which the load then draws.
    const u32 seed = w.u32_at(game::sdk::random_seed);
    std::vector<u32> draws;
    for (u32 i = 0; i < std::size(cases); i++) {
        draws.push_back(w.call(func_80031280));
    }
    // Putting the seed back lets the load draw the same numbers. It takes one for each item, in
    // table order, and keeps the remainder by 7.
    w.put_u32(game::sdk::random_seed, seed);
    // Sets the count and the word behind it to 9, so a load that added to an earlier model's
    // records instead of starting afresh would show.
    w.put_u64(items::record_count, 0x0000000900000009ull);
    w.put_u32(models::items_cleared, 5);
    ASSERT_EQ(load(7), 0xFFFFFFFFu);

    EXPECT_EQ(w.u32_at(items::record_count), static_cast<u32>(std::size(cases)));
    EXPECT_EQ(w.u32_at(items::record_count + 4), 0u);
    EXPECT_EQ(w.u32_at(models::items_cleared), 0u);
    const std::vector<u8> table = w.bytes_at(items::colour_table, 21);
    u32 list = w.u32_at(w.node(0) + 0x10);
    for (u32 i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        const u32 o = items::records + 24 * i;
        const u32 n = w.node(i + 1);
        const u32 d = items::descriptor(c.kind);
        EXPECT_EQ(w.u32_at(o), node_table_at + 16 * (i + 1));
        EXPECT_EQ(w.u32_at(o + 4), n);
        EXPECT_EQ(w.u32_at(o + 8), d);
        EXPECT_EQ(w.u16_at(o + 0x0C), c.kind);
        EXPECT_EQ(w.u16_at(o + 0x12), draws[i] % 7);
        // The halfword is -1 just for the cases with item flag 0x2000, whatever their other flags.
        EXPECT_EQ(static_cast<s16>(w.u16_at(o + 0x10)), c.idle ? -1 : 0);
        // The item drawer gives every item colour table entry 4.
        EXPECT_EQ(w.bytes_at(o + 0x14, 3), std::vector<u8>(table.begin() + 12, table.begin() + 15));
        EXPECT_EQ(w.u32_at(n + 0x0C), w.u32_at(d + 4));
        EXPECT_EQ(w.u8_at(n + 0x1B), 4 + c.kind);
        EXPECT_EQ(w.u8_at(n + 0x1A), 0);
        EXPECT_EQ(key_of(i + 1), c.key);
        EXPECT_FALSE(hidden(i + 1));
        EXPECT_EQ(w.matrix_at(n + 0x1C), w.built_matrix(0.0f, 0.0f, 180.0f, 1.0f, -100.0f, 200.0f, 300.0f));
        // Its list is the item drawer's, where the node list stood.
        const u32 next = i + 2 < nodes.size() ? w.u32_at(w.node(i + 2) + 0x10) : w.u32_at(models::node_list_position);
        EXPECT_GT(next, w.u32_at(n + 0x10));
        // Running the drawer again on the finished record gives the expected length and bytes. The
        // length must lead exactly to the next node's list, so a gap or an overlap fails even
        // where the commands agree.
        w.put_u32(scratch_pointer, scratch);
        w.call(func_800E8D1C, {scratch_pointer, o});
        const u32 size = w.u32_at(scratch_pointer) - scratch;
        EXPECT_EQ(w.u32_at(n + 0x10) + size, next);
        EXPECT_EQ(w.bytes_at(w.u32_at(n + 0x10), size), w.bytes_at(scratch, size));
        list = next;
    }
    EXPECT_EQ(list, w.u32_at(models::node_list_position));
}

// The texture file is allocated first and the mesh file second. The vertices and lists have been
// copied out by the end of a load, so the mesh file can go, while the texture commands still point
// into the texture file.
TEST_F(SceneModels, LoadFreesItsMeshFileAndKeepsTheTextureFile) {
    put_model(8, {simple_mesh(4, 2, true)}, {mesh_node(0, 1)});
    ASSERT_EQ(load(8), 0xFFFFFFFFu);
    auto& heap = character_test::neighbours();
    ASSERT_EQ(heap.allocations.size(), 2u);
    const u32 texture = heap.allocations[0].address;
    const u32 mesh = heap.allocations[1].address;
    EXPECT_EQ(w.u32_at(models::texture_file), texture);
    EXPECT_EQ(w.u32_at(models::mesh_file), 0u);
    EXPECT_EQ(heap.frees, (std::vector<u32>{mesh}));
    EXPECT_GT(heap_view::units_at(w, texture), 0u);
    EXPECT_EQ(heap_view::units_at(w, mesh), 0u);
    EXPECT_EQ(w.bytes_at(texture, 4), (std::vector<u8>{2, 0, 0, 0})) << "the texture file as loaded";

    // The next model takes the texture file that is there.
    put_model(9, {simple_mesh(6, 3, true)}, {mesh_node(0, 1), mesh_node(0, 1)});
    ASSERT_EQ(load(9), 0xFFFFFFFFu);
    // Two files for the first model and only a mesh file for the second. Each finished load posts
    // two frame requests, hence four.
    ASSERT_EQ(heap.allocations.size(), 3u);
    EXPECT_EQ(w.u32_at(models::texture_file), texture);
    EXPECT_EQ(heap.frees.size(), 2u);
    EXPECT_EQ(frame_requests().size(), 4u);
}

// Failed attempts are recorded too, so the indices run: 0 texture refused, 1 texture given, 2 mesh
// refused, 3 mesh given. Each failed load posts just its opening request and the last one both,
// which makes 1, 2 and then 4.
TEST_F(SceneModels, FailedAllocationAnswersZeroAndALaterCallSucceeds) {
    put_model(1, {simple_mesh(4, 2, true)}, {mesh_node(0, 1)});
    auto& heap = character_test::neighbours();

    // No block for the texture file.
    heap.fail_allocations_from = 0;
    EXPECT_EQ(load(1), 0u);
    EXPECT_EQ(w.u32_at(models::texture_file), 0u);
    EXPECT_EQ(frame_requests().size(), 1u) << "the closing request is not posted";

    // A texture file, but no block for the mesh file: the texture file stays.
    heap.fail_allocations_from = 2;
    EXPECT_EQ(load(1), 0u);
    const u32 texture = heap.allocations[1].address;
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(w.u32_at(models::texture_file), texture);
    EXPECT_EQ(w.u32_at(models::mesh_file), 0u);
    EXPECT_EQ(frame_requests().size(), 2u);
    EXPECT_TRUE(heap.frees.empty());
    EXPECT_TRUE(hidden(0)) << "no node is set up";

    // -1 turns the failures off. The load then uses the texture file kept by the failed call
    // before it, so one more allocation is enough.
    heap.fail_allocations_from = -1;
    EXPECT_EQ(load(1), 0xFFFFFFFFu);
    EXPECT_EQ(heap.allocations.size(), 4u) << "only the mesh file is allocated again";
    EXPECT_EQ(w.u32_at(models::texture_file), texture);
    EXPECT_FALSE(hidden(0));
    EXPECT_EQ(frame_requests().size(), 4u);
}

TEST_F(SceneModels, LargestModelKeepsWithinItsBuffersAndRecords) {
    // 48 meshes filling both buffers exactly: 32 untextured of 21 vertices and
    // 38 triangles (21 commands each), 16 textured of 22 vertices and 14
    // triangles (22 commands each); 1024 vertices, 1024 commands.
    std::vector<Mesh> meshes;
    // An untextured mesh has one vertex load, 19 pairs for 38 triangles and an end, 21 commands. A
    // textured one has 13 for the texture, one load, 7 pairs and an end, 22. Together 32 x 21 + 16
    // x 22 = 1024, and the vertices add up the same way.
    for (u32 k = 0; k < 48; k++) {
        meshes.push_back(k < 32 ? simple_mesh(21, 38, false) : simple_mesh(22, 14, true));
    }
    // 64 nodes: 48 items, 16 mesh nodes of three meshes each.
    std::vector<NodeEntry> nodes;
    // Each fourth node draws three meshes starting at 3 x (i / 4): node 3 takes 0 to 2 and node 63
    // takes 45 to 47, so the 16 mesh nodes use each mesh once.
    for (u32 i = 0; i < 64; i++) {
        nodes.push_back(i % 4 == 3 ? mesh_node(static_cast<u8>(3 * (i / 4)), 3, 0x0100, static_cast<u16>(i))
                                   : item_node(static_cast<u8>(i % 3), static_cast<u16>(i % 2 ? 0x1000 : 0x2000)));
    }
    put_model(12, meshes, nodes);
    w.guard(first_node, node_bytes);
    w.guard(items::records, 48 * 24);
    w.fill_bytes(models::mesh_slot(48), sentinel_byte, 4); // the word after the last slot
    w.fill_bytes(0x80117CDC, sentinel_byte, 8);            // after the words the load clears
    ASSERT_EQ(load(12), 0xFFFFFFFFu);

    // Equality shows that these two buffers are full to the last byte, so one more vertex or
    // command would run over. The node list only has to stay within its bounds.
    EXPECT_EQ(w.u32_at(models::vertex_position), vertex_buffer_at + models::vertex_bytes);
    EXPECT_EQ(w.u32_at(models::mesh_list_position), mesh_list_at + models::mesh_list_bytes);
    EXPECT_LE(w.u32_at(models::node_list_position), node_list_at + node_list_bytes);
    EXPECT_TRUE(w.guarded(vertex_buffer_at, models::vertex_bytes));
    EXPECT_TRUE(w.guarded(mesh_list_at, models::mesh_list_bytes));
    EXPECT_TRUE(w.guarded(node_list_at, node_list_bytes));
    EXPECT_TRUE(w.guarded(first_node, node_bytes));
    EXPECT_EQ(w.bytes_at(models::mesh_slot(48), 4), std::vector<u8>(4, sentinel_byte));
    // The 16 bytes after the item records are the count and the words the load clears.
    EXPECT_EQ(w.bytes_at(items::records - 16, 16), std::vector<u8>(16, sentinel_byte));
    EXPECT_EQ(w.u32_at(items::record_count), 48u);
    EXPECT_EQ(w.u32_at(items::record_count + 4), 0u);
    EXPECT_EQ(w.u32_at(models::items_cleared), 0u);
    EXPECT_EQ(w.bytes_at(0x80117CDC, 8), std::vector<u8>(8, sentinel_byte));
    EXPECT_EQ(w.u32_at(models::counted_nodes), 16u);
    for (u32 i = 0; i < 64; i++) {
        EXPECT_FALSE(hidden(i)) << i;
    }
}

} // namespace
} // namespace scene_models_cases
