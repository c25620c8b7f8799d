// Mesh files into vertices and lists, meshes on scene objects and their draw
// nodes, splitting and release.
#include "texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/meshes/meshes.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/kernel/meshes/vertex_command_buffers.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace texture_test {
namespace {

namespace record = game::mesh_record;
namespace node = game::draw_node;
namespace obj = game::scene_object;
namespace vtx = game::scene_vertex;
namespace pool = game::vertex_command_buffers;
namespace gfx = game::graphics;

// Asset number for the mesh under test. Textures and palettes in these tests use 30 and 31, so the
// three kinds of file never share a number.
constexpr u32 mesh_id = 40;

// Turns a cached CPU address into the physical one that display list commands carry, for example
// 0x80790000 into 0x00790000. The address must be at or above 0x80000000, or the unsigned
// subtraction wraps.
u32 phys(u32 address) {
    return address - 0x80000000u;
}

// One converted vertex, 16 bytes in memory: position, flag, texture coordinates and colour. The
// defaulted comparison lets a test check all ten fields in one EXPECT_EQ.
struct Vertex {
    s16 x, y, z;
    u16 flag;
    s16 s, t;
    u8 r, g, b, a;
    bool operator==(const Vertex&) const = default;
};

// Reads field by field through the game's offsets, so byte order and padding of the host do not
// matter. Positions and texture coordinates are read as unsigned halfwords and cast, which brings
// back negative values such as -26.
Vertex vertex_at(const TextureWorld& w, u32 v) {
    return {static_cast<s16>(w.u16_at(v + vtx::x)),
            static_cast<s16>(w.u16_at(v + vtx::y)),
            static_cast<s16>(w.u16_at(v + vtx::z)),
            w.u16_at(v + vtx::flag),
            static_cast<s16>(w.u16_at(v + vtx::s)),
            static_cast<s16>(w.u16_at(v + vtx::t)),
            w.u8_at(v + vtx::red),
            w.u8_at(v + vtx::green),
            w.u8_at(v + vtx::blue),
            w.u8_at(v + vtx::alpha)};
}

// GoogleTest finds this by argument lookup and uses it in failure messages. The colour bytes are
// cast to int because a u8 would be streamed as a character.
void PrintTo(const Vertex& v, std::ostream* out) {
    *out << "(" << v.x << " " << v.y << " " << v.z << " f" << v.flag << " st " << v.s << " " << v.t << " rgba "
         << int(v.r) << " " << int(v.g) << " " << int(v.b) << " " << int(v.a) << ")";
}

// The part's three triangles over four vertices.
MeshFile four_by_three() {
    // Starts with no triangles because the generated ones would be a fan round vertex 0. The
    // explicit list gives an odd count, so the triangle list needs one pair command and one single
    // command.
    MeshFile m = simple_mesh(4, 0);
    m.triangles = {{0, 1, 2}, {1, 2, 3}, {3, 2, 0}};
    return m;
}

// ---- Loading ----

TEST(MeshLoad, FourVerticesAndThreeTrianglesTakeOne304ByteBlock) {
    TextureWorld w;
    w.put_asset(mesh_id, mesh_file(four_by_three()));
    const u32 r = w.record(0);
    w.call(func_8000B6DC, {r, mesh_id});
    // The size is 4 vertices x 16 = 64 bytes, then 24 commands x 8 = 192 for the first list, then
    // 6 commands x 8 = 48 for the triangle list, 304 together. The offsets 64 and 256 checked
    // below are the running sums.
    ASSERT_EQ(w.allocation_sizes(), std::vector<u32>{304});
    const u32 block = w.allocated()[0];
    EXPECT_EQ(w.u32_at(r + record::block), block);
    EXPECT_EQ(w.u32_at(r + record::vertices), block);
    EXPECT_EQ(w.u32_at(r + record::texture_list), block + 64);
    EXPECT_EQ(w.u32_at(r + record::triangle_list), block + 256);

    // The first two commands clear and set the culling mode. Opcode 06 draws two triangles and 05
    // draws one, with each vertex index doubled: {1, 2, 3} becomes 02 04 06. The last two commands
    // are a sync and the end of the list.
    const std::vector<Command> triangles = {{0xD9FFF9FF, 0},          {0xD9FFFFFF, 0x00000400},
                                            {0x06000204, 0x00020406}, {0x05060400, 0x00000000},
                                            {0xE7000000, 0},          {0xDF000000, 0}};
    EXPECT_EQ(w.list_at(block + 256), triangles);
    // The first list culls the four vertices, sets the shading state and goes on to the triangles.
    const std::vector<Command> first = {{0x03000000, 0x00000008},
                                        {0xE200001C, 0x0F0A4000},
                                        {0xFC45FE8B, 0xFFFFF9FC},
                                        {0xE3000A01, 0x00000000},
                                        {0xDE010000, phys(block + 256)}};
    // Five of the 24 reserved commands are used so far. The rest is room for the longer list that
    // replaces this one once a texture is set; the texture list tests reach 20 commands.
    EXPECT_EQ(w.list_at(block + 64), first);

    EXPECT_EQ(w.u8_at(r + record::in_use), 1u);
    EXPECT_EQ(w.u8_at(r + record::vertex_count), 4u);
    EXPECT_EQ(w.u8_at(r + record::triangle_count), 3u);
}

// Calls the converter directly on a buffered file. A position is (signed byte + 16 x offset) x
// (scale + 1), so the first x is (1 + 16) x 2 = 34 and the first z is (3 - 16) x 2 = -26. The high
// four bits of st_base raise S by 16 each and the low four raise T: 0x34 gives (4 + 48) << 5 | 8 =
// 1672 and (5 + 64) << 5 | 8 = 2216.
TEST(MeshLoad, TheFilesVertexConvertsToTheConsolesLayout) {
    TextureWorld w;
    MeshFile m;
    m.scale = 0x01;
    m.offsets = {1, 2, -1};
    m.st_base = 0x34;
    // The second vertex goes to the ends of the byte ranges: 0x80 must be read as -128 and 0x7F as
    // 127 in a position, while 0xFF in a texture coordinate stays 255.
    m.vertices = {{1, 2, 3, 4, 5, 6, 7, 8}, {0xFF, 0x80, 0x7F, 0xFF, 0xFF, 0, 0, 0}};
    w.put_bytes(game::meshes::file_buffer, mesh_file(m));
    const u32 out = 0x80790000;
    // Room for three vertices is filled with a marker. The file has two, so the converter must
    // stop after 32 bytes and leave the marker at offset 32.
    w.fill_bytes(out, 0xEE, 48);
    w.call(func_8000B4EC, {out, game::meshes::file_buffer});
    EXPECT_EQ(vertex_at(w, out), (Vertex{34, 68, -26, 0, 1672, 2216, 6, 7, 8, 255}));
    // (-1 + 16) x 2, (-128 + 32) x 2, (127 - 16) x 2; S (255 + 48) << 5 | 8, T (255 + 64) << 5 | 8.
    EXPECT_EQ(vertex_at(w, out + 16), (Vertex{30, -192, 222, 0, 9704, 10216, 0, 0, 0, 255}));
    EXPECT_EQ(w.u8_at(out + 32), 0xEEu); // two vertices only
}

TEST(MeshLoad, WideTextureCoordinatesComeWithAGreyColour) {
    TextureWorld w;
    MeshFile m;
    m.scale = 0x80 | 2; // wide coordinates, scale 3
    m.offsets = {0, 0, 0};
    m.st_base = 0xFF; // not used
    // With wide coordinates the last four bytes are two big-endian halfwords, 0x0123 for S and
    // 0x0400 for T, which leaves no bytes for a colour. The 0x55 in the fourth byte must not show
    // up in the result. The y byte 0xFF is -1, times 3 gives -3.
    m.vertices = {{1, 0xFF, 0, 0x55, 0x01, 0x23, 0x04, 0x00}};
    w.put_bytes(game::meshes::file_buffer, mesh_file(m));
    const u32 out = 0x80790000;
    w.call(func_8000B4EC, {out, game::meshes::file_buffer});
    // S 0x0123 << 5 | 8 and T 0x0400 << 5 | 8, cut to 16 bits.
    EXPECT_EQ(vertex_at(w, out), (Vertex{3, -3, 0, 0, 0x2468, static_cast<s16>(0x8008), 127, 127, 127, 255}));
}

TEST(MeshLoad, HeaderBytesFillTheRecord) {
    TextureWorld w;
    MeshFile m = simple_mesh(10, 0);
    m.lit = true;
    // One byte holds two counts: the high four bits are part B, here 2, and the low four are part
    // A, here 3.
    m.part_counts = 0x23;
    w.put_asset(mesh_id, mesh_file(m));
    const u32 r = w.record(0);
    // This byte is set before the load and read back after it, to show that the loader does not
    // clear the whole record.
    w.put_u8(r + record::untouched, 0x5A);
    w.call(func_8000B6DC, {r, mesh_id});
    EXPECT_EQ(w.u8_at(r + record::lighting), 0x80u);
    EXPECT_EQ(w.u8_at(r + record::vertex_count), 10u);
    EXPECT_EQ(w.u8_at(r + record::part_b_count), 2u);
    EXPECT_EQ(w.u8_at(r + record::part_a_count), 3u);
    EXPECT_EQ(w.u8_at(r + record::untouched), 0x5Au);
    // The loader takes the lighting bit out of the buffered file.
    EXPECT_EQ(w.u8_at(game::meshes::file_buffer + 1), 10u);
    // No triangles and no pool: the vertices come from the heap on their own.
    EXPECT_EQ(w.allocation_sizes(), std::vector<u32>{160});
    EXPECT_EQ(w.u32_at(r + record::vertices), w.allocated()[0]);
    EXPECT_EQ(w.u32_at(r + record::block), 0u);
    EXPECT_EQ(w.u32_at(r + record::texture_list), 0u);
    EXPECT_EQ(w.u32_at(r + record::triangle_list), 0u);
}

// Nine vertices are one more than the cull test accepts, so the first list opens with the render
// state. The flag has to be set before the load, because the combiner and cycle commands are
// written at that point.
TEST(MeshLoad, ManyVerticesAreNotCulledAndTintUsesTheTwoCycleCombiner) {
    TextureWorld w;
    w.put_u16(game::ropes::scene_two_cycle_flag, 1);
    w.put_asset(mesh_id, mesh_file(simple_mesh(9, 1)));
    const u32 r = w.record(0);
    w.call(func_8000B6DC, {r, mesh_id});
    const u32 triangles = w.u32_at(r + record::triangle_list);
    EXPECT_EQ(w.list_at(w.u32_at(r + record::texture_list)), (std::vector<Command>{{0xE200001C, 0x0F0A4000},
                                                                                   {0xFC45FEA3, 0xF00FF83F},
                                                                                   {0xE3000A01, 0x00100000},
                                                                                   {0xDE010000, phys(triangles)}}));
    // A single triangle skips the pairs.
    EXPECT_EQ(w.list_at(triangles),
              (std::vector<Command>{
                  {0xD9FFF9FF, 0}, {0xD9FFFFFF, 0x00000400}, {0x05000204, 0}, {0xE7000000, 0}, {0xDF000000, 0}}));
}

// The list builder is called by itself, so the test stores the counts and the list address that
// the loader would have put in the record. An index is doubled within one byte: 0x81 x 2 = 0x102
// keeps 02, the same as index 1, and 0x89 gives 0x12.
TEST(MeshLoad, TriangleIndicesLoseTheirTopBit) {
    TextureWorld w;
    MeshFile m = simple_mesh(4, 0);
    m.triangles = {{0x81, 0x82, 0x83}, {0x84, 0x85, 0x86}, {0x87, 0x88, 0x89}};
    w.put_bytes(game::meshes::file_buffer, mesh_file(m));
    const u32 r = w.record(0);
    w.put_u8(r + record::vertex_count, 4);
    w.put_u8(r + record::triangle_count, 3);
    w.put_u32(r + record::triangle_list, w.list(0));
    w.call(func_8000B1F4, {r, game::meshes::file_buffer});
    const auto list = w.list_at(w.list(0));
    // Entries 0 and 1 are the two culling mode commands, so the first pair of triangles is entry 2
    // and the odd triangle is entry 3.
    EXPECT_EQ(list[2], (Command{0x06020406, 0x00080A0C}));
    EXPECT_EQ(list[3], (Command{0x050E1012, 0}));
}

TEST(MeshLoad, APoolGivesVerticesThenTheTriangleListThenTheFirstList) {
    TextureWorld w;
    w.put_asset(mesh_id, mesh_file(four_by_three()));
    const u32 p = w.make_pool(16, 64);
    const u32 r = w.record(0);
    // The pool must be in the record before the load, because the loader looks there to choose
    // between pool and heap.
    w.put_u32(r + record::pool, p);
    w.call(func_8000B6DC, {r, mesh_id});
    EXPECT_TRUE(w.allocation_sizes().empty());
    EXPECT_EQ(w.u32_at(r + record::block), 0u);
    EXPECT_EQ(w.u32_at(r + record::vertices), pools_at + 0x1000);
    EXPECT_EQ(w.u32_at(r + record::triangle_list), pools_at + 0x4000);
    // The triangle list is taken first with its 6 commands, so the first list starts 48 bytes
    // further on. Its 24 commands are reserved in full, which brings commands_used to 30 although
    // fewer are written.
    EXPECT_EQ(w.u32_at(r + record::texture_list), pools_at + 0x4000 + 8 * 6);
    EXPECT_EQ(w.u16_at(p + pool::vertices_used), 4u);
    EXPECT_EQ(w.u16_at(p + pool::commands_used), 6u + 24u);
    EXPECT_EQ(vertex_at(w, pools_at + 0x1000 + 16).x, 1);
    EXPECT_EQ(w.list_at(pools_at + 0x4000).size(), 6u);
}

// A pool (or heap) that cannot give a piece leaves it absent: nothing is
// written through address 0, and the texture loads that follow skip the list.
TEST(MeshLoad, PiecesAPoolCannotGiveStayAbsent) {
    // Pieces are granted one by one, so one refusal does not stop the others. Four vertices, 6
    // commands and 24 commands are wanted: with room for 6 commands the triangle list fits and the
    // first list does not, and with room for 2 vertices both lists are still given.
    const struct {
        u16 vertex_capacity;
        u16 command_capacity;
        bool vertices, triangles, first;
    } cases[] = {
        {0, 0, false, false, false},
        {16, 0, true, false, false},
        {16, 6, true, true, false},
        {2, 64, false, true, true},
    };
    for (const auto& c : cases) {
        TextureWorld w;
        w.put_asset(mesh_id, mesh_file(four_by_three()));
        w.put_asset(30, texture_file({}));
        w.put_asset(31, palette_file({1, 2}));
        const u32 p = w.make_pool(c.vertex_capacity, c.command_capacity);
        const u32 r = w.record(0);
        const u32 s = w.object(0);
        w.call(func_8000B94C, {s, r, p, mesh_id, 0, 0, 0});
        SCOPED_TRACE(testing::Message() << c.vertex_capacity << " " << c.command_capacity);
        EXPECT_EQ(w.u32_at(r + record::vertices) != 0, c.vertices);
        EXPECT_EQ(w.u32_at(r + record::triangle_list) != 0, c.triangles);
        EXPECT_EQ(w.u32_at(r + record::texture_list) != 0, c.first);
        // Loading a texture and palette and then releasing runs the later steps on a record with
        // missing pieces. Both must cope with a field that is 0.
        w.call(func_8000BBAC, {r, 30, 31});
        w.call(func_8000C9E8, {s, r});
        // Pool pieces are never freed; only the texture and palette are.
        EXPECT_EQ(w.frees().size(), 2u);
    }
    TextureWorld w;
    w.put_asset(mesh_id, mesh_file(four_by_three()));
    // Without a pool the pieces come from the heap, and here the heap refuses from the first
    // request on. The load must then leave these four fields at 0 and not store offsets from a
    // null block.
    neighbours().fail_allocations_from = 0;
    const u32 r = w.record(0);
    w.call(func_8000B6DC, {r, mesh_id});
    for (u32 field : {record::block, record::vertices, record::texture_list, record::triangle_list}) {
        EXPECT_EQ(w.u32_at(r + field), 0u) << field;
    }
}

TEST(MeshLoad, CodeBuiltMeshesTakeOneBlockSizedByTheirCounts) {
    // The size is 16 x vertices + 8 x (commands + triangles / 2 + 5). For 4, 3 and 10 that is 64 +
    // 8 x 16 = 192. The division rounds towards zero, so -3 triangles count as -1 and give 32 + 8
    // x (4 - 1 + 5) = 96. Even an empty mesh gets 5 commands, or 40 bytes.
    const struct {
        s16 vertices, triangles, commands;
        u32 size;
    } cases[] = {{4, 3, 10, 8 * 16 + 64}, {0, 0, 0, 40}, {8, 7, 24, 8 * 32 + 128}, {2, -3, 4, 8 * 8 + 32}};
    for (const auto& c : cases) {
        TextureWorld w;
        const u32 r = w.record(0);
        // The triangle count carries a stray bit above its low 16, which the function must ignore.
        // The low half is still signed, as the -3 case shows.
        w.call(func_8000B658, {r, static_cast<u32>(c.vertices), 0x10000u | static_cast<u16>(c.triangles),
                               static_cast<u16>(c.commands)});
        ASSERT_EQ(w.allocation_sizes(), std::vector<u32>{c.size}) << c.vertices << " " << c.triangles;
        const u32 block = w.allocated()[0];
        const u32 lists = block + 16 * static_cast<u32>(c.vertices);
        EXPECT_EQ(w.u32_at(r + record::block), block);
        EXPECT_EQ(w.u32_at(r + record::vertices), block);
        EXPECT_EQ(w.u32_at(r + record::texture_list), lists);
        EXPECT_EQ(w.u32_at(r + record::triangle_list), lists + 8 * static_cast<u32>(c.commands));
    }
}

// ---- Records and objects ----

TEST(MeshRecord, ClearingLeavesByteSevenAndThePool) {
    // The record is cleared by one function alone and by another that also sets up the object; the
    // same bytes must survive both.
    for (bool with_object : {false, true}) {
        TextureWorld w;
        const u32 r = w.record(0);
        // Filling with a value other than 0 is what makes a skipped byte visible: cleared bytes
        // read 0 and kept ones 0xA5.
        w.fill_bytes(r, 0xA5, record::size);
        if (with_object) {
            const u32 s = w.object(0);
            w.fill_bytes(s, 0xA5, obj::size);
            w.call(func_8000B8C4,
                   {s, r, 0x1C5, std::bit_cast<u32>(1.0f), std::bit_cast<u32>(2.0f), std::bit_cast<u32>(3.0f)});
            // The class argument is 0x1C5 and one byte is stored, so the 1 is dropped. Offsets 48,
            // 52 and 56 below are the translation row of the 4 x 4 float matrix.
            EXPECT_EQ(w.u8_at(s + obj::draw_class), 0xC5u);
            EXPECT_EQ(w.u32_at(s + obj::first_node), 0u);
            EXPECT_EQ(w.f32_at(s + obj::local_matrix + 48), 1.0f);
            EXPECT_EQ(w.f32_at(s + obj::local_matrix + 52), 2.0f);
            EXPECT_EQ(w.f32_at(s + obj::local_matrix + 56), 3.0f);
        } else {
            w.call(func_8000B878, {r});
        }
        std::vector<u8> expected(record::size, 0);
        expected[7] = 0xA5;
        // From the pool field to the end of the record nothing is cleared, so a caller may store
        // the pool before or after this call.
        for (u32 k = record::pool; k < record::size; k++) {
            expected[k] = 0xA5;
        }
        EXPECT_EQ(w.bytes_at(r, record::size), expected) << with_object;
    }
}

TEST(MeshObject, TheMeshIsDrawnWithTheObjectAndLinked) {
    TextureWorld w;
    MeshFile m = four_by_three();
    m.lit = true;
    w.put_asset(mesh_id, mesh_file(m));
    const u32 s = w.object(0);
    const u32 r = w.record(0);
    w.put_u8(r + record::first_vertex, 0); // the caller may set the cull range's start later
    w.call(func_8000B94C, {s, r, 0, mesh_id, w.object(1), w.object(2), w.object(3)});
    const u32 block = w.allocated()[0];
    EXPECT_EQ(w.u32_at(r + record::pool), 0u);
    EXPECT_EQ(w.u8_at(s + obj::colour_slot), 0x80u);
    EXPECT_EQ(w.u32_at(s + obj::vertices), block);
    EXPECT_EQ(w.u32_at(s + obj::parent), w.object(1));
    EXPECT_EQ(w.u32_at(s + obj::first_child), w.object(2));
    EXPECT_EQ(w.u32_at(s + obj::next_sibling), w.object(3));
    // The new node is the first one of the node pool that the world sets up. It takes the
    // vertices, their count and the cull start from the record, draws the record's first list at
    // block + 64 and is entered in the table of drawn objects.
    const u32 n = w.u32_at(s + obj::first_node);
    EXPECT_EQ(n, node_pool_at);
    EXPECT_EQ(w.u32_at(n + node::type), node::view_tested);
    EXPECT_EQ(w.u32_at(n + node::object), s);
    EXPECT_EQ(w.u32_at(n + node::vertex_buffer), block);
    EXPECT_EQ(w.u16_at(n + node::vertex_count), 4u);
    EXPECT_EQ(w.u16_at(n + node::first_vertex), 0u);
    EXPECT_EQ(w.u32_at(n + node::display_list), block + 64);
    EXPECT_EQ(w.u16_at(gfx::object_count), 1u);
    EXPECT_EQ(w.u32_at(gfx::object_table), n);
}

TEST(MeshObject, AMeshWithoutTrianglesDrawsNoList) {
    TextureWorld w;
    w.put_asset(mesh_id, mesh_file(simple_mesh(3, 0)));
    const u32 s = w.object(0);
    const u32 r = w.record(0);
    // Without triangles the record has no list, so the node takes the object's own. It has to be
    // set before the call, since the node copies the address when it is made.
    w.put_u32(s + obj::display_list, 0x80790000); // the object's own list
    w.call(func_8000B94C, {s, r, 0, mesh_id, 0, 0, 0});
    EXPECT_EQ(w.u32_at(w.u32_at(s + obj::first_node) + node::display_list), 0x80790000u);
}

// What one draw node contributes to a split mesh: the object it follows, how many vertices it
// takes, and where they start as an index and as an address.
struct Share {
    u32 node;
    u32 object;
    u16 count;
    u16 first;
    u32 vertices;
    bool operator==(const Share&) const = default;
};

void PrintTo(const Share& s, std::ostream* out) {
    *out << std::hex << "node " << s.node << " object " << s.object << std::dec << " " << s.count << " from " << s.first
         << std::hex << " at " << s.vertices;
}

// Collects the nodes of an object in link order. The limit of 8 ends the walk if a wrong link
// makes the chain a loop; a good chain here has at most three nodes.
std::vector<Share> chain(const TextureWorld& w, u32 s) {
    std::vector<Share> shares;
    for (u32 n = w.u32_at(s + obj::first_node); n != 0 && shares.size() < 8; n = w.u32_at(n + node::next)) {
        EXPECT_EQ(w.u32_at(n + node::type), node::view_tested);
        shares.push_back({n, w.u32_at(n + node::object), w.u16_at(n + node::vertex_count),
                          w.u16_at(n + node::first_vertex), w.u32_at(n + node::vertex_buffer)});
    }
    return shares;
}

// A mesh of vertices on object 0, split with parts following objects 1 (A) and 2 (B).
u32 split_mesh(TextureWorld& w, u32 vertices, u8 parts) {
    MeshFile m = simple_mesh(vertices, 2);
    m.part_counts = parts;
    w.put_asset(mesh_id, mesh_file(m));
    const u32 s = w.object(0);
    // The mesh must be on the object before the split, because the split divides the vertices of
    // the object's existing node.
    w.call(func_8000B94C, {s, w.record(0), 0, mesh_id, 0, 0, 0});
    w.call(func_8000C7F0, {s, w.record(0), w.object(1), w.object(2)});
    return s;
}

TEST(MeshSplit, VerticesGoToThreeNodesFollowingTheirObjects) {
    const struct {
        u8 parts;               // part B << 4 | part A
        std::vector<int> chain; // node indices: 0 the object's, 1 part A, 2 part B
    } cases[] = {{0x23, {0, 1, 2}}, {0x20, {0, 2}}, {0x03, {0, 1}}, {0x00, {0}}};
    for (const auto& c : cases) {
        TextureWorld w;
        const u32 s = split_mesh(w, 10, c.parts);
        const u32 r = w.record(0);
        const u32 v = w.u32_at(r + record::vertices);
        const u32 a = c.parts & 15;
        const u32 b = c.parts >> 4;
        // The vertex buffer holds part B first, then part A, then the object's own vertices, while
        // the chain runs the other way. With 10 vertices, a = 3 and b = 2, B has 0 to 1, A has 2
        // to 4 and the object keeps 5 to 9, starting at v + 80.
        const Share shares[3] = {
            {w.u32_at(s + obj::first_node), s, static_cast<u16>(10 - a - b), static_cast<u16>(a + b), v + 16 * (a + b)},
            {w.u32_at(r + record::part_a_node), w.object(1), static_cast<u16>(a), static_cast<u16>(b), v + 16 * b},
            {w.u32_at(r + record::part_b_node), w.object(2), static_cast<u16>(b), 0, v},
        };
        std::vector<Share> expected;
        for (int i : c.chain) {
            expected.push_back(shares[i]);
        }
        EXPECT_EQ(chain(w, s), expected) << std::hex << int(c.parts);
        // A part without vertices keeps a node that draws nothing.
        for (u32 field : {record::part_a_node, record::part_b_node}) {
            const u32 n = w.u32_at(r + field);
            EXPECT_NE(n, 0u);
            if ((field == record::part_a_node ? a : b) == 0) {
                EXPECT_EQ(w.u16_at(n + node::vertex_count), 0u);
                EXPECT_EQ(w.u32_at(n + node::vertex_buffer), 0u);
                EXPECT_EQ(w.u32_at(n + node::next), 0u);
            }
        }
    }
    // The part's example: 10 vertices, a = 3, b = 2.
    TextureWorld w;
    const u32 s = split_mesh(w, 10, 0x23);
    const u32 r = w.record(0);
    const auto shares = chain(w, s);
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(shares[0].count, 5);
    EXPECT_EQ(shares[0].first, 5);
    EXPECT_EQ(shares[1].count, 3);
    EXPECT_EQ(shares[1].first, 2);
    EXPECT_EQ(shares[2].count, 2);
    EXPECT_EQ(shares[2].first, 0);
    // Splitting again reuses the part nodes.
    const u16 nodes = w.u16_at(gfx::node_count);
    w.call(func_8000C7F0, {s, r, w.object(1), w.object(2)});
    EXPECT_EQ(w.u16_at(gfx::node_count), nodes);
    EXPECT_EQ(chain(w, s), shares);
}

TEST(MeshSplit, AllVerticesInPartsLeaveTheObjectsNodeEmpty) {
    TextureWorld w;
    // 3 + 2 takes up all 5 vertices. The object's node stays at the head of the chain, since the
    // part nodes hang from it, but its buffer address is 0 and not the end of the vertices.
    const auto shares = chain(w, split_mesh(w, 5, 0x23));
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(shares[0].count, 0);
    EXPECT_EQ(shares[0].first, 5);
    EXPECT_EQ(shares[0].vertices, 0u);
}

// ---- Release ----

TEST(MeshRelease, FreesWhatTheRecordOwnsOnce) {
    TextureWorld w;
    w.put_asset(mesh_id, mesh_file(four_by_three()));
    w.put_asset(30, texture_file({}));
    w.put_asset(31, palette_file({1, 2}));
    const u32 s = w.object(0);
    const u32 r = w.record(0);
    w.call(func_8000B94C, {s, r, 0, mesh_id, 0, 0, 0});
    w.call(func_8000BBAC, {r, 30, 31});
    // Gives the object a display list in place of the record's. Release then frees that address
    // too, ahead of the record's block, texture and palette.
    w.call(func_8000C9E0, {s, 0x80790000});
    EXPECT_EQ(w.u32_at(s + obj::display_list), 0x80790000u);
    const auto blocks = w.allocated(); // block, texture, palette

    w.call(func_8000C9E8, {s, r});
    // The vertices and both lists lie inside the block, so the block is freed once and they are
    // not freed separately.
    EXPECT_EQ(w.frees(), (std::vector<u32>{0x80790000, blocks[0], blocks[1], blocks[2]}));
    EXPECT_EQ(w.u32_at(s + obj::display_list), 0u);
    EXPECT_EQ(w.u32_at(w.u32_at(s + obj::first_node) + node::display_list), 0u);
    EXPECT_EQ(w.u8_at(r + record::in_use), 0u);
    for (u32 field : {record::block, record::vertices, record::texture_list, record::triangle_list, record::texture,
                      record::palette}) {
        EXPECT_EQ(w.u32_at(r + field), 0u) << field;
    }
    // The first release left the record unused and its pointers 0, so a second one must free
    // nothing and the total stays at 4.
    w.call(func_8000C9E8, {s, r});
    EXPECT_EQ(w.frees().size(), 4u);
}

TEST(MeshRelease, SeparatePiecesAreFreedUnlessAPoolGaveThem) {
    for (bool pooled : {false, true}) {
        TextureWorld w;
        const u32 s = w.object(0);
        const u32 r = w.record(0);
        // The fields are set by hand to stand for a record whose block is 0 and whose pieces came
        // one at a time. The texture list is 0 to show that an absent piece is passed over.
        w.put_u8(r + record::in_use, 1);
        w.put_u32(r + record::vertices, 0x80791000);
        w.put_u32(r + record::texture_list, 0);
        w.put_u32(r + record::triangle_list, 0x80793000);
        w.put_u32(r + record::pool, pooled ? pools_at : 0);
        w.call(func_8000C9E8, {s, r});
        const std::vector<u32> freed = pooled ? std::vector<u32>{} : std::vector<u32>{0x80791000, 0x80793000};
        EXPECT_EQ(w.frees(), freed) << pooled;
        EXPECT_EQ(w.u32_at(r + record::vertices), 0u);
        EXPECT_EQ(w.u32_at(r + record::triangle_list), 0u);
        // Release clears the pieces but keeps the pool address, so the record can be loaded from
        // the same pool again.
        EXPECT_EQ(w.u32_at(r + record::pool), pooled ? pools_at : 0u);
    }
}

} // namespace
} // namespace texture_test
